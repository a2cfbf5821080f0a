#pragma once
// The main loop: one thread alternates between processing window messages and one tick,
// HauptschleifenSchritt. The tick's steps belong to other subsystems and are reached
// through hooks; an empty hook is a step whose subsystem is not there yet.

#include <cstdint>
#include <functional>
#include <string_view>

namespace zelo {

struct HauptschleifenZustand {
    bool ProgrammEnde = false;      // set by the shutdown; ends the loop
    int SchlafZaehler = 0;          // while above 0 a pass yields instead of processing messages
    int StartZaehler = 0;           // counts the first 100 passes
    std::int64_t LoopStart = 0;     // ms
    bool EngineBereit = false;      // the tick does nothing before the engine is initialised
    bool Spielt = false;            // the arrangement plays
    bool Aufnahme = false;          // a recording runs
    bool DrumSpurLesen = false;     // the drum track must be re-read
    bool HyperAktiv = false;        // groove generator open
    bool ScratchAktiv = false;      // scratch studio open
    std::uint32_t EngineStatus = 0; // last status bits from the engine; 0x10 = recording error
    int AufnahmeFehlerGemeldet = 0; // 14 once the tick showed the recording-error message
};

inline constexpr std::uint32_t kAufnahmeFehlerBit = 0x10;
inline constexpr int kAufnahmeFehlerText = 14;
inline constexpr int kAufnahmeFehlerTitel = 15;

// The steps of the tick, in the order they run.
struct TickSchritte {
    std::function<void()> ReadDrumSpur;
    std::function<void()> TastenAbfrage;
    std::function<void(int ms)> schlafen;
    std::function<void()> SpielSchleife;  // the play-loop step of playback
    std::function<void()> DPlayUpdate;
    std::function<void()> TimerUpdate;
    std::function<void(int)> PlayUpdate;
    std::function<std::uint32_t()> ARecTimer;
    std::function<void(std::string_view)> AllStop;
    std::function<void(int textSlot, int titelSlot)> Warnung;  // message box with a warning icon
    std::function<void()> Blender;
    std::function<void()> HyperMainLoop;
    std::function<void()> ScratchMainLoop;
};

// What a loop pass does around the tick.
struct SchleifenSchritte {
    std::function<void()> MausNormal;
    std::function<void()> HilfeBildNachOben;  // help picture box on top of the other child windows
    std::function<void()> NachrichtenVerarbeiten;
    // While playing: waits for the next window message, at most `ms` milliseconds, then
    // processes what is pending. Without it the pass processes messages without waiting.
    std::function<void(int ms)> AufNachrichtWarten;
    std::function<void()> Abgeben;            // yield the rest of the time slice
};

// Longest wait for a message while playing: the cursor, the meters and the 20 ms timer step
// stay on time, and the loop no longer spins through a whole core between them.
inline constexpr int kSpielWarteMs = 5;

void HauptschleifenSchritt(HauptschleifenZustand& z, const TickSchritte& s);

// One pass of the loop; false when the loop ends.
bool Schleifendurchgang(HauptschleifenZustand& z, const SchleifenSchritte& l, const TickSchritte& s);

}  // namespace zelo

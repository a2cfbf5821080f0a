#pragma once
// Playing the arrangement: the start, the scheduling step that hands every block to the engine
// a few bars ahead of the output, repeats and loop ranges, the output pump, the cursor step's
// position and end bookkeeping, and the stop. Plain C++ over the data objects; everything that
// draws or asks the user goes through the hooks, which screens fill later.

#include <cstdint>
#include <functional>
#include <string>

#include "arrangement/meldung.h"
#include "arrangement/tracks.h"
#include "engine/engine.h"
#include "engine/output_stage.h"
#include "playback/play_state.h"
#include "playback/sample_quellen.h"
#include "base/edition.h"
#include "base/subsysteme.h"

namespace zelo {

// Everything that belongs to screens, controls and other subsystems. Empty hooks do nothing.
struct WiedergabeHooks {
    // Screens.
    // Every start but a render's takes the marker bar, the loop switch and the loop range from
    // the screen (RotTakt, LoopAn, LoopAnfang, LoopEnde): the user sets them there.
    std::function<void(PlayZustand&)> StartWerte;
    std::function<void(std::int32_t takt)> MarkerSetzen;          // SetRot: the red marker moved
    std::function<void(std::int32_t takt)> AnsichtZeigen;         // make this bar visible (may scroll)
    std::function<void(std::int64_t d, std::int32_t cursorTakt)> CursorZeichnen;  // cursor and time
    std::function<void()> StatusZeitNull;                         // the status shows 0:00
    std::function<void()> CursorWeg;                              // the play cursor line is removed
    std::function<void()> StatusMixName;                          // the status shows the mix name
    std::function<void(bool an)> StopKnopf;                       // B_Stop lit or not
    std::function<void(bool an)> PlayKnoepfe;                     // B_Play (and B_Loop with LoopAn)
    std::function<void()> SzenenKnoepfeAus;                       // play buttons of the other scenes
    std::function<void(bool warten)> Zeiger;                      // wait pointer or normal
    std::function<void(int links, int rechts)> Pegel;             // output levels 0..1000
    // In "Zelo Special Edition2" the two switch objects of a track (B_LinksSpur0 + t, B_RechtsSpur0 + t) are both 0.
    std::function<bool(int spur)> SpurSchalterAus;
    // Other subsystems (the drum machine, the effect preview, the animator and the scratch
    // studio's fader are `Wiedergabe::subsysteme`).
    std::function<void()> BoosterSenden;       // equalizer, compressor and widening from their switches
    std::function<void(int ms)> Pause;         // the pauses of the output pump; default sleeps
    std::function<void()> AufnahmeBeenden;     // a stop while recording ends the take
    // Observers (animator, tests): every request as it went to the engine.
    std::function<void(const PlayRequest&)> AnfrageGesendet;
};

class Wiedergabe {
public:
    Wiedergabe(const EditionProfile& profil, Spuren& spuren, const SampleLaengen& laengen,
               const SampleQuellen& quellen, Engine& engine, OutputStage& stufe, PlayZustand& zustand,
               Meldungen& meldungen);

    WiedergabeHooks hooks;
    Subsysteme subsysteme;

    void PlayInit(const std::string& modus = "Normal");
    void PlayUpdate(int phase);
    void PlaySampleMute(int sampleNr, int spur, std::int64_t position, std::int64_t dauer, std::int64_t offset,
                        int volume);
    void PlaySample(int sampleNr, int spur, std::int64_t position, std::int64_t dauer, std::int64_t offset,
                    int volume);
    void AllStop(const std::string& modus = "Normal");
    void PlayEnde(const std::string& modus = "Normal");
    void AusgabePumpe();
    // The position part of the cursor step: output position, repeats and end, marker follows.
    void CursorSchritt();
    // The user moved the marker to `markerTakt`: playback starts there from now on; while playing
    // on another bar it stops now and starts again there after a countdown.
    void RotPlayRestart(std::int32_t markerTakt);
    // The restart part of the timer step: overflow restarts and the countdown.
    void NeustartSchritt();
    // One main-loop tick of playback: output pump, restart countdown, scheduling step.
    void Tick();

    // The arrangement end: the largest end tick of any track's last block (0 when empty).
    std::int64_t ArrangementEnde() const;
    // Bytes of one tick as a fixed value.
    std::int64_t BytesProTickFest() const { return bptFest_; }
    int DrumSpur() const;  // the drum track, -1 when it takes no part

    PlayZustand& zustand() { return z_; }
    Engine& engine() { return engine_; }
    OutputStage& stufe() { return stufe_; }
    Meldungen& meldungen() { return meldungen_; }
    const SampleQuellen& quellen() const { return quellen_; }
    const EditionProfile& profil() const { return profil_; }

private:
    void drumStop();    // the drum machine stops
    void effektStop();  // the effect preview stops ("immer")
    bool IstDrumSpur(int spur) const { return spur == DrumSpur(); }
    bool Abspielbar() const;
    bool Vollstaendig() const;
    std::int64_t BlockEndTick(const SpurEintrag& b) const;
    void RenderPumpe();
    void RenderAbschliessen();
    void Melden(int textA, int textB, Meldung::Symbol symbol);
    void Pause(int ms);

    const EditionProfile& profil_;
    Spuren& spuren_;
    const SampleLaengen& laengen_;
    const SampleQuellen& quellen_;
    Engine& engine_;
    OutputStage& stufe_;
    PlayZustand& z_;
    Meldungen& meldungen_;
    std::int64_t bptFest_ = 0;
};

}  // namespace zelo

#pragma once
// The drum sequencer: plays the drum machine's bar table (`TaktMuster`, handed over with
// RpDrum "Adrum") step by step with the pads' rendered sounds, through the drum bus (volume,
// constant-power pan, mute, level meter), with swing and the metronome click.
//
// Two clocks drive it. Free run ("DrumPlayStart", "DrumDoppel") counts its own frames from the
// start and runs on the audio thread after the mixer. Following ("DrumPreload") counts the
// arrangement's frames from the playback start: the mixer calls it while it mixes, so it sounds
// in the export exactly as in playback, and the repeats of the loop table ("Ldrum") map those
// frames back to bars.
//
// Threads: `DrumEinstellungen` is written by the main thread and read by the sequencers with
// relaxed atomics. Each `DrumSequencer` belongs to the thread that renders it (the audio thread,
// or the thread rendering an export while it owns the mixer); it takes its starts and stops from
// a lock-free queue there. render() never locks, allocates or touches a file; the table is read
// word by word while the main thread changes it.
//
// Units: frames of 44100 Hz stereo; a bar is `taktBytes` bytes of 16-bit stereo output (4 bytes a
// frame), a step a sixteenth of a bar; positions in the loop table are bytes from the playback start.

#include "engine/mixer.h"
#include "engine/sample_store.h"
#include "engine/spsc_queue.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace zelo {

inline constexpr int kDrumPads = 16;
inline constexpr int kTaktWorte = 17;           // words of one bar row: 16 step masks and the pattern number
inline constexpr int kArrangementTakte = 1000;  // bars 0..999 follow the arrangement
inline constexpr int kTaktZeilen = 1003;        // rows the table holds: three more for the preview
inline constexpr int kLoopEintraege = 103;      // entries of the loop table
inline constexpr int kSchnittFrames = 88;       // 2 ms: a new hit of a pad fades out its previous one
inline constexpr int kStopFrames = 220;         // 5 ms: the longest fade of a stop
// Swing: every odd sixteenth sounds 206/500 of a step late, the delay the step lamps use.
inline constexpr int kSwingZaehler = 103;
inline constexpr int kSwingNenner = 250;

// Settings of the drum machine shared by both clocks (main thread writes, sequencers read).
struct DrumEinstellungen {
    std::atomic<std::int16_t*> takte{nullptr};       // "Adrum": kTaktZeilen rows of kTaktWorte words
    std::atomic<const std::int64_t*> loops{nullptr};  // "Ldrum": kLoopEintraege byte positions, 0 unused
    std::atomic<std::int64_t> taktBytes{302400};     // one bar in bytes (140 BPM)
    std::atomic<int> loop{0};                        // free run: 1 repeats bar `startTakt`
    std::atomic<int> loopLinks{0};                   // bar at which every repeat of the loop table begins
    std::atomic<int> startTakt{0};                   // free run with loop: the bar repeated
    std::atomic<int> volume{32767};                  // drum bus 0..32767
    std::atomic<int> pan{128};                       // drum bus 0..255, 128 centre
    std::atomic<bool> stumm{false};
    std::atomic<bool> swing{false};
    std::atomic<bool> metronom{false};
    std::atomic<const SampleData*> klick{nullptr};   // metronome sound; Ready or null
    std::atomic<float> spitze{0.0f};                 // bus peak 0..1 before volume and pan, since the last query
};

// A start or stop of one sequencer. Pad sounds are Ready (decoded before the start) or null.
struct DrumBefehl {
    enum Art : std::uint8_t { Stop, Frei, Folgen };
    Art art = Stop;
    int anfangsTakt = 0;
    std::uint64_t generation = 0;
    std::array<const SampleData*, kDrumPads> pads{};
};

using DrumQueue = SpscQueue<DrumBefehl, 64>;

class DrumSequencer {
public:
    explicit DrumSequencer(DrumEinstellungen& einstellungen);

    // Takes the queued starts and stops (owner thread).
    void befehleNehmen(DrumQueue& queue);
    void apply(const DrumBefehl& befehl);
    // Adds `frames` frames to `out` (interleaved stereo). `t0` is the
    // clock's frame of out[0]: the arrangement frame when following; ignored in free run.
    void render(float* out, int frames, std::int64_t t0);

    // The metronome sounds where the output is heard, never in a render to a file (owner thread).
    void klickZulassen(bool an) { klickZugelassen_ = an; }
    bool folgt() const { return art_ == DrumBefehl::Folgen; }
    bool laeuft() const { return art_ != DrumBefehl::Stop; }
    // The position in thousandths of a step since bar 0 (for the step lamps); 0 when stopped.
    std::int64_t schrittPosition() const { return position_.load(std::memory_order_relaxed); }
    // Pad sounds of generations older than this are no longer read.
    std::uint64_t aeltesteGeneration() const { return aelteste_.load(std::memory_order_acquire); }

private:
    struct Stimme {
        const SampleData* data = nullptr;
        std::int64_t pos = 0;
        int fade = 0;  // frames left of a fade-out; 0 = plays on
        std::uint64_t generation = 0;
    };
    struct Abschnitt {  // a stretch where bar positions are linear in frames
        std::int64_t startBytes = 0;  // where bar `takt` begins, bytes from the clock's start
        int takt = 0;
        std::int64_t endeFrame = 0;   // next repeat (exclusive), or far away
    };

    void renderTeil(float* out, int frames, std::int64_t t0);
    Abschnitt abschnitt(std::int64_t frame) const;
    std::int64_t schrittFrame(const Abschnitt& a, std::int64_t schritt, std::int64_t taktBytes, bool swing) const;
    std::int64_t ersterSchritt(const Abschnitt& a, std::int64_t frame, std::int64_t taktBytes, bool swing) const;
    int zeile(std::int64_t schritt) const;
    void schlagen(std::int64_t schritt);
    void stimmenMischen(float* bus, int frames);
    void allesAus();
    void aeltesteMelden();

    DrumEinstellungen& e_;
    DrumBefehl::Art art_ = DrumBefehl::Stop;
    int anfangsTakt_ = 0;
    std::uint64_t generation_ = 0;
    std::array<const SampleData*, kDrumPads> pads_{};
    std::array<Stimme, kDrumPads> stimmen_{};
    std::array<Stimme, kDrumPads> ausklang_{};   // hits fading out after a new hit of the pad
    Stimme klick_{};
    std::int64_t uhr_ = 0;                       // free run: frames since the start
    std::int64_t naechster_ = -1;                // next step to sound; -1: find it
    std::int64_t erwartet_ = -1;                 // following: the frame the next block should start at
    Abschnitt aktuell_{};
    bool stoppt_ = false;                        // the bus fades out in the next block
    bool klickZugelassen_ = true;
    float gainL_ = 0.0f, gainR_ = 0.0f;          // bus gains at the end of the last block
    bool gainGesetzt_ = false;                   // gainL_/gainR_ hold the bus gains of this run
    std::atomic<std::int64_t> position_{0};
    std::atomic<std::uint64_t> aelteste_{0};
    std::array<float, 2 * kMaxBlockFrames> bus_{};
};

}  // namespace zelo

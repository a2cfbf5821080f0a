#pragma once
// The effect voice: plays one decoded wave (the effect studio's working file) through a sound
// filter (the effect chain, given by the effects subsystem) and adds it to the output. It loops
// or plays once; after the last frame of a single play the filter's tail sounds on until it
// has been quiet for a second or the filter's silence window (at most 10 s). A stop fades out within 10 ms. The end of every
// pass through the wave is reported as a block end.
//
// Units: stereo interleaved float frames at 44100 Hz; block-end positions in frames of the
// voice's playing since its start.
//
// Threads: starten/stoppen/loop/filter and blockEnden from the main thread; render from the
// audio thread only, which neither allocates nor locks. The main thread keeps the data alive
// (engine.cpp holds it until the voice has let go of it).

#include "engine/mixer.h"
#include "engine/sample_store.h"
#include "engine/spsc_queue.h"

#include <array>
#include <atomic>
#include <optional>
#include <cstdint>

namespace zelo {

// Processes the voice's sound in place, in blocks of at most kMaxBlockFrames. Called on the
// audio thread: it must neither allocate nor lock.
class StimmenFilter {
public:
    virtual ~StimmenFilter() = default;
    // Before the first block of a new start: forget tails, take the newest settings at once.
    virtual void neuStart() = 0;
    virtual void process(float* stereo, int frames) = 0;
    // Frames of silence after which nothing can sound again (an echo's repeat may come later).
    virtual int stilleFenster() const { return 0; }
};

// The settings of one block of the block mode. Plain data.
struct EffektBlock {
    float rate = 1.0f;      // wave frames per output frame
    float gain = 1.0f;      // after the filter; 0 is a pause
    bool neuStart = false;  // the wave starts again at the block's first frame
    bool ende = false;      // the voice ends where this block would begin
};

class EffektStimme {
public:
    static constexpr int kAusblendFrames = 441;   // 10 ms
    static constexpr int kStilleFrames = 44100;   // tail ends after a quiet second
    static constexpr int kNachlaufHoechstens = 441000;
    static constexpr int kGainRampe = 64;  // frames over which a block's gain changes

    // Main thread. `blockFrames` above 0 plays in block mode, `erster` being the first block.
    void starten(const SampleData* daten, bool schleife, std::uint64_t generation, int blockFrames = 0,
                 const EffektBlock& erster = {});
    // The next block's settings (block mode); false when too many wait.
    bool blockSetzen(const EffektBlock& b) { return bloecke_.push(GezaehlterBlock{b, startGeneration_}); }
    // Frames the voice has played since its start.
    std::int64_t position() const { return position_.load(std::memory_order_acquire); }
    void stoppen();
    void schleife(bool an);
    void filter(StimmenFilter* f) { filter_.store(f, std::memory_order_release); }
    bool spielt() const { return spielt_.load(std::memory_order_acquire); }
    // The generation the audio thread has taken last: data of older starts may be released.
    std::uint64_t genommen() const { return genommen_.load(std::memory_order_acquire); }
    // The next reported block end (frames played since the start); false when none is waiting.
    bool blockEnde(std::int64_t& position) { return enden_.pop(position); }

    // Audio thread: adds the voice to `out`.
    void render(float* out, int frames);

private:
    struct Befehl {
        enum Art : std::uint8_t { Start, Stop, Schleife } art = Stop;
        const SampleData* daten = nullptr;
        bool an = false;
        std::uint64_t generation = 0;
        int blockFrames = 0;
        EffektBlock erster;
    };
    void befehleNehmen();
    void blockBeginnen();
    // Block mode: fills `frames` of the wave at the blocks' rates and the gains after the filter.
    void blockQuelle(float* blk, float* gain, int frames);

    SpscQueue<Befehl, 64> befehle_;
    SpscQueue<std::int64_t, 256> enden_;
    // Blocks carry the start they belong to: the audio thread drops those of an older start.
    struct GezaehlterBlock {
        EffektBlock block;
        std::uint64_t generation = 0;
    };
    SpscQueue<GezaehlterBlock, 64> bloecke_;
    std::uint64_t startGeneration_ = 0;  // main thread: the generation of the last start
    std::atomic<std::int64_t> position_{0};
    std::atomic<StimmenFilter*> filter_{nullptr};
    std::atomic<bool> spielt_{false};
    std::atomic<std::uint64_t> genommen_{0};

    // Audio thread only.
    const SampleData* daten_ = nullptr;
    std::int64_t pos_ = 0;        // frame of the wave
    std::int64_t gespielt_ = 0;   // frames since the start
    std::int64_t nachlauf_ = -1;  // frames of tail so far; -1 while the wave plays
    std::int64_t still_ = 0;      // quiet frames in a row in the tail
    int ausblenden_ = -1;         // frames left of the stop's fade; -1 none
    bool schleife_ = false;
    std::array<float, 2 * kMaxBlockFrames> block_{};
    // Block mode (audio thread only).
    int blockFrames_ = 0;           // 0: the wave's passes are the blocks
    int blockRest_ = 0;             // frames left in the current block
    EffektBlock blockJetzt_;        // the current block's settings
    std::uint64_t generation_ = 0;  // the start now playing
    // A block of a start given before the audio thread has taken that start: it waits here.
    std::optional<GezaehlterBlock> vorgemerkt_;
    double quellPos_ = 0.0;  // frame of the wave, fractional
    float gainIst_ = 1.0f;   // the gain now, ramping to the block's
    bool endet_ = false;     // an `ende` block has begun
    std::array<float, kMaxBlockFrames> gains_{};
};

}  // namespace zelo

#pragma once
// The scratch voice: one decoded sample on the scratch studio's turntable, read at the speed the
// platter gives it: forwards, backwards, or standing still under the hand. The speed glides to
// each new value (a full turn-round from normal speed forwards to normal speed backwards takes
// kGleitFrames), so the needle never jumps and a change of direction passes smoothly through
// standstill: no click. Reading between frames is cubic (Catmull-Rom); outside the sample lies
// silence. The deck level glides the same way; taking the record off fades it out.
//
// The reading itself is `ScratchNadel`, which the offline render of a recorded take
// (`scratchRendern`) shares, so a saved take sounds as it was played.
//
// Units: stereo interleaved float frames at 44100 Hz; speeds in 1/1000 of normal speed (1000 =
// as recorded, -1000 = backwards, 0 = standing), limited to +-kHoechstPromille; levels in
// 1/1000; positions in frames of the sample.
//
// Threads: auflegen/abnehmen/tempo/pegel and the queries from the main thread; render from the
// audio thread only, which neither allocates nor locks (commands come through a lock-free
// queue). The main thread keeps each sample alive until `genommen` has passed it (engine.cpp).

#include "engine/spsc_queue.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace zelo {

inline constexpr int kScratchHoechstPromille = 4000;

// The needle on the record: position, speed and level, each speed and level change glided.
struct ScratchNadel {
    static constexpr int kGleitFrames = 441;  // 10 ms from +1000 to -1000 per mille
    static constexpr int kBlendFrames = 441;  // 10 ms from silence to full level

    double pos = 0.0;    // frame of the sample under the needle
    double tempo = 0.0;  // speed now (frames of the sample per output frame)
    double zielTempo = 0.0;
    float pegel = 0.0f;  // level now
    float zielPegel = 0.0f;

    void tempoPromille(int promille);
    void pegelPromille(int promille);
    // Adds `n` frames read from `daten` (interleaved stereo, `frames` long) into `aus`.
    void lesen(const float* daten, std::int64_t frames, float* aus, int n);
    // Silent and at rest: level 0 reached.
    bool still() const { return pegel == 0.0f && zielPegel == 0.0f; }
};

// One point of a recorded take: from output frame `frame` on, the platter asks for `promille`.
struct ScratchPunkt {
    std::int64_t frame = 0;
    std::int32_t promille = 0;
};

// A take rendered offline: `laenge` frames of the needle following `take` over `daten`, starting
// standing at frame `start` of the sample, faded in and out like the live voice.
std::vector<float> scratchRendern(const float* daten, std::int64_t frames, const std::vector<ScratchPunkt>& take,
                                  std::int64_t laenge, double start = 0.0);

class ScratchStimme {
public:
    // ---- main thread ----
    // Puts a sample on the turntable (interleaved stereo, kept alive by the caller), the needle
    // at its start, standing (speed 0) at full level; `generation` names this record.
    void auflegen(const float* daten, std::int64_t frames, std::uint64_t generation);
    // Fades out and takes the record off.
    void abnehmen();
    void tempo(int promille);
    void pegel(int promille);
    bool aufgelegt() const { return aufgelegt_.load(std::memory_order_acquire); }
    // The frame under the needle (published once per audio block).
    std::int64_t position() const { return position_.load(std::memory_order_acquire); }
    // The record the audio thread took last: older ones may be released.
    std::uint64_t genommen() const { return genommen_.load(std::memory_order_acquire); }

    // ---- audio thread: adds the voice into `out` ----
    void render(float* out, int frames);

private:
    struct Befehl {
        enum Art : std::uint8_t { Auflegen, Abnehmen, Tempo, Pegel } art = Tempo;
        const float* daten = nullptr;
        std::int64_t frames = 0;
        std::int32_t wert = 0;
        std::uint64_t generation = 0;
    };
    void befehleNehmen();
    void wechseln();  // the waiting record goes on

    SpscQueue<Befehl, 256> befehle_;
    std::atomic<bool> aufgelegt_{false};
    std::atomic<std::int64_t> position_{0};
    std::atomic<std::uint64_t> genommen_{0};

    // Audio thread only.
    const float* daten_ = nullptr;
    std::int64_t frames_ = 0;
    bool abheben_ = false;  // taken off once the fade-out is done
    bool wartet_ = false;   // `naechste_` goes on once the record before it is quiet
    Befehl naechste_;
    ScratchNadel nadel_;
};

}  // namespace zelo

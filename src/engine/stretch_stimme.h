#pragma once
// The stretch voice: plays one loaded sound at another tempo with its pitch kept (Rubber Band in
// real-time mode), for the time-stretch preview. The stretching runs on a worker thread of its
// own, which hands finished blocks to the sound path through a lock-free queue; the sound path
// only copies them out, so it neither locks nor allocates.
//
// Ratio: output duration / input duration (`REffekt("StretchRegler", v)` gives v / 16384). The
// neutral ratio 1 (and 0, "play unstretched") bypasses the stretcher: the sound comes out bit for
// bit. A change of ratio while playing glides in the stretcher; entering or leaving the bypass
// crossfades, so neither clicks.
//
// Units: stereo interleaved float frames at 44100 Hz.
// Threads: laden/starten/stoppen/setVerhaeltnis/setSchleife/metronom/spielt from the main thread;
// process() from the sound path; the worker thread is internal. Without an own thread
// (eigenerFaden false: benchmarks and tests) process() does the worker's part itself first.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/spsc_queue.h"

namespace RubberBand {
class RubberBandStretcher;
}

namespace zelo {

class StretchStimme {
public:
    static constexpr int kBlock = 256;          // frames a handed-over block holds
    static constexpr int kVorrat = 16;          // blocks the worker keeps ready (about 93 ms)
    static constexpr int kUebergang = 1024;     // frames of the crossfade into and out of the bypass

    explicit StretchStimme(bool eigenerFaden = true);
    ~StretchStimme();
    StretchStimme(const StretchStimme&) = delete;
    StretchStimme& operator=(const StretchStimme&) = delete;

    // ---- main thread ----
    // A new sound; it plays from its start unless `spielen` is false (the silent load).
    void laden(std::shared_ptr<const std::vector<float>> ton, bool spielen);
    void starten();                        // the loaded sound again from its start
    void stoppen();                        // silent within one block (short fade)
    void setVerhaeltnis(double verhaeltnis);
    void setSchleife(bool an);
    void metronom(int bpm);                // a click on every beat of bpm while playing; 0 off
    bool spielt() const { return aktiv_.load(std::memory_order_acquire); }
    // The sound last loaded (null when none): the offline render takes it.
    const std::shared_ptr<const std::vector<float>>& ton() const { return geladen_; }

    // ---- sound path: adds the voice into `buf` ----
    void process(float* buf, int frames);

    // ---- worker part: fills the queue up to its stock (the own thread, or process() without one) ----
    void nachfuellen();

private:
    struct Block {
        std::uint64_t gen = 0;
        int frames = 0;
        bool letzter = false;
        float s[2 * kBlock];
    };

    enum class Weg { Direkt, ZumDehner, Dehner, ZumDirekt };

    void faden();
    bool blockErzeugen(Block& b);
    // Frames of the source from `pos` on (wrapped in a loop, silence past its end); true at its end.
    bool quelleLesen(float* ziel, int frames, std::int64_t& pos) const;
    void dehnerStarten(double r);
    bool dehnerLesen(float* ziel, int frames);  // true once the stretcher has given its last frame

    const bool eigenerFaden_;
    std::shared_ptr<const std::vector<float>> geladen_;  // main thread's record

    // Shared with the main thread (under mutex_) and read by the worker.
    mutable std::mutex mutex_;
    std::condition_variable wecker_;
    std::shared_ptr<const std::vector<float>> neu_;  // handed over, not yet taken by the worker
    bool neuGekommen_ = false;
    bool ende_ = false;
    std::atomic<std::uint64_t> gen_{0};       // a start or stop begins a new generation
    std::atomic<bool> aktiv_{false};
    std::atomic<double> verhaeltnis_{1.0};
    std::atomic<bool> schleife_{false};
    std::atomic<int> metroBpm_{0};

    // Worker state.
    std::shared_ptr<const std::vector<float>> ton_;
    std::uint64_t arbeitGen_ = 0;
    std::int64_t pos_ = 0;                    // next source frame of the bypass
    std::int64_t dehnPos_ = 0;                // next source frame fed to the stretcher
    bool dehnEingabeAus_ = false;             // the stretcher had the source's last frame (no loop)
    int verwerfen_ = 0;                       // stretcher frames still to drop (its start delay)
    Weg weg_ = Weg::Direkt;
    bool fertig_ = false;                     // the last block is handed over
    int uebergang_ = 0;                       // frames done of the crossfade
    double r_ = 1.0;                          // ratio the stretcher has
    std::unique_ptr<RubberBand::RubberBandStretcher> dehner_;
    std::vector<float> einL_, einR_, ausL_, ausR_, direkt_, gedehnt_;
    std::atomic<int> bereit_{0};              // blocks in the queue

    // Sound path state.
    SpscQueue<Block, 64> schlange_;
    Block aktuell_{};
    int aktuellPos_ = 0;
    bool hatBlock_ = false;
    std::uint64_t hoerGen_ = 0;
    std::int64_t metroZeit_ = 0;

    std::thread faden_;
    std::atomic<bool> beenden_{false};
};

}  // namespace zelo

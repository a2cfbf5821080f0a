#pragma once
// A long sample played from its file page by page instead of held whole in memory: an hour of
// sound costs a few pages around where it is being read, not gigabytes.
//
// Pages are kStromSeite frames of 44100 Hz interleaved stereo float. The reader (the mixer, on
// the audio thread) pins a page, reads it and unpins it; a page that is not decoded yet reads as
// silence and is asked for. The store's streaming worker (`pflegen`) decodes the pages asked for
// and kStromVoraus pages after every page read lately, and frees pages nobody read for
// kStromHaltenMs. A page is freed only while no reader has it pinned.
//
// Threads: `anheften`/`loesen`/`frames` from any thread without locks or allocation; `laden`
// and `pflegen` from threads that may wait (the streaming worker, a render to a file).
// Owner: the SampleData it belongs to (sample_store.h).

#include "engine/engine.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zelo {

inline constexpr std::int64_t kStromSeite = 65536;   // frames per page (1.5 s, 512 KiB)
inline constexpr int kStromVoraus = 3;               // pages decoded ahead of the reading
inline constexpr std::int64_t kStromHaltenMs = 500;   // a page unread this long is freed

// Decodes `count` frames of the sample's 44100 Hz stereo output from output frame `first` into
// `out` (zeros past its end); false when the file cannot be read. Any thread that may wait.
bool decodeFrames(const SampleSource& source, std::int64_t first, std::int64_t count, float* out);

class SampleStrom {
public:
    SampleStrom(const SampleSource& source, std::int64_t frames);
    ~SampleStrom();
    SampleStrom(const SampleStrom&) = delete;
    SampleStrom& operator=(const SampleStrom&) = delete;

    std::int64_t frames() const { return frames_; }

    // The frames from `pos` on, pinned; `n` is cut to what the page holds from there. nullptr
    // when the page is not decoded yet: it is asked for and the frames read as silence (the
    // caller still moves on by the cut `n`). Every non-null result is given back with loesen.
    const float* anheften(std::int64_t pos, std::int64_t& n, std::int64_t jetztMs);
    void loesen(std::int64_t pos);
    // Asks for the page of `pos` (a block about to start there).
    void wuenschen(std::int64_t pos);
    // Decodes the page of `pos` now unless it is there (a render to a file waits for it).
    void laden(std::int64_t pos);
    // One round of the streaming worker: decode what is asked for and ahead, free what is old.
    void pflegen(std::int64_t jetztMs);
    std::int64_t seitenGeladen() const { return geladen_.load(std::memory_order_relaxed); }

private:
    struct Seite {
        std::atomic<float*> daten{nullptr};
        std::atomic<int> pins{0};
        std::atomic<std::int64_t> gelesenMs{-1};
        std::atomic<bool> gewuenscht{false};
    };

    std::int64_t seiteVon(std::int64_t pos) const { return pos / kStromSeite; }
    void dekodieren(std::int64_t seite);
    void freigeben(std::int64_t seite);

    const SampleSource source_;
    const std::int64_t frames_;
    const std::int64_t seitenZahl_;
    std::unique_ptr<Seite[]> seiten_;
    std::mutex dekodieren_;  // one decode of a page at a time
    std::atomic<std::int64_t> geladen_{0};
};

// Milliseconds of the steady clock, the time the pages' reads are stamped with.
std::int64_t stromJetztMs();

}  // namespace zelo

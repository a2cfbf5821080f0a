// The audio callback neither allocates nor waits: counted with a replaced operator new while
// callbacks run on this thread (AudioMode::Manual), with voices sounding and settings changing.
#include "engine_test_util.h"

#include "engine/units.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <new>

// The replacements below pair malloc with free; GCC cannot see that through operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local bool countHere = false;
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n)
{
    if (countHere) allocations.fetch_add(1);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zelo {
using namespace zelo::test;

namespace {
long threadMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return long(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}
}  // namespace

TEST(OutputStageCallback, AudioCallbackDoesNotAllocate)
{
    TempFolder folder;
    writeSound(folder.file("n.wav"), noiseSound(5 * 44100, 0.3, 5), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EngineOptions options;
    options.tempDir = folder.path().string();
    options.audio = AudioMode::Manual;
    Engine e(options);
    OutputStage stage(e);
    stage.setEqualizerBand(3, 0.8f);
    stage.setEqualizerOn(true);
    stage.setCompressorOn(true);
    stage.setStereoWideOn(true);
    ASSERT_EQ(e.DPlayFile(folder.file("n.wav"), 0, 10), 1);
    for (int t = 0; t < 32; ++t) {
        PlayRequest r;
        r.source.path = folder.file("n.wav");
        r.track = t;
        r.position = framesToBytes(t * 100);
        r.duration = framesToBytes(3 * 44100);
        e.APlay(r);
    }
    ASSERT_TRUE(e.waitForDecodes(10000));
    e.AStart(0);
    stage.start();
    std::vector<std::int16_t> out(2 * 512);
    e.processAudioBlock(out.data(), 512);  // takes the requests
    long worstMicros = 0;
    for (int block = 0; block < 300; ++block) {
        // The main thread's changes while playing reach the callback through the queues.
        e.AMitte(block % 32, (block * 7) % 256);
        e.RWaveParam(60 + block % 32, 20000 + block);
        if (block == 100) e.ASetPitch(9000);
        if (block == 200) stage.setCompressorOn(false);
        const long begin = threadMicros();
        countHere = true;
        e.processAudioBlock(out.data(), 512);
        countHere = false;
        worstMicros = std::max(worstMicros, threadMicros() - begin);
    }
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(e.AGetTime(0), framesToBytes(300 * 512));
    // Thread CPU time: on a shared machine the wall clock also counts other programs' turns.
    std::printf("slowest callback of 512 frames with 32 voices: %ld us of CPU (budget 11610 us)\n", worstMicros);
    stage.stop();
    e.AStop();
}

TEST(OutputStageCallback, DrumSequencerDoesNotAllocate)
{
    // Sixteen pads on every step, in free run and following the arrangement, while the main
    // thread changes table words, the bus and swing.
    TempFolder folder;
    writeSound(folder.file("hit.wav"), noiseSound(3000, 0.3, 7), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EngineOptions options;
    options.tempDir = folder.path().string();
    options.audio = AudioMode::Manual;
    Engine e(options);
    OutputStage stage(e);
    std::vector<std::int16_t> takte(1003 * 17, -1);
    std::array<std::int64_t, 103> loops{};
    loops[1] = 4 * 302400;
    e.RpDrum("Adrum", takte.data(), 0);
    e.RpDrum("Ldrum", loops.data(), 0);
    for (int p = 1; p <= 16; ++p) ASSERT_EQ(e.RWavToTemp(SampleSource{folder.file("hit.wav"), 0, 0}, "", p, 1), 1);
    e.REffekt("MetroStart", 0);
    std::vector<std::int16_t> out(2 * 512);
    for (const char* start : {"DrumPlayStart", "DrumPreload"}) {
        SCOPED_TRACE(start);
        allocations.store(0);
        e.AStop();
        e.RDrum(start, 0, 0);
        e.AStart(std::int64_t(1) << 40);
        stage.start();
        for (int block = 0; block < 800; ++block) {
            takte[size_t(block % (5 * 17))] = std::int16_t(block * 77);
            if (block % 50 == 0) e.RDrum("DSwing", (block / 50) % 2, 0);
            e.RDrum("DVolume", 20000 + block, 0);
            e.RDrum("DrumPan", block % 256, 0);
            countHere = true;
            e.processAudioBlock(out.data(), 512);
            countHere = false;
        }
        EXPECT_EQ(allocations.load(), 0);
        EXPECT_GT(e.RDrum("GetAnzeige", 0, 0), 0);
        e.RDrum("DrumPlayStop", 0, 0);
        stage.stop();
    }
    e.AStop();
}

}  // namespace zelo

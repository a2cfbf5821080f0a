// The audio callback neither allocates nor waits: counted with a replaced operator new while
// callbacks run on this thread (AudioMode::Manual), with voices sounding and settings changing.
#include "engine_test_util.h"

#include "engine/units.h"

#include <gtest/gtest.h>
#include <sndfile.h>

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

}  // namespace zelo

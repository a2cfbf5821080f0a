// Groove generator benchmark:
//  - GrooveBlock140AllOn: one block of the groove (a sixteenth at 140 BPM, 4725 frames) rendered
//    as the effect voice plays it, each block at another pitch, with every effect of the groove
//    on (equalizer, overdrive, mid sweep, chorus, echo, reverb). Goal: one block ahead, i.e. a
//    block costs less CPU than it lasts (counter "ms_per_block" against "block_ms", 107.1 ms;
//    "blocks_ahead" is their ratio: how many blocks one block's time renders).
#include "studios/groove/groove_generator.h"
#include "studios/groove/groove_render.h"
#include "support/cpu_zeit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace zelo;
using namespace zelo::studios;

effects::EffektEinstellungen allesAn()
{
    effects::EffektEinstellungen e;
    e.eq = e.over = e.echo = e.hall = e.chorus = e.midsweep = true;
    e.eqBaender = {700, 600, 500, 400, 450, 550, 600, 650, 700, 600};
    e.overDrive = 300;
    e.echoTempo = 140;
    e.echoTeilung = 16;
    e.echoFeedback = 400;
    e.hallZeit = 150;
    e.hallPre = 1000;
    return e;
}

void BM_GrooveBlock140AllOn(benchmark::State& state)
{
    SampleData wave;
    wave.frames = 2 * 44100;
    wave.samples.resize(2 * std::size_t(wave.frames));
    for (std::int64_t i = 0; i < wave.frames; ++i) {
        const double t = double(i) / 44100.0;
        const float s = 0.3f * float(std::sin(2 * M_PI * 110.0 * t) + 0.5 * std::sin(2 * M_PI * 330.0 * t));
        wave.samples[2 * std::size_t(i)] = s;
        wave.samples[2 * std::size_t(i) + 1] = 0.8f * s;
    }
    wave.state.store(SampleData::Ready);
    GrooveBlock erster{EffektBlock{1.0f, 1.0f, true, false}, allesAn()};
    GrooveRenderer r(wave, kGrooveBlockFrames, false, erster);
    std::vector<float> aus(2 * std::size_t(kGrooveBlockFrames));
    GrooveBlock naechster = erster;
    int schritt = 0;
    std::int64_t bloecke = 0;
    const double cpu0 = bench::cpuSekunden(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        naechster.block.rate = float(std::exp2(double(schritt++ % 25 - 12) / 12.0));
        r.block(aus.data(), &naechster);
        benchmark::DoNotOptimize(aus.data());
        ++bloecke;
    }
    const double cpuMs =
        (bench::cpuSekunden(CLOCK_THREAD_CPUTIME_ID) - cpu0) * 1000.0 / double(std::max<std::int64_t>(bloecke, 1));
    const double blockMs = 1000.0 * kGrooveBlockFrames / 44100.0;
    state.counters["ms_per_block"] = cpuMs;
    state.counters["block_ms"] = blockMs;
    state.counters["blocks_ahead"] = blockMs / std::max(cpuMs, 1e-9);
}
BENCHMARK(BM_GrooveBlock140AllOn)->Unit(benchmark::kMillisecond);

}  // namespace

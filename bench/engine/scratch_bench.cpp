// The scratch voice's cost in the sound path: one 512-frame callback of the voice while the
// platter is scratched (the speed changes direction every callback, so the glide and the
// backwards reading run all the time). Goal: under 2 % of the 11.6 ms a callback may take.
// Read `budget_share_cpu` (CPU time of the process per callback budget).
#include "engine/scratch_stimme.h"

#include "support/callback_anteil.h"
#include "support/cpu_zeit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr std::int64_t kFrames = 10 * 44100;

std::vector<float> platte()
{
    std::vector<float> s(std::size_t(2 * kFrames));
    for (std::int64_t i = 0; i < kFrames; ++i) {
        const double x = 0.4 * std::sin(2 * 3.14159265 * 220 * double(i) / 44100.0) +
                         0.1 * std::sin(2 * 3.14159265 * 3520 * double(i) / 44100.0);
        s[std::size_t(2 * i)] = float(x);
        s[std::size_t(2 * i + 1)] = float(0.8 * x);
    }
    return s;
}

void BM_ScratchStimmeCallback(benchmark::State& state)
{
    const std::vector<float> ton = platte();
    zelo::ScratchStimme stimme;
    stimme.auflegen(ton.data(), kFrames, 1);
    stimme.tempo(1500);
    std::vector<float> buf(2 * 512);
    // Settle in the middle of the record, then scratch back and forth around it.
    for (int i = 0; i < 200; ++i) stimme.render(buf.data(), 512);
    int richtung = 1;
    const double cpu0 = zelo::bench::cpuSekunden();
    for (auto _ : state) {
        richtung = -richtung;
        stimme.tempo(richtung * 1500);
        std::fill(buf.begin(), buf.end(), 0.0f);
        stimme.render(buf.data(), 512);
        benchmark::DoNotOptimize(buf.data());
    }
    zelo::bench::callbackAnteil(state, 512, cpu0);
}
BENCHMARK(BM_ScratchStimmeCallback)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// The time stretch's cost: the offline render of a two-bar stereo loop at ratio 1.5 (the saved
// sample; goal: at least 20 times real time) and one 512-frame callback of the live stretch voice
// with its worker's share (goal: under 10 % of the 11.6 ms a callback may take).
#include "engine/stretch_render.h"
#include "engine/stretch_stimme.h"

#include "support/callback_anteil.h"
#include "support/cpu_zeit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {


constexpr std::int64_t kZweiTakte = 2 * 4 * 60 * 44100 / 140;  // two bars at 140 BPM

std::vector<float> schleife()
{
    // A beat: a decaying low tone on every quarter over a steady high tone, so the stretcher
    // meets attacks as in a drum loop.
    std::vector<float> s(size_t(2 * kZweiTakte));
    const std::int64_t viertel = kZweiTakte / 8;
    for (std::int64_t i = 0; i < kZweiTakte; ++i) {
        const double t = double(i % viertel) / 44100.0;
        const double x = 0.5 * std::sin(2 * 3.14159265 * 60 * t) * std::exp(-t * 12) +
                         0.1 * std::sin(2 * 3.14159265 * 3520 * double(i) / 44100.0);
        s[size_t(2 * i)] = float(x);
        s[size_t(2 * i + 1)] = float(0.9 * x);
    }
    return s;
}

void BM_StretchOffline(benchmark::State& state)
{
    const std::vector<float> ein = schleife();
    const double cpu0 = zelo::bench::cpuSekunden();
    for (auto _ : state) {
        std::vector<float> aus = zelo::stretchBerechnen(ein.data(), kZweiTakte, 1.5);
        benchmark::DoNotOptimize(aus.data());
    }
    // Seconds of sound per second of work (wall clock, and CPU time of the process).
    const double ton = double(kZweiTakte) / 44100.0 * double(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(ton, benchmark::Counter::kIsRate);
    state.counters["x_realtime_cpu"] = ton / (zelo::bench::cpuSekunden() - cpu0);
}
BENCHMARK(BM_StretchOffline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StretchLiveCallback(benchmark::State& state)
{
    zelo::StretchStimme stimme(false);  // the worker's part runs in the callback: its whole cost
    stimme.setSchleife(true);
    stimme.setVerhaeltnis(1.5);
    stimme.laden(std::make_shared<const std::vector<float>>(schleife()), true);
    std::vector<float> buf(2 * 512);
    const double cpu0 = zelo::bench::cpuSekunden();
    for (auto _ : state) {
        std::fill(buf.begin(), buf.end(), 0.0f);
        stimme.process(buf.data(), 512);
        benchmark::DoNotOptimize(buf.data());
    }
    zelo::bench::callbackAnteil(state, 512, cpu0);
}
BENCHMARK(BM_StretchLiveCallback)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

#pragma once
// The share of the audio callback's time budget a benchmark loop of `frames`-frame callbacks
// took: `budget_share` by the wall clock and `budget_share_cpu` by the process's CPU time since
// `cpu0` (bench/support/cpu_zeit.h). Under 1 means the work fits into the time the sound lasts.
#include "support/cpu_zeit.h"

#include <benchmark/benchmark.h>

namespace zelo::bench {

inline void callbackAnteil(benchmark::State& state, int frames, double cpu0)
{
    const double budget = double(state.iterations()) * double(frames) / 44100.0;
    state.counters["budget_share"] =
        benchmark::Counter(budget, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["budget_share_cpu"] = (cpuSekunden() - cpu0) / budget;
}

}  // namespace zelo::bench

// Effect chain benchmarks:
//  - Chain512AllOn: the whole chain with every effect on (equalizer, overdrive, mid sweep, chorus,
//    echo, reverb, transposition, volume), 512-frame stereo blocks as the effect voice runs it.
//    Goal: at least 50 x real time, under 2 % of one core (counter "x_realtime": seconds of audio
//    per second of the thread's CPU time; "core_pct" is its inverse in per cent).
//  - Render2Bars120AllOn: the offline render of a 2-bar loop at 120 BPM (4 s) with every effect
//    on, its tail included. Goal: under 100 ms (the Time column; CPU on a busy machine).
//  Arg 1 is every effect; Arg 0 leaves out the transposition, whose stretcher costs most.
#include "effects/effekt_kette.h"
#include "effects/effekt_render.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace zelo::effects;

EffektEinstellungen allesAn()
{
    EffektEinstellungen e;
    e.eq = e.over = e.echo = e.hall = e.chorus = e.midsweep = true;
    e.eqBaender = {700, 600, 500, 400, 450, 550, 600, 650, 700, 600};
    e.overDrive = 300;
    e.overFilter = 700;
    e.echoTempo = 120;
    e.echoTeilung = 4;
    e.echoFeedback = 400;
    e.echoVolume = 400;
    e.hallZeit = 150;  // 1.6 s
    e.hallVolume = 400;
    e.hallPre = 1000;
    e.transposition = transpositionFuerHalbtoene(3);
    e.effektVolume = 450;
    return e;
}

// A loop-like test sound: a bass line, a chord and noise hits.
std::vector<float> schleife(std::int64_t frames)
{
    std::vector<float> v(size_t(2 * frames));
    std::mt19937 zufall(11);
    std::uniform_real_distribution<float> rauschen(-1.0f, 1.0f);
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = double(i) / 44100.0;
        const double schlag = std::fmod(t, 0.5);
        float s = 0.3f * float(std::sin(2 * M_PI * 55.0 * t)) + 0.1f * float(std::sin(2 * M_PI * 440.0 * t)) +
                  0.1f * float(std::sin(2 * M_PI * 554.4 * t));
        if (schlag < 0.05) s += 0.3f * rauschen(zufall) * float(1.0 - schlag / 0.05);
        v[size_t(2 * i)] = s;
        v[size_t(2 * i + 1)] = 0.9f * s;
    }
    return v;
}

void BM_Chain512AllOn(benchmark::State& state)
{
    EffektKette kette;
    kette.vorbereiten(512);
    EffektEinstellungen e = allesAn();
    if (state.range(0) == 0) e.transposition = transpositionFuerHalbtoene(0);
    kette.setzen(e);
    kette.sofort();
    const auto quelle = schleife(44100 * 4);
    std::vector<float> block(2 * 512);
    size_t pos = 0;
    for (auto _ : state) {
        if (pos + block.size() > quelle.size()) pos = 0;
        std::copy(quelle.begin() + std::ptrdiff_t(pos), quelle.begin() + std::ptrdiff_t(pos + block.size()), block.begin());
        pos += block.size();
        kette.process(block.data(), 512);
        benchmark::DoNotOptimize(block.data());
    }
    const double sekunden = double(state.iterations()) * 512.0 / 44100.0;
    state.counters["x_realtime"] = benchmark::Counter(sekunden, benchmark::Counter::kIsRate);
    state.counters["core_pct"] = benchmark::Counter(sekunden / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Chain512AllOn)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Chain512AllOn)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_Render2Bars120AllOn(benchmark::State& state)
{
    const std::int64_t frames = 44100 * 4;  // 2 bars of 4 beats at 120 BPM
    const auto quelle = schleife(frames);
    EffektEinstellungen e = allesAn();
    if (state.range(0) == 0) e.transposition = transpositionFuerHalbtoene(0);
    std::size_t laenge = 0;
    for (auto _ : state) {
        const auto aus = effektRendern(e, quelle.data(), frames);
        laenge = aus.size() / 2;
        benchmark::DoNotOptimize(aus.data());
    }
    state.counters["out_s"] = double(laenge) / 44100.0;
}
BENCHMARK(BM_Render2Bars120AllOn)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Render2Bars120AllOn)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

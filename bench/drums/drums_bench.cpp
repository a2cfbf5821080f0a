// Drum machine benchmarks:
//  - Render16PadsWithEffects: sixteen pad files of 0.3 s each processed through the drum effects
//    (equalizer, echo, reverb, overdrive on; the file grows by the tail, at most 4 s), as after a
//    change of the drum effects. Goal: under 200 ms for all sixteen; the pads are spread over
//    the processors, so cpu_ms_all_threads is the figure on a busy machine, Time on a quiet one.
#include "drums/drum_render.h"
#include "effects/einstellungen/effekt_aus_speicher.h"
#include "engine/sample_store.h"

#include "support/cpu_zeit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zelo;

constexpr int kPadFrames = 13230;  // 0.3 s


// A decaying tone like a drum hit.
std::vector<float> schlag(int pad)
{
    std::vector<float> s(2 * kPadFrames);
    for (int i = 0; i < kPadFrames; ++i) {
        const float v = 0.8f * std::exp(-i / 2000.0f) * std::sin(float(i) * (0.02f + 0.005f * pad));
        s[size_t(2 * i)] = s[size_t(2 * i + 1)] = v;
    }
    return s;
}

void Render16PadsWithEffects(benchmark::State& state)
{
    const fs::path ordner = fs::temp_directory_path() / ("zelo-drums-bench-" + std::to_string(::getpid()));
    fs::create_directories(ordner);
    MixEinstellungen mix;
    for (const char* n : {"DrumEQ", "DrumEcho", "DrumHall", "DrumOver"}) mix.MixWertSetzen(n, "1");
    mix.MixWertSetzen("DrumEchoType", "2");
    mix.MixWertSetzen("DrumK_SFX_ECHOTIME", "16384");
    mix.MixWertSetzen("DrumK_SFX_ECHOFEEDBACK", "12000");
    mix.MixWertSetzen("DrumK_SFX_ECHOVOLUME", "16000");
    mix.MixWertSetzen("DrumK_SFX_REVERBTIME", "4000");
    mix.MixWertSetzen("DrumK_SFX_REVERBVOLUME", "12000");
    mix.MixWertSetzen("DrumK_SFX_OVERDRIVE", "6000");
    const effects::EffektEinstellungen e = effects::DrumEffektEinstellungen(mix, 140);
    std::vector<std::string> dateien;
    for (int p = 1; p <= 16; ++p) dateien.push_back((ordner / ("zsfpad" + std::to_string(p) + ".wav")).string());
    std::vector<std::vector<float>> quellen;
    for (int p = 1; p <= 16; ++p) quellen.push_back(schlag(p));
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int p = 1; p <= 16; ++p)
            writeWave16(dateien[size_t(p - 1)], quellen[size_t(p - 1)].data(), kPadFrames);
        state.ResumeTiming();
        const double cpu0 = zelo::bench::cpuSekunden();
        benchmark::DoNotOptimize(drums::PadsEffektRendern(dateien, ordner.string(), e));
        cpu += zelo::bench::cpuSekunden() - cpu0;
    }
    // CPU milliseconds of all threads for the sixteen pads.
    state.counters["cpu_ms_all_threads"] = 1000.0 * cpu / double(state.iterations());
    fs::remove_all(ordner);
}
BENCHMARK(Render16PadsWithEffects)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

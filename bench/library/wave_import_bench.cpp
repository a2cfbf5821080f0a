// Import benchmark: a 5-minute 44100 Hz stereo MP3 decoded into a 16-bit stereo wave beside
// it, as the import does. Goal: at least 50 x real time (counter "x_realtime", seconds of
// sound per second of wall-clock time).
#include "library/wave_import.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSekunden = 300;

struct Mp3Vorlage {
    std::filesystem::path ordner;
    std::string mp3;

    Mp3Vorlage()
    {
        std::string muster = (std::filesystem::temp_directory_path() / "zelo-import-bench-XXXXXX").string();
        if (!mkdtemp(muster.data())) std::abort();
        ordner = muster;
        mp3 = (ordner / "lied.mp3").string();
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        SNDFILE* f = sf_open(mp3.c_str(), SFM_WRITE, &info);
        if (!f) std::abort();
        // Chords that change every second, so the encoder has real work to keep.
        std::vector<float> stueck(44100 * 2);
        for (int s = 0; s < kSekunden; ++s) {
            const double grund = 110.0 * (1 + s % 7);
            for (int i = 0; i < 44100; ++i) {
                const double t = double(i) / 44100.0;
                const double v = 0.2 * std::sin(2 * M_PI * grund * t) + 0.1 * std::sin(2 * M_PI * grund * 1.5 * t);
                stueck[size_t(2 * i)] = float(v);
                stueck[size_t(2 * i + 1)] = float(0.8 * v);
            }
            if (sf_writef_float(f, stueck.data(), 44100) != 44100) std::abort();
        }
        sf_close(f);
    }
    ~Mp3Vorlage() { std::filesystem::remove_all(ordner); }
};

void ImportMp3FiveMinutes(benchmark::State& state)
{
    static Mp3Vorlage vorlage;
    const std::string ziel = (vorlage.ordner / "lied.wav").string();
    for (auto _ : state) {
        const zelo::WandelErgebnis e = zelo::WaveWandeln(vorlage.mp3, ziel);
        if (!e.ok) {
            state.SkipWithError(e.fehler.c_str());
            break;
        }
        benchmark::DoNotOptimize(e.frames);
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(kSekunden) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ImportMp3FiveMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

// Engine benchmarks:
//  - Render32Tracks: 32 tracks of looping samples rendered to a wave file through the engine and
//    the output stage with the booster's equalizer and compressor on, on the calling thread (one
//    core), as the export does. Goal: at least 150 x real time (counter "x_realtime", seconds of
//    audio per second of the thread's CPU time; the wall-clock figure is the Time column).
//  - Callback512With32Voices: one audio callback of 512 frames with 32 voices sounding and the
//    booster's equalizer and compressor on. Goal: under 5 % of its 11.6 ms budget ("budget_pct").
//  - DrumSequencer512At180Bpm: one audio callback of 512 frames of the drum sequencer alone, 16
//    pads struck on every step at 180 BPM, each hit a second long (so every new hit cuts the last
//    with its fade), in free run (argument 0) and following the arrangement (1). Goal: under 1 %
//    of the budget, i.e. under 116 us ("budget_pct").
#include "engine/engine.h"
#include "engine/output_stage.h"
#include "engine/units.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zelo;

constexpr std::int64_t kBarBytes = 302400;        // one bar at 140 BPM
constexpr std::int64_t kLoopBytes = 2 * kBarBytes;  // two-bar loops
constexpr int kLoops = 8;

struct Material {
    std::filesystem::path folder;
    std::vector<std::string> loops;
    std::string longSample;
    std::string hit;  // one second of noise: a drum pad's sample

    Material()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelo-engine-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        std::mt19937 gen(42);
        std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
        const std::int64_t frames = bytesToFrames(kLoopBytes);
        for (int i = 0; i < kLoops; ++i) {
            std::vector<float> s(size_t(frames) * 2);
            const double hz = 55.0 * (i + 1);
            for (std::int64_t f = 0; f < frames; ++f) {
                const float env = float(std::exp(-double(f % 9450) / 3000.0));  // a hit every sixteenth
                const float v = float(0.2 * std::sin(2 * M_PI * hz * double(f) / 44100.0)) * env + noise(gen) * env;
                s[size_t(2 * f)] = v;
                s[size_t(2 * f + 1)] = 0.8f * v;
            }
            loops.push_back(write("loop" + std::to_string(i) + ".wav", s, frames));
        }
        const std::int64_t longFrames = 60 * 44100;
        std::vector<float> s(size_t(longFrames) * 2);
        for (float& x : s) x = noise(gen);
        longSample = write("long.wav", s, longFrames);
        hit = write("hit.wav", std::vector<float>(s.begin(), s.begin() + 2 * 44100), 44100);
    }
    ~Material()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string write(const std::string& name, const std::vector<float>& s, std::int64_t frames)
    {
        const std::string path = (folder / name).string();
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        sf_writef_float(f, s.data(), frames);
        sf_close(f);
        return path;
    }
};

Material& material()
{
    static Material m;
    return m;
}

// The engine driven by the benchmark's own calls, its temporary files beside the material.
EngineOptions manualOptions(const Material& m)
{
    EngineOptions options;
    options.tempDir = m.folder.string();
    options.audio = AudioMode::Manual;
    return options;
}

void boosterOn(OutputStage& stage)
{
    const float bands[10] = {0.7f, 0.65f, 0.55f, 0.5f, 0.45f, 0.5f, 0.55f, 0.6f, 0.65f, 0.7f};
    for (int b = 0; b < 10; ++b) stage.setEqualizerBand(b, bands[b]);
    stage.setEqualizerOn(true);
    stage.setCompressorDrive(600);
    stage.setCompressorSpeed(500);
    stage.setCompressorGain(500);
    stage.setCompressorOn(true);
}

void setUpTracks(Engine& e)
{
    for (int t = 0; t < 32; ++t) {
        e.AMitte(t, (t * 37) % 256);
        e.RWaveParam(60 + t, 22800);
    }
}

void BM_Render32Tracks(benchmark::State& state)
{
    Material& m = material();
    Engine engine(manualOptions(m));
    OutputStage stage(engine);
    boosterOn(stage);
    const std::int64_t seconds = 60;
    const std::int64_t bytes = seconds * 176400;
    // ZELO_BENCH_OUT chooses the file (e.g. on /dev/shm to keep the disk out of the figure).
    const char* outEnv = std::getenv("ZELO_BENCH_OUT");
    const std::string out = outEnv ? std::string(outEnv) : (m.folder / "render.wav").string();
    for (auto _ : state) {
        state.PauseTiming();
        engine.AStop();
        setUpTracks(engine);
        for (int t = 0; t < 32; ++t) {
            // Each track repeats its loop back to back; every request is cut by the next one.
            for (std::int64_t at = 0; at < bytes; at += kLoopBytes) {
                PlayRequest r;
                r.source.path = m.loops[size_t(t % kLoops)];
                r.track = t;
                r.position = at;
                r.duration = kLoopBytes;
                r.volume = 256;
                engine.APlay(r);
            }
        }
        engine.waitForDecodes(60000);
        engine.AStart(bytes);
        state.ResumeTiming();
        if (!renderToFile(engine, stage, out, bytes)) state.SkipWithError("render failed");
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(seconds) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["audio_s"] = double(seconds);
}
BENCHMARK(BM_Render32Tracks)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Callback512With32Voices(benchmark::State& state)
{
    Material& m = material();
    Engine engine(manualOptions(m));
    OutputStage stage(engine);
    boosterOn(stage);
    std::vector<std::int16_t> buffer(512 * 2);
    auto restart = [&] {
        stage.stop();
        engine.AStop();
        setUpTracks(engine);
        for (int t = 0; t < 32; ++t) {
            PlayRequest r;
            r.source.path = m.longSample;
            r.track = t;
            r.position = 0;
            r.offset = framesToBytes(t * 1000);
            r.volume = 256;
            engine.APlay(r);
        }
        engine.waitForDecodes(60000);
        engine.AStart(std::int64_t(1) << 40);
        stage.start();
        engine.processAudioBlock(buffer.data(), 512);  // the first block takes the requests
    };
    restart();
    if (engine.activeVoices() != 32) state.SkipWithError("expected 32 voices");
    std::int64_t blocks = 0;
    for (auto _ : state) {
        engine.processAudioBlock(buffer.data(), 512);
        benchmark::DoNotOptimize(buffer.data());
        if (++blocks == 4000) {  // 46 s of the 60 s samples: start over, untimed
            state.PauseTiming();
            restart();
            blocks = 0;
            state.ResumeTiming();
        }
    }
    // Percent of the 512 / 44100 s a callback may take: time per callback / budget * 100.
    state.counters["budget_pct"] = benchmark::Counter(double(state.iterations()) * (512.0 / 44100.0) / 100.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Callback512With32Voices)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_DrumSequencer512At180Bpm(benchmark::State& state)
{
    Material& m = material();
    Engine engine(manualOptions(m));
    OutputStage stage(engine);
    static std::vector<std::int16_t> takte(1003 * 17, -1);  // every pad on every step of every bar
    engine.RpDrum("Adrum", takte.data(), 0);
    engine.RDrum("TaktBytes", 42336000 / 180, 0);
    for (int p = 1; p <= 16; ++p) {
        engine.RDrum("DrumPitch", p % 5, p - 1);
        SampleSource s;
        s.path = m.hit;
        if (engine.RWavToTemp(s, "", p, 1) != 1) state.SkipWithError("pad rendering failed");
    }
    std::vector<std::int16_t> buffer(512 * 2);
    const bool folgen = state.range(0) == 1;
    auto restart = [&] {
        stage.stop();
        engine.AStop();
        engine.RDrum(folgen ? "DrumPreload" : "DrumPlayStart", 0, 0);
        engine.AStart(std::int64_t(1) << 40);
        if (folgen) stage.start();
    };
    restart();
    std::int64_t blocks = 0;
    for (auto _ : state) {
        engine.processAudioBlock(buffer.data(), 512);
        benchmark::DoNotOptimize(buffer.data());
        if (++blocks == 100000) {  // 999 bars at 180 BPM end after about 109000 callbacks
            state.PauseTiming();
            restart();
            blocks = 0;
            state.ResumeTiming();
        }
    }
    state.counters["budget_pct"] = benchmark::Counter(double(state.iterations()) * (512.0 / 44100.0) / 100.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrumSequencer512At180Bpm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

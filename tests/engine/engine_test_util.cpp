/*
 * Generates sounds with known samples, drives a real engine and its output stage, and returns the
 * mix as samples a test can compare. A generator fills a Sound, writeSound stores it in the rig's
 * folder, Rig::play queues that file, and Rig::render writes the mix to a wave file and reads it
 * back. Tests queue their requests before render, which starts the engine itself. A test that
 * moves the clock in steps calls pumpProduced instead, with the stage already writing to a file.
 */
#include "engine_test_util.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace zelo::test {

TempFolder::TempFolder()
{
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and path_ is taken only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "zelo-engine-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void writeSound(const std::string& path, const Sound& sound, int format)
{
    SF_INFO info{};
    info.samplerate = sound.rate;
    info.channels = sound.channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // Without clipping, float samples beyond full scale could wrap round when stored as integers.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_writef_float(f, sound.samples.data(), sound.frames());
    sf_close(f);
}

Sound readSound(const std::string& path)
{
    Sound s;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    // An unreadable file gives an empty Sound, for which firstNonZero returns -1 just as for
    // silence; check frames() where that matters.
    if (!f) return s;
    s.rate = info.samplerate;
    s.channels = info.channels;
    s.samples.resize(size_t(info.frames * info.channels));
    sf_readf_float(f, s.samples.data(), info.frames);
    sf_close(f);
    return s;
}

std::vector<char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

Sound rampSound(std::int64_t frames)
{
    Sound s;
    s.samples.resize(size_t(frames * 2));
    for (std::int64_t i = 0; i < frames; ++i) {
        // The + 1 keeps every frame away from zero, so the edges of a request can be found
        // exactly. The modulo limits the peak to 20000 / 32768, about 0.61.
        const float v = float(i % 20000 + 1) / 32768.0f;
        s.samples[size_t(2 * i)] = v;
        s.samples[size_t(2 * i + 1)] = -v;
    }
    return s;
}

Sound constantSound(std::int64_t frames, float left, float right, int channels, int rate)
{
    Sound s;
    s.rate = rate;
    s.channels = channels;
    s.samples.resize(size_t(frames * channels));
    for (std::int64_t i = 0; i < frames; ++i) {
        s.samples[size_t(i * channels)] = left;
        // Channels after the second stay at the zero that resize gave them.
        if (channels > 1) s.samples[size_t(i * channels + 1)] = right;
    }
    return s;
}

Sound sineSound(std::int64_t frames, double hz, double amplitude, int channels, int rate)
{
    Sound s;
    s.rate = rate;
    s.channels = channels;
    s.samples.resize(size_t(frames * channels));
    for (std::int64_t i = 0; i < frames; ++i) {
        const float v = float(amplitude * std::sin(2.0 * M_PI * hz * double(i) / rate));
        for (int c = 0; c < channels; ++c) s.samples[size_t(i * channels + c)] = v;
    }
    return s;
}

Sound noiseSound(std::int64_t frames, double amplitude, unsigned seed)
{
    Sound s;
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-amplitude, amplitude);
    s.samples.resize(size_t(frames * 2));
    // Rounding to steps of 1/32768 lets a 16-bit file hold the noise exactly, so tests can compare
    // for equality.
    for (float& x : s.samples) x = float(std::round(d(gen) * 32768.0) / 32768.0);
    return s;
}

Rig::Rig() : Rig(EngineOptions{}.streamFromFrames) {}

Rig::Rig(std::int64_t streamFromFrames)
{
    // Members are destroyed in reverse order: the stage goes before the engine it was built on,
    // and the folder outlives both.
    EngineOptions options;
    options.streamFromFrames = streamFromFrames;
    options.tempDir = folder.path().string();
    options.audio = AudioMode::Null;
    engine = std::make_unique<Engine>(options);
    stage = std::make_unique<OutputStage>(*engine);
    engine->AStop();
    engine->ASetFader(0, 0);
}

void Rig::play(const std::string& file, int track, std::int64_t position, std::int64_t duration,
               std::int64_t offset, int volume)
{
    PlayRequest r;
    r.source.path = file;
    r.track = track;
    r.position = position;
    r.duration = duration;
    r.offset = offset;
    r.volume = volume;
    engine->APlay(r);
}

Sound Rig::render(std::int64_t bytes, const std::string& name)
{
    // The cast matters, as shifting a plain int by 40 is undefined. The limit of 2^40 bytes is far
    // beyond what a test renders.
    engine->AStart(std::int64_t(1) << 40);
    EXPECT_TRUE(renderToFile(*engine, *stage, folder.file(name), bytes));
    return readSound(folder.file(name));
}

double rms(const Sound& s, int channel, std::int64_t from, std::int64_t to)
{
    double sum = 0;
    for (std::int64_t i = from; i < to; ++i) sum += double(s.at(i, channel)) * s.at(i, channel);
    // An empty range divides by 1 and gives 0. The range excludes `to`, which must not exceed
    // frames().
    return std::sqrt(sum / double(std::max<std::int64_t>(1, to - from)));
}

std::int64_t firstNonZero(const Sound& s, std::int64_t from)
{
    for (std::int64_t i = from; i < s.frames(); ++i)
        if (s.at(i, 0) != 0.0f || s.at(i, 1) != 0.0f) return i;
    return -1;
}

std::int64_t lastNonZero(const Sound& s)
{
    for (std::int64_t i = s.frames() - 1; i >= 0; --i)
        if (s.at(i, 0) != 0.0f || s.at(i, 1) != 0.0f) return i;
    return -1;
}

}  // namespace zelo::test

namespace zelo::test {
void pumpProduced(Engine& engine, OutputStage& stage, std::int64_t& rendered)
{
    const std::int64_t ring = engine.REffekt("GetPlayBufferBreite", 0);
    const auto base = reinterpret_cast<const std::int16_t*>(std::intptr_t(engine.REffekt("GetPlayBuffer", 0)));
    ASSERT_TRUE(engine.waitForDecodes(30000));  // a render waits for decoding (see RenderWaitsForDecoding)
    for (;;) {
        const std::int64_t produced = engine.REffekt("GetPlayFertig", 0);
        if (produced <= rendered) return;
        // A chunk must not run past the end of the ring. With a ring of 1000 bytes, 900 rendered
        // and 1200 produced, the first round hands over 100 bytes from offset 900 and the second
        // 200 from offset 0.
        const std::int64_t at = rendered % ring;
        const std::int64_t n = std::min(produced - rendered, ring - at);
        ASSERT_TRUE(stage.writeChunk(base + at / 2, std::int32_t(n / 2)));
        rendered += n;
        // Reports the progress to the engine before the next round asks again how much is
        // produced.
        engine.REffekt("SetPlayTime", rendered);
    }
}
}  // namespace zelo::test

#pragma once
// Helpers of the engine tests: temporary folders, generated sounds, rendering through the real
// engine and output stage (file driver) and reading the result back.

#include "engine/engine.h"
#include "engine/output_stage.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zelo::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Interleaved sound with any channel count.
struct Sound {
    int rate = 44100;
    int channels = 2;
    std::vector<float> samples;
    std::int64_t frames() const { return std::int64_t(samples.size()) / channels; }
    float at(std::int64_t frame, int channel) const { return samples[size_t(frame * channels + channel)]; }
};

// Writes a sound; format e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16.
void writeSound(const std::string& path, const Sound& sound, int format);
Sound readSound(const std::string& path);
std::vector<char> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<char>& bytes);

// A stereo sound whose every frame differs: left = (i % 20000 + 1) / 32768, right = -left.
Sound rampSound(std::int64_t frames);
Sound constantSound(std::int64_t frames, float left, float right, int channels = 2, int rate = 44100);
Sound sineSound(std::int64_t frames, double hz, double amplitude, int channels = 2, int rate = 44100);
Sound noiseSound(std::int64_t frames, double amplitude, unsigned seed);

// One engine with its output stage on the null device.
struct Rig {
    Rig();
    // Playback streams samples longer than `streamFromFrames` from their files.
    explicit Rig(std::int64_t streamFromFrames);
    TempFolder folder;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<OutputStage> stage;

    // Requests a whole file on a track (positions in bytes).
    void play(const std::string& file, int track, std::int64_t position, std::int64_t duration,
              std::int64_t offset = 0, int volume = 256);
    // AStart with no limit, then renders `bytes` through the output stage into a wave file.
    Sound render(std::int64_t bytes, const std::string& name = "out.wav");
};

double rms(const Sound& s, int channel, std::int64_t from, std::int64_t to);
std::int64_t firstNonZero(const Sound& s, std::int64_t from = 0);
std::int64_t lastNonZero(const Sound& s);
inline std::int16_t toInt16(float x) { return std::int16_t(x * 32768.0f); }

}  // namespace zelo::test

namespace zelo::test {
// Hands every byte the engine has produced so far to the output stage in file mode (member 27,
// addresses inside the engine's ring as the wave export computes them). `rendered` counts the bytes.
void pumpProduced(Engine& engine, OutputStage& stage, std::int64_t& rendered);
}  // namespace zelo::test

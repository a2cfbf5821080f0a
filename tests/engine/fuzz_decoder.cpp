// libFuzzer target: any bytes as a sample file, decoded by the engine's decoder (and measured
// without decoding, as the catalog does). Built and run by scripts/fuzz-decoder.sh, which asks
// for seeds of every format libsndfile writes here through ZELO_FUZZ_SEEDS.

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sample_store.h"

namespace {

// Twenty seconds: enough for every header field to matter, small enough for the
// fuzzer's memory limit.
constexpr std::int64_t kFuzzLongest = std::int64_t(44100) * 20;

void writeSeed(const std::string& path, int format, int rate, int channels)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    if (!sf_format_check(&info)) return;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return;
    std::vector<float> v(size_t(3000) * size_t(channels));
    for (size_t i = 0; i < v.size(); ++i) v[i] = float(0.4 * std::sin(double(i / size_t(channels)) * 0.05));
    sf_writef_float(f, v.data(), 3000);
    sf_close(f);
}

std::string samplePath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("zelo-fuzz-decoder-" + std::to_string(::getpid()))).string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* dir = std::getenv("ZELO_FUZZ_SEEDS")) {
        const std::string d = std::string(dir) + "/";
        writeSeed(d + "seed16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1);
        writeSeed(d + "seedf.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2);
        writeSeed(d + "seed.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2);
        writeSeed(d + "seed.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2);
        writeSeed(d + "seed.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2);
        writeSeed(d + "seed.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 8000, 3);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = samplePath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const zelo::SampleSource source{path, 0, 0};
    zelo::probeFrames(source);
    const zelo::DecodeResult r = zelo::decodeSample(source, kFuzzLongest);
    if (r.ok && (r.samples.size() % 2 != 0 || std::int64_t(r.samples.size() / 2) > kFuzzLongest)) std::abort();
    // The same bytes as a slice of a larger file, as the library archives are read.
    f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite("ZELOARCH", 1, 8, f);
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    zelo::decodeSample(zelo::SampleSource{path, 8, std::int64_t(size)}, kFuzzLongest);
    std::remove(path.c_str());
    return 0;
}

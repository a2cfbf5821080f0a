/*
 * Turns a pad's sample into its final sound in a fixed order: pitch by resampling, then reversal,
 * then pan and volume as one gain per channel. The settings are clamped before use, so
 * out-of-range values act like the nearest limit. A separate check decides whether a target path
 * lies below a given folder.
 */
#include "engine/pad_render.h"

#include "engine/mixer.h"
#include "engine/units.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zelo {

namespace {

// A rate change by resampling: the sound read at `rate` times its speed.
std::vector<float> tempoAendern(const float* samples, std::int64_t frames, double rate)
{
    // At rate 2, 44100 frames become 22050. The converter is told that the input runs at 88200 Hz,
    // which yields the same shortening.
    const auto ziel = std::int64_t(std::llround(double(frames) / rate));
    // The 64 extra values are 32 frames of spare room; the result is cut to ziel afterwards.
    std::vector<float> out(size_t(std::max<std::int64_t>(ziel, 0)) * 2 + 64, 0.0f);
    if (frames <= 0 || ziel <= 0) return {};
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    size_t fertig = 0;
    const soxr_error_t err = soxr_oneshot(double(kSampleRate) * rate, kSampleRate, 2, samples, size_t(frames), nullptr,
                                          out.data(), out.size() / 2, &fertig, &io, &quality, nullptr);
    if (err) return {};
    out.resize(std::min<size_t>(fertig, size_t(ziel)) * 2);
    return out;
}

}  // namespace

void padPanGains(int pan, float& links, float& rechts)
{
    // The knob reaches down to 2 (its left end), so only 0 and 1 are switch codes here.
    switch (pan) {
    case 0: links = rechts = 1.0f; return;
    case 1: links = 1.0f; rechts = 0.0f; return;
    default: panGains(pan, links, rechts);
    }
}

std::vector<float> padRendern(const float* samples, std::int64_t frames, const PadEinstellung& e)
{
    const int pitch = std::clamp(e.pitch, -12, 12);
    std::vector<float> out = pitch == 0 ? std::vector<float>(samples, samples + 2 * std::max<std::int64_t>(frames, 0))
                                        : tempoAendern(samples, frames, std::pow(2.0, pitch / 12.0));
    const std::int64_t n = std::int64_t(out.size() / 2);
    if (e.reverse) {
        for (std::int64_t i = 0, j = n - 1; i < j; ++i, --j) {
            std::swap(out[size_t(2 * i)], out[size_t(2 * j)]);
            std::swap(out[size_t(2 * i + 1)], out[size_t(2 * j + 1)]);
        }
    }
    float l = 1.0f, r = 1.0f;
    padPanGains(std::clamp(e.pan, 0, 255), l, r);
    const float v = float(std::clamp(e.volume, 0, 32767)) / 32767.0f;
    l *= v;
    r *= v;
    for (std::int64_t i = 0; i < n; ++i) {
        out[size_t(2 * i)] *= l;
        out[size_t(2 * i + 1)] *= r;
    }
    return out;
}

bool liegtImOrdner(const std::string& ziel, const std::string& ordner)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path basis = fs::canonical(ordner, ec);
    if (ec || ordner.empty() || ziel.empty()) return false;
    // The weak form accepts a file that does not exist yet, while the folder itself must exist for
    // canonical to succeed.
    const fs::path pfad = fs::weakly_canonical(fs::absolute(ziel, ec), ec);
    if (ec || !pfad.has_filename()) return false;
    // The file itself, once resolved, must lie below the folder: not the folder, not "..".
    const fs::path rest = pfad.lexically_relative(basis);
    if (rest.empty() || rest == "." ) return false;
    // Comparing whole components keeps a sibling with the same prefix out: from /tmp/a, the file
    // /tmp/ab/x.wav is "../ab/x.wav", so its first part is "..".
    const std::string erster = rest.begin()->string();
    return erster != ".." && erster != ".";
}

}  // namespace zelo

#pragma once
// Test sounds and measurements for the effect chain's tests: stereo interleaved float frames at
// 44100 Hz.

#include "effects/effekt_einstellungen.h"
#include "effects/effekt_render.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace zelo::effects::test {

inline constexpr double kRate = 44100.0;

inline std::vector<float> sinus(double hz, std::int64_t frames, float amp)
{
    std::vector<float> v(size_t(2 * frames));
    for (std::int64_t i = 0; i < frames; ++i) {
        const float s = amp * float(std::sin(2.0 * M_PI * hz * double(i) / kRate));
        v[size_t(2 * i)] = v[size_t(2 * i + 1)] = s;
    }
    return v;
}

inline std::vector<float> impuls(std::int64_t frames)
{
    std::vector<float> v(size_t(2 * frames), 0.0f);
    v[0] = v[1] = 1.0f;
    return v;
}

inline std::vector<float> rendern(const EffektEinstellungen& e, const std::vector<float>& ein)
{
    return effektRendern(e, ein.data(), std::int64_t(ein.size() / 2));
}

// Amplitude of the component at `hz` in the left channel over frames [von, bis).
inline double amplitude(const std::vector<float>& v, double hz, std::int64_t von, std::int64_t bis)
{
    double re = 0, im = 0;
    for (std::int64_t i = von; i < bis; ++i) {
        const double w = 2.0 * M_PI * hz * double(i) / kRate;
        re += v[size_t(2 * i)] * std::cos(w);
        im += v[size_t(2 * i)] * std::sin(w);
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(bis - von);
}

inline double dB(double verhaeltnis) { return 20.0 * std::log10(verhaeltnis); }

}  // namespace zelo::effects::test

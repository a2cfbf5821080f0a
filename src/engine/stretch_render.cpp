#include "engine/stretch_render.h"

#include "engine/sample_store.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>

namespace zelo {

namespace {
using RB = RubberBand::RubberBandStretcher;
constexpr int kStueck = 8192;
bool neutral(double r) { return r <= 0.0 || std::abs(r - 1.0) < 1e-9; }
}  // namespace

std::int64_t stretchLaenge(std::int64_t frames, double verhaeltnis)
{
    if (neutral(verhaeltnis)) return frames;
    return std::llround(double(frames) * verhaeltnis);
}

std::vector<float> stretchBerechnen(const float* ein, std::int64_t frames, double verhaeltnis)
{
    const std::int64_t laenge = stretchLaenge(frames, verhaeltnis);
    if (neutral(verhaeltnis) || frames <= 0) return std::vector<float>(ein, ein + 2 * std::max<std::int64_t>(frames, 0));

    // The finer engine offline sees the whole sound first (study), so it places every hop knowing
    // what comes, and starts and ends without a gap. Its short window runs three times faster than
    // its default (about 27 times real time against 9 for a two-bar loop) and keeps pitch and level
    // of loop material; the save must not keep the user waiting on a batch of samples.
    const RB::Options optionen = RB::OptionProcessOffline | RB::OptionEngineFiner | RB::OptionWindowShort | RB::OptionChannelsTogether;
    RB dehner(44100, 2, optionen, verhaeltnis, 1.0);
    dehner.setExpectedInputDuration(size_t(frames));
    dehner.setMaxProcessSize(size_t(kStueck));

    std::vector<float> l(static_cast<size_t>(kStueck)), r(static_cast<size_t>(kStueck));
    const float* kanaele[2] = {l.data(), r.data()};
    auto stueck = [&](std::int64_t at) {
        const int n = int(std::min<std::int64_t>(kStueck, frames - at));
        for (int i = 0; i < n; ++i) {
            l[size_t(i)] = ein[2 * (at + i)];
            r[size_t(i)] = ein[2 * (at + i) + 1];
        }
        return n;
    };
    for (std::int64_t at = 0; at < frames; at += kStueck) {
        const int n = stueck(at);
        dehner.study(kanaele, size_t(n), at + n >= frames);
    }

    std::vector<float> aus;
    aus.reserve(size_t(2 * (laenge + kStueck)));
    std::vector<float> al(static_cast<size_t>(kStueck)), ar(static_cast<size_t>(kStueck));
    float* ausKanaele[2] = {al.data(), ar.data()};
    auto abholen = [&] {
        for (int da = dehner.available(); da > 0; da = dehner.available()) {
            const int n = std::min(da, kStueck);
            dehner.retrieve(ausKanaele, size_t(n));
            for (int i = 0; i < n; ++i) {
                aus.push_back(al[size_t(i)]);
                aus.push_back(ar[size_t(i)]);
            }
        }
    };
    for (std::int64_t at = 0; at < frames; at += kStueck) {
        const int n = stueck(at);
        dehner.process(kanaele, size_t(n), at + n >= frames);
        abholen();
    }
    while (dehner.available() >= 0) {
        abholen();
        if (dehner.available() == 0) break;
    }
    // The stretcher's count is within a few frames of the exact length; the bar count must not
    // drift, so the end is cut or filled with silence to it.
    aus.resize(size_t(2 * laenge), 0.0f);
    return aus;
}

bool stretchRendern(const float* ein, std::int64_t frames, double verhaeltnis, const std::string& ziel)
{
    const std::vector<float> aus = stretchBerechnen(ein, frames, verhaeltnis);
    return writeWave16(ziel, aus.data(), std::int64_t(aus.size() / 2));
}

}  // namespace zelo

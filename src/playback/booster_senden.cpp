// Sends the booster's switches and stored values to the output stage.
#include "playback/booster_senden.h"

#include <charconv>
#include <optional>
#include <string>

#include "base/arith.h"

namespace zelo {

namespace {

std::optional<long> zahl(const std::string& text)
{
    long v = 0;
    const char* a = text.data();
    const char* e = a + text.size();
    while (a < e && *a == ' ') ++a;
    if (a == e) return std::nullopt;
    const auto [p, fehler] = std::from_chars(a, e, v);
    if (fehler != std::errc() || p != e) return std::nullopt;
    return v;
}

int tausendstel(long regler) { return static_cast<int>(roundEven(double(regler) * 1000.0 / 32767.0)); }

}  // namespace

void BoosterZustandSenden(OutputStage& stufe, const MixEinstellungen& mix, const BoosterSchalter& s)
{
    if (s.equalizer) {
        float vorher = 0.0f;
        for (int i = 0; i <= 9; ++i) {
            const auto v = zahl(mix.MixWertLesen("BoostEQ_" + std::to_string(i)));
            const float pegel = v ? float(*v) / 100.0f : vorher;
            stufe.setEqualizerBand(i, pegel);
            vorher = pegel;
        }
    }
    stufe.setEqualizerOn(s.equalizer);
    if (s.kompressor) {
        if (const auto v = zahl(mix.MixWertLesen("BoostCompressorSpeed"))) stufe.setCompressorSpeed(tausendstel(*v));
        if (const auto v = zahl(mix.MixWertLesen("BoostCompressorGain"))) stufe.setCompressorGain(tausendstel(*v));
        if (const auto v = zahl(mix.MixWertLesen("BoostCompressorDrive"))) stufe.setCompressorDrive(tausendstel(*v));
    }
    stufe.setCompressorOn(s.kompressor);
    if (s.stereo) {
        if (const auto v = zahl(mix.MixWertLesen("BoostStereoWide"))) stufe.setStereoWidth(tausendstel(*v));
    }
    stufe.setStereoWideOn(s.stereo);
}

}  // namespace zelo

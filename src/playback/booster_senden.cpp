// Sends the booster's switches and stored values to the output stage.
#include "playback/booster_senden.h"

#include <optional>
#include <string>

#include "base/arith.h"

namespace zelo {

namespace {

std::optional<std::int64_t> zahl(const std::string& text) { return wholeNumber(text); }

// Scales a slider value to thousandths: 0 gives 0, 16384 gives 500 and 32767 gives 1000.
int tausendstel(std::int64_t regler) { return static_cast<int>(roundEven(double(regler) * 1000.0 / 32767.0)); }

}  // namespace

// Each effect gets its values before its switch, so it does not come on with old ones. The switch
// is sent in either case; the values of an effect that is off are not read.
void BoosterZustandSenden(OutputStage& stufe, const MixEinstellungen& mix, const BoosterSchalter& s)
{
    if (s.equalizer) {
        // With "50" for band 0 and unreadable text for band 1, both get 0.5; a "20" for band 2
        // then gives 0.2.
        float vorher = 0.0f;
        for (int i = 0; i <= 9; ++i) {
            const auto v = zahl(mix.MixWertLesen("BoostEQ_" + std::to_string(i)));
            const float pegel = v ? float(*v) / 100.0f : vorher;
            stufe.setEqualizerBand(i, pegel);
            vorher = pegel;
        }
    }
    stufe.setEqualizerOn(s.equalizer);
    // A skipped value leaves the output stage with the one it had.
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

BoosterSchalter BoosterSchalterAusMix(const MixEinstellungen& mix)
{
    // An empty optional is unequal to 1, so a missing or unreadable entry counts as off, as does
    // any other number.
    const auto an = [&mix](const char* name) { return zahl(mix.MixWertLesen(name)) == std::int64_t{1}; };
    return {an("BoostEQ"), an("BoostCompressorLED"), an("BoostStereoLED")};
}

}  // namespace zelo

/*
 * Clips and then darkens the sound, fading between dry and wet with the an_ glide. Gain and filter
 * are derived once per sub-block to spare a power and an exponential per frame; while the effect
 * is off the filter state is cleared, so switching on starts from zero.
 */
#include "effects/overdrive.h"

#include <algorithm>
#include <cmath>

namespace zelo::effects {

namespace {
constexpr int kSub = 32;
constexpr float kAusgang = 0.9f;  // the clipper's ceiling: full drive stays 1 dB below full scale

float vorverstaerkung(float drive) { return std::pow(30.0f, drive / 1000.0f); }
float tiefpassKoeffizient(float filter)
{
    // Equal steps are equal ratios: 0 gives 500 Hz, 500 about 2828 Hz, 1000 gives 16 kHz.
    const float hz = 500.0f * std::pow(32.0f, filter / 1000.0f);
    return std::exp(-2.0f * float(M_PI) * hz / 44100.0f);
}
}  // namespace

void OverdriveEffekt::setzen(const EffektEinstellungen& e)
{
    an_.ziel(e.over ? 1.0f : 0.0f);
    drive_.ziel(float(e.overDrive));
    filter_.ziel(float(e.overFilter));
}

void OverdriveEffekt::sofort()
{
    an_.sofort(an_.zielWert());
    drive_.sofort(drive_.zielWert());
    filter_.sofort(filter_.zielWert());
}

void OverdriveEffekt::zuruecksetzen() { z_[0] = z_[1] = 0; }

void OverdriveEffekt::process(float* buf, int frames)
{
    if (an_.ruhig() && an_.wert() == 0.0f) {
        zuruecksetzen();
        return;
    }
    for (int at = 0; at < frames; at += kSub) {
        const int n = std::min(kSub, frames - at);
        float* b = buf + 2 * at;
        // wert is read before vor advances the glide: g0 is the gain at the sub-block's start, g1
        // at its end, and the frames step between them.
        const float g0 = vorverstaerkung(drive_.wert());
        const float g1 = vorverstaerkung(drive_.vor(n));
        const float a = tiefpassKoeffizient(filter_.vor(n));
        const float dg = (g1 - g0) / float(n);
        for (int i = 0; i < n; ++i) {
            const float g = g0 + dg * float(i + 1);
            const float m = an_.naechster();
            for (int c = 0; c < 2; ++c) {
                const float x = b[2 * i + c];
                const float nass = std::tanh(g * x) * kAusgang;
                z_[c] = nass + a * (z_[c] - nass);
                b[2 * i + c] = x + m * (z_[c] - x);
            }
        }
        z_[0] = ohneWinzig(z_[0]);
        z_[1] = ohneWinzig(z_[1]);
    }
}

}  // namespace zelo::effects

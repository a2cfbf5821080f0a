#include "effects/hall.h"

#include <algorithm>
#include <cmath>

namespace zelo::effects {

namespace {
constexpr double kRate = 44100.0;
constexpr int kLinienFrames = 4096;  // longer than the longest line (2791 x 1.3)
constexpr int kLinienMaske = kLinienFrames - 1;
constexpr int kVorFrames = 16384;    // longer than the longest pre-delay (8000)
constexpr int kVorMaske = kVorFrames - 1;
constexpr int kSub = 32;
constexpr int kGrundLaenge[HallEffekt::kLinien] = {1123, 1361, 1531, 1759, 1949, 2239, 2503, 2791};

struct Farbe {
    double groesse;  // factor on the line lengths
    double hoehen;   // decay time at the top of the band over the decay time at the bottom
};
// Small room, room, dark hall, large hall, bright plate.
constexpr Farbe kFarben[5] = {{0.5, 0.8}, {0.75, 0.7}, {1.0, 0.5}, {1.3, 0.75}, {0.9, 0.95}};

constexpr float kLinks[HallEffekt::kLinien] = {1, -1, 1, -1, 1, 1, -1, -1};
constexpr float kRechts[HallEffekt::kLinien] = {1, 1, -1, -1, -1, 1, 1, -1};
constexpr float kEin[HallEffekt::kLinien] = {1, 1, -1, 1, -1, -1, 1, -1};
constexpr float kAusgang = 0.35f;
}  // namespace

void HallEffekt::vorbereiten()
{
    linien_.assign(size_t(kLinien * kLinienFrames), 0.0f);
    vor_.assign(size_t(kVorFrames), 0.0f);
    farbeUebernehmen();
}

void HallEffekt::farbeUebernehmen()
{
    farbe_ = zielFarbe_;
    const Farbe& f = kFarben[farbe_];
    for (int i = 0; i < kLinien; ++i) laenge_[size_t(i)] = int(kGrundLaenge[i] * f.groesse);
    hoehen_ = f.hoehen;
}

void HallEffekt::setzen(const EffektEinstellungen& e)
{
    ein_ = e.hall;
    zielFarbe_ = e.hallTyp;
    zielPre_ = float(e.hallPre);
    zeit_.ziel(float(hallSekunden(e.hallZeit)));
    volume_.ziel(float(e.hallVolume) / 1000.0f);
    an_.ziel(ein_ && zielFarbe_ == farbe_ ? 1.0f : 0.0f);
}

void HallEffekt::sofort()
{
    if (farbe_ != zielFarbe_) {
        zuruecksetzen();
        farbeUebernehmen();
    }
    an_.sofort(ein_ ? 1.0f : 0.0f);
    zeit_.sofort(zeit_.zielWert());
    volume_.sofort(volume_.zielWert());
    pre_ = zielPre_;
}

void HallEffekt::zuruecksetzen()
{
    std::fill(linien_.begin(), linien_.end(), 0.0f);
    std::fill(vor_.begin(), vor_.end(), 0.0f);
    tief_.fill(0.0f);
    leer_ = true;
}

void HallEffekt::process(float* buf, int frames)
{
    if (linien_.empty()) return;
    if (an_.ruhig() && an_.wert() == 0.0f) {
        // Off: the network is cleared once, and a colour waiting to be taken is taken.
        if (!leer_) zuruecksetzen();
        if (farbe_ != zielFarbe_) farbeUebernehmen();
        pre_ = zielPre_;
        an_.ziel(ein_ ? 1.0f : 0.0f);
        if (an_.zielWert() == 0.0f) return;
    }
    leer_ = false;
    for (int at = 0; at < frames; at += kSub) {
        const int n = std::min(kSub, frames - at);
        float* b = buf + 2 * at;
        // Each line is a one-pole low-pass: the lows fall in t / r^0.26, the top r times that, so
        // that the sound as a whole falls in t (t: the decay time, r: the colour's share for the
        // highs; the power is measured on white noise).
        const double dauer = zeit_.vor(n);
        const double tief = dauer * std::pow(hoehen_, -0.26);
        for (int l = 0; l < kLinien; ++l) {
            const double g = std::pow(10.0, -3.0 * laenge_[size_t(l)] / (tief * kRate));
            const double gOben = std::pow(10.0, -3.0 * laenge_[size_t(l)] / (tief * hoehen_ * kRate));
            const double rho = gOben / g;
            const double pol = (1.0 - rho) / (1.0 + rho);
            pol_[size_t(l)] = float(pol);
            gain_[size_t(l)] = float(g * (1.0 - pol));
        }
        for (int i = 0; i < n; ++i) {
            const float m = an_.naechster();
            const float w = volume_.naechster() * m;
            // The pre-delay glides at a quarter frame per frame: a bend, never a jump.
            pre_ += std::clamp(zielPre_ - pre_, -0.25f, 0.25f);
            vor_[size_t(vorSchreib_)] = 0.5f * (b[2 * i] + b[2 * i + 1]) * m;
            const float pos = float(vorSchreib_) - pre_;
            const float boden = std::floor(pos);
            const float frac = pos - boden;
            const int i0 = int(boden) & kVorMaske;
            const int i1 = (i0 + 1) & kVorMaske;
            const float ein = vor_[size_t(i0)] * (1.0f - frac) + vor_[size_t(i1)] * frac;
            vorSchreib_ = (vorSchreib_ + 1) & kVorMaske;

            float s[kLinien], v[kLinien];
            float summe = 0, ol = 0, orr = 0;
            for (int l = 0; l < kLinien; ++l) {
                s[l] = linien_[size_t(l * kLinienFrames + ((schreib_ - laenge_[size_t(l)]) & kLinienMaske))];
                tief_[size_t(l)] = gain_[size_t(l)] * s[l] + pol_[size_t(l)] * tief_[size_t(l)];
                v[l] = tief_[size_t(l)];
                summe += v[l];
                ol += kLinks[l] * s[l];
                orr += kRechts[l] * s[l];
            }
            const float haus = summe * (2.0f / kLinien);
            for (int l = 0; l < kLinien; ++l)
                linien_[size_t(l * kLinienFrames + schreib_)] = ohneWinzig(v[l] - haus + kEin[l] * ein);
            schreib_ = (schreib_ + 1) & kLinienMaske;
            b[2 * i] += w * kAusgang * ol;
            b[2 * i + 1] += w * kAusgang * orr;
        }
        for (float& t : tief_) t = ohneWinzig(t);
    }
}

}  // namespace zelo::effects

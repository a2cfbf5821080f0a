/*
 * Adds a feedback echo from a stereo ring buffer to the sound in place. setzen stores targets, and
 * process moves towards them frame by frame: levels glide, a new time crossfades two read
 * positions, and a new type waits until the echo has faded to zero. sofort jumps to the targets
 * last given to setzen, so it has to come after it. vorbereiten must run first, since process
 * leaves the sound untouched while the buffer is empty.
 */
#include "effects/echo.h"

#include <algorithm>
#include <cmath>

namespace zelo::effects {

namespace {
constexpr int kPufferFrames = 8 * 44100;  // longer than the longest echo: 1.5 x 4.8 s
// 10 ms at 44100 Hz.
constexpr int kBlende = 441;

double typFaktor(int typ)
{
    switch (typ) {
    case 3: return 1.5;
    case 4: return 2.0 / 3.0;
    default: return 1.0;
    }
}
}  // namespace

void EchoEffekt::vorbereiten()
{
    groesse_ = kPufferFrames;
    puffer_.assign(size_t(2 * groesse_), 0.0f);
    schreib_ = 0;
}

void EchoEffekt::setzen(const EffektEinstellungen& e)
{
    ein_ = e.echo;
    zielTyp_ = e.echoTyp;
    zielD_ = echoVerzoegerung(e.echoTempo, e.echoTeilung) * typFaktor(e.echoTyp);
    // The top setting of 1000 gives 0.9, so the repeats die away even at full feedback.
    feedback_.ziel(0.9f * float(e.echoFeedback) / 1000.0f);
    volume_.ziel(float(e.echoVolume) / 1000.0f);
    // While a new type is waiting the target is 0 even with the echo on; process takes over the
    // type at silence and then raises the target again.
    an_.ziel(ein_ && zielTyp_ == typ_ ? 1.0f : 0.0f);
}

void EchoEffekt::sofort()
{
    typ_ = zielTyp_;
    an_.sofort(ein_ ? 1.0f : 0.0f);
    feedback_.sofort(feedback_.zielWert());
    volume_.sofort(volume_.zielWert());
    dAlt_ = dNeu_ = zielD_;
    blende_ = 0;
}

void EchoEffekt::zuruecksetzen()
{
    std::fill(puffer_.begin(), puffer_.end(), 0.0f);
    blende_ = 0;
    dAlt_ = dNeu_ = zielD_;
}

float EchoEffekt::lesen(int kanal, double d) const
{
    // With the write position at 1 and a delay of 1.5, pos is -0.5 and wraps to 352799.5: the
    // result is the mean of the last frame and frame 0.
    double pos = double(schreib_) - d;
    if (pos < 0) pos += groesse_;
    const int i0 = int(pos);
    const float frac = float(pos - i0);
    const int i1 = i0 + 1 == groesse_ ? 0 : i0 + 1;
    return puffer_[size_t(2 * i0 + kanal)] * (1.0f - frac) + puffer_[size_t(2 * i1 + kanal)] * frac;
}

float EchoEffekt::abgriff(int kanal) const
{
    if (blende_ == 0) return lesen(kanal, dNeu_);
    const float t = float(kBlende - blende_) / float(kBlende);
    return lesen(kanal, dAlt_) * (1.0f - t) + lesen(kanal, dNeu_) * t;
}

void EchoEffekt::process(float* buf, int frames)
{
    if (puffer_.empty()) return;
    if (an_.ruhig() && an_.wert() == 0.0f) {
        // Off: a type waiting to be taken is taken now, and the line fills with silence so that
        // switching on again never replays old sound.
        if (typ_ != zielTyp_) {
            typ_ = zielTyp_;
            an_.ziel(ein_ ? 1.0f : 0.0f);
        }
        // Nothing can be heard here, so a new time is taken at once without a crossfade.
        if (blende_ == 0 && dNeu_ != zielD_) dAlt_ = dNeu_ = zielD_;
        if (an_.zielWert() == 0.0f) {
            for (int i = 0; i < frames; ++i) {
                puffer_[size_t(2 * schreib_)] = puffer_[size_t(2 * schreib_ + 1)] = 0.0f;
                if (++schreib_ == groesse_) schreib_ = 0;
            }
            return;
        }
    }
    for (int i = 0; i < frames; ++i) {
        // A time that changes during a crossfade waits until it ends; the latest target is then
        // used.
        if (blende_ == 0 && dNeu_ != zielD_) {
            dAlt_ = dNeu_;
            dNeu_ = zielD_;
            blende_ = kBlende;
        }
        const float m = an_.naechster();
        const float fb = feedback_.naechster();
        // The on/off gain scales the output here and the input to the buffer below, so both fade
        // together.
        const float w = volume_.naechster() * m;
        const float xl = buf[2 * i], xr = buf[2 * i + 1];
        const float rl = abgriff(0), rr = abgriff(1);
        float sl, sr;
        // Both inputs enter on the left as mono, and each side feeds the other: the first repeat
        // is on the left, the next on the right, weaker by the feedback.
        if (typ_ == 2) {
            sl = ohneWinzig(0.5f * (xl + xr) * m + fb * rr);
            sr = ohneWinzig(fb * rl);
        } else {
            sl = ohneWinzig(xl * m + fb * rl);
            sr = ohneWinzig(xr * m + fb * rr);
        }
        float ol = rl, orr = rr;
        if (typ_ == 5) {
            // The extra taps go to the output but not into the buffer, so they do not add to the
            // feedback.
            ol += 0.4f * lesen(0, dNeu_ / 3.0) + 0.7f * lesen(0, dNeu_ * 2.0 / 3.0);
            orr += 0.4f * lesen(1, dNeu_ / 3.0) + 0.7f * lesen(1, dNeu_ * 2.0 / 3.0);
        }
        puffer_[size_t(2 * schreib_)] = sl;
        puffer_[size_t(2 * schreib_ + 1)] = sr;
        if (++schreib_ == groesse_) schreib_ = 0;
        if (blende_ > 0) --blende_;
        buf[2 * i] = xl + w * ol;
        buf[2 * i + 1] = xr + w * orr;
        if (typ_ != zielTyp_ && an_.ruhig() && an_.wert() == 0.0f) {
            typ_ = zielTyp_;
            an_.ziel(ein_ ? 1.0f : 0.0f);
        }
    }
}

}  // namespace zelo::effects

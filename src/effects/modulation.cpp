/*
 * Processes the chorus and the mid sweep, both in place on the stereo buffer. setzen only sets
 * glide targets, process moves the glides towards them, and sofort jumps to them, so sofort has to
 * follow setzen. Both effects blend through their an_ glide: the output is the dry sound plus m
 * times the difference to the wet one, so switching fades instead of clicking. Once an_ rests at
 * zero the chorus goes on filling its ring, while the mid sweep clears its filter and phase. The
 * chorus passes the sound through untouched until vorbereiten has run; the mid sweep holds no
 * buffer.
 */
#include "effects/modulation.h"

#include <algorithm>
#include <cmath>

namespace zelo::effects {

namespace {
constexpr double kRate = 44100.0;
constexpr int kSub = 16;
// A power of two, so that maske_ can wrap positions with a bitwise and. The longest delay, 17 ms,
// is about 750 frames.
constexpr int kChorusFrames = 2048;  // longer than the longest chorus delay (17 ms)
}  // namespace

// ---- chorus ----

void ChorusEffekt::vorbereiten()
{
    puffer_.assign(size_t(2 * kChorusFrames), 0.0f);
    maske_ = kChorusFrames - 1;
    schreib_ = 0;
}

void ChorusEffekt::setzen(const EffektEinstellungen& e)
{
    an_.ziel(e.chorus ? 1.0f : 0.0f);
    farbe_.ziel(float(e.chorusFarbe));
    volume_.ziel(float(e.chorusVolume));
}

void ChorusEffekt::sofort()
{
    an_.sofort(an_.zielWert());
    farbe_.sofort(farbe_.zielWert());
    volume_.sofort(volume_.zielWert());
    hz_ = 0;  // the colour jumped: its speed is taken anew
}

void ChorusEffekt::zuruecksetzen()
{
    std::fill(puffer_.begin(), puffer_.end(), 0.0f);
    phase_ = 0;
}

void ChorusEffekt::process(float* buf, int frames)
{
    if (puffer_.empty()) return;
    if (an_.ruhig() && an_.wert() == 0.0f) {
        // Off, the line still takes the sound, so that switching on blends in a filled line.
        for (int i = 0; i < frames; ++i) {
            puffer_[size_t(2 * schreib_)] = buf[2 * i];
            puffer_[size_t(2 * schreib_ + 1)] = buf[2 * i + 1];
            schreib_ = (schreib_ + 1) & maske_;
        }
        return;
    }
    for (int i = 0; i < frames; ++i) {
        const float m = an_.naechster();
        // Read before the value advances: naechster brings the glide to rest on its last step, and
        // that step still needs a new speed.
        const bool gleitet = !farbe_.ruhig();
        const float c = farbe_.naechster() / 1000.0f;
        const float w = 0.5f * volume_.naechster() / 1000.0f;
        // Colour raises the speed by equal ratios: 500 gives 0.1 times the root of 30, about 0.55
        // Hz.
        if (gleitet || hz_ == 0.0) hz_ = 0.1 * std::pow(30.0, double(c));
        const double hz = hz_;
        phase_ += hz / kRate;
        if (phase_ >= 1.0) phase_ -= 1.0;
        const double tiefe = (1.0 + 4.0 * double(c)) * kRate / 1000.0;  // frames
        const double mitte = 12.0 * kRate / 1000.0;
        const double winkel = 2.0 * M_PI * phase_;
        const double d[2] = {mitte + tiefe * std::sin(winkel), mitte + tiefe * std::cos(winkel)};
        puffer_[size_t(2 * schreib_)] = buf[2 * i];
        puffer_[size_t(2 * schreib_ + 1)] = buf[2 * i + 1];
        for (int k = 0; k < 2; ++k) {
            // The read position falls between two frames and may be negative near the start of the
            // ring; floor and the mask wrap it, so -300 reads frame 1748.
            const double pos = double(schreib_) - d[k];
            const double boden = std::floor(pos);
            const float frac = float(pos - boden);
            const int i0 = int(boden) & maske_;
            const int i1 = (i0 + 1) & maske_;
            const float v = puffer_[size_t(2 * i0 + k)] * (1.0f - frac) + puffer_[size_t(2 * i1 + k)] * frac;
            const float x = buf[2 * i + k];
            const float nass = x * (1.0f - w) + v * w;
            buf[2 * i + k] = x + m * (nass - x);
        }
        schreib_ = (schreib_ + 1) & maske_;
    }
}

// ---- mid sweep ----

void MidsweepEffekt::setzen(const EffektEinstellungen& e)
{
    an_.ziel(e.midsweep ? 1.0f : 0.0f);
    range_.ziel(float(e.midsweepRange));
    gain_.ziel(float(e.midsweepGain));
    speed_.ziel(float(e.midsweepSpeed));
}

void MidsweepEffekt::sofort()
{
    an_.sofort(an_.zielWert());
    range_.sofort(range_.zielWert());
    gain_.sofort(gain_.zielWert());
    speed_.sofort(speed_.zielWert());
}

void MidsweepEffekt::zuruecksetzen()
{
    ic1_[0] = ic1_[1] = ic2_[0] = ic2_[1] = 0;
    phase_ = 0;
}

void MidsweepEffekt::process(float* buf, int frames)
{
    if (an_.ruhig() && an_.wert() == 0.0f) {
        zuruecksetzen();
        return;
    }
    for (int at = 0; at < frames; at += kSub) {
        const int n = std::min(kSub, frames - at);
        float* b = buf + 2 * at;
        const double oktaven = 3.0 * range_.vor(n) / 1000.0;
        const double q = 0.7 + 9.3 * gain_.vor(n) / 1000.0;
        const double hz = 0.05 * std::pow(100.0, speed_.vor(n) / 1000.0);
        // The sweep is worked out once per sub-block, so the phase moves by n frames at a time.
        phase_ += hz * n / kRate;
        if (phase_ >= 1.0) phase_ -= 1.0;
        // At full range the centre runs from 100 to 6400 Hz. The clamp keeps it below half the
        // sample rate, where the tangent below would run away.
        const double mitte = std::clamp(800.0 * std::pow(2.0, oktaven * std::sin(2.0 * M_PI * phase_)), 40.0, 16000.0);
        // Zero-delay state-variable filter; the band output times k has a peak gain of one.
        const float g = float(std::tan(M_PI * mitte / kRate));
        const float k = float(1.0 / q);
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        for (int i = 0; i < n; ++i) {
            const float m = an_.naechster();
            for (int c = 0; c < 2; ++c) {
                const float x = b[2 * i + c];
                const float v3 = x - ic2_[c];
                const float v1 = a1 * ic1_[c] + a2 * v3;
                const float v2 = ic2_[c] + g * v1;
                // The two integrator states carry over to the next frame, separately for each
                // side.
                ic1_[c] = 2.0f * v1 - ic1_[c];
                ic2_[c] = 2.0f * v2 - ic2_[c];
                const float nass = 0.5f * x + k * v1;
                b[2 * i + c] = x + m * (nass - x);
            }
        }
        for (int c = 0; c < 2; ++c) {
            ic1_[c] = ohneWinzig(ic1_[c]);
            ic2_[c] = ohneWinzig(ic2_[c]);
        }
    }
}

}  // namespace zelo::effects

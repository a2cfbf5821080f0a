/*
 * Shapes interleaved stereo in place through three stages in series: a bank of peaking filters, a
 * compressor and a mid/side widener. process() cuts each call into sub-blocks of at most kSub
 * frames; within one, a stage moves its parameters a step, works on the buffer and is blended with
 * a dry copy by its own mix value. That mix is also the stage's memory: exactly 0 means bypassed,
 * so the next switch-on starts from fresh state. Setters touch only atomics, while filters,
 * envelope, gains and mixes belong to the thread calling process(). resetState() leaves a flag
 * that makes the next process() jump to the current settings.
 */
#include "engine/booster.h"

#include <algorithm>
#include <cmath>

namespace zelo {

namespace {
constexpr double kRate = 44100.0;
// Tied to two other places: dry_ holds 2 * 64 floats, and kFadeStep has 64 as its numerator. A
// larger value here alone would overrun dry_.
constexpr int kSub = 64;                   // frames processed between parameter updates
// 64 / 441 is about 0.145, so a full fade takes seven sub-blocks, the last one cut short by the
// clamp in crossfade().
constexpr float kFadeStep = 64.0f / 441.0f;  // on/off crossfade of 10 ms, per sub-block

// Decaying filter state would otherwise sink into denormal numbers, which many processors handle
// very slowly.
inline double flushTiny(double x) { return std::fabs(x) < 1e-25 ? 0.0 : x; }
}  // namespace

Booster::Booster()
{
    // Level 0.5 is 0 dB, which agrees with the flat curDb_ and filters set next; a level of zero
    // would mean -12 dB.
    for (auto& b : bands_) b.store(0.5f);
    curDb_.fill(0.0);
    for (int i = 0; i < kBands; ++i) designBand(i, 0.0);
}

double Booster::bandDb(float level)
{
    // Only NaN differs from itself. std::clamp would let it through, so it is turned into the flat
    // level first.
    if (!(level == level)) level = 0.5f;
    const double l = std::clamp(double(level), 0.0, 1.0);
    // Linear in dB: level 0.75 gives 0.25 * 2 * 12 = +6 dB.
    return (l - 0.5) * 2.0 * kMaxDb;
}

void Booster::setBand(int band, float level)
{
    if (band < 0 || band >= kBands) return;
    // NaN keeps the band's previous level, whereas finite values outside 0..1 are clamped below.
    if (!(level == level)) return;
    bands_[size_t(band)].store(std::clamp(level, 0.0f, 1.0f));
}

void Booster::designBand(int band, double db)
{
    // Peaking filter of the audio EQ cookbook, one octave wide: exactly `db` at the centre.
    Biquad& f = filters_[size_t(band)];
    // The square root of the linear gain. At the centre the response is (alpha * a) / (alpha / a)
    // = a * a, so +12 dB gives a = 1.995 and a gain of 3.98.
    const double a = std::pow(10.0, db / 40.0);
    const double w0 = 2.0 * M_PI * kBandHz[band] / kRate;
    const double alpha = std::sin(w0) / (2.0 * M_SQRT2);
    const double cosw = std::cos(w0);
    const double a0 = 1.0 + alpha / a;
    // Everything is divided by a0, so equalize() can take the leading feedback coefficient as 1.
    // At 0 dB a is 1 and the b and a sets coincide, the identity that equalize() relies on.
    f.b0 = (1.0 + alpha * a) / a0;
    f.b1 = (-2.0 * cosw) / a0;
    f.b2 = (1.0 - alpha * a) / a0;
    f.a1 = (-2.0 * cosw) / a0;
    f.a2 = (1.0 - alpha / a) / a0;
}

void Booster::resetState()
{
    for (Biquad& f : filters_) f.z1[0] = f.z1[1] = f.z2[0] = f.z2[1] = 0.0;
    envDb_ = 0;
    compGain_ = 1.0f;
    // Mixes, band gains and make-up are left as they are here; takeSettingsAtOnce() replaces them
    // when process() finds the flag.
    takeAtOnce_.store(true, std::memory_order_release);
}

// Must stay equal to targetMakeup in compress(), or the make-up would glide each time the
// compressor comes on. With drive and gain at 500 it is 0 + 36 * 0.5 * 0.375 = 6.75 dB.
double Booster::startMakeupDb() const
{
    return (gain_.load() / 1000.0 - 0.5) * 24.0 + 36.0 * (drive_.load() / 1000.0) * 0.75 * 0.5;
}

void Booster::takeSettingsAtOnce(bool eqOn, bool compOn, bool wideOn, float side)
{
    for (int b = 0; b < kBands; ++b) {
        Biquad& f = filters_[size_t(b)];
        f.z1[0] = f.z1[1] = f.z2[0] = f.z2[1] = 0.0;
        curDb_[size_t(b)] = bandDb(bands_[size_t(b)].load(std::memory_order_relaxed));
        designBand(b, curDb_[size_t(b)]);
    }
    eqMix_ = eqOn ? 1.0f : 0.0f;
    envDb_ = 0.0;
    makeupDb_ = startMakeupDb();
    // Starts at the make-up gain, not at 1, so the first block after a reset has no ramp up from
    // unity.
    compGain_ = float(std::pow(10.0, makeupDb_ / 20.0));
    compMix_ = compOn ? 1.0f : 0.0f;
    side_ = side;
    wideMix_ = wideOn ? 1.0f : 0.0f;
}

void Booster::crossfade(const float* dry, float* wet, int frames, float& mix, float target, float step)
{
    // Fully on and staying there: the wet signal is already the result.
    if (mix == target && target == 1.0f) return;
    // Clamping to the target makes the mix land on exactly 0 or 1, which the equality tests here
    // and in process() depend on.
    const float next = target > mix ? std::min(target, mix + step) : std::max(target, mix - step);
    const float inc = (next - mix) / float(frames);
    for (int i = 0; i < frames; ++i) {
        const float m = mix + inc * float(i + 1);
        wet[2 * i] = dry[2 * i] + (wet[2 * i] - dry[2 * i]) * m;
        wet[2 * i + 1] = dry[2 * i + 1] + (wet[2 * i + 1] - dry[2 * i + 1]) * m;
    }
    mix = next;
}

void Booster::equalize(float* buf, int frames)
{
    // A band at exactly 0 dB is the identity (b = a) and its state stays exactly zero: skipping it
    // changes nothing, and it glides in from a clean state when it is moved.
    int active[kBands];
    int count = 0;
    for (int b = 0; b < kBands; ++b)
        if (curDb_[size_t(b)] != 0.0) active[count++] = b;
    if (count == 0) return;
    double b0[kBands], b1[kBands], b2[kBands], a1[kBands], a2[kBands];
    double z1l[kBands], z2l[kBands], z1r[kBands], z2r[kBands];
    for (int k = 0; k < count; ++k) {
        // Coefficients and state are worked on in local arrays and only the state is written back
        // after the loop.
        const Biquad& f = filters_[size_t(active[k])];
        b0[k] = f.b0, b1[k] = f.b1, b2[k] = f.b2, a1[k] = f.a1, a2[k] = f.a2;
        z1l[k] = f.z1[0], z2l[k] = f.z2[0], z1r[k] = f.z1[1], z2r[k] = f.z2[1];
    }
    for (int i = 0; i < frames; ++i) {
        double l = buf[2 * i], r = buf[2 * i + 1];
        // The bands run in series, each taking the previous band's output, in transposed direct
        // form II with two state values per channel.
        for (int k = 0; k < count; ++k) {
            const double yl = b0[k] * l + z1l[k];
            const double yr = b0[k] * r + z1r[k];
            z1l[k] = b1[k] * l - a1[k] * yl + z2l[k];
            z1r[k] = b1[k] * r - a1[k] * yr + z2r[k];
            z2l[k] = b2[k] * l - a2[k] * yl;
            z2r[k] = b2[k] * r - a2[k] * yr;
            l = yl;
            r = yr;
        }
        buf[2 * i] = float(l);
        buf[2 * i + 1] = float(r);
    }
    for (int k = 0; k < count; ++k) {
        Biquad& f = filters_[size_t(active[k])];
        f.z1[0] = flushTiny(z1l[k]), f.z2[0] = flushTiny(z2l[k]);
        f.z1[1] = flushTiny(z1r[k]), f.z2[1] = flushTiny(z2r[k]);
    }
}

void Booster::compress(float* buf, int frames)
{
    // Drive lowers the threshold (0 .. -36 dB) at a 4:1 ratio with a 6 dB knee; speed sets attack
    // (30 .. 0.5 ms) and release (800 .. 40 ms); gain is make-up from -12 to +12 dB around an
    // automatic make-up of half the reduction at full scale.
    const double drive = drive_.load(std::memory_order_relaxed) / 1000.0;
    const double speed = speed_.load(std::memory_order_relaxed) / 1000.0;
    const double gain = gain_.load(std::memory_order_relaxed) / 1000.0;
    const double threshold = -36.0 * drive;
    const double ratio = 4.0, knee = 6.0;
    // Geometric between the end points: speed 0 gives 30 ms, 0.5 about 3.9 ms and 1 gives 0.5 ms.
    const double attack = 0.030 * std::pow(0.5 / 30.0, speed);
    const double release = 0.800 * std::pow(40.0 / 800.0, speed);
    const double targetMakeup = (gain - 0.5) * 24.0 + (-threshold) * (1.0 - 1.0 / ratio) * 0.5;
    makeupDb_ += (targetMakeup - makeupDb_) * 0.2;
    if (std::fabs(targetMakeup - makeupDb_) < 1e-4) makeupDb_ = targetMakeup;

    float peak = 0.0f;
    // One peak over both channels gives them the same gain, so the stereo image does not shift
    // with the reduction.
    for (int i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::fabs(buf[i]));
    // The small offset keeps log10 away from zero; silence reads as -180 dB.
    const double level = 20.0 * std::log10(double(peak) + 1e-9);
    const double over = level - threshold;
    double reduction = 0.0;
    // Reduction is negative dB. 10 dB over gives -7.5 dB. The quadratic knee meets this line at 3
    // dB over, where both give -2.25 dB, and reaches 0 at 3 dB under.
    if (2.0 * over > knee) reduction = over * (1.0 / ratio - 1.0);
    else if (2.0 * over > -knee) reduction = (1.0 / ratio - 1.0) * (over + knee / 2) * (over + knee / 2) / (2.0 * knee);
    // A lower value means more reduction is wanted, hence attack; otherwise the envelope is
    // releasing.
    const double tau = reduction < envDb_ ? attack : release;
    // Uses the actual frame count, so a short last sub-block moves the envelope by its true share
    // of time.
    const double coef = std::exp(-double(frames) / (tau * kRate));
    envDb_ = reduction + (envDb_ - reduction) * coef;
    if (envDb_ > -1e-9) envDb_ = 0.0;
    const float target = float(std::pow(10.0, (envDb_ + makeupDb_) / 20.0));
    const float inc = (target - compGain_) / float(frames);
    for (int i = 0; i < frames; ++i) {
        const float g = compGain_ + inc * float(i + 1);
        buf[2 * i] *= g;
        buf[2 * i + 1] *= g;
    }
    compGain_ = target;
}

void Booster::widen(float* buf, int frames, float side)
{
    const float inc = (side - side_) / float(frames);
    for (int i = 0; i < frames; ++i) {
        const float s = side_ + inc * float(i + 1);
        const float l = buf[2 * i], r = buf[2 * i + 1];
        // Scaling only the difference leaves l + r unchanged: 0 gives mono, 1 the input, and 2
        // turns (1, 0) into (1.5, -0.5).
        const float mid = 0.5f * (l + r), diff = 0.5f * (l - r) * s;
        buf[2 * i] = mid + diff;
        buf[2 * i + 1] = mid - diff;
    }
    side_ = side;
}

void Booster::process(float* buffer, int frames)
{
    // Switches and width are read once, so all sub-blocks of a call agree on them; band levels are
    // read again in each sub-block.
    const bool eqOn = eqOn_.load(std::memory_order_relaxed);
    const bool compOn = compOn_.load(std::memory_order_relaxed);
    const bool wideOn = wideOn_.load(std::memory_order_relaxed);
    const float side = float(width_.load(std::memory_order_relaxed)) / 500.0f;
    if (takeAtOnce_.exchange(false, std::memory_order_acq_rel)) takeSettingsAtOnce(eqOn, compOn, wideOn, side);
    for (int at = 0; at < frames; at += kSub) {
        const int n = std::min(kSub, frames - at);
        float* buf = buffer + 2 * at;

        // Equalizer: band gains glide towards their settings, about 5 ms per step.
        if (eqOn || eqMix_ > 0.0f) {
            if (eqMix_ == 0.0f) {  // coming on from bypass: fresh state, settings taken at once
                for (int b = 0; b < kBands; ++b) {
                    filters_[size_t(b)].z1[0] = filters_[size_t(b)].z1[1] = 0;
                    filters_[size_t(b)].z2[0] = filters_[size_t(b)].z2[1] = 0;
                    curDb_[size_t(b)] = bandDb(bands_[size_t(b)].load(std::memory_order_relaxed));
                    designBand(b, curDb_[size_t(b)]);
                }
            }
            for (int b = 0; b < kBands; ++b) {
                const double target = bandDb(bands_[size_t(b)].load(std::memory_order_relaxed));
                double& cur = curDb_[size_t(b)];
                if (cur == target) continue;
                cur += (target - cur) * 0.3;
                // The geometric approach needs this snap to arrive. A move from 0 to 6 dB lands
                // after 18 sub-blocks, about 26 ms, and only an exact 0.0 lets equalize() skip the
                // band.
                if (std::fabs(target - cur) < 0.01) cur = target;
                designBand(b, cur);
                if (cur == 0.0) {  // identity from here on: the state of an identity is zero
                    Biquad& f = filters_[size_t(b)];
                    f.z1[0] = f.z1[1] = f.z2[0] = f.z2[1] = 0.0;
                }
            }
            std::copy(buf, buf + 2 * n, dry_.begin());
            equalize(buf, n);
            crossfade(dry_.data(), buf, n, eqMix_, eqOn ? 1.0f : 0.0f, kFadeStep);
        }

        if (compOn || compMix_ > 0.0f) {
            // Coming on from bypass: an envelope left from earlier sound would duck the first
            // block.
            if (compMix_ == 0.0f) {
                envDb_ = 0.0;
                compGain_ = 1.0f;
                makeupDb_ = startMakeupDb();
            }
            std::copy(buf, buf + 2 * n, dry_.begin());
            compress(buf, n);
            crossfade(dry_.data(), buf, n, compMix_, compOn ? 1.0f : 0.0f, kFadeStep);
        }

        if (wideOn || wideMix_ > 0.0f) {
            if (wideMix_ == 0.0f) side_ = side;
            // side_ is tested too, so that a glide back to unity width is finished before the
            // stage is skipped.
            if (side != 1.0f || side_ != 1.0f) {
                std::copy(buf, buf + 2 * n, dry_.begin());
                widen(buf, n, side);
                crossfade(dry_.data(), buf, n, wideMix_, wideOn ? 1.0f : 0.0f, kFadeStep);
            } else {
                wideMix_ = wideOn ? 1.0f : 0.0f;  // unity width: nothing to blend
            }
        }
    }
}

}  // namespace zelo

/*
 * Renders drum hits and pitched notes sample by sample into mono voices. Each instrument sizes its
 * buffer with frames, drives oscillators or noise through filters and envelopes whose state lives
 * only for that call, and finishes with endFade. Instruments that take an Rng advance the caller's
 * generator, so adding, dropping or reordering such calls changes the noise of later voices drawn
 * from the same generator.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>

namespace libgen {

namespace {

// Truncates to whole samples: 0.004 s is 176.4 and gives 176.
std::size_t frames(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

// Short fade at the very end so a voice never stops on a step.
void endFade(Voice& v, double seconds = 0.004)
{
    // A voice shorter than the fade is faded over its whole length; an empty one gives n = 0, so
    // the loop and its division never run.
    const std::size_t n = std::min(v.size(), frames(seconds));
    // Runs backwards from the last sample, which is multiplied by 0; with n = 176 the one before
    // it gets 1/176, and so on up to nearly full level.
    for (std::size_t i = 0; i < n; ++i) v[v.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

}  // namespace

Voice kick(const KickParams& p, double seconds)
{
    Voice v(frames(seconds));
    Sine osc;
    Svf click;
    // The fixed seed gives the same click on every call and leaves the callers' generators
    // untouched.
    Rng rng(77);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch falls exponentially towards endHz: with the defaults it starts at 150 Hz and
        // is near 90 Hz after 0.035 s (55 + 95 * 0.37).
        const double hz = p.endHz + (p.startHz - p.endHz) * std::exp(-t / p.sweep);
        double s = osc.next(hz) * envAd(t, 0.001, p.decay);
        click.run(rng.bip(), 3500.0, 0.7);
        s += click.bp * p.click * std::exp(-t / 0.004);
        // Dividing by tanh(drive) maps s = 1 back to 1 whatever the drive, so more drive adds
        // saturation without moving that level. drive must not be 0.
        v[i] = static_cast<float>(std::tanh(s * p.drive) / std::tanh(p.drive));
    }
    endFade(v);
    return v;
}

Voice snare(Rng& rng, double toneHz, double noiseDecay, double brightness, double seconds)
{
    Voice v(frames(seconds));
    Sine a, b;
    Svf f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double body = (a.next(toneHz) + 0.5 * b.next(toneHz * 1.6)) * envAd(t, 0.001, 0.05);
        // Brightness moves the filter from 1800 Hz at 0 to 5800 Hz at 1; 0.5 gives 3800 Hz.
        f.run(rng.bip(), 1800.0 + 4000.0 * brightness, 0.8);
        const double noise = (0.6 * f.bp + 0.4 * f.hp) * envAd(t, 0.001, noiseDecay);
        v[i] = static_cast<float>(0.55 * body + 0.8 * noise);
    }
    endFade(v);
    return v;
}

Voice hat(Rng& rng, double decay, double cutoff, double seconds)
{
    Voice v(frames(seconds));
    // Six detuned band-limited squares give the metal, noise the air.
    static const double ratios[6] = {2.0, 3.0, 4.16, 5.43, 6.79, 8.21};
    Square sq[6];
    Svf hp, hp2;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double metal = 0.0;
        // The squares run from 410.6 Hz (205.3 * 2) to about 1685 Hz; the uneven ratios keep them
        // from fusing into one note.
        for (int k = 0; k < 6; ++k) metal += sq[k].next(205.3 * ratios[k]);
        const double x = 0.12 * metal + 0.8 * rng.bip();
        hp.run(x, cutoff, 0.7);
        // The second high-pass takes the first one's output, which makes the slope steeper and
        // clears more of the squares' low partials.
        hp2.run(hp.hp, cutoff * 1.2, 0.7);
        v[i] = static_cast<float>(hp2.hp * envAd(t, 0.0005, decay));
    }
    endFade(v);
    return v;
}

Voice clap(Rng& rng, double decay, double centre)
{
    Voice v(frames(0.45));
    Svf f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = 0.0;
        // Three short bursts start at 0, 11 and 22 ms, and the longer tail follows at 33 ms. envAd
        // returns 0 for negative time, which keeps each one silent until its start.
        for (int k = 0; k < 3; ++k) env += envAd(t - k * 0.011, 0.0005, 0.006);
        env += 0.7 * envAd(t - 0.033, 0.001, decay);
        f.run(rng.bip(), centre, 1.4);
        v[i] = static_cast<float>(f.bp * env * 1.6);
    }
    endFade(v);
    return v;
}

Voice tom(double startHz, double endHz, double decay)
{
    // Five decay times bring the envelope down to exp(-5), about 0.007, so little is left for the
    // end fade to cut.
    Voice v(frames(decay * 5.0));
    Sine osc;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = endHz + (startHz - endHz) * std::exp(-t / 0.05);
        v[i] = static_cast<float>(osc.next(hz) * envAd(t, 0.001, decay));
    }
    endFade(v);
    return v;
}

Voice rim(Rng& rng, double hz)
{
    Voice v(frames(0.12));
    Square sq;
    Svf f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The band-pass sits at 2.5 times the square's pitch, so it favours the overtones over the
        // fundamental.
        f.run(0.5 * sq.next(hz) + 0.5 * rng.bip(), hz * 2.5, 3.0);
        v[i] = static_cast<float>(f.bp * envAd(t, 0.0003, 0.018) * 2.0);
    }
    endFade(v);
    return v;
}

Voice shaker(Rng& rng, double length)
{
    Voice v(frames(length * 1.6));
    Svf f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        f.run(rng.bip(), 6500.0, 1.2);
        // Both branches meet at 1 where t = length * 0.4. For length 0.1 the level rises for 40
        // ms, then falls with a 25 ms time constant and is near 0.008 when the voice ends at 160
        // ms.
        const double env = t < length * 0.4 ? t / (length * 0.4) : std::exp(-(t - length * 0.4) / (length * 0.25));
        v[i] = static_cast<float>(f.bp * env);
    }
    endFade(v);
    return v;
}

Voice conga(double hz, double decay)
{
    Voice v(frames(decay * 5.0));
    Sine a, b;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The strike starts 15 % sharp and settles within a few hundredths of a second: 200 Hz
        // begins at 230 and is near 211 after 10 ms.
        const double f = hz * (1.0 + 0.15 * std::exp(-t / 0.01));
        v[i] = static_cast<float>((a.next(f) + 0.2 * b.next(f * 2.4)) * envAd(t, 0.0008, decay));
    }
    endFade(v);
    return v;
}

Voice cowbell(double decay)
{
    Voice v(frames(decay * 5.0));
    Square a, b;
    Svf f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        f.run(a.next(587.0) + b.next(845.0), 2640.0, 2.0);
        v[i] = static_cast<float>(f.bp * envAd(t, 0.0005, decay));
    }
    endFade(v);
    return v;
}

Voice bassNote(double hz, double gate, int shape, double cutoff, double envAmount, double resonance)
{
    Voice v(frames(gate + 0.08));
    Saw saw;
    Square sq;
    Sine sub;
    Svf f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double x = 0.0;
        // Any shape other than 0 or 1 gives a quiet saw, which leaves the sine added below in
        // front.
        switch (shape) {
        case 0: x = saw.next(hz); break;
        case 1: x = sq.next(hz, 0.5); break;
        default: x = 0.3 * saw.next(hz); break;
        }
        x += 0.7 * sub.next(hz);
        // The cutoff starts at cutoff * (1 + envAmount) and sinks back: 400 Hz with amount 2
        // starts at 1200 and is near 694 after 70 ms. resonance is the filter's q, which divides,
        // so it must not be 0.
        f.run(x, cutoff * (1.0 + envAmount * std::exp(-t / 0.07)), resonance);
        v[i] = static_cast<float>(f.lp * envAr(t, 0.003, gate, 0.02));
    }
    endFade(v);
    return v;
}

Voice pluck(double hz, double gate, double cutoff, double decay, double detune)
{
    Voice v(frames(gate + decay * 3.0));
    Saw a, b;
    Svf f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = a.next(hz * (1.0 + detune)) + b.next(hz * (1.0 - detune));
        // The filter opens at 3.3 times cutoff and closes towards 0.3 times: 1000 Hz goes from
        // 3300 down to 300.
        f.run(x, cutoff * (0.3 + 3.0 * std::exp(-t / (decay * 0.6))), 1.1);
        // A note still sounding at the gate gets a second, faster decay on top of its own; before
        // the gate the factor is 1.
        v[i] = static_cast<float>(0.5 * f.lp * envAd(t, 0.002, decay) * (t > gate ? std::exp(-(t - gate) / 0.03) : 1.0));
    }
    endFade(v);
    return v;
}

Voice padNote(Rng& rng, double hz, double gate, double cutoff, double attack, double release)
{
    Voice v(frames(gate + release * 4.0));
    Saw s[5];
    // Random start phases keep the five saws from starting in step, which would sound as one hard
    // edge. These are the only five values the voice draws from rng.
    for (auto& o : s) o.phase = rng.uni();
    static const double spread[5] = {-0.011, -0.005, 0.0, 0.006, 0.012};
    Svf f;
    Sine lfo;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double x = 0.0;
        for (int k = 0; k < 5; ++k) x += s[k].next(hz * (1.0 + spread[k]));
        f.run(x * 0.3, cutoff * (1.0 + 0.2 * lfo.next(0.3)), 0.9);
        v[i] = static_cast<float>(f.lp * envAr(t, attack, gate, release));
    }
    endFade(v);
    return v;
}

Voice ePiano(double hz, double gate, double brightness)
{
    Voice v(frames(gate + 0.6));
    Sine car, mod, bell;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The modulation index fades faster than the note, so the tone starts bright and turns
        // towards a plain sine: at brightness 1 it drops from 2.5 to about 0.92 in 0.25 s.
        const double index = brightness * 2.5 * std::exp(-t / 0.25);
        const double m = mod.next(hz) * index;
        // The modulator has to be added inside the sine, so the carrier's phase is read and
        // advanced here by hand instead of through Sine::next.
        const double c = std::sin(2.0 * kPi * car.phase + m);
        car.phase += hz / kRate;
        if (car.phase >= 1.0) car.phase -= 1.0;
        const double tine = 0.15 * bell.next(hz * 7.0) * std::exp(-t / 0.05);
        v[i] = static_cast<float>((c + tine) * envAr(t, 0.002, gate, 0.15) * std::exp(-t / 1.6));
    }
    endFade(v);
    return v;
}

Voice guitar(Rng& rng, double hz, double gate, double brightness)
{
    // Karplus-Strong: a burst of noise circulating in a damped delay line.
    const double len = kRate / hz;
    const std::size_t n = static_cast<std::size_t>(len);
    const double frac = len - static_cast<double>(n);
    std::vector<double> line(n + 2);
    Svf f;
    for (auto& x : line) {
        // The filter keeps its state from cell to cell, so the burst is continuous low-passed
        // noise; a higher brightness lets more treble into the string.
        f.run(rng.bip(), 1500.0 + 5000.0 * brightness, 0.7);
        x = f.lp;
    }
    Voice v(frames(gate + 0.15));
    std::size_t pos = 0;
    double prev = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const std::size_t next = (pos + 1) % line.size();
        const double y = line[pos] * (1.0 - frac) + line[next] * frac;
        // Averaging neighbouring samples weakens high partials more on each trip round the line,
        // and 0.996 makes even the low ones die away.
        const double filtered = 0.5 * (y + prev) * 0.996;
        prev = y;
        line[pos] = filtered;
        pos = next;
        v[i] = static_cast<float>(y * envAr(t, 0.001, gate, 0.05));
    }
    endFade(v);
    return v;
}

Voice stab(double hz, double gate, double cutoff)
{
    Voice v(frames(gate + 0.2));
    Saw a, b;
    Square c;
    Svf f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The two saws lie 0.4 % either side of the note, so at 440 Hz they beat about 3.5 times a
        // second; the square adds the octave below.
        const double x = a.next(hz * 1.004) + b.next(hz * 0.996) + 0.5 * c.next(hz * 0.5);
        f.run(x, cutoff * (0.5 + 2.0 * std::exp(-t / 0.06)), 1.6);
        v[i] = static_cast<float>(0.4 * f.lp * envAr(t, 0.002, gate, 0.05));
    }
    endFade(v);
    return v;
}

Voice voice(double hz, double gate, int vowel, int vowel2, double breath, Rng& rng)
{
    // Rows are picked by vowel and vowel2, which index the table directly and must lie between 0
    // and 4.
    static const double formants[5][3] = {
        {800, 1150, 2900}, {400, 1600, 2700}, {300, 2100, 2900}, {450, 800, 2830}, {325, 700, 2530}};
    static const double gains[3] = {1.0, 0.5, 0.25};
    Voice v(frames(gate + 0.12));
    Saw glottis;
    Sine vib;
    Svf f[3];
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The glide ends at the gate and w then stays at 1; the 0.01 floor avoids dividing by a
        // zero gate.
        const double w = std::min(1.0, t / std::max(gate, 0.01));
        const double vibrato = 1.0 + 0.006 * vib.next(5.2) * std::min(1.0, t / 0.3);
        const double x = glottis.next(hz * vibrato) + breath * rng.bip();
        double y = 0.0;
        for (int k = 0; k < 3; ++k) {
            // Each formant moves in a straight line between the vowels: from vowel 0 to vowel 2
            // the first one is at 675 Hz a quarter of the way (800 * 0.75 + 300 * 0.25).
            const double fc = formants[vowel][k] * (1.0 - w) + formants[vowel2][k] * w;
            f[k].run(x, fc, 8.0);
            y += gains[k] * f[k].bp;
        }
        v[i] = static_cast<float>(0.35 * y * envAr(t, 0.03, gate, 0.04));
    }
    endFade(v);
    return v;
}

}  // namespace libgen

#pragma once
// Sound-building blocks of the library generator: a seeded random source, band-limited
// oscillators, a state-variable filter, envelopes and a small stereo room.

#include <cmath>
#include <cstdint>
#include <vector>

namespace libgen {

inline constexpr double kRate = 44100.0;
inline constexpr double kPi = 3.14159265358979323846;

// splitmix64: the same seed gives the same library on every machine.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double bip() { return uni() * 2.0 - 1.0; }
    double range(double a, double b) { return a + (b - a) * uni(); }
    int pick(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(double p) { return uni() < p; }

private:
    std::uint64_t s_;
};

inline double midiHz(double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); }

// polyBLEP residual that removes the aliasing of a hard step.
inline double polyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Saw {
    double phase = 0.0;
    double next(double hz)
    {
        const double dt = hz / kRate;
        double v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

struct Square {
    double phase = 0.0;
    double next(double hz, double width = 0.5)
    {
        const double dt = hz / kRate;
        double v = phase < width ? 1.0 : -1.0;
        v += polyBlep(phase, dt);
        double t2 = phase - width;
        if (t2 < 0.0) t2 += 1.0;
        v -= polyBlep(t2, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

struct Sine {
    double phase = 0.0;
    double next(double hz)
    {
        const double v = std::sin(2.0 * kPi * phase);
        phase += hz / kRate;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

// Zero-delay-feedback state-variable filter; stable while the cut-off moves.
struct Svf {
    double ic1 = 0.0, ic2 = 0.0;
    double lp = 0.0, bp = 0.0, hp = 0.0;
    void run(double x, double fc, double q)
    {
        fc = std::fmin(std::fmax(fc, 10.0), kRate * 0.45);
        const double g = std::tan(kPi * fc / kRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
};

// Attack then exponential decay; t in seconds.
inline double envAd(double t, double attack, double decay)
{
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Attack, hold at full level until gate, then release; t in seconds.
inline double envAr(double t, double attack, double gate, double release)
{
    if (t < 0.0) return 0.0;
    double a = t < attack ? t / attack : 1.0;
    if (t > gate) a *= std::exp(-(t - gate) / release);
    return a;
}

struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(std::size_t n = 0) : l(n, 0.0f), r(n, 0.0f) {}
    std::size_t size() const { return l.size(); }
};

// A small room: parallel damped combs into allpasses, one set per side.
class Room {
public:
    Room(double size, double damp);
    void process(float inL, float inR, float& outL, float& outR);

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t pos = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t pos = 0;
    };
    Comb combs_[2][4];
    Allpass alls_[2][2];
    float feedback_, damp_;
};

}  // namespace libgen

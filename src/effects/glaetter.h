#pragma once
// A parameter that glides linearly to its target in a fixed number of frames, so that a change
// while playing never steps the signal. Owner: the effect that processes; called on its thread.

namespace zelo::effects {

class Glaetter {
public:
    static constexpr int kSchritte = 441;  // 10 ms at 44100 Hz

    void ziel(float z)
    {
        if (z == ziel_) return;
        ziel_ = z;
        schritt_ = (ziel_ - wert_) / float(kSchritte);
        rest_ = kSchritte;
    }
    void sofort(float z)
    {
        ziel_ = wert_ = z;
        rest_ = 0;
    }
    // The value for the next frame.
    float naechster()
    {
        if (rest_ > 0) {
            wert_ = --rest_ == 0 ? ziel_ : wert_ + schritt_;
        }
        return wert_;
    }
    // Advances by `frames` at once (for values read once a sub-block).
    float vor(int frames)
    {
        if (rest_ > 0) {
            if (frames >= rest_) {
                rest_ = 0;
                wert_ = ziel_;
            } else {
                rest_ -= frames;
                wert_ += schritt_ * float(frames);
            }
        }
        return wert_;
    }
    float wert() const { return wert_; }
    float zielWert() const { return ziel_; }
    bool ruhig() const { return rest_ == 0; }

private:
    float wert_ = 0, ziel_ = 0, schritt_ = 0;
    int rest_ = 0;
};

// Below this a value in a feedback path is taken as zero, so decays never reach denormals.
inline float ohneWinzig(float x) { return (x < 1e-20f && x > -1e-20f) ? 0.0f : x; }

}  // namespace zelo::effects

#pragma once
// The booster of the output stage: a ten-band equalizer, a compressor (drive, speed,
// gain) and a stereo widening, each switched on and off with a short crossfade so that nothing
// clicks; parameter changes glide. Settings are atomics written by the user-interface thread;
// process() runs on the thread that owns the sound path and neither blocks nor allocates.

#include <array>
#include <atomic>
#include <cstdint>

namespace zelo {

class Booster {
public:
    static constexpr int kBands = 10;
    static constexpr double kBandHz[kBands] = {31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    static constexpr double kMaxDb = 12.0;  // band level 0 = -12 dB, 0.5 = 0 dB, 1 = +12 dB

    Booster();

    // Settings (any thread).
    void setEqualizerOn(bool on) { eqOn_.store(on); }
    void setBand(int band, float level);
    void setCompressorOn(bool on) { compOn_.store(on); }
    void setCompressorDrive(int v) { drive_.store(clamp1000(v)); }
    void setCompressorSpeed(int v) { speed_.store(clamp1000(v)); }
    void setCompressorGain(int v) { gain_.store(clamp1000(v)); }
    void setStereoWideOn(bool on) { wideOn_.store(on); }
    void setStereoWidth(int v) { width_.store(clamp1000(v)); }
    bool equalizerOn() const { return eqOn_.load(); }
    bool compressorOn() const { return compOn_.load(); }
    bool stereoWideOn() const { return wideOn_.load(); }
    float band(int band) const { return band >= 0 && band < kBands ? bands_[size_t(band)].load() : 0.5f; }
    int compressorDrive() const { return drive_.load(); }
    int compressorSpeed() const { return speed_.load(); }
    int compressorGain() const { return gain_.load(); }
    int stereoWidth() const { return width_.load(); }
    static double bandDb(float level);

    // Sound path (owner thread): interleaved stereo, in place.
    void process(float* buffer, int frames);
    // Forget filter and envelope state (owner thread, or while nobody processes). The next block
    // takes the settings at once, without glide or crossfade, so that equal settings give equal
    // samples after a reset whatever was played before.
    void resetState();

private:
    static int clamp1000(int v) { return v < 0 ? 0 : v > 1000 ? 1000 : v; }

    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1[2] = {0, 0}, z2[2] = {0, 0};
    };
    void designBand(int band, double db);
    double startMakeupDb() const;  // the compressor's make-up as it comes on
    void takeSettingsAtOnce(bool eqOn, bool compOn, bool wideOn, float side);
    void equalize(float* buf, int frames);
    void compress(float* buf, int frames);
    void widen(float* buf, int frames, float side);
    static void crossfade(const float* dry, float* wet, int frames, float& mix, float target, float step);

    std::atomic<bool> eqOn_{false}, compOn_{false}, wideOn_{false};
    std::array<std::atomic<float>, kBands> bands_;
    std::atomic<bool> takeAtOnce_{true};  // set by resetState, taken by the next process()
    std::atomic<int> drive_{500}, speed_{500}, gain_{500}, width_{500};

    // Owner-thread state.
    std::array<Biquad, kBands> filters_{};
    std::array<double, kBands> curDb_{};
    float eqMix_ = 0, compMix_ = 0, wideMix_ = 0;
    float side_ = 1.0f;
    double envDb_ = 0;        // smoothed gain reduction (dB, <= 0)
    float compGain_ = 1.0f;   // linear gain of the last frame
    double makeupDb_ = 0;
    std::array<float, 2 * 64> dry_{};
};

}  // namespace zelo

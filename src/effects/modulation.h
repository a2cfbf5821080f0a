#pragma once
// The two modulation effects of the effect chain, both driven by a low-frequency oscillator:
//  - chorus: a modulated delay of 7..17 ms per side (the sides a quarter period apart) mixed
//    with the dry sound; colour sets speed (0.1..3 Hz) and depth, volume the wet share;
//  - mid sweep: a resonant band-pass (state-variable filter) whose centre sweeps around 800 Hz
//    by 0..3 octaves either side; gain sets the resonance (Q 0.7..10), speed 0.05..5 Hz.
// Stereo interleaved float frames at 44100 Hz, in place; the chain's processing thread only.
// vorbereiten() allocates; process() does not.

#include "effects/effekt_einstellungen.h"
#include "effects/glaetter.h"

#include <vector>

namespace zelo::effects {

class ChorusEffekt {
public:
    void vorbereiten();
    void setzen(const EffektEinstellungen& e);
    void sofort();
    void zuruecksetzen();
    void process(float* buf, int frames);

private:
    Glaetter an_, farbe_, volume_;
    std::vector<float> puffer_;  // interleaved stereo ring, a power of two of frames
    int maske_ = 0;
    int schreib_ = 0;
    double phase_ = 0;  // 0..1
    double hz_ = 0;     // LFO speed for the current colour; 0 until first computed
};

class MidsweepEffekt {
public:
    void setzen(const EffektEinstellungen& e);
    void sofort();
    void zuruecksetzen();
    void process(float* buf, int frames);

private:
    Glaetter an_, range_, gain_, speed_;
    double phase_ = 0;  // 0..1
    float ic1_[2] = {0, 0}, ic2_[2] = {0, 0};
};

}  // namespace zelo::effects

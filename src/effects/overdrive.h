#pragma once
// Overdrive of the effect chain: a soft clipper (tanh) with a pre-gain of 1..30, scaled to stay
// below full scale, followed by a one-pole low-pass from 500 Hz to 16 kHz. Stereo interleaved
// float frames at 44100 Hz, in place; called on the chain's processing thread only.

#include "effects/effekt_einstellungen.h"
#include "effects/glaetter.h"

namespace zelo::effects {

class OverdriveEffekt {
public:
    void setzen(const EffektEinstellungen& e);
    void sofort();
    void zuruecksetzen();
    void process(float* buf, int frames);

private:
    Glaetter an_, drive_, filter_;
    float z_[2] = {0, 0};
};

}  // namespace zelo::effects

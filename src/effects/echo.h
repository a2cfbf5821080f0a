#pragma once
// Echo of the effect chain: repeats every 240 / (tempo x division) seconds (fractional frames,
// read with linear interpolation), each repeat the feedback (0..0.9) times the one before, mixed
// in at the wet level (0..1). Types: 1 plain, 2 ping-pong (the repeats alternate sides), 3 dotted
// (1.5 x the time), 4 triplet (2/3 of the time), 5 multi-tap (taps at 1/3 and 2/3 of the time as
// well). A new time crossfades between the old and the new read position; a new type fades the
// echo out, switches and fades it in again, so neither clicks.
// Stereo interleaved float frames at 44100 Hz, in place; the chain's processing thread only.
// vorbereiten() allocates the delay line (8 s); process() does not.

#include "effects/effekt_einstellungen.h"
#include "effects/glaetter.h"

#include <vector>

namespace zelo::effects {

class EchoEffekt {
public:
    void vorbereiten();
    void setzen(const EffektEinstellungen& e);
    void sofort();
    void zuruecksetzen();
    void process(float* buf, int frames);
    // The current delay of one repeat in frames (after the type's factor).
    double verzoegerung() const { return dNeu_; }

private:
    float lesen(int kanal, double d) const;
    float abgriff(int kanal) const;

    Glaetter an_, feedback_, volume_;
    bool ein_ = false;
    int typ_ = 1, zielTyp_ = 1;
    double zielD_ = 1000;
    double dAlt_ = 1000, dNeu_ = 1000;
    int blende_ = 0;  // frames left of the crossfade from dAlt_ to dNeu_
    std::vector<float> puffer_;  // interleaved stereo ring
    int groesse_ = 0;
    int schreib_ = 0;
};

}  // namespace zelo::effects

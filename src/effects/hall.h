#pragma once
// Reverb of the effect chain: a feedback delay network of eight lines with a Householder
// feedback matrix and a one-pole low-pass in each line, fed from the mono sum through a pre-delay
// of 0..8000 frames. The lines' gains make the sound as a whole fall by 60 dB in the decay time
// (0.1..8 s), the highs faster than the lows. Five colours set the room size and how much faster
// the highs fall. A new colour fades the reverb
// out, clears it and fades it in again; time, pre-delay and volume glide.
// Stereo interleaved float frames at 44100 Hz, in place; the chain's processing thread only.
// vorbereiten() allocates; process() does not.

#include "effects/effekt_einstellungen.h"
#include "effects/glaetter.h"

#include <array>
#include <vector>

namespace zelo::effects {

class HallEffekt {
public:
    static constexpr int kLinien = 8;

    void vorbereiten();
    void setzen(const EffektEinstellungen& e);
    void sofort();
    void zuruecksetzen();
    void process(float* buf, int frames);

private:
    void farbeUebernehmen();

    Glaetter an_, zeit_, volume_;
    bool ein_ = false;
    int farbe_ = 0, zielFarbe_ = 0;
    float zielPre_ = 0, pre_ = 0;
    bool leer_ = true;

    std::vector<float> linien_;  // kLinien rings of kLinienFrames each
    std::array<int, kLinien> laenge_{};
    std::array<float, kLinien> gain_{};
    std::array<float, kLinien> pol_{};
    std::array<float, kLinien> tief_{};
    double hoehen_ = 1;
    int schreib_ = 0;
    std::vector<float> vor_;  // pre-delay ring (mono)
    int vorSchreib_ = 0;
};

}  // namespace zelo::effects

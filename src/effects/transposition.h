#pragma once
// Transposition of the effect chain: shifts the pitch by -12..+12 semitones with the duration
// kept, through Rubber Band in real-time mode. While the shift is zero the sound passes untouched
// and without delay; while it is not, the output lags the input by latenz() frames (the
// stretcher's own delay plus a reserve for its uneven output). Switching between the two
// crossfades over 10 ms.
// Stereo interleaved float frames at 44100 Hz, in place; the chain's processing thread only.
// vorbereiten() creates the stretcher and every buffer; process() allocates nothing of its own.

#include "effects/effekt_einstellungen.h"
#include "effects/glaetter.h"

#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}

namespace zelo::effects {

class TranspositionEffekt {
public:
    TranspositionEffekt();
    ~TranspositionEffekt();

    void vorbereiten(int maxFrames);
    void setzen(const EffektEinstellungen& e);
    void sofort();
    void zuruecksetzen();
    void process(float* buf, int frames);
    // Frames the output lags the input while shifting; 0 while the shift is zero.
    int latenz() const;
    int latenzWennAktiv() const { return latenz_; }

private:
    void starten();
    void einspeisen(const float* interleaved, int frames);

    std::unique_ptr<RubberBand::RubberBandStretcher> dehner_;
    Glaetter anteil_;
    int halbtoene_ = 0;
    bool laeuft_ = false;
    int maxFrames_ = 0;
    int latenz_ = 0;
    int verwerfen_ = 0;
    std::vector<float> ein_[2], aus_[2];
    std::vector<float> fifo_;  // interleaved stereo ring of the stretcher's aligned output
    int fifoGroesse_ = 0, fifoLesen_ = 0, fifoFuellung_ = 0;
};

}  // namespace zelo::effects

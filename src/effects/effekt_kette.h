#pragma once
// The effect chain: one path of effects in plain C++ that renders a sample offline, runs live on
// the effect voice and processes drum pads. In this order: transposition (duration kept), the
// ten-band equalizer, overdrive, mid sweep, chorus, echo, reverb and the effect volume. Each
// effect is switched and set by EffektEinstellungen (effects/effekt_einstellungen.h); every
// switch and value glides, so a change while sounding never clicks. With every effect off, the
// equalizer's bands in the middle, no transposition and the volume at 500, the sound passes
// bit for bit.
//
// Units: stereo interleaved float frames at 44100 Hz, full scale 1.0; latenz() in frames.
//
// Threads: one thread at a time. vorbereiten() allocates and may take a while: call it before
// the sound runs. setzen(), sofort(), zuruecksetzen() and process() allocate nothing; in real
// time the audio thread calls setzen() between blocks with the settings it takes from an
// EffektUebergabe (effects/effekt_uebergabe.h) that the user-interface thread writes.
//
// Owner: whoever runs the sound path (the effect voice, the drum renderer, the offline render
// in effects/effekt_render.h); the chain owns its effects and their buffers.

#include "effects/echo.h"
#include "effects/effekt_einstellungen.h"
#include "effects/glaetter.h"
#include "effects/hall.h"
#include "effects/modulation.h"
#include "effects/overdrive.h"
#include "effects/transposition.h"

#include <memory>

namespace zelo {
class Booster;
}

namespace zelo::effects {

class EffektKette {
public:
    static constexpr int kRate = 44100;

    EffektKette();
    ~EffektKette();
    EffektKette(const EffektKette&) = delete;
    EffektKette& operator=(const EffektKette&) = delete;

    // Allocates every buffer for blocks of up to maxFrames frames.
    void vorbereiten(int maxFrames);
    int maxFrames() const { return maxFrames_; }

    // New settings (clamped to their ranges); they glide in over about 10 ms.
    void setzen(const EffektEinstellungen& e);
    const EffektEinstellungen& einstellungen() const { return einstellungen_; }
    // Takes the settings at once, without gliding: before a render starts.
    void sofort();
    // Forgets every tail and filter state.
    void zuruecksetzen();

    // Processes `frames` (at most maxFrames()) in place.
    void process(float* stereo, int frames);

    // Frames the output lags the input (only while transposing).
    int latenz() const;
    // Frames of silence after which no effect can sound again (echo repeats, reverb lines,
    // pre-delay, the transposition's delay): how long a render waits before it ends the tail.
    int stilleFenster() const;

private:
    EffektEinstellungen einstellungen_;
    int maxFrames_ = 0;
    TranspositionEffekt transposition_;
    std::unique_ptr<Booster> equalizer_;
    OverdriveEffekt overdrive_;
    MidsweepEffekt midsweep_;
    ChorusEffekt chorus_;
    EchoEffekt echo_;
    HallEffekt hall_;
    Glaetter volume_;
};

}  // namespace zelo::effects

/*
 * Runs a block through the effects one after another in place, then applies the volume.
 * vorbereiten has to come first, since process does nothing while maxFrames_ is 0. setzen hands
 * the same clamped settings to every effect, and sofort ends the glides it started.
 */
#include "effects/effekt_kette.h"

#include "engine/booster.h"

#include <algorithm>

namespace zelo::effects {

EffektKette::EffektKette()
    : equalizer_(std::make_unique<Booster>())
{
    volume_.sofort(1.0f);
}

// Defined here because the header only declares Booster, and unique_ptr needs the complete type to
// delete it.
EffektKette::~EffektKette() = default;

void EffektKette::vorbereiten(int maxFrames)
{
    maxFrames_ = std::max(maxFrames, 1);
    transposition_.vorbereiten(maxFrames_);
    chorus_.vorbereiten();
    echo_.vorbereiten();
    hall_.vorbereiten();
    setzen(einstellungen_);
    sofort();
}

void EffektKette::setzen(const EffektEinstellungen& roh)
{
    // The copy is taken before the member is overwritten, so vorbereiten can pass einstellungen_
    // itself.
    const EffektEinstellungen e = roh.geklemmt();
    einstellungen_ = e;
    transposition_.setzen(e);
    // The output stage's equalizer is the same ten-band filter; only its equalizer runs here.
    equalizer_->setEqualizerOn(e.eq);
    for (int b = 0; b < EffektEinstellungen::kBaender; ++b)
        equalizer_->setBand(b, float(e.eqBaender[size_t(b)]) / 1000.0f);
    overdrive_.setzen(e);
    midsweep_.setzen(e);
    chorus_.setzen(e);
    echo_.setzen(e);
    hall_.setzen(e);
    volume_.ziel(float(e.effektVolume) / 500.0f);
}

void EffektKette::sofort()
{
    transposition_.sofort();
    overdrive_.sofort();
    midsweep_.sofort();
    chorus_.sofort();
    echo_.sofort();
    hall_.sofort();
    volume_.sofort(volume_.zielWert());
}

void EffektKette::zuruecksetzen()
{
    transposition_.zuruecksetzen();
    equalizer_->resetState();
    overdrive_.zuruecksetzen();
    midsweep_.zuruecksetzen();
    chorus_.zuruecksetzen();
    echo_.zuruecksetzen();
    hall_.zuruecksetzen();
}

void EffektKette::process(float* stereo, int frames)
{
    frames = std::min(frames, maxFrames_);
    if (frames <= 0) return;
    transposition_.process(stereo, frames);
    equalizer_->process(stereo, frames);
    overdrive_.process(stereo, frames);
    midsweep_.process(stereo, frames);
    chorus_.process(stereo, frames);
    echo_.process(stereo, frames);
    hall_.process(stereo, frames);
    // Both tests are needed: a gain passing through 1.0 is still gliding, and a resting gain other
    // than 1.0 must still be applied.
    if (volume_.ruhig() && volume_.wert() == 1.0f) return;
    for (int i = 0; i < frames; ++i) {
        const float g = volume_.naechster();
        stereo[2 * i] *= g;
        stereo[2 * i + 1] *= g;
    }
}

int EffektKette::latenz() const { return transposition_.latenz(); }

int EffektKette::stilleFenster() const
{
    const EffektEinstellungen& e = einstellungen_;
    // effektRendern ends the tail once the output has been quiet for longer than this, so it has
    // to span the gap before the next echo repeat or the delayed reverb. Reverb alone with hallPre
    // 2000 and no latency gives 4096 + 2000 + 4096 = 10192 frames.
    int fenster = 4096 + latenz();
    if (e.echo) fenster += int(echo_.verzoegerung()) + 1;
    if (e.hall) fenster += e.hallPre + 4096;
    return fenster;
}

}  // namespace zelo::effects

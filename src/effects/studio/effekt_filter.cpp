/*
 * Hands newly published settings to the chain before a start or a block, and stores the chain's
 * silence window in an atomic, so that stilleFenster can answer without touching the chain.
 */
#include "effects/studio/effekt_filter.h"

#include "engine/mixer.h"

namespace zelo::effects {

EffektFilter::EffektFilter() { kette_.vorbereiten(kMaxBlockFrames); }

void EffektFilter::neuStart()
{
    if (uebergabe_.holen(neu_)) kette_.setzen(neu_);
    kette_.sofort();
    kette_.zuruecksetzen();
    stille_.store(kette_.stilleFenster(), std::memory_order_relaxed);
}

void EffektFilter::process(float* stereo, int frames)
{
    if (uebergabe_.holen(neu_)) {
        kette_.setzen(neu_);
        stille_.store(kette_.stilleFenster(), std::memory_order_relaxed);
    }
    kette_.process(stereo, frames);
}

}  // namespace zelo::effects

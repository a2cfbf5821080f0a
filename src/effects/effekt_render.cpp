#include "effects/effekt_render.h"

#include "effects/effekt_kette.h"

#include <algorithm>
#include <cmath>

namespace zelo::effects {

std::vector<float> effektRendern(const EffektEinstellungen& e, const float* stereo, std::int64_t frames,
                                 int blockFrames, std::int64_t tailHoechstens)
{
    EffektKette kette;
    kette.vorbereiten(std::max(blockFrames, 1));
    return effektRendern(kette, e, stereo, frames, tailHoechstens);
}

std::vector<float> effektRendern(EffektKette& kette, const EffektEinstellungen& e, const float* stereo,
                                 std::int64_t frames, std::int64_t tailHoechstens)
{
    const int blockFrames = std::max(kette.maxFrames(), 1);
    kette.zuruecksetzen();
    kette.setzen(e);
    kette.sofort();
    const std::int64_t vorlauf = kette.latenz();  // output frames that come before the input's first

    std::int64_t gelesen = 0;     // input frames given to the chain (the input, then silence)
    std::int64_t letzteLaut = -1;  // last output frame (after the delay) at or above the threshold
    const std::int64_t ende = frames + std::clamp<std::int64_t>(tailHoechstens, 0, kTailHoechstens);
    // Room for the longest tail at once: growing the output on the way copies it again and again.
    std::vector<float> aus;
    aus.reserve(size_t(2 * (ende + blockFrames)));
    std::vector<float> block(size_t(2 * blockFrames));
    for (;;) {
        const std::int64_t erzeugt = gelesen - vorlauf;  // output frames so far, after the delay
        if (erzeugt >= ende) break;
        if (erzeugt >= frames && erzeugt - std::max(letzteLaut + 1, frames) > kette.stilleFenster()) break;
        const int n = blockFrames;
        for (int i = 0; i < n; ++i) {
            const std::int64_t f = gelesen + i;
            block[size_t(2 * i)] = f < frames ? stereo[2 * f] : 0.0f;
            block[size_t(2 * i + 1)] = f < frames ? stereo[2 * f + 1] : 0.0f;
        }
        kette.process(block.data(), n);
        for (int i = 0; i < n; ++i) {
            const std::int64_t f = gelesen + i - vorlauf;
            if (f < 0 || f >= ende) continue;
            const float l = block[size_t(2 * i)], r = block[size_t(2 * i + 1)];
            aus.push_back(l);
            aus.push_back(r);
            if (f >= frames && std::max(std::fabs(l), std::fabs(r)) >= kTailSchwelle) letzteLaut = f;
        }
        gelesen += n;
    }
    const std::int64_t laenge = std::max(frames, letzteLaut + 1);
    aus.resize(size_t(2 * std::min<std::int64_t>(laenge, std::int64_t(aus.size() / 2))));
    return aus;
}

}  // namespace zelo::effects

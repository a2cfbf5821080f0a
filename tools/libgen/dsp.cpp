/*
 * Builds a stereo room from delay lines and runs it one frame at a time. The constructor sizes the
 * lines; process then feeds the mono mix to each side's four combs, sums them and sends the sum
 * through two allpasses. Positions and damping stores persist between calls, so frames must come
 * in order.
 */
#include "dsp.h"

namespace libgen {

Room::Room(double size, double damp) : feedback_(static_cast<float>(size)), damp_(static_cast<float>(damp))
{
    const int combLen[4] = {1116, 1188, 1277, 1356};
    const int allLen[2] = {556, 441};
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 4; ++i) combs_[s][i].buf.assign(static_cast<std::size_t>(combLen[i] + 23 * s), 0.0f);
        for (int i = 0; i < 2; ++i) alls_[s][i].buf.assign(static_cast<std::size_t>(allLen[i] + 23 * s), 0.0f);
    }
}

void Room::process(float inL, float inR, float& outL, float& outR)
{
    const float in = (inL + inR) * 0.5f;
    float out[2];
    for (int s = 0; s < 2; ++s) {
        float acc = 0.0f;
        for (auto& c : combs_[s]) {
            const float y = c.buf[c.pos];
            c.store = y * (1.0f - damp_) + c.store * damp_;
            c.buf[c.pos] = in + c.store * feedback_;
            if (++c.pos == c.buf.size()) c.pos = 0;
            acc += y;
        }
        for (auto& a : alls_[s]) {
            const float b = a.buf[a.pos];
            const float y = -acc + b;
            a.buf[a.pos] = acc + b * 0.5f;
            if (++a.pos == a.buf.size()) a.pos = 0;
            acc = y;
        }
        out[s] = acc * 0.25f;
    }
    outL = out[0];
    outR = out[1];
}

}  // namespace libgen

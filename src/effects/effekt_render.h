#pragma once
// Offline rendering through the effect chain: a whole sound in, the processed sound out, grown
// by the effects' tail until it falls below -60 dB full scale (at most 10 s). The transposition's
// delay is taken out, so the output starts with the input.
//
// Units: stereo interleaved float frames at 44100 Hz. Threads: any thread; it allocates freely.

#include "effects/effekt_einstellungen.h"

#include <cstdint>
#include <vector>

namespace zelo::effects {

class EffektKette;

inline constexpr float kTailSchwelle = 0.001f;         // -60 dB full scale
inline constexpr std::int64_t kTailHoechstens = 441000;  // 10 s

// Renders `frames` frames of `stereo` through a chain with settings `e`, in blocks of
// `blockFrames`, and returns the output with its tail of at most `tailHoechstens` frames.
std::vector<float> effektRendern(const EffektEinstellungen& e, const float* stereo, std::int64_t frames,
                                 int blockFrames = 512, std::int64_t tailHoechstens = kTailHoechstens);

// The same through `kette`, prepared by its owner (vorbereiten) and used for one sound after
// another: the chain is reset first, so the output is the one a new chain gives, without
// allocating and clearing its buffers again for every sound. Blocks of kette.maxFrames().
std::vector<float> effektRendern(EffektKette& kette, const EffektEinstellungen& e, const float* stereo,
                                 std::int64_t frames, std::int64_t tailHoechstens = kTailHoechstens);

}  // namespace zelo::effects

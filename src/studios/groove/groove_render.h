#pragma once
// A groove rendered offline the way the engine's effect voice plays it live: the wave in blocks
// (engine/effekt_stimme.h, block mode), each block with its own settings and the effect chain's
// settings of that block (effects/effekt_kette.h). The recorded take and the benchmark use it.
//
// Units: stereo interleaved float frames at 44100 Hz.
// Threads: any one thread; it allocates (the chain and the result). Owner: the caller.

#include "effects/effekt_einstellungen.h"
#include "engine/effekt_stimme.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelo::effects {
class EffektKette;
}

namespace zelo::studios {

struct GrooveBlock {
    EffektBlock block;
    effects::EffektEinstellungen einstellungen;
};

// Plays a wave in blocks through one effect chain, block by block.
class GrooveRenderer {
public:
    // `wave` must outlive the renderer.
    GrooveRenderer(const SampleData& wave, int blockFrames, bool schleife, const GrooveBlock& erster);
    ~GrooveRenderer();

    // The next block (`frames` of blockFrames into `aus`, which it overwrites); `naechster` is
    // the block after it, given before it begins as the live voice has it (null: goes on as
    // before). False once the voice has ended.
    bool block(float* aus, const GrooveBlock* naechster);

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
    EffektStimme stimme_;
    int blockFrames_;
};

// The whole take: `frames` frames of `bloecke` (the first is the start).
std::vector<float> GrooveRendern(const SampleData& wave, int blockFrames, bool schleife,
                                 const std::vector<GrooveBlock>& bloecke, std::int64_t frames);

}  // namespace zelo::studios

/*
 * Renders a list of blocks offline by driving an effect voice through its own effect chain. The
 * constructor starts the voice with the first block, and each call of block() hands over the
 * following one before it renders, so the list runs one block ahead of the sound. GrooveRendern
 * joins the blocks, cuts the last to the wanted length and fills up with silence if the voice ends
 * early.
 */
#include "studios/groove/groove_render.h"

#include "effects/effekt_kette.h"
#include "engine/mixer.h"

#include <algorithm>

namespace zelo::studios {

// The effect chain as the voice's filter, its settings changed between blocks only.
class GrooveRenderer::Filter : public StimmenFilter {
public:
    Filter() { kette.vorbereiten(kMaxBlockFrames); }
    void neuStart() override
    {
        kette.sofort();
        kette.zuruecksetzen();
    }
    void process(float* stereo, int frames) override { kette.process(stereo, frames); }
    int stilleFenster() const override { return kette.stilleFenster(); }
    effects::EffektKette kette;
};

GrooveRenderer::GrooveRenderer(const SampleData& wave, int blockFrames, bool schleife, const GrooveBlock& erster)
    : filter_(std::make_unique<Filter>()),
      blockFrames_(std::max(blockFrames, 1))
{
    // The chain gets its settings and the voice its filter before the start, so the first block
    // already sounds with them.
    filter_->kette.setzen(erster.einstellungen);
    stimme_.filter(filter_.get());
    stimme_.starten(&wave, schleife, 1, blockFrames_, erster.block);
}

// Defined here because unique_ptr needs the complete Filter type to delete it.
GrooveRenderer::~GrooveRenderer() = default;

bool GrooveRenderer::block(float* aus, const GrooveBlock* naechster)
{
    std::fill(aus, aus + 2 * std::size_t(blockFrames_), 0.0f);
    if (naechster) stimme_.blockSetzen(naechster->block);
    for (int fertig = 0; fertig < blockFrames_;) {
        // The chain is prepared for kMaxBlockFrames at most, so a longer block is rendered in
        // slices, the last one taking the remainder.
        const int n = std::min(kMaxBlockFrames, blockFrames_ - fertig);
        stimme_.render(aus + 2 * fertig, n);
        fertig += n;
    }
    std::int64_t ende = 0;
    while (stimme_.blockEnde(ende)) {}
    // The chain takes the next block's settings where that block begins.
    if (naechster) filter_->kette.setzen(naechster->einstellungen);
    return stimme_.spielt();
}

std::vector<float> GrooveRendern(const SampleData& wave, int blockFrames, bool schleife,
                                 const std::vector<GrooveBlock>& bloecke, std::int64_t frames)
{
    std::vector<float> aus;
    if (bloecke.empty() || blockFrames <= 0 || frames <= 0) return aus;
    GrooveRenderer r(wave, blockFrames, schleife, bloecke.front());
    std::vector<float> block(2 * std::size_t(blockFrames));
    aus.reserve(2 * std::size_t(frames));
    for (std::size_t k = 0; std::int64_t(aus.size() / 2) < frames; ++k) {
        const bool weiter = r.block(block.data(), k + 1 < bloecke.size() ? &bloecke[k + 1] : nullptr);
        const std::int64_t rest = frames - std::int64_t(aus.size() / 2);
        // With 10000 frames wanted and blocks of 4725, the third pass has 550 frames left and
        // copies 1100 floats.
        aus.insert(aus.end(), block.begin(), block.begin() + 2 * std::min<std::int64_t>(rest, blockFrames));
        if (!weiter) break;
    }
    aus.resize(2 * std::size_t(frames), 0.0f);
    return aus;
}

}  // namespace zelo::studios

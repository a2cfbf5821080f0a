// The engine's scratch voice: the main thread's side (engine/scratch_stimme.h).
#include "engine/engine_internal.h"

#include <algorithm>

namespace zelo {

int Engine::ScratchLaden(const std::string& file)
{
    Impl& m = *impl_;
    DecodeResult r = decodeSample(SampleSource{file, 0, 0});
    if (!r.ok || r.samples.size() < 2) return 0;
    // Records the audio thread has let go of (it took a later one) are released.
    const std::uint64_t genommen = m.scratchStimme.genommen();
    std::erase_if(m.scratchHalter, [&](const auto& h) { return h.first < genommen; });
    auto daten = std::make_shared<const std::vector<float>>(std::move(r.samples));
    const std::uint64_t generation = ++m.scratchGeneration;
    m.scratchHalter.emplace_back(generation, daten);
    m.scratchStimme.auflegen(daten->data(), std::int64_t(daten->size() / 2), generation);
    return 1;
}

void Engine::ScratchAbnehmen() { impl_->scratchStimme.abnehmen(); }

void Engine::ScratchTempo(int promille) { impl_->scratchStimme.tempo(promille); }

void Engine::ScratchPegel(int promille) { impl_->scratchStimme.pegel(promille); }

bool Engine::ScratchAufgelegt() const { return impl_->scratchStimme.aufgelegt(); }

std::int64_t Engine::ScratchPosition() const { return impl_->scratchStimme.position(); }

}  // namespace zelo

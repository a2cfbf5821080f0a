// The engine's scratch voice: the main thread's side (engine/engine_scratch.h).
#include "engine/engine_scratch.h"

#include "engine/engine_internal.h"

#include <algorithm>

namespace zelo {

std::shared_ptr<const std::vector<float>> ScratchLaden(Engine& engine, const std::string& file)
{
    Engine::Impl& m = engine.impl();
    DecodeResult r = decodeSample(SampleSource{file, 0, 0});
    if (!r.ok || r.samples.size() < 2) return nullptr;
    // Records the audio thread has let go of (it took a later one) are released.
    const std::uint64_t genommen = m.scratchStimme.genommen();
    std::erase_if(m.scratchHalter, [&](const auto& h) { return h.first < genommen; });
    auto daten = std::make_shared<const std::vector<float>>(std::move(r.samples));
    const std::uint64_t generation = ++m.scratchGeneration;
    m.scratchHalter.emplace_back(generation, daten);
    m.scratchStimme.auflegen(daten->data(), std::int64_t(daten->size() / 2), generation);
    return daten;
}

void ScratchAbnehmen(Engine& engine) { engine.impl().scratchStimme.abnehmen(); }

void ScratchTempo(Engine& engine, int promille) { engine.impl().scratchStimme.tempo(promille); }

void ScratchPegel(Engine& engine, int promille) { engine.impl().scratchStimme.pegel(promille); }

bool ScratchAufgelegt(Engine& engine) { return engine.impl().scratchStimme.aufgelegt(); }

std::int64_t ScratchPosition(Engine& engine) { return engine.impl().scratchStimme.position(); }

}  // namespace zelo

// The engine's effect voice: the main thread's side (engine/effekt_stimme.h).
#include "engine/effekt_bloecke.h"
#include "engine/engine_internal.h"
#include "engine/units.h"

#include <algorithm>

namespace zelo {

namespace {

// Returns 1 once the wave is handed to the voice, 0 when it cannot be decoded or is empty; in that
// case no start is sent and the voice is left as it was. A plain start passes a block length of 0
// and an empty block.
int starten(Engine::Impl& m, const std::string& file, bool loop, int blockFrames, const EffektBlock& erster)
{
    m.drainEvents();
    SampleSource s;
    s.path = file;
    auto data = m.store.load(s);
    if (data->state.load() != SampleData::Ready || data->frames <= 0) return 0;
    // Waves the audio thread has let go of (an older start it has taken over) are released.
    const std::uint64_t genommen = m.effekt.genommen();
    // The generation just taken may still be sounding, so only smaller ones go: with 7 taken, 1 to
    // 6 are released and 7 stays.
    std::erase_if(m.effektHalter, [&](const auto& h) { return h.first < genommen; });
    const std::uint64_t generation = ++m.effektGeneration;
    // The voice gets a bare pointer, so its owner must be in the list before the start is sent.
    m.effektHalter.emplace_back(generation, data);
    m.effekt.starten(data.get(), loop, generation, blockFrames, erster);
    return 1;
}

}  // namespace

int Engine::EffektStarten(const std::string& file, bool loop) { return starten(*impl_, file, loop, 0, EffektBlock{}); }

int EffektBloeckeStarten(Engine& engine, const std::string& file, bool loop, int blockFrames, const EffektBlock& erster)
{
    return starten(engine.impl(), file, loop, blockFrames, erster);
}

bool EffektBlockSetzen(Engine& engine, const EffektBlock& block) { return engine.impl().effekt.blockSetzen(block); }

std::int64_t EffektPosition(Engine& engine) { return engine.impl().effekt.position(); }

void Engine::EffektStoppen() { impl_->effekt.stoppen(); }

void Engine::EffektLoop(bool loop) { impl_->effekt.schleife(loop); }

bool Engine::EffektSpielt() const { return impl_->effekt.spielt(); }

void Engine::EffektFilter(StimmenFilter* filter) { impl_->effekt.filter(filter); }

// When no block end is waiting, positionBytes is left untouched. The voice counts in frames,
// callers in bytes.
bool Engine::EffektBlockEnde(std::int64_t& positionBytes)
{
    std::int64_t frames = 0;
    if (!impl_->effekt.blockEnde(frames)) return false;
    positionBytes = framesToBytes(frames);
    return true;
}

}  // namespace zelo

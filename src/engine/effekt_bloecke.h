#pragma once
// The effect voice's block mode (engine/effekt_stimme.h) as the groove generator drives it: a
// start in blocks of a fixed length, the settings of the next block, the frames played. Plain
// functions on the engine beside its class, which stays as it is.
//
// Units: frames of 44100 Hz output.
// Threads: the main thread, like every Engine method. Owner: none (functions on the engine the
// application owns).

#include "engine/effekt_stimme.h"

#include <cstdint>
#include <string>

namespace zelo {

class Engine;

// Plays a wave file through the effect filter in blocks of `blockFrames`, the first block as
// `erster`; each later block as the settings given for it before it begins. 1 when it plays.
int EffektBloeckeStarten(Engine& engine, const std::string& file, bool loop, int blockFrames,
                         const EffektBlock& erster);
// The next block's settings; false when too many wait.
bool EffektBlockSetzen(Engine& engine, const EffektBlock& block);
// Frames the effect voice has played since its start.
std::int64_t EffektPosition(Engine& engine);

}  // namespace zelo

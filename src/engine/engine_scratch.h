#pragma once
// The engine's scratch voice (engine/scratch_stimme.h) for the scratch studio: a record decoded
// whole into memory, read at the platter's speed. These calls sit beside the engine's own
// (engine/engine.h) and reach its voice through the engine's implementation.
//
// Units: speeds and levels in 1/1000 (speed 1000 = normal, negative = backwards, 0 = standing);
// positions in frames of the decoded record (44100 Hz).
// Threads: the main thread, like every call of the engine; the voice itself runs on the audio
// thread and takes these as commands through a lock-free queue.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelo {

class Engine;

// Decodes a wave file whole into memory and puts it on the turntable: the needle at its start,
// standing, at full level (a record that sounds fades out first). Returns the decoded record
// (interleaved stereo at 44100 Hz, shared with the voice; the caller may keep it for offline
// work), null when the file cannot be read.
std::shared_ptr<const std::vector<float>> ScratchLaden(Engine& engine, const std::string& file);
// Fades out within 10 ms and takes the record off.
void ScratchAbnehmen(Engine& engine);
// The platter's speed; glided, so neither a change of speed nor of direction clicks.
void ScratchTempo(Engine& engine, int promille);
// The deck's level 0..1000, glided.
void ScratchPegel(Engine& engine, int promille);
bool ScratchAufgelegt(Engine& engine);
// The frame of the record under the needle.
std::int64_t ScratchPosition(Engine& engine);

}  // namespace zelo

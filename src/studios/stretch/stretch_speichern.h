#pragma once
// Saving a stretched sample: the engine is set to the ratio of the two tempos, then the effect
// studio's save in its "time" mode names the file in the time-stretch save folder, has it
// rendered (the application hands the engine's offline stretch in as its time result) and
// registers it with the source as the sample it derives from.
//
// Threads: the main thread only.

namespace zelo {
class Engine;
}
namespace zelo::effects {
class EffektDienst;
}

namespace zelo::studios {

// The new sample's number, 0 when nothing was saved (or there is no effects subsystem).
int TimeSpeichern(effects::EffektDienst* effekte, Engine& engine, int quellTempo, int zielTempo);

}  // namespace zelo::studios

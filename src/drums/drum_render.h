#pragma once
// The effect side of a pad's rendering: the pad file the engine wrote processed through the
// effect chain with the drum effect settings of the mix (effects::DrumEffektEinstellungen, the
// one reading of the "Drum..." entries, which the drum pad scene shows too).
// The file grows by the effects' tail, at most 4 s, and is replaced as a whole (a temporary file
// beside it, then renamed); a file outside the drum machine's own folder is never touched.
//
// Units: chain values 0..1000 (pre-delay 0..8000 frames), mix slider values 0..32767, 44100 Hz.
// Threads: called on the main (user-interface) thread; PadsEffektRendern spreads its pads over a
// few worker threads of its own and returns when all are written.

#include <cstdint>
#include <string>
#include <vector>

#include "effects/effekt_einstellungen.h"

namespace zelo::drums {

inline constexpr std::int64_t kPadTailHoechstens = 4 * 44100;  // frames

// True when `datei` lies directly in `ordner` (canonical paths, the file itself no link).
bool ImOrdner(const std::string& datei, const std::string& ordner);

// Processes the pad file `datei` through the chain with `e`; false when the file lies outside
// `ordner`, cannot be read or cannot be written (the file is then unchanged).
bool PadEffektRendern(const std::string& datei, const std::string& ordner, const effects::EffektEinstellungen& e);

// PadEffektRendern for each of `dateien`, several at once (each pad is processed on its own, so
// the files are the same as one by one); entry i of the result says whether file i was written.
std::vector<bool> PadsEffektRendern(const std::vector<std::string>& dateien, const std::string& ordner,
                                    const effects::EffektEinstellungen& e);

}  // namespace zelo::drums

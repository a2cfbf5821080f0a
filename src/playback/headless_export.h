#pragma once
// Export without a screen (`zelo --export MIX OUT.wav`): loads the mix, brings up the library of
// the product tree and renders through exactly the export path of the program.

#include <functional>
#include <iosfwd>
#include <string>

#include "drums/drum_dienst.h"

namespace zelo {

struct HeadlessExportOptionen {
    std::string basisPfad;    // the product tree (BasisPfad, ending in "/"): library in zelo/zsf/
    std::string windowsPfad;  // the user's configuration folder (user catalog); empty: the library's own
    // The root of the save folders (created when missing) and the save folder that takes a
    // mix's embedded waves (MixWavesPfad); empty: those of the product tree.
    std::string savWurzel;
    std::string mixWavesPfad;
    std::string titel;        // edition title; empty: the default edition
    // A block whose sample is missing (its file, sound kit, embedded wave or library archive)
    // makes the export fail unless this is set (`--allow-missing`); each is named either way.
    bool fehlendeErlaubt = false;
    std::ostream* aus = nullptr;     // progress; nullptr: standard output
    std::ostream* fehler = nullptr;  // failures; nullptr: standard error
    // The edition's numbered texts, so messages print as words; empty: printed by number.
    std::function<std::string(int slot)> text;
    // The program's drum machine for the mix (it plays the drum track as in playback); empty:
    // the drum track stays silent.
    drums::ExportDrumsMacher drums;
};

// 0 when the wave file was written completely; otherwise a clear message on the error stream
// and a non-zero code (2: the library, 3: the mix, 4: nothing to export, 5: not enough space,
// 6: the file could not be written, 7: the file was written without missing samples).
int runHeadlessExport(const std::string& mixPath, const std::string& outPath, const HeadlessExportOptionen& optionen);

}  // namespace zelo

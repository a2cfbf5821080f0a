#pragma once
// The program's folders. All folder texts end with "/" unless stated. Called on the UI thread
// at start-up and by `zelo --export`; every function here touches only the file system.

#include "base/edition.h"

#include <string>
#include <vector>

namespace zelo {

struct Pfade {
    std::string ProgrammPfad;  // folder of the executable
    std::string BasisPfad;     // the product root: the program lives in "zelo/zelo/" below it
    std::string DatenPfad;     // BasisPfad + "zelo/"
    std::string MixPfad;       // BasisPfad + "mix" (no trailing "/")
    std::string SavWurzel;     // the save folders lie below it: BasisPfad, or the user's data folder
    std::string EffektSavPfad, TimeSavPfad, RecSavPfad, MixWavesPfad, WebWavesPfad, AnimatorPfad, HyperPfad,
        ScratchPfad;
    std::string MixWurzel;     // the user's mixes lie in its "b_zelo3/" (empty: WindowsPfad)
    std::string AnimTemp, AnimTemp2;  // AnimatorPfad + "animtemp", + "animtemp2"
    std::string WindowsPfad;          // the user's folder ($XDG_CONFIG_HOME/zelo/)
    std::string SystemPfad;           // nothing is registered here: the same as WindowsPfad
    std::string GrafikPfad;           // bitmap set of the chosen layout, e.g. ProgrammPfad + "grafiki/"
    char BildKennbuchstabe = 'A';
};

// Program, product and save folders from the folder of the executable, the save folders as they
// lie in the product tree.
Pfade bestimmePfade(const std::string& programmOrdner);

// Where the user's own files live.
struct NutzerOrte {
    std::string SavWurzel;  // the save folders ("EFFECSAV/" ...) lie below it
    std::string MixWurzel;  // the user's mixes lie below it
    bool imProdukt = true;  // the save folders stay in the product root
};
// The one rule for both: a product root this process may write to keeps the save folders, and
// the user's mixes stay in the user folder (`windowsPfad`). A root it may not write to (an
// install into a system prefix, run by an ordinary user) sends both below `datenPfad`
// ($XDG_DATA_HOME/zelo/); without a `datenPfad` they stay as for a writable root.
NutzerOrte nutzerOrte(const std::string& basisPfad, const std::string& windowsPfad, const std::string& datenPfad);
// bestimmePfade, with the user folder and the save folders where nutzerOrte puts them.
Pfade bestimmeNutzerPfade(const std::string& programmOrdner, const std::string& windowsPfad,
                          const std::string& datenPfad);

// Whether this process may create files in a folder. The permission bits decide for root as
// for everybody (root passes every access check, yet a tree made read-only stays untouched),
// then the system's own check (read-only file systems, access lists).
bool ordnerBeschreibbar(const std::string& ordner);

// $XDG_DATA_HOME/zelo/ (default ~/.local/share/zelo/), with a trailing "/"; not created. Empty
// when neither variable gives an absolute folder.
std::string nutzerDatenPfad();
// The same rule for given values of XDG_DATA_HOME and HOME (either may be null).
std::string nutzerDatenPfadFuer(const char* xdgDataHome, const char* home);

// The save folders the edition uses (step 10 of FLoad1), in creation order.
std::vector<std::string> speicherOrdner(const EditionProfile& profil, const Pfade& pfade);
// Creates them; an existing folder is no error, a failure is skipped. Returns how many exist.
int legeSpeicherOrdnerAn(const EditionProfile& profil, const Pfade& pfade);

}  // namespace zelo

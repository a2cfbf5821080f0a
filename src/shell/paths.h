#pragma once
// The program's folders. All folder texts end with "/" unless stated.

#include "shell/edition.h"

#include <string>
#include <vector>

namespace zelo {

struct Pfade {
    std::string ProgrammPfad;  // folder of the executable
    std::string BasisPfad;     // the product root: the program lives in "zelo/zelo/" below it
    std::string DatenPfad;     // BasisPfad + "zelo/"
    std::string MixPfad;       // BasisPfad + "mix" (no trailing "/")
    std::string EffektSavPfad, TimeSavPfad, RecSavPfad, MixWavesPfad, WebWavesPfad, AnimatorPfad, HyperPfad,
        ScratchPfad;
    std::string AnimTemp, AnimTemp2;  // AnimatorPfad + "animtemp", + "animtemp2"
    std::string WindowsPfad;          // the user's folder ($XDG_CONFIG_HOME/zelo/)
    std::string SystemPfad;           // nothing is registered here: the same as WindowsPfad
    std::string GrafikPfad;           // bitmap set of the chosen layout, e.g. ProgrammPfad + "grafiki/"
    char BildKennbuchstabe = 'A';
};

// Program, product and save folders from the folder of the executable.
Pfade bestimmePfade(const std::string& programmOrdner);

// The save folders the edition uses (step 10 of FLoad1), in creation order.
std::vector<std::string> speicherOrdner(const EditionProfile& profil, const Pfade& pfade);
// Creates them; an existing folder is no error, a failure is skipped. Returns how many exist.
int legeSpeicherOrdnerAn(const EditionProfile& profil, const Pfade& pfade);

}  // namespace zelo

#pragma once
// The values start-up stores before the main window is filled: the settings defaults, the
// animator pictures, the style mixes of the Special Edition, and the array bounds that
// follow from the edition profile.

#include "base/edition.h"
#include "base/settings_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelo {

// Effect, drum and booster preset defaults, with WertSetzen / MixWertSetzen.
void setzeEinstellungsVorgaben(Einstellungen& einstellungen, MixEinstellungen& mix);

// The animator's picture files of the edition (five or eight), without folder.
std::vector<std::string> animatorBilder(const EditionProfile& profil);
// "Bild1".. set to programmPfad + "animator/" + file.
void setzeAnimatorBilder(const EditionProfile& profil, std::string_view programmPfad, Einstellungen& einstellungen);

// Special Edition only: the mix of each style ("MixStyle1".."MixStyle5") and the style "1".
void setzeStilMixe(const EditionProfile& profil, std::string_view basisPfad, Einstellungen& einstellungen,
                   MixEinstellungen& mix);

// Array bounds (arrays run from 0 up to and including the bound).
struct ArrayGrenzen {
    int Spuren = 0;            // the track array and the per-track 32-bit values
    int SpurSoloStumm = 0;     // SpurSolo, SpurStumm and the track volumes of the mix record
    int SpurPan = 0;           // the pans of the mix record
    int Katalog = 0;           // the sample catalog arrays
};
ArrayGrenzen arrayGrenzen(const EditionProfile& profil);

}  // namespace zelo

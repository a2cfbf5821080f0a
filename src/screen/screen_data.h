#pragma once
// Everything the text and constant readers fill: the texts, the object tables, the fonts,
// the layout in use and the start values that `Laden` hands to other parts. One instance
// lives in the main window's state; tests make their own.

#include <array>
#include <filesystem>
#include <string>

#include "screen/fonts_file.h"
#include "screen/layout_file.h"
#include "screen/objekte.h"
#include "screen/seiten_objekt.h"
#include "screen/texts.h"

namespace zelo {

// Values `Laden` sets for other parts of the program (they copy them when they start).
struct LadenStartwerte {
    int aktuelleSoundgruppe = obj::B_Gruppe0;     // object of the current sound group
    int aktuelleDrumgruppe = obj::B_DrumGruppe0;  // object of the current drum group
    int stretchQuellTempo = 0;       // time stretch source and target tempo
    int stretchZielTempo = 0;
    int mixTempo = 0;
    int sichtbareTakte = 22;         // the arrangement view shows 22 of 999 bars
    int gesamtTakte = 999;
    bool ersteAktivierungAusstehend = false;  // set by Laden, cleared by the first activation
    // Arrangement geometry from P_Mass and the quick-control margin.
    int spurHoehe = 0;               // Hoehe of P_Mass
    int taktBreite = 0;              // Breite of P_Mass
    int QAbstand = 0;                // (Umrechnungsfaktor * 8) \ 40
    Schrift hilfeSchrift;            // font of the help picture box (slot 2 of LayoutIndex)
    bool logAktiv = false;           // marker file "qzlog" found
};

struct ScreenData {
    TextTabellen texte;
    ObjektTabelle objekte;
    SchriftTabelle schriften;
    LayoutZustand layout;
    LadenStartwerte start;
    std::filesystem::path tempOrdner;
    std::array<std::filesystem::path, 6> TempDateien{};

    // The lookups the rest of the program uses.
    const std::string& text(int slot) const { return texte.text(slot); }
    std::string textByKey(std::string_view key) const { return texte.textByKey(key); }
    std::optional<int> objektNummer(std::string_view name) const { return objekte.nummer(name); }
    SeitenObjekt* objekt(int nummer) { return objekte.objekt(nummer); }
    const SeitenObjekt* objekt(int nummer) const { return objekte.objekt(nummer); }
    const Schrift& schrift(int slot) const { return schriften.schrift(slot, layout.LayoutIndex); }
};

}  // namespace zelo

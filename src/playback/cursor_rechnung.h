#pragma once
// The numbers of the play cursor: from a position in the arrangement (bytes) to the bar under
// the cursor, its x offset in the view, the elapsed seconds and the time text; and the page
// turning of the view while the cursor runs. Plain C++; the drawing lives in the screen layer.

#include <cstdint>
#include <string>

#include "playback/play_state.h"
#include "base/edition.h"

namespace zelo {

// The part of the arrangement view the cursor moves.
struct CursorAnsicht {
    std::int32_t ErsterTakt = 0;  // first visible bar
    int SichtbareTakte = 22;
    int GesamtTakte = 999;
    std::int32_t RotZelle = 0;    // RotTakt - ErsterTakt when the marker was last drawn
};

struct CursorZustand {
    std::int32_t CursorTakt = 0;
    std::int32_t VorigerCursorTakt = 0;
    int CursorX = 0;                        // x of the drawn line from the track area's left; 0 none
    std::int64_t AngezeigteSekunden = -1;
    std::int32_t AngezeigterTakt = -1;
    std::uint32_t StatusHaltenBis = 0;      // the status field keeps another message until then
};

struct CursorWerte {
    std::int64_t hundertstel = 0;  // hundredths of a second at the base tempo
    std::int32_t takt = 0;
    std::int64_t x = 0;            // unlimited
    std::int64_t sekunden = 0;     // real time at the current speed
};

CursorWerte CursorRechnen(std::int64_t d, const EditionProfile& profil, std::int32_t ersterTakt, int pixelProTakt,
                          int aktuellesTempo);

// "m:ss  " + text 70 + " " + bar (1-based).
std::string ZeitText(std::int64_t sekunden, std::int32_t takt, const std::string& taktWort);

// What a page-turning step asks the view to do.
struct Blaettern {
    bool sichtbar = false;      // the cursor bar is in the view (or the turn was forced)
    bool gewendet = false;      // a page turn happened
    bool linealNeu = false;     // the whole ruler is drawn again
    bool spurenNeu = false;     // every track is drawn again (first bar changed or forced)
    bool zellen = false;        // only the previous and the new marker cell change
    std::int32_t alteZelle = 0; // 1-based cells for `zellen`
    std::int32_t neueZelle = 0;
};

// Steps of the cursor that move the view: loop wrap, marker follows, page turns.
Blaettern SeiteWenden(CursorAnsicht& ansicht, PlayZustand& play, std::int32_t cursorTakt,
                      std::int32_t vorigerCursorTakt);

// The line's x limited to the 22 bars of the view; `erzwungen` is set when it had to be limited.
int CursorXBegrenzen(std::int64_t x, int pixelProTakt, int sichtbareTakte, bool& erzwungen);

}  // namespace zelo

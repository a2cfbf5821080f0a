#pragma once
// The choice of the screen layout: which of the fixed layouts (640 x 480 up to 1280 x 960)
// fits the display, which bitmap set draws it and where its top-left corner lies. A pure
// function of the screen and of which bitmap folders exist, so it is tested by a table.

#include <functional>
#include <string>
#include <string_view>

namespace zelo {

struct LayoutEingabe {
    int BildschirmX = 0;  // screen size in pixels
    int BildschirmY = 0;
    int FarbTiefe = 32000;     // 256 (palette) or 32000
    bool GrosseSchrift = false;  // large fonts: twips per pixel below 14
    // Whether a bitmap folder (e.g. "grafiki") exists in the program folder.
    std::function<bool(std::string_view)> ordnerDa;
};

struct LayoutWahl {
    int LayoutBreite = 640;
    int LayoutHoehe = 480;
    int Umrechnungsfaktor = 20;  // LayoutBreite / 32
    int LayoutIndex = 0;         // 0 to 9
    int OffsetX = 0;
    int OffsetY = 0;
    std::string Grafikordner;    // e.g. "grafiki"
    char BildKennbuchstabe = 'A';  // upper-case letter of the bitmap set
    bool Kein640Ordner = false;  // neither 640 x 480 folder exists
};

LayoutWahl waehleLayout(const LayoutEingabe& in);

// Offsets alone (used by waehleLayout; exposed for the wide-desktop cases).
int layoutOffsetX(int bildschirmX, int bildschirmY, int layoutBreite, int layoutHoehe);
int layoutOffsetY(int bildschirmY, int layoutHoehe);

// The drawing scale on a big screen: the largest whole or half factor (1.5, 2, 2.5, ...) by
// which the largest layout (1280 x 960) fits the screen; 1 when it does not fit 1.5 times.
// The layout is then chosen for the screen divided by this factor.
double darstellungsMassstab(int bildschirmX, int bildschirmY);

// Large fonts: the screen has fewer than 14 twips (1/1440 inch) per pixel.
inline bool grosseSchrift(double logischeDpi) { return logischeDpi > 0 && 1440.0 / logischeDpi < 14.0; }

}  // namespace zelo

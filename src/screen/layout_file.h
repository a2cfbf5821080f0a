#pragma once
// Layout files "k_640" .. "k_1280": ten coordinates per object, written for the 1280-pixel
// layout and scaled to the chosen one.

#include <string>
#include <vector>

#include "screen/data_message.h"
#include "screen/seiten_objekt.h"

namespace zelo {

// The chosen screen layout (the shell picks it from the screen size and bitmap folders).
struct LayoutZustand {
    int LayoutBreite = 1280;
    int LayoutHoehe = 960;
    int Umrechnungsfaktor = 40;  // LayoutBreite / 32
    int LayoutIndex = 8;         // 0 .. 9: column of the font table
    int OffsetX = 0;
    int OffsetY = 0;
    std::string GrafikPfad;      // bitmap folder of the layout, with a trailing "/"
};

// "k_640", "k_800", "k_1024", "k_1152", "k_1280"; any other width uses "k_1280".
std::string layoutFileName(int layoutBreite);

// A value of the 1280 layout in the chosen one: (f * factor + 18) \ 40.
long long scaleLayoutValue(long long f, int umrechnungsfaktor);

// Blocks of a name line and ten number lines (fewer only at the end of the file), read with
// ReadLine. A name that is a number above 10 reports "Fehler in k_xxxx:     " + name (the real
// file name for k_xxxx) and its ten lines still go to object 0, as do those of unknown names.
// A coordinate outside 16 bits is skipped.
void readLayoutFile(const std::vector<std::string>& lines, const std::string& fileName, int umrechnungsfaktor,
                    ObjektTabelle& objekte, const DataMessageSink& sink);

}  // namespace zelo

#pragma once
// The font table "fonts": font slot x layout index.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/data_message.h"
#include "screen/seiten_objekt.h"

namespace zelo {

struct Schrift {
    std::string Name;
    bool Fett = false;
    std::int16_t Groesse = 0;
    std::int16_t VersatzX = 0;
    std::int16_t VersatzY = 0;
    std::int16_t Wert3 = 0;
};

struct SchriftTabelle {
    static constexpr int kLayouts = 10;    // LayoutIndex 0 .. 9
    static constexpr int kMaxSlots = 64;   // groups beyond this many slots are ignored

    std::vector<std::array<Schrift, kLayouts>> Schriften;  // [slot][LayoutIndex]

    // The cell, or an empty font when slot or index is out of range.
    const Schrift& schrift(int slot, int layoutIndex) const;
};

// Groups of six lines read with ReadLine: name; style ("bold" sets Fett); size; VersatzX;
// VersatzY; Wert3 (numbers rounded). Groups fill layout index 0..9 of slot 0, then of slot 1...
// A group cut off by the end of the file is dropped; a number outside 16 bits reads as 0.
void readFontsFile(const std::vector<std::string>& lines, SchriftTabelle& schriften, const ObjektTabelle& objekte,
                   const DataMessageSink& sink, const std::string& fileName = "fonts");

}  // namespace zelo

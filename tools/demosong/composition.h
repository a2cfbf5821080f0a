#pragma once
// The demo song: a fixed plan of sections and track parts, filled with library samples
// chosen by group and name, plus the mixer settings that balance them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "arrangement/song.h"
#include "library/catalog.h"

namespace zelo::demosong {

// One part of the plan: bars [vonTakt, bisTakt) of a track filled with repeats of one sample.
// One-shots last a bar, so a one-shot part places a hit on every bar of its span.
struct Part {
    int spur;
    int gruppe;
    const char* name;  // start of the wanted sample's name; alternatives separated by "|"
    int vonTakt;
    int bisTakt;
};

struct Section {
    const char* name;
    int vonTakt;
    int bisTakt;
};

const std::vector<Section>& demoSections();
const std::vector<Part>& demoParts();

// Where the edition's drum machine plays: its pads (kick, clap, closed hat of the library's pad
// sounds) and the drum patterns of the intro's last bars, in bar order.
struct DrumTeil {
    using Worte = std::array<std::int16_t, 3>;
    int takt;
    Worte worte;  // steps of pads 1..3 (bit s = step s, step 15 the sign bit)
};
const std::vector<DrumTeil>& demoDrums();

// Fills an emptied song with the demo. False (and a reason in `fehler`) when the catalog
// lacks a sample a part needs or a block could not be placed. A part whose named sample is
// missing takes another of its group and says so in `hinweise`. The drum patterns become
// entries of the catalog's pattern range (an equal one already there is taken); a catalog
// without pad sounds leaves the drum track empty.
bool composeDemo(Katalog& katalog, Song& song, std::string& fehler, std::vector<std::string>* hinweise = nullptr);

}  // namespace zelo::demosong

#pragma once
// The demo song: a fixed plan of sections and track parts, filled with library samples
// chosen by group and name, plus the mixer settings that balance them.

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

// Fills an emptied song with the demo. False (and a reason in `fehler`) when the catalog
// lacks a sample a part needs or a block could not be placed. A part whose named sample is
// missing takes another of its group and says so in `hinweise`.
bool composeDemo(const Katalog& katalog, Song& song, std::string& fehler, std::vector<std::string>* hinweise = nullptr);

}  // namespace zelo::demosong

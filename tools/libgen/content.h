#pragma once
// What goes into an edition's library: the loops of groups 1 to 10 and the pad one-shots of
// groups 13 to 18, rendered for one style and tempo.

#include <cstdint>
#include <string>
#include <vector>

#include "dsp.h"

namespace libgen {

enum class Style { Dance, HipHop };

struct LibrarySample {
    std::string name;    // first display line
    std::string name2;   // second display line
    int group = 0;
    int bars = 1;        // loops: exact length in bars; one-shots: 1
    bool loop = true;
    Stereo audio;
};

// barFrames: one bar in sample frames at the edition's tempo.
std::vector<LibrarySample> buildLibrary(Style style, long barFrames, std::uint64_t seed);

}  // namespace libgen

#pragma once
// The offline time stretch: a whole sound at another tempo with its pitch kept, through Rubber
// Band's offline mode with its finer (highest-quality) engine. The result has exactly
// round(frames × ratio) frames, so a loop of n bars becomes a loop of n bars at the new tempo.
//
// Ratio: output duration / input duration; 0 and 1 copy the sound unchanged.
// Units: stereo interleaved float frames at 44100 Hz.
// Threads: any thread; nothing is shared.

#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

// The stretched sound.
std::vector<float> stretchBerechnen(const float* ein, std::int64_t frames, double verhaeltnis);
// The same, written as a 16-bit stereo wave at `ziel`, atomically (the previous file stays when
// anything fails). True when written.
bool stretchRendern(const float* ein, std::int64_t frames, double verhaeltnis, const std::string& ziel);
// round(frames × ratio): the length stretchBerechnen gives.
std::int64_t stretchLaenge(std::int64_t frames, double verhaeltnis);

}  // namespace zelo

// The intro sound "logo.wav" and the metronome click "metro.zsf", synthesised.
#pragma once

#include <string>

namespace skingen {

void writeLogoSound(const std::string& path);
void writeMetronome(const std::string& path);

} // namespace skingen

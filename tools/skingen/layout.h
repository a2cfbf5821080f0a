// The five screen layouts and the program's own coordinate scaling.
#pragma once

#include <array>

namespace skingen {

struct Layout {
    int width, height, factor;
    char letter; // colour bitmap set "grafik" + letter
    int index;   // LayoutIndex with normal fonts; + 1 with large fonts
};

inline constexpr std::array<Layout, 5> kLayouts{{
    {640, 480, 20, 'a', 0}, {800, 600, 25, 'c', 2}, {1024, 768, 32, 'e', 4},
    {1152, 864, 36, 'g', 6}, {1280, 960, 40, 'i', 8}}};

// A value of the 1280 layout as the program places it in a layout with this factor.
inline constexpr int scaled(int value, int factor) { return (value * factor + 18) / 40; }

// Bands of the active pictures: passive, active and second active looks, one layout height apart.
inline constexpr int kBand = 960;

} // namespace skingen

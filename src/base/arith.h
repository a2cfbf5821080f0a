#pragma once
// Number conversions used throughout Zelo. Every fraction that becomes an integer is
// rounded to the nearest integer with halves going to the even neighbour.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace zelo {

inline std::int64_t roundEven(double x)
{
    return static_cast<std::int64_t>(std::nearbyint(x));  // default FE_TONEAREST: ties to even
}

// Numeric value at the start of a text, 0 when there is none ("12abc" -> 12, " -3" -> -3).
inline std::int64_t leadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (value < (INT64_MAX - 9) / 10) value = value * 10 + (text[i] - '0');
        ++i;
    }
    return negative ? -value : value;
}

}  // namespace zelo

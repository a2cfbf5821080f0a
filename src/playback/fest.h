#pragma once
// Byte positions of the arrangement as 64-bit fixed-point numbers with four decimals: one tick is
// a fractional number of bytes (2362.5 at 140 BPM), and sums of ticks must not drift.

#include <cstdint>

namespace zelo {

inline constexpr std::int64_t kFestEins = 10000;

// Round half to even of value / kFestEins: the one rounding of a fixed value to whole bytes.
inline constexpr std::int64_t FestRunden(std::int64_t fest)
{
    std::int64_t q = fest / kFestEins;
    std::int64_t r = fest % kFestEins;
    if (r < 0) { r += kFestEins; q -= 1; }
    if (r * 2 > kFestEins || (r * 2 == kFestEins && (q & 1))) ++q;
    return q;
}

inline constexpr std::int64_t FestAus(std::int64_t ganz) { return ganz * kFestEins; }

}  // namespace zelo

#pragma once
// Number conversions used throughout Zelo. Every fraction that becomes an integer is
// rounded to the nearest integer with halves going to the even neighbour.

#include <cmath>
#include <charconv>
#include <cstdint>
#include <optional>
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

// A text that is a whole number and nothing else (blanks around it allowed): its value; none
// for an empty text, a fraction or trailing letters ("50" -> 50, " 7 " -> 7, "5x" -> none).
inline std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t v = 0;
    const char* ende = text.data() + text.size();
    const auto [p, fehler] = std::from_chars(text.data(), ende, v);
    if (text.empty() || fehler != std::errc() || p != ende) return std::nullopt;
    return v;
}

}  // namespace zelo

/*
 * Byte-wise text helpers: case changes and searches that ignore case, a UTF-8 check and a
 * conversion from Windows-1252. findIgnoreCase tests each position through equalsIgnoreCase, so
 * both share one notion of equal letters. isValidUtf8 and windows1252ToUtf8 work independently of
 * each other and keep no state.
 */
#include "base/text.h"

#include <cstdint>

namespace zelo {

// Works byte by byte, so the result has the same length and positions found in it also hold for s.
std::string toLowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = asciiLower(c);
    return out;
}

std::string toUpperAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = asciiUpper(c);
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // Sizes are in bytes; this check also keeps b[i] within range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// Positions count from the start of haystack, not from from: "bc" in "abcABC" searched from 2
// gives 4.
std::size_t findIgnoreCase(std::string_view haystack, std::string_view needle, std::size_t from)
{
    // An empty needle matches at from itself, up to and including the end of the text.
    if (needle.empty()) return from <= haystack.size() ? from : std::string_view::npos;
    if (needle.size() > haystack.size()) return std::string_view::npos;
    // Adding on the left avoids an unsigned subtraction that could wrap around.
    for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
        if (equalsIgnoreCase(haystack.substr(i, needle.size()), needle)) return i;
    }
    return std::string_view::npos;
}

bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        // char may be signed; the unsigned copy makes the range and mask tests work for bytes from
        // 0x80.
        const auto c = static_cast<std::uint8_t>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        // The lead byte gives the length and the top bits of the code point. C3 BC starts with 3,
        // and the next byte makes it 3 * 64 + 60 = 252, U+00FC. A continuation byte in lead
        // position matches no pattern and is refused.
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        // A sequence cut off at the end is invalid; testing first also keeps s[i + k] inside the
        // text.
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<std::uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view s)
{
    // 0x80..0x9F differ from Latin-1; undefined slots map to U+FFFD.
    static const std::uint16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                           0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    // Two bytes per character is an estimate, since some need three; the string grows if required.
    out.reserve(s.size() * 2);
    for (char ch : s) {
        const auto c = static_cast<std::uint8_t>(ch);
        std::uint32_t cp = c;
        // Outside this range the byte value already is the code point. 0x80 becomes 0x20AC and is
        // written as E2 82 AC; 0xE4 stays and becomes C3 A4.
        if (c >= 0x80 && c < 0xA0) cp = high[c - 0x80];
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // Three bytes are enough, because the largest table value, 0xFFFD, lies below 0x10000.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace zelo

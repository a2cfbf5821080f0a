#pragma once
// Case-insensitive text helpers. Keys, names and commands of Zelo compare without regard
// to case; the folding is ASCII, so UTF-8 bytes of other letters pass unchanged.

#include <string>
#include <string_view>

namespace zelo {

inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string toLowerAscii(std::string_view s);
std::string toUpperAscii(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Position of the first occurrence of needle at or after from, or npos.
std::size_t findIgnoreCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// Texts read from files that are not valid UTF-8 are taken as Windows-1252 and converted.
bool isValidUtf8(std::string_view s);
std::string windows1252ToUtf8(std::string_view s);
inline std::string textFromFile(std::string_view s) { return isValidUtf8(s) ? std::string(s) : windows1252ToUtf8(s); }

}  // namespace zelo

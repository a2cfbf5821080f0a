#pragma once
// The mix file's string form: an i16 length L, then the text, a 0x00 and a 0x01 byte
// (L = text length + 2).

#include <string>
#include <string_view>

#include "mixfile/bytes.h"

namespace zelo {

// Lengths from here on read as damaged: the text comes back empty.
inline constexpr unsigned kMixTextGrenze = 16540;
// The longest text that can be read back (L must stay below the limit).
inline constexpr std::size_t kMixTextMaxLaenge = kMixTextGrenze - 3;

// Texts longer than kMixTextMaxLaenge are cut, so what is written can always be read back.
void MixTextSchreiben(ByteSchreiber& datei, std::string_view text);
// A text that is not valid UTF-8 is taken as Windows-1252.
std::string MixTextLesen(DateiLeser& datei);

}  // namespace zelo

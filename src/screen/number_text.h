#pragma once
// number(text): the numeric value at the start of a text, 0 when there is none. Unlike the
// shell's integer helper this one keeps fractions and exponents ("12.5" -> 12.5, "1e2" -> 100),
// because layout and key-table values are rounded only after reading.

#include <string_view>

namespace zelo {

double numberValue(std::string_view text);

}  // namespace zelo

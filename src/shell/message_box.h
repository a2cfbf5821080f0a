#pragma once
// The message box as the shell calls it: prompt, style bits and title, the standard result
// codes. The skinned box of the screen fills the hook; until then a plain dialog answers.

#include <functional>
#include <string>

namespace zelo {

namespace meldung {
inline constexpr int kNurOk = 0;
inline constexpr int kJaNein = 4;
inline constexpr int kWarnung = 48;
inline constexpr int kZweiterKnopfStandard = 256;

inline constexpr int kOk = 1;
inline constexpr int kJa = 6;
inline constexpr int kNein = 7;
}  // namespace meldung

// (prompt, style, title) -> result code
using MeldungsFunktion = std::function<int(const std::string& text, int stil, const std::string& titel)>;

}  // namespace zelo

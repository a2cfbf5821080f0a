#include "library/umbenennen.h"

namespace zelo {

std::string KatalogName(const std::string& text)
{
    std::string s = text;
    for (char& c : s) {
        if (c == '"') c = '\'';
        else if (c == '\r' || c == '\n') c = ' ';
    }
    const char* leer = " \t";
    const auto a = s.find_first_not_of(leer);
    if (a == std::string::npos) return {};
    s = s.substr(a, s.find_last_not_of(leer) - a + 1);
    if (s.size() > 250) {
        s.resize(250);
        // Never leave half a UTF-8 character at the cut.
        while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
        if (!s.empty() && (static_cast<unsigned char>(s.back()) & 0x80)) s.pop_back();
        while (!s.empty() && s.back() == ' ') s.pop_back();
    }
    return s;
}

void Umbenennen(SampleInfo& eintrag, const std::string& text1, const std::string& text2, Einstellungen& einstellungen)
{
    eintrag.Name = KatalogName(text1);
    eintrag.Name2 = KatalogName(text2);
    einstellungen.GeaendertFlag = true;
}

}  // namespace zelo

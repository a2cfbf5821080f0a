// The key table "k6inf" and the language files of the five editions.
#pragma once

#include <string>
#include <vector>

namespace skingen {

struct TextEntry {
    int slot = -1; // -1: keyed text only
    std::string key;
    std::string text; // lines joined with "\n"
};

struct Edition {
    std::string file;    // language file name
    std::string product; // product name
    int tempo;
    std::string demoMix; // the edition's demo song in the mix folder (tools/demosong writes it)
};

const std::vector<Edition>& editions();

std::vector<TextEntry> loadTexts(const std::string& path);
std::string keyTableText(const std::vector<TextEntry>& texts);
std::string languageText(const std::vector<TextEntry>& texts, const Edition& e);

} // namespace skingen

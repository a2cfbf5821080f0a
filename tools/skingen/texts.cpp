/*
 * Turns one source text file into a key table and a language file per edition. loadTexts parses
 * the entries and rejects malformed ones by throwing; keyTableText and languageText then format
 * the same list without changing it, the latter filling in the values of one Edition. Text is held
 * with "\n" between lines and becomes CRLF only on output.
 */
#include "texts.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace skingen {

const std::vector<Edition>& editions()
{
    static const std::vector<Edition> list = {
        {"b_Zelo3", "Brixa Zelo3", 140, "Demo.mix"},
        {"b_Zelo4", "Brixa Zelo4", 140, "Brixa4 Demo.mix"},
        {"v_Zelo3", "Calvo Zelo", 140, "Calvo Demo.mix"},
        {"k_Zelo3", "Norvik Style Zelo", 90, "NorvikStyle Demo.mix"},
        // The Special Edition starts in its first style, whose mix is "Dance".
        {"p_Zelo2", "Zelo Special Edition2", 140, "Dance.mix"}};
    return list;
}

std::vector<TextEntry> loadTexts(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<TextEntry> out;
    std::set<std::string> keys;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comments stand before the first entry only: texts may begin with "##".
        if (out.empty() && !line.empty() && line[0] == '#') continue;
        // An entry header: "= 12 KEY" gives slot 12, "= - KEY" gives slot -1. Any other slot must
        // start with a number, or std::stoi throws.
        if (line.rfind("= ", 0) == 0) {
            std::istringstream ls(line.substr(2));
            std::string slot, key;
            ls >> slot >> key;
            if (key.empty() || !keys.insert(key).second)
                throw std::runtime_error(path + ":" + std::to_string(n) + ": bad or repeated key");
            out.push_back({slot == "-" ? -1 : std::stoi(slot), key, {}});
            continue;
        }
        if (out.empty()) continue;
        if (line.size() > 1 && line[1] == '_')
            throw std::runtime_error(path + ":" + std::to_string(n) + ": a text line may not look like a key");
        auto& t = out.back().text;
        // Blank lines before an entry's first text are dropped, because the text is still empty;
        // later ones are kept.
        t += (t.empty() ? "" : "\n") + line;
    }
    return out;
}

std::string keyTableText(const std::vector<TextEntry>& texts)
{
    std::ostringstream out;
    // Entries with slot -1 are left out here but still appear in languageText.
    for (const auto& t : texts)
        if (t.slot >= 0) out << '"' << t.key << "\"," << t.slot << "\r\n";
    return out.str();
}

namespace {
std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so replacing "\n" with "\r\n" does not find its
    // own newline again and loop forever.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
    return s;
}
} // namespace

std::string languageText(const std::vector<TextEntry>& texts, const Edition& e)
{
    std::ostringstream out;
    for (const auto& t : texts) {
        std::string body = replaceAll(t.text, "{PRODUCT}", e.product);
        body = replaceAll(body, "{TEMPO}", std::to_string(e.tempo));
        body = replaceAll(body, "{DEMO_MIX}", e.demoMix);
        out << t.key << "\r\n" << replaceAll(body, "\n", "\r\n") << "\r\n";
    }
    // The reader never stores the entry that ends the file.
    out << "M_END\r\n-\r\n";
    return out.str();
}

} // namespace skingen

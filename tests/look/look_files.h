// Reading the generated page file back, independent of the generator's own code.
#pragma once

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace looktest {

// Text of blanks alone has no first character to keep; returning early avoids a substr from npos,
// which would throw.
inline std::string trim(std::string s)
{
    auto b = s.find_first_not_of(" \t\r\n");
    auto e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A file that cannot be opened gives an empty list, not an error, so callers check how much they
// got.
inline std::vector<std::string> lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct PageObject {
    std::string type;
    // Bits from sceneBits(), gathered over all the places where the object is listed.
    int scenes = 0;
    std::vector<std::string> extra;
};

struct PageFile {
    std::map<std::string, std::vector<std::string>> parameters; // scene -> lines 0..7
    std::map<std::string, PageObject> objects;                   // by name
    std::vector<std::string> errors;
};

// The tests write these values as plain numbers in their masks, so a changed bit must be changed
// there too.
inline const std::map<std::string, int>& sceneBits()
{
    static const std::map<std::string, int> bits = {
        {"Hauptbild", 1}, {"Soundgruppen", 2}, {"Drumpads", 4}, {"Mixer", 8}, {"Timestretch", 16},
        {"Matrix", 32}, {"Effect", 64}, {"Booster", 512}, {"Animator", 1024}, {"Scratch", 2048}};
    return bits;
}

// The grammar of "seiten": headers, their parameter lines, object lines with type and extras.
inline PageFile readPageFile(const std::string& path, const std::set<std::string>& names)
{
    // How many lines follow each type; -1 means that the next line decides.
    static const std::map<std::string, int> extras = {
        {"Platzhalter", 0}, {"Special", 0}, {"Regler", 2}, {"Help", 0}, {"RollOverButton", 0},
        {"OnOffRollOverButton", 0}, {"OnOffButton", 0}, {"RadioButton", -1}, {"Animation", 0},
        {"Button", 0}, {"QRegler", 2}};
    PageFile pf;
    std::vector<std::string> ls;
    for (auto& l : lines(path)) {
        // Text from the first '(' on is a remark. Lines left empty are dropped, so ls[i + 1] is
        // the next line with content.
        std::string t = trim(l.substr(0, l.find('(')));
        if (!t.empty()) ls.push_back(t);
    }
    std::string scene;
    bool inParams = false;
    for (size_t i = 0; i < ls.size(); ++i) {
        const std::string& l = ls[i];
        if (l[0] == ':') {
            scene = l.substr(1);
            if (!sceneBits().count(scene)) pf.errors.push_back("unknown scene " + l);
            inParams = true;
            continue;
        }
        // An underscore as second character marks an object name and ends the parameters, so a
        // parameter line must not have one there.
        if (l.size() > 1 && l[1] == '_') {
            inParams = false;
            if (!names.count(l)) pf.errors.push_back("name not in pkonst: " + l);
            if (i + 1 >= ls.size()) { pf.errors.push_back("no type after " + l); break; }
            // An object listed under several scenes keeps one entry: the scene bits add up, while
            // type and extras come from the last listing.
            auto& o = pf.objects[l];
            o.type = ls[++i];
            o.scenes |= sceneBits().count(scene) ? sceneBits().at(scene) : 0;
            auto it = extras.find(o.type);
            // Without a known type the number of extras is unknown; leftover lines are skipped, as
            // inParams is already false.
            if (it == extras.end()) { pf.errors.push_back("unknown type " + o.type); continue; }
            int n = it->second;
            if (n < 0) n = (i + 1 < ls.size() && ls[i + 1] == "Aufnahmegruppe") ? 1 : 2;
            o.extra.clear();
            for (int k = 0; k < n && i + 1 < ls.size(); ++k) o.extra.push_back(ls[++i]);
            continue;
        }
        // Lines past the eighth are ignored.
        if (inParams && pf.parameters[scene].size() < 8) pf.parameters[scene].push_back(l);
    }
    return pf;
}

} // namespace looktest

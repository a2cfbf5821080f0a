/*
 * Parses three line-based text files into a Model and answers questions about its objects. Each
 * file goes through eachLine, which cuts a line into tokens and hands them to a lambda in
 * loadModel that checks and stores them. Scenes are read before objects because each object's
 * scene names are checked against them. The scene bits stored here later decide, through
 * sourcePicture, which picture an object is drawn into.
 */
#include "model.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace skingen {

namespace {

// Quotes only switch blank-splitting off and may open in the middle of a token, so label="Tempo
// Up" becomes the single token label=Tempo Up. The flag any records that a quote was seen, which
// keeps "" as an empty token instead of dropping it.
std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') { quoted = !quoted; any = true; continue; }
        if (!quoted && (c == ' ' || c == '\t')) {
            if (any || !cur.empty()) out.push_back(cur);
            cur.clear(); any = false;
            continue;
        }
        cur += c;
    }
    if (any || !cur.empty()) out.push_back(cur);
    return out;
}

// Empty parts are dropped, so "a,,b" gives a and b.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, sep))
        if (!part.empty()) out.push_back(part);
    return out;
}

// Calls f with the tokens of each line that is neither blank nor starts with #. Skipped lines
// still count, so the number added to an error matches the one an editor shows.
template <class F>
void eachLine(const std::string& path, F f)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty() || line[0] == '#') continue;
        auto t = tokens(line);
        if (t.empty()) continue;
        try { f(t); } catch (const std::exception& e) {
            throw std::runtime_error(path + ":" + std::to_string(n) + ": " + e.what());
        }
    }
}

} // namespace

// Returns -1 for an unknown keyword; loadModel turns that into an error, so objects it stores have
// a number from 0 to 10.
int typeNumber(const std::string& k)
{
    static const std::map<std::string, int> types = {
        {"Platzhalter", 0}, {"Special", 1}, {"Regler", 2}, {"Help", 3}, {"RollOverButton", 4},
        {"OnOffRollOverButton", 5}, {"OnOffButton", 6}, {"RadioButton", 7}, {"Animation", 8},
        {"Button", 9}, {"QRegler", 10}};
    auto it = types.find(k);
    return it == types.end() ? -1 : it->second;
}

bool ObjectDef::inScene(const std::string& s) const
{
    return std::find(scenes.begin(), scenes.end(), s) != scenes.end();
}

bool ObjectDef::hasLooks() const
{
    int t = typeNumber(type);
    return (t >= 4 && t <= 7) || t == 9;
}

const SceneDef* Model::scene(const std::string& name) const
{
    for (const auto& s : scenes)
        if (s.name == name) return &s;
    return nullptr;
}

int Model::sceneBits(const ObjectDef& o) const
{
    int bits = 0;
    for (const auto& s : o.scenes)
        if (auto* sc = scene(s)) bits |= sc->bit;
    return bits;
}

// The order of the tests matters: bit 8 wins over the rest, and for bits 512 and 16 an added bit 2
// moves the object back to picture 0. Bits 16 alone give 1, 16 + 2 = 18 gives 0, and 8 + 2 = 10
// gives 1.
int Model::sourcePicture(const ObjectDef& o) const
{
    if (o.number == 1) return 0;
    int b = sceneBits(o);
    if (b & 8) return 1;
    if (b & 512) return (b & 2) ? 0 : 1;
    if (b & 16) return (b & 2) ? 0 : 1;
    return 0;
}

Model loadModel(const std::string& dir)
{
    Model m;
    eachLine(dir + "/scenes.txt", [&](const std::vector<std::string>& t) {
        if (t.size() < 4) throw std::runtime_error("scene line needs 4 fields");
        SceneDef s{t[0], std::stoi(t[1]), t[2] == "full", t[2] == "objects", t[3], t.size() > 4 ? t[4] : ""};
        if (t[2] != "full" && t[2] != "overlay" && t[2] != "objects")
            throw std::runtime_error("unknown scene kind " + t[2]);
        m.scenes.push_back(s);
    });
    eachLine(dir + "/fonts.txt", [&](const std::vector<std::string>& t) {
        if (t.size() < 6) throw std::runtime_error("font line needs 6 fields");
        m.fonts.push_back({std::stoi(t[0]), t[1] == "bold", std::stoi(t[2]), std::stoi(t[3]),
                           std::stoi(t[4]), std::stoi(t[5])});
    });
    eachLine(dir + "/objects.txt", [&](const std::vector<std::string>& t) {
        if (t.size() < 8) throw std::runtime_error("object line needs 8 fields");
        ObjectDef o;
        o.number = std::stoi(t[0]);
        o.name = t[1];
        if (t[2] != "-") o.scenes = split(t[2], ',');
        o.type = t[3];
        o.x = std::stoi(t[4]); o.y = std::stoi(t[5]); o.w = std::stoi(t[6]); o.h = std::stoi(t[7]);
        for (size_t i = 8; i < t.size(); ++i) {
            auto eq = t[i].find('=');
            if (eq == std::string::npos) throw std::runtime_error("expected key=value: " + t[i]);
            // Split at the first equals sign, so a value may contain more of them; a repeated key
            // keeps its last value.
            o.keys[t[i].substr(0, eq)] = t[i].substr(eq + 1);
        }
        if (o.name.size() < 3 || o.name[1] != '_') throw std::runtime_error("bad name " + o.name);
        if (typeNumber(o.type) < 0) throw std::runtime_error("unknown type " + o.type);
        for (const auto& s : o.scenes)
            if (!m.scene(s)) throw std::runtime_error("unknown scene " + s);
        // Both lists are searched because objekteHeaderText turns their names into constants of
        // one namespace, where a repeated name would not compile.
        for (const auto* list : {&m.objects, &m.sceneless})
            for (const auto& other : *list)
                if (other.number == o.number || other.name == o.name)
                    throw std::runtime_error("duplicate object " + o.name);
        (o.scenes.empty() ? m.sceneless : m.objects).push_back(o);
    });
    return m;
}

} // namespace skingen

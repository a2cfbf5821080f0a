/*
 * Turns the model into the text of four kinds of data file and writes text to disk. The text
 * functions only read the model and return a string with CRLF line ends; writeText stores it in
 * binary mode, so those line ends reach the file unchanged. Records carry no field names, so the
 * order of the lines is the format.
 */
#include "datafiles.h"

#include "layout.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace skingen {

std::string pkonstText(const Model& m)
{
    std::ostringstream out;
    for (const auto& o : m.objects) out << o.name << "\r\n" << o.number << "\r\n";
    return out.str();
}

std::string seitenText(const Model& m)
{
    std::ostringstream out;
    for (const auto& s : m.scenes) {
        out << ":" << s.name << "\r\n";
        if (!s.objectsOnly) out << s.background << "\r\n";
        if (s.full) out << s.active << "\r\n";
        for (const auto& o : m.objects) {
            // An object belonging to several scenes is written again under each of them.
            if (!o.inScene(s.name)) continue;
            out << o.name << "\r\n" << o.type << "\r\n";
            if (o.type == "Regler" || o.type == "QRegler")
                out << o.key("init", "0") << "\r\n" << o.key("knob") << "\r\n";
            if (o.type == "RadioButton") {
                out << o.key("group") << "\r\n";
                if (o.key("group") != "Aufnahmegruppe") out << o.key("param", o.name) << "\r\n";
            }
        }
        out << "\r\n";
    }
    return out.str();
}

std::string layoutFileText(const Model& m)
{
    // One file serves every width: the program scales the 1280 values itself.
    std::ostringstream out;
    for (const auto& o : m.objects) {
        // Three corner pairs, one per look and 960 rows apart: y = 100 gives 100, 1060 and 2020.
        const int cut[6] = {o.x, o.y, o.x, o.y + kBand, o.x, o.y + 2 * kBand};
        out << o.name << "\r\n" << o.x << "\r\n" << o.y << "\r\n";
        for (int v : cut) out << v << "\r\n";
        out << o.w << "\r\n" << o.h << "\r\n";
    }
    return out.str();
}

std::string fontsText(const Model& m)
{
    std::ostringstream out;
    // Sorts a copy, as the model is const; the records carry no slot number, so their order stands
    // for it.
    std::vector<FontDef> fonts = m.fonts;
    std::sort(fonts.begin(), fonts.end(), [](auto& a, auto& b) { return a.slot < b.slot; });
    for (const auto& f : fonts) {
        for (int index = 0; index < 10; ++index) {
            const Layout& l = kLayouts[std::min(index / 2, 4)];
            // Rounds the size to the layout, takes one off for odd indexes and stops at 6: size 20
            // at factor 32 gives 16, then 15.
            int size = std::max(6, (f.size * l.factor + 20) / 40 - (index % 2));
            out << "DejaVu Sans\r\n" << (f.bold ? "bold" : "normal") << "\r\n" << size << "\r\n"
                << f.offsetX << "\r\n" << f.offsetY << "\r\n" << f.value3 << "\r\n";
        }
    }
    return out.str();
}

void writeText(const std::string& path, const std::string& text)
{
    {
        // The inner block closes the reader before the same path is opened for truncation. A file
        // that can't be opened counts as changed.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == text) return;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

} // namespace skingen

/*
 * Builds the text of a C++ header from a Model: a constant per object, then a table of names and
 * numbers, then a constexpr helper for runs of numbers. The constants are written first because
 * the table entries refer to them by name.
 */
#include "objekte.h"

#include <sstream>

namespace skingen {

std::string objekteHeaderText(const Model& m)
{
    std::ostringstream out;
    out << "// Generated from data/objects.txt by skingen_objekte; edit that file, not this one.\n"
           "// The number of every screen object by its name, as \"pkonst\" maps them at run time.\n"
           "#pragma once\n\n"
           "namespace zelo::obj {\n\n";
    // The scene names go into a trailing comment, parted by commas with a blank before the first.
    for (const auto& o : m.objects) {
        out << "inline constexpr int " << o.name << " = " << o.number << ";  //";
        for (size_t i = 0; i < o.scenes.size(); ++i) out << (i ? "," : " ") << o.scenes[i];
        out << "\n";
    }
    out << "\n// Handled by the code, drawn by no scene of this skin.\n";
    for (const auto& o : m.sceneless)
        out << "inline constexpr int " << o.name << " = " << o.number << ";  // no scene\n";
    out << "\n// Every name with its number, for checks that read the names the code uses.\n"
           "struct ObjektName {\n"
           "    const char* name;\n"
           "    int nummer;\n"
           "};\n"
           "inline constexpr ObjektName kAlle[] = {\n";
    for (const auto* list : {&m.objects, &m.sceneless})
        for (const auto& o : *list) out << "    {\"" << o.name << "\", " << o.name << "},\n";
    out << "};\n";
    // The emitted reihe checks the end points only: reihe(10, 16, 4, 2) holds because 10 + 3 * 2 =
    // 16, whatever the numbers between them are used for.
    out << "\n// Code that walks a run of objects by arithmetic asserts the run: `zahl` objects from\n"
           "// `erster` to `letzter`, `schritt` numbers apart.\n"
           "constexpr bool reihe(int erster, int letzter, int zahl, int schritt = 1)\n"
           "{\n"
           "    return letzter == erster + (zahl - 1) * schritt;\n"
           "}\n";
    out << "\n}  // namespace zelo::obj\n";
    return out.str();
}

}  // namespace skingen

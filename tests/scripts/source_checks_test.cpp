// The source checks of the test command: the layer table of the includes and one definition
// per type name. Each runs on a small tree written here and must name the offending line; the
// real tree must pass both.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

using zelo::test::TempDir;

namespace {

// code is the script's exit code. It stays -1 when the script could not be started or was ended by
// a signal, so neither case can be taken for the 0 of a passed check.
struct Lauf {
    int code = -1;
    std::string ausgabe;
};

Lauf starte(const std::string& befehl)
{
    Lauf l;
    // popen reads standard output only, so 2>&1 is added to bring error output into the same text.
    FILE* p = popen((befehl + " 2>&1").c_str(), "r");
    if (!p) return l;
    // A line longer than the buffer arrives in pieces, and appending them joins it again. Reading
    // up to the end before pclose also keeps the script from blocking on a full pipe.
    char puffer[512];
    while (std::fgets(puffer, sizeof puffer, p)) l.ausgabe += puffer;
    const int status = pclose(p);
    l.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return l;
}

// The path starts at the source folder given by the build, so the working directory of the test
// run does not matter.
std::string skript(const char* name) { return std::string(ZELO_SOURCE_DIR) + "/scripts/" + name; }

// A small layer table in the form the script reads. It has a nested folder with a row of its own
// and the exception for service headers, the two rules that go beyond one row per top folder. The
// heading at the end closes the section.
const char* kTabelle = R"(# Tree

## Layers
| folder | may include |
|---|---|
| `base/` | nothing of another folder |
| `engine/` | `base/` |
| `arrangement/` | `base/` |
| `screen/` | `base/` |
| `arrangement/view/` | `base/` `arrangement/` `screen/` |
| `drums/` | `base/` `engine/` |
| `shell/` | every folder |
| `*_dienst.h` | every folder but `base/` may include it; it includes only `base/` |

## Next
)";

}  // namespace

TEST(IncludeLayers, EveryIncludeAgainstTheTableNamesTheOffendingLine)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> dateien;  // path below src/, text
        bool gut;
        std::string gemeldet;  // a line of the report when it fails
    } faelle[] = {
        {"a folder includes one below it", {{"engine/e.cpp", "#include \"base/b.h\"\n"}}, true, ""},
        {"its own folder", {{"engine/e.cpp", "#include \"engine/e.h\"\n#include <vector>\n"}}, true, ""},
        {"the lowest includes upward",
         {{"base/b.h", "#pragma once\n#include \"engine/e.h\"\n"}},
         false,
         "src/base/b.h:2: base/ includes engine/e.h"},
        {"a nested folder is a layer of its own",
         {{"arrangement/view/v.cpp", "#include \"screen/s.h\"\n"}, {"arrangement/song.cpp", "#include \"screen/s.h\"\n"}},
         false,
         "src/arrangement/song.cpp:1: arrangement/ includes screen/s.h"},
        {"the data folder may not include its own view",
         {{"arrangement/song.cpp", "#include \"arrangement/view/v.h\"\n"}},
         false,
         "src/arrangement/song.cpp:1: arrangement/ includes arrangement/view/v.h"},
        {"the application includes every folder", {{"shell/app.cpp", "#include \"arrangement/view/v.h\"\n"}}, true, ""},
        {"a service interface from above base",
         {{"screen/s.cpp", "#include \"drums/drum_dienst.h\"\n"}, {"drums/drum_dienst.h", "#include \"base/b.h\"\n"}},
         true,
         ""},
        {"base may not use a service", {{"base/b.cpp", "#include \"drums/drum_dienst.h\"\n"}}, false, "src/base/b.cpp:1"},
        {"a service interface includes only base",
         {{"drums/drum_dienst.h", "#include \"engine/e.h\"\n"}},
         false,
         "src/drums/drum_dienst.h:1: drums/ includes engine/e.h"},
        {"a folder without a row", {{"neu/n.cpp", "\n"}}, false, "folder 'neu/' has no row"},
    };
    for (const auto& f : faelle) {
        // Each case gets a fresh tree, so files from an earlier case cannot add reports or hide
        // missing ones.
        TempDir t;
        t.write("docs/ARCHITECTURE.md", kTabelle);
        for (const auto& [pfad, text] : f.dateien) t.write("src/" + pfad, text);
        const Lauf l = starte(skript("check-include-layers.sh") + " --root " + t.path().string());
        EXPECT_EQ(l.code == 0, f.gut) << f.name << "\n" << l.ausgabe;
        if (!f.gut) {
            // A nonzero code alone is not enough, since a script that fails to start gives one
            // too. The reported line shows that the check itself found the include.
            EXPECT_NE(l.ausgabe.find(f.gemeldet), std::string::npos) << f.name << "\n" << l.ausgabe;
        }
    }
}

TEST(IncludeLayers, TheProgramKeepsItsTable)
{
    // Without --root the script falls back to its default tree, the program's own sources.
    const Lauf l = starte(skript("check-include-layers.sh"));
    EXPECT_EQ(l.code, 0) << l.ausgabe;
}

TEST(TypeNames, ATypeNameDefinedTwiceInOneNamespaceFailsWithBothPlaces)
{
    // The cases show what counts as a clash: the same name, defined twice, in the same named
    // namespace. Different namespaces, anonymous namespaces in separate files and a plain
    // declaration are allowed.
    const struct {
        const char* name;
        std::string a, b;
        bool gut;
    } faelle[] = {
        {"two structs of one name", "namespace zelo {\nstruct Tempo { int a; };\n}\n",
         "namespace zelo {\n\nstruct Tempo { double b; };\n}\n", false},
        {"other namespaces", "namespace zelo::drums {\nstruct Tempo {};\n}\n", "namespace zelo {\nstruct Tempo {};\n}\n",
         true},
        {"each file's anonymous namespace", "namespace {\nstruct Hilfe {};\n}\n", "namespace {\nstruct Hilfe {};\n}\n",
         true},
        {"a declaration beside its definition", "namespace zelo {\nstruct Tempo;\n}\n",
         "namespace zelo {\nstruct Tempo {};\n}\n", true},
    };
    for (const auto& f : faelle) {
        TempDir t;
        t.write("a.h", f.a);
        t.write("b.h", f.b);
        const Lauf l = starte(skript("check-type-names.sh") + " " + t.path().string());
        EXPECT_EQ(l.code == 0, f.gut) << f.name << "\n" << l.ausgabe;
        if (!f.gut) {
            EXPECT_NE(l.ausgabe.find("a.h:2"), std::string::npos) << l.ausgabe;
            EXPECT_NE(l.ausgabe.find("b.h:3"), std::string::npos) << l.ausgabe;
        }
    }
}

TEST(TypeNames, TheProgramDefinesEachTypeNameOnce)
{
    const Lauf l = starte(skript("check-type-names.sh"));
    EXPECT_EQ(l.code, 0) << l.ausgabe;
}

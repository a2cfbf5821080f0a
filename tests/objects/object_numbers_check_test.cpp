// scripts/check-object-numbers.sh over lines of code: each form in which the code addresses a
// screen object by a bare number is named with its line; names, steps, text numbers, key
// codes and slider values pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes each piece of code into a file of its own, runs the check once over all of them and
// returns its output and exit status.
std::pair<int, std::string> pruefe(const std::vector<fs::path>& dateien)
{
    std::string befehl = ZELO_SOURCE_DIR "/scripts/check-object-numbers.sh";
    for (const auto& d : dateien) befehl += " " + d.string();
    befehl += " 2>/dev/null";
    std::string ausgabe;
    int status = -1;
    if (FILE* p = popen(befehl.c_str(), "r")) {
        char puffer[512];
        while (std::fgets(puffer, sizeof puffer, p)) ausgabe += puffer;
        status = pclose(p);
    }
    return {status, ausgabe};
}

struct Fall {
    const char* code;
    bool gefunden;
};

const Fall kFaelle[] = {
    // calls
    {"setZustand(61, 1);", true},
    {"b.blenden.Plotaktiv2(53);", true},
    {"if (const SeitenObjekt* o = b.data.objekt(104)) x = o->Zustand;", true},
    {"OKlick(14, {});", true},
    {"teil(Teil::Ende, 12, {});", true},
    {"if (hooks.befehl) hooks.befehl(Teil::Ende, 12, Klick{});", true},
    {"setZustand(data.objekte, 741, 1);", true},
    {"zeige(525 + num, 5, text);", true},
    {"mirror((solo ? 846 : 879) + kanal, sichtbar);", true},
    {"if (in(onr, 210, 240)) return;", true},
    {"rufe(dienste.ReglerSetzen, 106, 32767);", true},
    {"a.Links = koord(b, 99, ZielX);", true},
    // comparisons, assignments, offsets
    {"if (onr == 59) return;", true},
    {"const bool gehalten = z.GedrueckterKnopf >= 385;", true},
    {"data.start.aktuelleSoundgruppe = 71;", true},
    {"const int t = mixerErste() + onr - 813;", true},
    // case labels of a switch over an object
    {"switch (onr) {\ncase 22:\n    return;\n}", true},
    // loops whose body addresses objects by the loop variable
    {"for (int n : {30, 28, 24}) setZustand(n, 0);", true},
    {"for (int p = 385; p <= 400; ++p) setZustand(p, 0);", true},
    // names, steps, values and other numbers
    {"setZustand(obj::B_Play, 1);", false},
    {"zeige(obj::T_SpurNum0 + 2 * num, 7, text);", false},
    {"if (onr == obj::B_Stop) setZustand(onr, 0);", false},
    {"b.Meldung(b.data.text(212), 48, b.data.text(213));", false},
    {"switch (taste) {\ncase 22:\n    return;\n}", false},
    {"for (int k = 0; k < 16; ++k) zeige(obj::B_Solo0 + 2 * k, 0, x);", false},
    {"OUpKlick(0, k);", false},
    {"setZustand(onr, 32767);", false},
    {"// setZustand(61, 1) in a comment", false},
};

TEST(ObjectNumbersCheck, NamesEveryLineThatAddressesAnObjectByNumber)
{
    const fs::path ordner = fs::temp_directory_path() / "zelo-object-numbers-check";
    fs::remove_all(ordner);
    fs::create_directories(ordner);
    std::vector<fs::path> dateien;
    for (const auto& f : kFaelle) {
        dateien.push_back(ordner / ("fall" + std::to_string(dateien.size()) + ".cpp"));
        std::ofstream(dateien.back()) << "namespace zelo {\nvoid f()\n{\n" << f.code << "\n}\n}  // namespace zelo\n";
    }
    const auto [status, ausgabe] = pruefe(dateien);
    EXPECT_NE(status, 0);
    for (std::size_t i = 0; i < dateien.size(); ++i) {
        SCOPED_TRACE(kFaelle[i].code);
        const bool genannt = ausgabe.find(dateien[i].string() + ":") != std::string::npos;
        EXPECT_EQ(genannt, kFaelle[i].gefunden) << ausgabe;
    }
}

}  // namespace

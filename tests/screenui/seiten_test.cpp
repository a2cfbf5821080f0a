// The page file reader on small fixtures: scenes, types, extra lines, messages, pictures.
#include "screen/seiten_datei.h"

#include <gtest/gtest.h>

#include <random>

namespace zelo {
namespace {

// The tables belong to the fixture and lies() fills them, so a test can inspect them after
// reading. Messages and requested picture paths are recorded in the order they arrive.
struct Fixture {
    ObjektTabelle objekte;
    SzenenParameterTabelle parameter;
    BildTabelle bilder;
    BildOrt ort{"/bilder/Grafik/", 'I'};
    std::vector<SeitenMeldung> meldungen;
    std::vector<std::string> geladen;

    // Numbers follow the order of the list: B_Eins is object 1, R_Drei is 3 and B_Sechs is 6. Each
    // number is also registered with melde, which is why the highest object number is 6 in the
    // tests below.
    Fixture()
    {
        int n = 1;
        for (const char* name : {"B_Eins", "B_Zwei", "R_Drei", "R_Vier", "B_Fuenf", "B_Sechs"}) {
            objekte.Namenstabelle[name] = n;
            objekte.melde(n);
            ++n;
        }
    }
    SeitenErgebnis lies(const std::vector<std::string>& lines)
    {
        return SzenenEinlesen(lines, objekte, parameter, bilder, ort,
                              [&](const std::string& p) {
                                  // No file is opened. The handle is the count of loads so far, so
                                  // the first picture gets 1 and no handle is 0.
                                  geladen.push_back(p);
                                  return BildRecord{static_cast<int>(geladen.size()), 10, 10, 0, 0, p};
                              },
                              [&](const SeitenMeldung& m) { meldungen.push_back(m); });
    }
    const SeitenObjekt& o(int n) { return *objekte.objekt(n); }
};

TEST(SeitenDatei, ScenesTypesAndExtraLines)
{
    Fixture f;
    // A header is followed by parameter lines, then by pairs of object name and type. Some types
    // take more lines: Regler and QRegler a value and a picture name, RadioButton a group, and
    // Soundgruppe one further text line. Aufnahmegruppe has no such line, so the next entry after
    // it is already the :Matrix header.
    const auto r = f.lies({":Hauptbild", "zelo01", "zelo02", "B_Eins", "Button", "R_Drei", "Regler", "16384.5",
                           "Knob", "R_Vier", "QRegler", "7", "knob", "B_Fuenf", "RadioButton", "Soundgruppe",
                           "param eins", "B_Sechs", "RadioButton", "Aufnahmegruppe", ":Matrix", "zelo08", "zelo09",
                           "B_Eins", "OnOffButton", "B_Zwei", "Special"});
    EXPECT_EQ(r.fehler, 0);
    EXPECT_TRUE(f.meldungen.empty());
    // Each scene sets one bit, and a second listing adds its bit to the first: Hauptbild is row 1
    // with bit 1, Matrix is row 6 with bit 32, together 33.
    EXPECT_EQ(f.o(1).Szenen, 33) << "listed under Hauptbild and Matrix";
    EXPECT_EQ(f.o(1).Typ, 6) << "the later listing sets the type again";
    EXPECT_EQ(f.o(2).Typ, 1);
    EXPECT_EQ(f.o(3).Typ, 2);
    EXPECT_EQ(f.o(3).Zustand, 16384) << "round half to even";
    EXPECT_EQ(f.o(4).Typ, 10);
    EXPECT_EQ(f.o(3).BildNummer, f.o(4).BildNummer) << "the same picture (any case) shares one entry";
    EXPECT_EQ(f.bilder.anzahl(), 1);
    ASSERT_EQ(f.geladen.size(), 1u);
    EXPECT_EQ(f.geladen[0], "/bilder/Grafik/knobi") << "folder kept, name and letter lower case";
    EXPECT_EQ(f.o(5).Gruppe, 3);
    EXPECT_EQ(f.o(5).Text, "param eins");
    EXPECT_EQ(f.o(6).Gruppe, 1);
    EXPECT_EQ(f.parameter.zeile(1, 0), "zelo01");
    EXPECT_EQ(f.parameter.zeile(6, 1), "zelo09");
}

// Page files are outside input: any mix of headers, names, types, numbers and garbage is
// read without reaching past a table, and reading gives up after the fifth unknown type.
TEST(SeitenDatei, DamagedPageFilesNeverCrash)
{
    // A fixed seed gives the same 200 files on every run, so a failing round can be repeated.
    std::mt19937 zufall(20261216);
    const std::vector<std::string> woerter = {
        ":Hauptbild", ":Matrix",  ":Unbekannt",  "B_Eins",     "R_Drei",         "R_Vier",      "B_Fuenf",
        "Button",     "Regler",   "QRegler",     "RadioButton", "Soundgruppe",   "Drumgruppe", "Aufnahmegruppe",
        "OnOffButton", "Special", "1e300",       "-99999999999", "nan",          "",            "x_", "knob"};
    for (int runde = 0; runde < 200; ++runde) {
        Fixture f;
        std::vector<std::string> zeilen;
        const int anzahl = static_cast<int>(zufall() % 120);
        for (int i = 0; i < anzahl; ++i) {
            // About four lines in five are known words, so the reader gets deep into the format.
            // The rest are 0 to 11 random bytes, which may include zero bytes and bytes above 127.
            if (zufall() % 5 != 0) {
                zeilen.push_back(woerter[zufall() % woerter.size()]);
                continue;
            }
            std::string muell(zufall() % 12, ' ');
            for (char& c : muell) c = static_cast<char>(zufall() % 256);
            zeilen.push_back(muell);
        }
        const SeitenErgebnis r = f.lies(zeilen);
        EXPECT_LE(r.fehler, 5);
        EXPECT_EQ(r.abgebrochen, r.fehler > 4);
        // A picture entry needs a line that names it, so there can never be more entries than
        // lines.
        EXPECT_LE(f.bilder.anzahl(), anzahl);
        EXPECT_EQ(f.objekte.HoechsteObjektnummer, 6) << "no object beyond the named ones";
    }
}

// Lines p8 and p9 are dropped, but they must still be consumed: B_Eins after them is read as an
// object of row 7, whose scene bit is 64.
TEST(SeitenDatei, TenParameterLinesKeepEight)
{
    Fixture f;
    std::vector<std::string> lines{":Effect"};
    for (int i = 0; i < 10; ++i) lines.push_back("p" + std::to_string(i));
    lines.insert(lines.end(), {"B_Eins", "Button"});
    f.lies(lines);
    EXPECT_EQ(f.parameter.zeile(7, 7), "p7");
    EXPECT_EQ(f.parameter.zeile(7, 8), "");
    EXPECT_EQ(f.o(1).Szenen, 64);
    EXPECT_EQ(f.o(1).Typ, 9);
}

// After the unknown header, B_Zwei is still read and gets the Hauptbild bit, because the scene in
// force does not change. Only one message appears, so the line x raises none.
TEST(SeitenDatei, UnknownHeaderKeepsPreviousScene)
{
    Fixture f;
    f.lies({":Hauptbild", "a", "B_Eins", "Button", ":Keine", "x", "B_Zwei", "Button"});
    ASSERT_EQ(f.meldungen.size(), 1u);
    EXPECT_EQ(f.meldungen[0].meldung.text, "Fehler im Text ''seiten'' bei :Keine");
    EXPECT_EQ(f.meldungen[0].titel, "Unbekannte Seitenbezeichnung");
    EXPECT_EQ(f.o(2).Szenen, 1);
    EXPECT_EQ(f.parameter.zeile(1, 0), "a") << "the unknown header's lines overwrite nothing";
}

TEST(SeitenDatei, FifthUnknownKeywordStopsReading)
{
    Fixture f;
    std::vector<std::string> lines{":Hauptbild"};
    // Five pairs give five unknown types, Knopf0 to Knopf4. The fifth raises the error count above
    // 4 and ends the reading, so the valid B_Zwei entry behind it is not reached.
    for (int i = 0; i < 5; ++i) lines.insert(lines.end(), {"B_Eins", "Knopf" + std::to_string(i)});
    lines.insert(lines.end(), {"B_Zwei", "Button"});
    const auto r = f.lies(lines);
    ASSERT_EQ(f.meldungen.size(), 5u);
    EXPECT_EQ(f.meldungen[0].meldung.text, "Fehler im Text ''seiten'' bei : Knopf0");
    EXPECT_EQ(f.meldungen[0].titel, "Unbekannter Konstantentyp");
    EXPECT_TRUE(r.abgebrochen);
    EXPECT_EQ(f.o(2).Typ, 0) << "reading stopped before it";
    EXPECT_EQ(f.o(1).Szenen, 1) << "objects read so far stay";
}

TEST(SeitenDatei, JustageObjekteSourcePictures)
{
    ObjektTabelle t;
    t.HoechsteObjektnummer = 10;
    // Bit 8 selects source picture 1 whether or not bit 2 is set. Bits 16 and 512 do so only
    // without bit 2, so 16 gives 1 and 16 | 2 = 18 gives 0.
    const std::pair<int, int> faelle[] = {{8, 1}, {8 | 2, 1}, {512, 1}, {512 | 2, 0}, {16, 1}, {16 | 2, 0}, {1, 0}, {2, 0}};
    int n = 2;
    for (auto [szenen, erwartet] : faelle) t.objekt(n++)->Szenen = static_cast<std::uint16_t>(szenen);
    t.objekt(1)->Szenen = 8;
    // Object 4 is the case with scene bit 512. It starts at 0 here, so the expected 1 must be
    // written by JustageObjekte itself.
    t.objekt(4)->Quellbild = 0;
    JustageObjekte(t);
    n = 2;
    for (auto [szenen, erwartet] : faelle) EXPECT_EQ(t.objekt(n++)->Quellbild, erwartet) << "scenes " << szenen;
    EXPECT_EQ(t.objekt(1)->Quellbild, 0) << "object 1 always takes the full-screen picture";
}

}  // namespace
}  // namespace zelo

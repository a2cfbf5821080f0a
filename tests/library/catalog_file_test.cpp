/*
 * Checks the catalog text format from both sides: catalogs and headers built in memory go through
 * KatalogAlsText and KatalogAusText and are compared, or hand-written text is fed straight to the
 * reader. The two builder functions supply the reference data shared by the round trip, damage and
 * file tests, so a value changed there can also break the search strings in the damage cases. The
 * reader fills objects its caller has prepared, which is why some tests preload values to see what
 * survives. The last tests turn to the file functions and the table of number ranges.
 */
#include <csignal>
#include <sys/resource.h>

#include "library/catalog.h"
#include "test_support.h"

namespace zelo {
namespace {

using testing::TempDir;

// Fills four slots chosen for their edges: 1 and 21500 are the two ends of the catalog, 7205 has a
// drum pattern and no Datei, and 10200 has an empty Kennung. 21500 is a valid index because the
// constructor takes the highest number, with counting from 1.
Katalog beispielKatalog()
{
    Katalog k(21500);
    SampleInfo& a = k[1];
    a.Quelle = 2;
    a.Kennung = "d30001";
    a.ArchivPos = 4096;
    a.ArchivLaenge = 1234;
    a.Name = "Drive Beat 01";
    a.Name2 = "Kick, Snare";  // a comma inside a string
    a.Takte = 2;
    a.Gruppe = 1;
    a.Datei = "d30001.flac";
    SampleInfo& d = k[7205];
    d.Quelle = kQuelleDrumMuster;
    d.Name = "Groove";
    d.Name2 = "3";
    d.Takte = 1;
    d.Gruppe = 11;
    // Both ends of the 16-bit range are among the steps, so a step that lost its sign or width
    // would show up in the round trip.
    d.DrumMuster = {1, -1, 0, 32767, -32768, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 4369};
    SampleInfo& u = k[10200];
    u.Quelle = 99;
    u.Kennung = "";
    u.ArchivLaenge = 0;
    u.Name = "Mein Sample";
    u.Name2 = "/home/x/";
    u.Takte = 4;
    u.Gruppe = 12;
    u.Datei = "/home/x/mein sample.wav";
    u.Stamm = 1;
    SampleInfo& w = k[21500];
    w.Quelle = 6;
    w.Kennung = "h40001";
    w.Name = "Last";
    w.Takte = 1;
    w.Gruppe = 18;
    w.Datei = "x";
    w.ArchivPos = 77;
    return k;
}

KatalogKopf beispielKopf()
{
    KatalogKopf kopf;
    kopf.ArbeitsPfad = "/home/x/work/";
    kopf.LetzterMix = "/home/x/song.mix";
    kopf.QuickHilfe = true;
    // A comma inside a value must not split it, and the text #TRUE# must come back as text here,
    // although the QuickHilfe line reads the same word as a truth value.
    kopf.Werte4bis7 = {KopfWert{"abc", true}, KopfWert{"42", false}, KopfWert{"1, 2", false}, KopfWert{"#TRUE#", false}};
    kopf.KitArchiv1 = "/media/kit1";
    kopf.ExtraArchiv = "/media/extra";
    kopf.Wert12 = KopfWert{"-7", false};
    return kopf;
}

TEST(CatalogFile, WrittenAndReadBackIsIdentical)
{
    const Katalog k = beispielKatalog();
    const KatalogKopf kopf = beispielKopf();
    Einstellungen e;
    e.store.set("sts", "12");
    e.store.set("Sprache", "Deutsch");
    const std::string text = KatalogAlsText(kopf, e, k);

    // The targets start out fresh, so whatever equals the originals afterwards was carried by the
    // text.
    Katalog k2(21500);
    KatalogKopf kopf2;
    Einstellungen e2;
    const auto bericht = KatalogAusText(text, kopf2, e2, k2);
    EXPECT_TRUE(bericht.kopfVollstaendig);
    EXPECT_EQ(bericht.eintraege, 4);
    EXPECT_EQ(bericht.verworfen, 0);
    EXPECT_EQ(kopf2, kopf);
    EXPECT_EQ(e2.store.text(), e.store.text());
    EXPECT_EQ(k2, k);
    // Written again, the text is byte for byte the same.
    EXPECT_EQ(KatalogAlsText(kopf2, e2, k2), text);
    // The drum pattern stands on one line.
    EXPECT_NE(text.find("\r\n1,-1,0,32767,-32768,5,6,7,8,9,10,11,12,13,14,4369\r\n"), std::string::npos);
}

// A value has one line to itself and double quotes around it, so neither may occur inside. The
// writer turns a double quote into an apostrophe and CR and LF into one blank each, which gives
// two blanks between "two" and "lines". Such names therefore come back changed.
TEST(CatalogFile, WriterRules)
{
    Katalog k(100);
    k[5].Quelle = 2;
    k[5].ArchivPos = 999;   // no Datei: written as 0
    k[5].Name = "say \"hi\"";
    k[5].Name2 = "two\r\nlines";
    KatalogKopf kopf;
    Einstellungen e;
    const std::string text = KatalogAlsText(kopf, e, k);
    Katalog k2(100);
    KatalogKopf kopf2;
    KatalogAusText(text, kopf2, e, k2);
    EXPECT_EQ(k2[5].ArchivPos, 0);
    EXPECT_EQ(k2[5].Name, "say 'hi'");
    EXPECT_EQ(k2[5].Name2, "two  lines");
    EXPECT_EQ(k2[6], SampleInfo{});
}

// A name containing [k6] makes the reader pass over the content of the pattern line: slot 7300
// keeps its preloaded steps and loses its Datei. Slot 7301 has no such mark, so the sixteen
// numbers replace its steps and Datei stays.
TEST(CatalogFile, K6PatternKeepsStepsAndClearsDatei)
{
    Katalog k(21500);
    k[7300].DrumMuster = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    k[7300].Datei = "old";
    k[7301].Datei = "kept";
    // Thirteen line ends stand for an empty header. A record then takes twelve lines, starting
    // with its number; for these group 11 records the tenth line is the pattern.
    const std::string text = std::string(13, '\n') +
                             "\"[SAMPLES]\"\r\n"
                             "7300\r\n10\r\n\"\"\r\n0\r\n0\r\n\"Beat [k6] one\"\r\n\"\"\r\n1\r\n11\r\n\"anything, at all\",1,2\r\n0\r\n\"\"\r\n"
                             "7301\r\n10\r\n\"\"\r\n0\r\n0\r\n\"Plain\"\r\n\"\"\r\n1\r\n11\r\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\r\n0\r\n\"\"\r\n";
    KatalogKopf kopf;
    Einstellungen e;
    const auto bericht = KatalogAusText(text, kopf, e, k);
    EXPECT_EQ(bericht.eintraege, 2);
    EXPECT_EQ(k[7300].Name, "Beat [k6] one");
    EXPECT_EQ(k[7300].Datei, "");
    EXPECT_EQ(k[7300].DrumMuster[0], 9);
    EXPECT_EQ(k[7301].DrumMuster[15], 16);
    EXPECT_EQ(k[7301].Datei, "kept");
}

TEST(CatalogFile, HeaderValuesOnlyReplaceWhenPresent)
{
    struct Fall {
        const char* zeile3;
        bool vorher;
        bool erwartet;
    };
    // Where the line must take effect, vorher is the opposite of erwartet, so a reader that
    // ignored it would fail. The empty line has to leave the preset true alone.
    const Fall faelle[] = {{"#TRUE#", false, true},  {"#FALSE#", true, false}, {"\"#TRUE#\"", false, true},
                           {"true", true, true},     {"", true, true},         {"#TRUE#x", false, false}};
    for (const auto& f : faelle) {
        KatalogKopf kopf;
        kopf.ArbeitsPfad = "c:\\b_zelo3\\";
        kopf.QuickHilfe = f.vorher;
        kopf.KitArchiv2 = "/kit2";
        Einstellungen e;
        e.store.set("a", "1");
        Katalog k(10);
        const std::string text = std::string("\r\n\"/mix.mix\"\r\n") + f.zeile3 + "\r\n\r\n\r\n\r\n\r\n\"\"\r\n\r\n";
        KatalogAusText(text, kopf, e, k);
        SCOPED_TRACE(f.zeile3);
        EXPECT_EQ(kopf.QuickHilfe, f.erwartet);
        EXPECT_EQ(kopf.ArbeitsPfad, "c:\\b_zelo3\\");
        EXPECT_EQ(kopf.LetzterMix, "/mix.mix");
        EXPECT_EQ(kopf.KitArchiv2, "/kit2");
        EXPECT_EQ(e.store.read("a"), "1");
    }
}

TEST(CatalogFile, Windows1252NamesAreConverted)
{
    Katalog k(20);
    // FC and DF are the Windows-1252 bytes for ü and ß. The literal is split before the e because
    // a hex escape would otherwise swallow it as another digit. The lines end in a bare LF, which
    // the reader has to accept as well as CR LF.
    const std::string text = std::string(13, '\n') + "\"[SAMPLES]\"\n3\n2\n\"x\"\n0\n0\n\"Gr\xFC\xDF" "e\"\n\"\"\n1\n1\n\"f\"\n0\n\"\"\n";
    KatalogKopf kopf;
    Einstellungen e;
    KatalogAusText(text, kopf, e, k);
    EXPECT_EQ(k[3].Name, "Grüße");
}

// A damaged catalog yields what is readable and never more.
TEST(CatalogFile, DamagedCatalogLoadsWhatIsReadable)
{
    const Katalog k = beispielKatalog();
    const KatalogKopf kopf = beispielKopf();
    Einstellungen e;
    const std::string gut = KatalogAlsText(kopf, e, k);

    // Replaces the first occurrence in a copy of the good text. The search string must occur
    // there: otherwise find returns npos and replace throws std::out_of_range.
    auto ersetze = [&gut](const std::string& alt, const std::string& neu) {
        std::string t = gut;
        t.replace(t.find(alt), alt.size(), neu);
        return t;
    };
    struct Fall {
        const char* was;
        std::string text;
        int eintraege;
        std::vector<int> erhalten;
    };
    // A broken record costs that one record, so the reader has to find the start of the next one
    // again. With 14 taken out of the pattern, for example, 15 steps remain: 7205 is dropped while
    // 1, 10200 and 21500 are kept.
    const std::vector<Fall> faelle = {
        {"missing Takte line", ersetze("\"Kick, Snare\"\r\n2\r\n", "\"Kick, Snare\"\r\n"), 3, {7205, 10200, 21500}},
        {"text where Quelle belongs", ersetze("7205\r\n10\r\n", "7205\r\nzehn\r\n"), 3, {1, 10200, 21500}},
        {"number too large", ersetze("10200\r\n99\r\n", "10200\r\n99999999999\r\n"), 3, {1, 7205, 21500}},
        {"pattern with 15 steps", ersetze(",14,4369\r\n", ",4369\r\n"), 3, {1, 10200, 21500}},
        {"record number out of range", ersetze("21500\r\n6\r\n", "21501\r\n6\r\n"), 3, {1, 7205, 10200}},
        {"header lines missing", gut.substr(gut.find("\"/media/kit1\"")), 4, {1, 7205, 10200, 21500}},
        {"negative length", ersetze("1234\r\n", "-1234\r\n"), 3, {7205, 10200, 21500}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        Katalog k2(21500);
        KatalogKopf kopf2;
        Einstellungen e2;
        const auto bericht = KatalogAusText(f.text, kopf2, e2, k2);
        EXPECT_EQ(bericht.eintraege, f.eintraege);
        // Cutting off the first header lines damages no record, so this case expects four entries,
        // nothing dropped and just the header reported as incomplete.
        const bool kopfFehlt = std::string(f.was) == "header lines missing";
        EXPECT_EQ(bericht.kopfVollstaendig, !kopfFehlt);
        EXPECT_EQ(bericht.verworfen, kopfFehlt ? 0 : 1);
        for (int n : f.erhalten) EXPECT_EQ(k2[n], k[n]) << n;
    }

    // Truncated at every length: never a crash, never a record that was not complete.
    for (std::size_t len = 0; len <= gut.size(); ++len) {
        Katalog k2(21500);
        KatalogKopf kopf2;
        Einstellungen e2;
        const auto bericht = KatalogAusText(std::string_view(gut).substr(0, len), kopf2, e2, k2);
        for (int n : {1, 7205, 10200, 21500}) {
            // Quelle 0 marks an empty slot. A cut inside a record must leave its slot like that; a
            // filled slot has to equal the original in full.
            if (k2[n].Quelle != 0) {
                EXPECT_EQ(k2[n], k[n]) << "length " << len;
            }
        }
        EXPECT_LE(bericht.eintraege, 4);
    }
    // Garbage of every byte value.
    std::string muell;
    // 7919 is odd, so its multiples modulo 256 pass through all 256 byte values before repeating,
    // and 4096 bytes hold each value 16 times. The largest product, 4095 * 7919, still fits in an
    // int.
    for (int i = 0; i < 4096; ++i) muell += static_cast<char>((i * 7919) & 0xFF);
    Katalog k3(21500);
    KatalogKopf kopf3;
    Einstellungen e3;
    KatalogAusText(muell, kopf3, e3, k3);
}

TEST(CatalogFile, WriteGoesThroughRenameAndFailureKeepsPreviousFile)
{
    TempDir dir;
    const std::string pfad = dir.file("b_Zelo3.inf");
    const Katalog k = beispielKatalog();
    const KatalogKopf kopf = beispielKopf();
    Einstellungen e;
    ASSERT_TRUE(KatalogSchreiben(pfad, kopf, e, k));
    const std::string vorher = testing::readFile(pfad);
    EXPECT_EQ(vorher, KatalogAlsText(kopf, e, k));

    // A full disk: the file size limit stops the write half-way.
    Katalog gross(21500);
    // The names alone come to 2000 * 200 = 400,000 bytes, far beyond the 65,536 bytes allowed
    // below.
    for (int n = 1; n <= 2000; ++n) {
        gross[n].Quelle = 2;
        gross[n].Name = std::string(200, 'x');
    }
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with an error that KatalogSchreiben can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit alt{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &alt), 0);
    rlimit klein = alt;
    // Lowering just the soft limit lets an unprivileged process raise it again. The limit applies
    // to the whole process, so it is restored before the checks, and no ASSERT may return in
    // between.
    klein.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &klein), 0);
    const bool ok = KatalogSchreiben(pfad, kopf, e, gross);
    setrlimit(RLIMIT_FSIZE, &alt);
    EXPECT_FALSE(ok);
    EXPECT_EQ(testing::readFile(pfad), vorher);
    // No temporary file is left behind.
    int dateien = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir.str())) ++dateien;
    EXPECT_EQ(dateien, 1);

    // A folder that does not exist: nothing written, reported.
    EXPECT_FALSE(KatalogSchreiben(dir.file("nope/x.inf"), kopf, e, k));
}

TEST(CatalogFile, MissingFileReadsNothing)
{
    Katalog k(10);
    KatalogKopf kopf;
    Einstellungen e;
    const auto bericht = KatalogLesen("/nonexistent/zelo.inf", kopf, e, k);
    EXPECT_FALSE(bericht.geoeffnet);
    EXPECT_EQ(k, Katalog(10));
}

TEST(Ranges, TableAndInGruppe)
{
    Bereiche b;
    BereicheSetzen(b, 25000);
    struct Fall {
        int nummer, bereich;
        bool drin;
    };
    // By number the main ranges run 0, 3, 2, 1, 4, with borders at 2000, 7200, 10200 and 13000;
    // the last ends at the 25000 passed in. Ranges can overlap: 7199 is in both 3 and 16. There
    // can also be gaps: 5750 is in neither 14 nor 15. The indexes 20 and -1 simply give false.
    const Fall faelle[] = {{1, 0, true},        {1999, 0, true},     {2000, 0, false},   {2000, 3, true},
                           {7199, 3, true},     {7200, 2, true},     {10199, 2, true},   {10200, 1, true},
                           {12999, 1, true},    {13000, 4, true},    {25000, 4, true},   {25001, 4, false},
                           {3399, 10, true},    {3400, 11, true},    {5750, 14, false},  {5750, 15, false},
                           {5800, 15, true},    {7199, 16, true},    {100, 20, false},   {100, -1, false}};
    for (const auto& f : faelle) EXPECT_EQ(InGruppe(b, f.nummer, f.bereich), f.drin) << f.nummer << " in " << f.bereich;
    EXPECT_EQ(b[10].Name, "Brixa Zelo");
    EXPECT_EQ(b[16].Name, "Brixa Zelo SK6");
}

}  // namespace
}  // namespace zelo

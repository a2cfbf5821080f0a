// The exact bytes of a small mix, built field by field from the file table, and the string form.

#include "mix_fixture.h"
#include "mixfile/mix_text.h"

namespace zelo::test {
namespace {

// Compares the writer's output with bytes laid down by hand. The song gets a different value at a
// different index in nearly every table, so that a swapped field or a shifted entry shows up as a
// byte difference.
TEST(MixLayout, SmallMixHasTheTabledBytes)
{
    Umgebung u;
    u.Sample(5, 1);
    u.Sample(6, 2);
    u.Sample(3500, 1, kQuelleVorgaenger);  // sound kit 1 of the predecessor
    u.Muster(7200, "Beat", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -1});
    SampleInfo& nutzer = u.bib.katalog[10200];
    nutzer.Quelle = kQuelleDatei;
    nutzer.Datei = "/x/loop.wav";
    nutzer.Name = "Loop";
    nutzer.Name2 = "A";
    nutzer.Gruppe = 12;
    nutzer.Takte = 4;
    nutzer.Stamm = 3;

    Song song(u.profil);
    song.AktuellesTempo = 120;
    song.Komponist = "Ann";
    song.SongName = "Tune";
    song.mixEinstellungen.MixWertSetzen("Style", "2");
    song.spuren.SpurPan[0] = 0;
    song.spuren.SpurVolumen[1] = 1000;
    song.spuren.SpurStumm[33] = 1;
    song.spuren.SpurSolo[2] = 1;
    DrumPad& pad = song.DrumPads[1];
    pad = DrumPad{"kick.wav", 7, "Kick", 2, 128, -1, 20000, "t", "s", -1, 0, {1, 2, 3, 4}};
    song.DrumMaster = DrumMasterDaten{-1, 100, 200, 0, 300, 400, 1, 0, 500, 9967};
    Spuren& s = song.spuren;
    // BlockSetzen returns the index of the new block within its track, so the second block on
    // track 0 gives 1.
    ASSERT_EQ(s.BlockSetzen(0, 0, 5), 0);
    ASSERT_EQ(s.BlockSetzen(0, 128, 6), 1);
    // Offsets and a changed volume make this block need the long form; the first block of the
    // track keeps the short one.
    s[0].Eintrag[1].AnfangsOffset = 8;
    s[0].Eintrag[1].EndOffset = 16;
    s[0].Eintrag[1].Volume = -100;
    ASSERT_EQ(s.BlockSetzen(1, 512, 3500), 0);
    ASSERT_EQ(s.BlockSetzen(2, 256, 10200), 0);
    ASSERT_EQ(s.BlockSetzen(32, 0, 7200), 0);

    const std::string datei = u.ordner / "klein.mix";
    ASSERT_TRUE(MixSchreiben(datei, 0, song, u.kontext));

    Bau e;
    e.i32(9585);  // identification of Brixa Zelo3
    // The last block end is the user sample's: 256 + 4 bars = tick 768, 6 bars x 75600/44100 s
    // at 140, x 140/120 at the mix tempo.
    e.i32(12);
    e.i16(140);
    e.i32(120);
    // The text holds a zero byte in its middle, and its length counts on past it: 3 + 1 + 19
    // characters and the two closing bytes make 25. The digit at index 1 is set because sample
    // 3500 lies in the second range below, 3400 to 3899.
    e.text(std::string("Ann") + '\0' + "#SKKENNUNG#:0100000");
    e.text(std::string("Tune") + '\0' + "Style#°_#2%°_%");
    for (int i = 0; i <= 33; ++i) {
        e.i16(i == 0 ? 0 : 128);
        e.i16(i == 1 ? 1000 : 22800);
        e.i16(i == 33 ? 1 : 0);
        e.i16(i == 2 ? 1 : 0);
    }
    e.i16(0);  // no waves
    e.text("Zelo");
    // This is the highest index, not the count: ten ranges, 0 to 9, follow.
    e.i16(9);
    const std::pair<int, int> bereiche[] = {{2000, 3399}, {3400, 3899}, {3900, 4499}, {4500, 5099}, {5100, 5699},
                                            {5800, 6499}, {6500, 7199}, {0, 0},       {0, 0},       {0, 0}};
    const char* namen[] = {"Brixa Zelo",     "Brixa Zelo SK1", "Brixa Zelo SK2", "Brixa Zelo SK3", "Brixa Zelo SK4",
                           "Brixa Zelo SK5", "Brixa Zelo SK6", "",               "",               ""};
    for (int i = 0; i < 10; ++i) e.i32(bereiche[i].first).i32(bereiche[i].second).text(namen[i]);
    for (int p = 0; p < 18; ++p) {
        if (p == 1) {
            e.rec("kick.wav").i16(7).rec("Kick").i16(2).i16(128).i16(-1).i16(20000).rec("t").rec("s").i16(-1).i16(0);
            e.u8(1).u8(2).u8(3).u8(4);
        } else {
            // An empty pad has the same fields as a filled one; the last i32 stands for the four
            // single bytes.
            e.rec("").i16(0).rec("").i16(0).i16(0).i16(0).i16(0).rec("").rec("").i16(0).i16(0).i32(0);
        }
    }
    e.i16(-1).i16(100).i16(200).i16(0).i16(300).i16(400).u8(1).u8(0).i16(500).i16(9967);
    const std::size_t p = e.b.size();
    e.i32(0);  // section size, filled in below
    for (int t = 0; t <= 32; ++t) {
        e.u8(t + 1);
        switch (t) {
        case 0:
            e.i32(2);
            // A complemented position marks the short form, which has no offsets and no volume.
            // Position 0 becomes -1 and so stays distinct from a long block at 0, which a plain
            // minus sign could not do.
            e.u8(0).i32(~0).i16(5);                         // short form at 0
            e.u8(0).i32(128).i16(6).i32(8).i32(16).i16(-100);  // long form
            break;
        case 1:
            e.i32(1).u8(3).i32(~512).i16(3500);
            break;
        case 2:
            // Kind 1 carries the catalog entry with the block: path, both names, group, bars and
            // Stamm. The kit block on track 1 carries its number alone.
            e.i32(1).u8(1).i32(~256).i16(10200);
            e.text("/x/loop.wav").text("Loop").text("A").i16(12).i32(4).i16(3);
            break;
        case 32:
            e.i32(1).u8(2).i32(~0).i16(7200);
            for (int i = 1; i <= 15; ++i) e.i16(i);
            e.i16(-1).text("Beat").text("");
            break;
        default:
            e.i32(0);
        }
    }
    const std::size_t ende = e.b.size();
    Bau groesse;
    // The section size counts its own four bytes and stops before the end marker.
    groesse.i32(static_cast<std::int64_t>(ende - p));
    e.b.replace(p, 4, groesse.b);
    e.i32(25852585);

    const std::string geschrieben = DateiInhalt(datei);
    // Equal sizes are required first, so the loop below cannot index past the written file.
    ASSERT_EQ(geschrieben.size(), e.b.size());
    for (std::size_t i = 0; i < e.b.size(); ++i) ASSERT_EQ(geschrieben[i], e.b[i]) << "first difference at byte " << i;
}

TEST(MixLayout, WavesAreAppendedAfterTheEndMarker)
{
    Umgebung u;
    const std::string wave = u.ordner / "loop.wav";
    WaveSchreiben(wave, 40000, 1);  // 160044 bytes: ten pieces of 16384 and a rest
    SampleInfo& nutzer = u.bib.katalog[10200];
    nutzer.Quelle = kQuelleDatei;
    nutzer.Datei = wave;
    nutzer.Takte = 1;
    Song song(u.profil);
    song.spuren.BlockSetzen(3, 0, 10200);
    song.spuren.BlockSetzen(4, 0, 10200);  // the same file is embedded once
    const std::string datei = u.ordner / "w.mix";
    ASSERT_TRUE(MixSchreiben(datei, -1, song, u.kontext));
    const std::string inhalt = DateiInhalt(datei);
    const std::string bytes = DateiInhalt(wave);
    // Just the tail is compared. The wave count of 1 proves that two blocks with the same file
    // embed it once; path, size and raw bytes follow.
    Bau schwanz;
    schwanz.i32(25852585).i32(1).text(wave).i32(static_cast<std::int64_t>(bytes.size())).roh(bytes);
    ASSERT_GE(inhalt.size(), schwanz.b.size());
    EXPECT_EQ(inhalt.substr(inhalt.size() - schwanz.b.size()), schwanz.b);
}

struct TextFall {
    const char* name;
    std::string bytes;
    std::string erwartet;
    std::size_t gelesen;  // bytes consumed
};

// The stored length is the text plus two closing bytes, 0 and 1. "abc" is stored with length 5 and
// takes 7 bytes in all. Length -2 is read as 65534 and refused like 16540, with just the length
// consumed. The capped search returns "ab" and 141 further bytes, so 2 + 2 + 141 = 145 are
// consumed.
TEST(MixLayout, MixTextReadsDamagedLengthsAsTabled)
{
    const std::string lang(20, 'x');
    const TextFall faelle[] = {
        {"plain", Bau().text("abc").b, "abc", 7},
        {"empty", Bau().text("").b, "", 4},
        {"length 16540 is damaged", Bau().i16(16540).roh("abc").b, "", 2},
        {"length read unsigned", Bau().i16(-2).roh("abc").b, "", 2},
        {"missing end byte searched further", Bau().i16(3).roh("ab").u8(0).roh("cd").u8(1).roh("zz").b, std::string("ab\0cd", 5), 8},
        {"end byte search stops after 141 bytes", Bau().i16(2).roh("ab").roh(std::string(200, 'q')).b,
         "ab" + std::string(141, 'q'), 145},
        {"Windows-1252 text", Bau().text("caf\xE9").b, "caf\xC3\xA9", 8},
        {"cut short by the end of the file", Bau().i16(30).roh("abc").b, "", 2},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::FILE* d = ::fmemopen(const_cast<char*>(f.bytes.data()), f.bytes.size(), "rb");
        ASSERT_NE(d, nullptr);
        DateiLeser leser(d);
        EXPECT_EQ(MixTextLesen(leser), std::string(f.erwartet.data(), f.erwartet.size()));
        // For the cut text the result alone is fixed, not where the reader stops.
        if (std::string(f.name) != "cut short by the end of the file") {
            EXPECT_EQ(leser.pos(), static_cast<std::int64_t>(f.gelesen));
        }
        std::fclose(d);
    }
    ByteSchreiber w;
    MixTextSchreiben(w, "Hi");
    EXPECT_EQ(w.daten(), Bau().text("Hi").b);
}

}  // namespace
}  // namespace zelo::test

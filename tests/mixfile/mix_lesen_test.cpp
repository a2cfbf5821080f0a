// Reading mixes: every drop rule, every failure message, the predecessor files of each
// edition and the other program's mixes, all from files built byte by byte.

#include "mix_fixture.h"
#include "mixfile/undo.h"

namespace zelo::test {
namespace {

// Fields 1 to 13 of a current mix for the profile, with empty drum pads.
Bau Kopf(const EditionProfile& p, int tempo = 140, int waves = 0, std::string songFeld = std::string("Song") + '\0' + "Style#°_#3%°_%")
{
    Bau b;
    // The second field, the length, is left at 0; the cases below load all the same.
    b.i32(p.MixKennung).i32(0).i16(p.Tempo).i32(tempo);
    b.text(std::string("Ann") + '\0' + "#SKKENNUNG#:0000000").text(songFeld);
    // The mixer table has SpurZahl + 2 entries. Datei is told its number of tracks separately, and
    // the two must fit the same edition or the reader loses its place.
    for (int i = 0; i <= p.SpurZahl + 1; ++i) b.i16(128).i16(22800).i16(0).i16(0);
    b.i16(waves).text("Zelo").i16(9);
    for (int i = 0; i < 10; ++i) b.i32(0).i32(0).text("");
    for (int pad = 0; pad < 18; ++pad) b.rec("").i16(0).rec("").i16(0).i16(0).i16(0).i16(0).rec("").rec("").i16(-1).i16(0).i32(0);
    b.i16(0).i16(0).i16(0).i16(0).i16(0).i16(0).u8(0).u8(0).i16(0).i16(0);
    return b;
}

// Tracks given as their block bytes; missing tracks are empty. Adds size and end marker.
std::string Datei(Bau kopf, const std::map<int, std::pair<int, std::string>>& spuren, int spurZahl, bool endMarke = true)
{
    const std::size_t p = kopf.b.size();
    kopf.i32(0);
    for (int t = 0; t < spurZahl; ++t) {
        kopf.u8(t + 1);
        // The pair holds the declared block count and the raw block bytes. They are not checked
        // against each other, so a case can declare -1 or 3000 blocks and supply none or two.
        auto it = spuren.find(t);
        if (it == spuren.end()) {
            kopf.i32(0);
        } else {
            kopf.i32(it->second.first).roh(it->second.second);
        }
    }
    Bau g;
    // As in the written format, the size includes its own four bytes but not the end marker. It is
    // filled in last because the length of the tracks is known only then.
    g.i32(static_cast<std::int64_t>(kopf.b.size() - p));
    kopf.b.replace(p, 4, g.b);
    if (endMarke) kopf.i32(25852585);
    return kopf.b;
}

// A short block of 7 bytes: kind, complemented position, sample number. Position 128 is stored as
// -129. The cases use kind 0 for library samples and kind 3 for kit samples.
std::string Kurz(int pos, int nr, int art = 0) { return Bau().u8(art).i32(~pos).i16(nr).b; }

// spur0 lists the positions expected on track 0 after loading, in order; dropped blocks are simply
// absent. meldungen holds the parts of each message expected.
struct LeseFall {
    const char* name;
    std::string datei;
    bool ergebnis;
    std::vector<std::vector<MeldungsTeil>> meldungen;
    std::vector<std::int32_t> spur0;  // positions left on track 0
    bool spurPruefen = true;          // false where the rest of the file is misread on purpose
};

// Dropping a block is not a failure: the load still returns true, and of the dropped blocks only
// those from missing kits bring a message. Structural damage returns false with message 7, yet
// blocks read before a missing end marker stay in the song.
TEST(MixLesen, DropRulesAndFailureMessagesAsTabled)
{
    Umgebung u;
    u.Sample(5, 1);
    u.Sample(6, 1);
    const EditionProfile& p = u.profil;
    const int n = 33;
    const auto sieben = Teile({T(7)});
    // A block must lie after the last one kept and start no later than tick 127872, which is 999
    // bars of 128 ticks. From 64, 32, 127880 and 127872 the second is too early and the third too
    // late, so 64 and 127872 remain. Samples 3500 and 3600 belong to the same kit, which is why
    // SK1 is named once, while 4600 adds SK3.
    const std::vector<LeseFall> faelle = {
        {"a good file", Datei(Kopf(p), {{0, {2, Kurz(0, 5) + Kurz(128, 6)}}}, n), true, {}, {0, 128}},
        {"empty file", "", false, {sieben}, {}},
        {"unknown identification", Bau().i32(1234).i32(0).b, false, {sieben}, {}},
        {"the 64-track edition's mix", Datei(Kopf(profileForTitle("Brixa Zelo4")), {}, 65), false, {sieben}, {}, false},
        {"missing end marker keeps what was read", Datei(Kopf(p), {{0, {1, Kurz(64, 5)}}}, n, false), false, {sieben}, {64}},
        {"negative block count", Datei(Kopf(p), {{0, {-1, ""}}}, n), false, {sieben}, {}},
        {"a count of 3000 cannot be honoured", Datei(Kopf(p), {{0, {3000, Kurz(0, 5) + Kurz(8, 5)}}}, n), false,
         {sieben}, {}, false},
        {"two blocks at one position keep the first",
         Datei(Kopf(p), {{0, {3, Kurz(0, 5) + Kurz(0, 6) + Kurz(8, 6)}}}, n), true, {}, {0, 8}},
        {"blocks out of order or beyond the last bar are dropped",
         Datei(Kopf(p), {{0, {4, Kurz(64, 5) + Kurz(32, 6) + Kurz(127880, 6) + Kurz(127872, 5)}}}, n), true, {},
         {64, 127872}},
        {"missing sound kits are named once",
         Datei(Kopf(p), {{0, {4, Kurz(0, 3500, 3) + Kurz(8, 3600, 3) + Kurz(16, 4600, 3) + Kurz(24, 5)}}}, n), true,
         {Teile({T(246), W("\n"), W("Brixa Zelo SK1\n"), W("Brixa Zelo SK3\n"), W("\n"), T(247)})}, {24}},
        {"an unknown library sample is dropped silently", Datei(Kopf(p), {{0, {2, Kurz(0, 900) + Kurz(8, 5)}}}, n),
         true, {}, {8}},
        {"a sample number beyond the catalog is dropped", Datei(Kopf(p), {{0, {1, Kurz(0, 30000)}}}, n), true, {}, {}},
        {"a user sample whose file is gone is dropped",
         Datei(Kopf(p), {{0, {1, Bau().u8(1).i32(~0).i16(10200).text("/nirgends/x.wav").text("X").text("").i16(12).i32(1).i16(0).b}}},
               n),
         true, {}, {}},
        {"a negative range count", [&] {
             Bau b;
             b.i32(p.MixKennung).i32(0).i16(140).i32(140).text("A").text("B");
             for (int i = 0; i <= 33; ++i) b.i16(128).i16(22800).i16(0).i16(0);
             b.i16(0).text("Zelo").i16(-3);
             return b.b;
         }(),
         false, {sieben}, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string pfad = u.ordner / "t.mix";
        DateiAnlegen(pfad, f.datei);
        // The cases share one Umgebung, so messages from the case before must be cleared; the song
        // is made new each time.
        u.meldungen.gezeigt.clear();
        Song song(p);
        song.spuren.BlockSetzen(5, 0, 5);  // anything loaded before is cleared
        EXPECT_EQ(MixLesen(pfad, "", song, u.kontext), f.ergebnis);
        // This has to stop the test on a mismatch, because the loop below indexes both lists with
        // one counter.
        ASSERT_EQ(u.meldungen.gezeigt.size(), f.meldungen.size());
        for (std::size_t i = 0; i < f.meldungen.size(); ++i) {
            EXPECT_EQ(u.meldungen.gezeigt[i].prompt, f.meldungen[i]);
            EXPECT_EQ(u.meldungen.gezeigt[i].symbol, Meldung::Symbol::Warnung);
        }
        if (!f.meldungen.empty() && f.meldungen[0] == sieben) {
            EXPECT_EQ(u.meldungen.gezeigt[0].titelSlot, 2);
        }
        // The empty file and the one with an unknown identification are under 100 bytes and end
        // before any track is touched. Longer files must have cleared the block on track 5 even
        // when they fail later, as with the negative range count.
        if (f.datei.size() > 100 && f.spurPruefen) {
            EXPECT_EQ(song.spuren[5].Anzahl, 0);
            ASSERT_EQ(song.spuren[0].Anzahl, static_cast<int>(f.spur0.size()));
            for (std::size_t i = 0; i < f.spur0.size(); ++i) {
                EXPECT_EQ(song.spuren[0].Eintrag[i].Position, f.spur0[i]);
                EXPECT_EQ(song.spuren[0].Eintrag[i].Markiert, 0);
            }
            // The entry after the last block carries position -1 as an end mark, which has to stay
            // right after blocks were dropped.
            EXPECT_EQ(song.spuren[0].Eintrag[f.spur0.size()].Position, -1);
            EXPECT_LE(song.spuren[0].Anzahl, MaxBloecke);
        }
    }
}

// A file that does not exist returns false without a message, unlike an empty file, which brings
// message 7.
TEST(MixLesen, MissingFileIsSilent)
{
    Umgebung u;
    Song song(u.profil);
    EXPECT_FALSE(MixLesen(u.ordner / "fehlt.mix", "", song, u.kontext));
    EXPECT_TRUE(u.meldungen.gezeigt.empty());
}

struct TempoFall {
    int gespeichert;
    int gelesen;
};

// Both limits belong to the range: 50 and 300 are kept, 49 and 301 become 90. A bad tempo does not
// make the load fail.
TEST(MixLesen, TempoOutsideTheSliderRangeBecomesTheEditionTempo)
{
    Umgebung u("Norvik Style Zelo");  // base tempo 90
    for (const TempoFall f : {TempoFall{120, 120}, {50, 50}, {300, 300}, {49, 90}, {301, 90}, {-5, 90}}) {
        SCOPED_TRACE(f.gespeichert);
        DateiAnlegen(u.ordner / "t.mix", Datei(Kopf(u.profil, f.gespeichert), {}, 33));
        Song song(u.profil);
        EXPECT_TRUE(MixLesen(u.ordner / "t.mix", "", song, u.kontext));
        EXPECT_EQ(song.AktuellesTempo, f.gelesen);
    }
}

// The song field is split at its zero byte into name and settings. Without a zero byte the name
// becomes "-", even though the field holds "Lied"; with one, the name survives although "abc" is
// no valid setting.
TEST(MixLesen, SongFieldWithoutSettingsGetsTheBoosterDefaults)
{
    Umgebung u;
    const std::pair<std::string, std::string> faelle[] = {
        {"Lied", "-"}, {std::string("Lied") + '\0' + "abc", "Lied"}};
    for (const auto& [feld, name] : faelle) {
        DateiAnlegen(u.ordner / "t.mix", Datei(Kopf(u.profil, 140, 0, feld), {}, 33));
        Song song(u.profil);
        // A value from before the load must vanish, which shows that the settings are replaced and
        // not merged with the defaults.
        song.mixEinstellungen.MixWertSetzen("Alt", "1");
        EXPECT_TRUE(MixLesen(u.ordner / "t.mix", "", song, u.kontext));
        EXPECT_EQ(song.SongName, name);
        EXPECT_EQ(song.mixEinstellungen.MixWertLesen("Alt"), "");
        EXPECT_EQ(song.mixEinstellungen.MixWertLesen("BOOU"), "1");
        EXPECT_EQ(song.mixEinstellungen.MixWertLesen("BOOU2_9"), "50");
        EXPECT_EQ(song.mixEinstellungen.MixWertLesen("DrumEQ0"), "50");
    }
}

TEST(MixLesen, OtherProgramsMixIsNamed)
{
    Umgebung u;
    Bau tabellen;
    // The tables take 2 x 351 x 8 = 5616 numbers of two bytes, 11232 bytes, that must be passed to
    // reach the name. Their running values just fill the space.
    for (int i = 0; i < 2 * 351 * 8; ++i) tabellen.i16(i);
    // The name comes once as a mix string with blanks to trim and once as a plain length with its
    // characters. A file without a name, or cut short inside the tables, is still recognised and
    // reported with an empty name.
    const std::pair<std::string, std::string> faelle[] = {
        {Bau().i16(2568).roh(tabellen.b).i16(2568).i16(1).text("  Party Mix  ").b, "Party Mix"},
        {Bau().i16(2567).roh(tabellen.b).i16(1).i16(1).i16(5).roh("Chill").b, "Chill"},
        {Bau().i16(2570).roh(tabellen.b).i16(1).i16(0).b, ""},
        {Bau().i16(2569).i16(3).b, ""},  // cut short inside the tables
    };
    for (const auto& [bytes, name] : faelle) {
        SCOPED_TRACE(name);
        DateiAnlegen(u.ordner / "f.mix", bytes);
        u.meldungen.gezeigt.clear();
        Song song(u.profil);
        EXPECT_FALSE(MixLesen(u.ordner / "f.mix", "", song, u.kontext));
        ASSERT_EQ(u.meldungen.gezeigt.size(), 1u);
        EXPECT_EQ(u.meldungen.gezeigt[0].prompt, Teile({T(170), W(name), T(171)}));
        EXPECT_EQ(u.meldungen.gezeigt[0].titelSlot, 153);
    }
}

// A predecessor mix: 18 mixer entries, ten drum pads, 17 tracks, 10-step patterns.
std::string Vorgaenger(int kennung, int siebzehnteSpurSample, bool muster)
{
    Bau b;
    // The identification is written as two 16-bit halves, which gives the same four bytes as one
    // i32 for these small values.
    b.i16(kennung).i16(0).i32(10).i16(140).i32(130).text("Alter Komponist").text("Altes Lied");
    // Pan runs through 0, 1, 2 and 77 so that the three codes and a plain value all occur. Volume
    // is 1000 plus the index, so a volume found after loading tells which entry it came from.
    for (int i = 0; i <= 17; ++i) b.i16(i % 4 == 3 ? 77 : i % 4).i16(1000 + i);
    b.i16(0).text("Zelo").i16(9);
    for (int i = 0; i < 10; ++i) b.i32(0).i32(0).text("");
    // Pads here use mix strings, where the current format has record strings, and there are ten of
    // them instead of 18.
    for (int pad = 1; pad <= 10; ++pad) b.text("pad" + std::to_string(pad) + ".wav").i16(pad).text("P").i16(1).i16(0).i16(2000).i16(3);
    b.i16(0).i16(0).i16(0).i16(0).i16(0).i16(0).u8(0).u8(1).i16(0).i16(5000);
    const std::size_t p = b.b.size();
    b.i32(0);
    for (int t = 0; t < 17; ++t) {
        b.u8(t + 1);
        if (t == 0) {
            b.i32(2).roh(Kurz(0, 5)).roh(Kurz(128, 3500, 3));
        } else if (t == 16) {
            // The last track holds one block at position 0, either a pattern or a plain sample, to
            // show where each edition puts that track.
            b.i32(1).u8(muster ? 2 : 0).i32(~0).i16(siebzehnteSpurSample);
            if (muster) {
                // Old patterns have ten steps, the current ones sixteen.
                for (int s = 1; s <= 10; ++s) b.i16(s);
                b.text("Alt").text("");
            }
        } else {
            b.i32(0);
        }
    }
    Bau g;
    g.i32(static_cast<std::int64_t>(b.b.size() - p));
    b.b.replace(p, 4, g.b);
    b.i32(25852585);
    return b.b;
}

// zielSpur is the track on which the file's seventeenth track must arrive. It counts only when
// gelesen is true.
struct AltFall {
    const char* titel;
    int kennung;
    bool gelesen;
    int zielSpur;
    bool muster;
    bool kitMeldung;
};

// Each edition accepts its own predecessor's identification: 2185 loads in one edition and is
// refused in another. The seventeenth track moves to index 32 in two of the editions and stays at
// 16 in the third.
TEST(MixLesenAlt, PredecessorFilesOfEachEdition)
{
    const AltFall faelle[] = {
        {"Brixa Zelo3", 2585, true, 32, true, true},
        {"Norvik Style Zelo", 4585, true, 32, true, false},
        {"Calvo Zelo", 2185, true, 16, false, true},
        {"Brixa Zelo3", 2185, false, 0, false, false},
        {"Brixa Zelo4", 2585, false, 0, false, false},
        {"Zelo Special Edition2", 2585, false, 0, false, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.titel) + " " + std::to_string(f.kennung));
        Umgebung u(f.titel);
        u.Sample(5, 1);
        u.Sample(6, 1);
        // Steps 11 to 16 differ on purpose from anything in the file, so the pattern is found only
        // if the first ten steps decide.
        u.Muster(7300, "alt", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99, 99, 99, 99, 99, 99});
        // The undo object is not handed to MixLesen; the two meet only through u.kontext, so it
        // has to be set up before the load.
        Undo undo(PrivaterOrdner(u.ordner), u.kontext);
        const std::string pfad = u.ordner / "alt.mix";
        DateiAnlegen(pfad, Vorgaenger(f.kennung, f.muster ? 7300 : 6, f.muster));
        Song song(u.profil);
        song.spuren.BlockSetzen(9, 0, 5);
        EXPECT_EQ(MixLesen(pfad, u.ordner.pfad(), song, u.kontext), f.gelesen);
        // A refused predecessor file leaves the song alone: the block on track 9 is still there.
        // The refusal must therefore come before the clearing.
        if (!f.gelesen) {
            ASSERT_EQ(u.meldungen.gezeigt.size(), 1u);
            EXPECT_EQ(u.meldungen.gezeigt[0].prompt, Teile({T(7)}));
            EXPECT_EQ(song.spuren[9].Anzahl, 1);
            continue;
        }
        EXPECT_EQ(song.spuren[9].Anzahl, 0);
        // The clearing saved the undo state first.
        Song vorher(u.profil);
        // The saved state goes into a second song, so the loaded one stays as it is for the checks
        // below.
        EXPECT_TRUE(undo.UndoAusfuehren(vorher));
        EXPECT_EQ(vorher.spuren[9].Anzahl, 1);

        EXPECT_EQ(song.AktuellesTempo, 130);
        EXPECT_EQ(song.Komponist, "Alter Komponist");
        EXPECT_EQ(song.SongName, "Altes Lied");
        // Old pan codes are translated: 0 becomes the middle 128, 1 becomes 0 and 2 becomes 255.
        // Other values such as 77 pass unchanged.
        EXPECT_EQ(song.spuren.SpurPan[0], 128);
        EXPECT_EQ(song.spuren.SpurPan[1], 0);
        EXPECT_EQ(song.spuren.SpurPan[2], 255);
        EXPECT_EQ(song.spuren.SpurPan[3], 77);
        EXPECT_EQ(song.spuren.SpurVolumen[15], 1015);
        // Mixer entry 16 moves to index 32, hence 1000 + 16. Index 17 keeps the default, so the
        // file's entry 17 must not land there.
        EXPECT_EQ(song.spuren.SpurVolumen[32], 1016);
        EXPECT_EQ(song.spuren.SpurVolumen[17], kSpurVolumenStandard);
        EXPECT_EQ(song.DrumPads[3].Datei, "pad3.wav");
        EXPECT_EQ(song.DrumPads[3].SampleNr, 3);
        EXPECT_EQ(song.DrumPads[3].Volume, 2000);
        EXPECT_EQ(song.DrumPads[3].Pan, 3);
        EXPECT_EQ(song.DrumPads[3].Berechnet, 0);
        EXPECT_EQ(song.DrumMaster.Volume, 5000);
        EXPECT_EQ(song.DrumMaster.Swing, 1);
        ASSERT_EQ(song.spuren[0].Anzahl, 1) << "the kit sample is missing";
        ASSERT_EQ(song.spuren[f.zielSpur].Anzahl, 1);
        EXPECT_EQ(song.spuren[f.zielSpur].Eintrag[0].SampleNr, f.muster ? 7300 : 6)
            << "a pattern matches by its first ten steps";
        // The kit block is dropped in all three loads, but one edition does so without a message.
        EXPECT_EQ(u.meldungen.gezeigt.size(), f.kitMeldung ? 1u : 0u);
    }
}

}  // namespace
}  // namespace zelo::test

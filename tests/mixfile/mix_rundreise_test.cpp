// A full arrangement through writer and reader, embedded waves, failed saves and undo.

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "mix_fixture.h"
#include "mixfile/undo.h"

namespace zelo::test {
namespace {

// Every usable track of the 64-track edition, both block forms, user samples, drum patterns,
// mixer, settings, drum pads and drum settings.
void Fuellen(Umgebung& u, Song& song)
{
    // Bar counts run from 1 to 4 (sample 4 gets 1 bar, sample 3 gets 4). Fuellen later starts the
    // blocks of a track 4 bars apart, so none of these samples reaches into the next block.
    for (int nr = 1; nr <= 40; ++nr) u.Sample(nr, 1 + nr % 4);
    u.Sample(13500, 2, kQuelleMedium);
    u.Muster(7200, "Beat", {1, 0, 4, 0, 8, 0, 16, 0, 32, 0, 64, 0, 128, 0, 256, -32768});
    u.Muster(7201, "Fill", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    for (int i = 0; i < 3; ++i) {
        const std::string w = u.ordner / ("user" + std::to_string(i) + ".wav");
        WaveSchreiben(w, 44100 + i * 1000, i);
        // The blocks below use 10200 to 10202 as fixed numbers, so registration has to hand them
        // out in this order. A failed ASSERT leaves only Fuellen, not the test that called it.
        ASSERT_EQ(SampleAnmelden(u.bib, w, "User", std::to_string(i), 0, 12), 10200 + i);
    }
    Spuren& s = song.spuren;
    for (int t = 0; t < s.SpurZahlNutzbar(); ++t) {
        for (int i = 0; i < 6; ++i) {
            // The sixth block of each track takes one of the three user samples, track 7 takes
            // sample 13500 as its fifth, and the rest cycle through 1 to 40. Track 7 thus gets 8,
            // 9, 10, 11, 13500 and 10201.
            const int nr = i == 5 ? 10200 + t % 3 : (t == 7 && i == 4 ? 13500 : 1 + (t + i) % 40);
            const int slot = s.BlockSetzen(t, 128 * (4 * i + t % 3), nr);
            ASSERT_GE(slot, 0);
            // Odd blocks get offsets and a volume of their own, even ones keep what BlockSetzen
            // gave them, so both forms alternate within a track. Block 5 ends up with start offset
            // 40 and volume -5000.
            if (i % 2 == 1) {  // long form
                s[t].Eintrag[slot].AnfangsOffset = 8 * i;
                s[t].Eintrag[slot].EndOffset = 16;
                s[t].Eintrag[slot].Volume = static_cast<std::int16_t>(-1000 * i);
            }
        }
    }
    // Patterns go on the last track only. 7200 is placed twice, so two blocks have to find the
    // same pattern again after reading.
    const int drum = s.LetzteSpur();
    ASSERT_GE(s.BlockSetzen(drum, 0, 7200), 0);
    ASSERT_GE(s.BlockSetzen(drum, 128, 7201), 0);
    ASSERT_GE(s.BlockSetzen(drum, 256, 7200), 0);
    // Each index gets a different volume and pan, so a shifted or swapped entry shows up in the
    // comparison. Index 0 is both muted and solo.
    for (int i = 0; i < static_cast<int>(s.SpurVolumen.size()); ++i) {
        s.SpurVolumen[i] = static_cast<std::int16_t>(100 * i);
        s.SpurPan[i] = static_cast<std::int16_t>(i * 3);
        s.SpurStumm[i] = i % 5 == 0;
        s.SpurSolo[i] = i % 7 == 0;
    }
    song.AktuellesTempo = 133;
    song.Komponist = "Komponistin";
    song.SongName = "Ganzes Lied";
    song.mixEinstellungen.MixWertSetzen("FX_3", "1");
    song.mixEinstellungen.MixWertSetzen("BOOU", "2");
    for (int p = 0; p < kDrumPadZahl; ++p)
        song.DrumPads[p] = DrumPad{"d" + std::to_string(p), static_cast<std::int16_t>(p), "Pad", static_cast<std::int16_t>(p - 5),
                                   static_cast<std::int16_t>(p * 10), -1, 30000, "tmp", "play", -1, 0,
                                   {static_cast<std::uint8_t>(p), 9, 8, 7}};
    song.DrumMaster = DrumMasterDaten{-1, 1, 2, -1, 3, 4, 1, 1, 5, 6};
}

// Compares the written song a with the read song b. Komponist is left out because reading adds a
// marker to it, and the drum pads because some come back changed; the caller checks both itself.
void GleichesArrangement(const Song& a, const Song& b)
{
    for (int t = 0; t <= a.spuren.SpurZahl(); ++t) {
        ASSERT_EQ(a.spuren[t].Anzahl, b.spuren[t].Anzahl) << "track " << t;
        // The bound is inclusive on purpose: blocks fill slots 0 to Anzahl - 1, and the slot right
        // behind the last one has to match as well.
        for (int i = 0; i <= a.spuren[t].Anzahl; ++i) {
            SpurEintrag e = a.spuren[t].Eintrag[i];
            // The selection is expected to be gone after reading, so it is cleared in this copy of
            // the entry while b must already hold 0.
            e.Markiert = 0;
            ASSERT_EQ(e, b.spuren[t].Eintrag[i]) << "track " << t << " slot " << i;
        }
    }
    EXPECT_EQ(a.spuren.SpurPan, b.spuren.SpurPan);  // beyond SpurZahl + 1 pans are not in the file
    EXPECT_EQ(a.spuren.SpurVolumen, b.spuren.SpurVolumen);
    EXPECT_EQ(a.spuren.SpurStumm, b.spuren.SpurStumm);
    EXPECT_EQ(a.spuren.SpurSolo, b.spuren.SpurSolo);
    EXPECT_EQ(a.AktuellesTempo, b.AktuellesTempo);
    EXPECT_EQ(b.SongName, a.SongName);
    EXPECT_EQ(b.mixEinstellungen.store.text(), a.mixEinstellungen.store.text());
    EXPECT_EQ(b.DrumMaster, a.DrumMaster);
}

TEST(MixRundreise, FullArrangementComesBackUnchanged)
{
    Umgebung u("Brixa Zelo4");
    Song song(u.profil);
    Fuellen(u, song);
    // Pans beyond the mixer entries are not part of the file.
    for (std::size_t i = u.profil.SpurZahl + 2; i < song.spuren.SpurPan.size(); ++i) song.spuren.SpurPan[i] = 128;
    // One selected block goes into the file, which lets GleichesArrangement prove that reading
    // drops the selection.
    song.spuren[3].Eintrag[0].Markiert = -1;
    const std::string pfad = u.ordner / "voll.mix";
    ASSERT_TRUE(MixSchreiben(pfad, 0, song, u.kontext));

    Song gelesen(u.profil);
    ASSERT_TRUE(MixLesen(pfad, "", gelesen, u.kontext));
    EXPECT_TRUE(u.meldungen.gezeigt.empty());
    GleichesArrangement(song, gelesen);
    // The name is joined from pieces because a single literal with a zero byte inside would end
    // there when turned into a std::string. The reader keeps the zero byte and the marker behind
    // it.
    EXPECT_EQ(gelesen.Komponist, std::string("Komponistin") + '\0' + "#SKKENNUNG#:0000000");
    for (int p = 0; p < kDrumPadZahl; ++p) {
        DrumPad erwartet = song.DrumPads[p];
        // Pad 0 and the pads above 16 keep their value.
        if (p >= 1 && p <= 16) erwartet.Berechnet = 0;  // pads are rendered again
        EXPECT_EQ(gelesen.DrumPads[p], erwartet) << p;
    }
    EXPECT_FALSE(gelesen.spuren.MixGeaendert);

    // Writing what was read gives the same file: the kit marker is not stacked.
    const std::string zweit = u.ordner / "zweit.mix";
    ASSERT_TRUE(MixSchreiben(zweit, 0, gelesen, u.kontext));
    Song dritt(u.profil);
    ASSERT_TRUE(MixLesen(zweit, "", dritt, u.kontext));
    EXPECT_EQ(dritt.Komponist, gelesen.Komponist);
}

TEST(MixRundreise, EmbeddedWavesTravelToAnotherInstallation)
{
    // Two environments play two installations, each with its own catalog and wave folder. Only the
    // mix file passes between them.
    Umgebung hier("Brixa Zelo3");
    Song song(hier.profil);
    hier.Sample(1, 1);
    const std::string w = hier.ordner / "fern.wav";
    WaveSchreiben(w, 30000, 4);
    const int nr = SampleAnmelden(hier.bib, w, "Fern", "", 0, 12);
    ASSERT_GT(nr, 0);
    song.spuren.BlockSetzen(0, 0, nr);
    song.spuren.BlockSetzen(0, 128, 1);
    const std::string pfad = hier.ordner / "mit.mix";
    // With -1 as second argument the user's wave goes into the file itself; the other round trips
    // here pass 0.
    ASSERT_TRUE(MixSchreiben(pfad, -1, song, hier.kontext));

    Umgebung dort("Brixa Zelo3");
    dort.Sample(1, 1);
    Song gelesen(dort.profil);
    ASSERT_TRUE(MixLesen(pfad, "", gelesen, dort.kontext));
    ASSERT_EQ(gelesen.spuren[0].Anzahl, 2);
    // The catalog entry is looked up through the block that was read, not through nr, since that
    // number belongs to the first installation's catalog.
    const SampleInfo& neu = dort.bib.katalog[gelesen.spuren[0].Eintrag[0].SampleNr];
    EXPECT_EQ(neu.Datei, dort.kontext.MixWavesPfad + "fern.wav");
    EXPECT_EQ(DateiInhalt(neu.Datei), DateiInhalt(w));
    // WaveNamen maps the full path stored in the mix to the plain name used in the local wave
    // folder.
    EXPECT_EQ(dort.kontext.WaveNamen.at(w), "fern.wav");
}

TEST(MixRundreise, PatternsAreDefinedAnewWhereTheCatalogLacksThem)
{
    Umgebung hier("Brixa Zelo3");
    hier.Muster(7205, "Groove", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 7});
    Song song(hier.profil);
    song.spuren.BlockSetzen(32, 0, 7205);
    const std::string pfad = hier.ordner / "m.mix";
    ASSERT_TRUE(MixSchreiben(pfad, 0, song, hier.kontext));

    Umgebung dort("Brixa Zelo3");
    // Same name apart from case, but the last step is 6 instead of 7. A match by name alone would
    // play the wrong pattern, so the reader must compare the steps too and define a new entry,
    // here 7201 because 7200 is taken.
    dort.Muster(7200, "GROOVE", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6});  // other steps
    Song gelesen(dort.profil);
    ASSERT_TRUE(MixLesen(pfad, "", gelesen, dort.kontext));
    ASSERT_EQ(gelesen.spuren[32].Anzahl, 1);
    EXPECT_EQ(gelesen.spuren[32].Eintrag[0].SampleNr, 7201);
    const SampleInfo& s = dort.bib.katalog[7201];
    EXPECT_EQ(s.Quelle, kQuelleDrumMuster);
    EXPECT_EQ(s.Gruppe, kDrumGruppe);
    EXPECT_EQ(s.Takte, 1);
    EXPECT_EQ(s.Name, "Groove");
    EXPECT_EQ(s.DrumMuster[15], 7);
    // Defining a pattern during reading also marks the settings as changed.
    EXPECT_TRUE(dort.einstellungen.GeaendertFlag);
    // Read again, the defined pattern is found (names compare without case).
    Song nochmal(dort.profil);
    ASSERT_TRUE(MixLesen(pfad, "", nochmal, dort.kontext));
    // A second definition would have given another number than 7201.
    EXPECT_EQ(nochmal.spuren[32].Eintrag[0].SampleNr, 7201);
}

// Embedded waves: plain names only, identical files reused, same names kept apart.
TEST(WavesAuspacken, StoredPathsAreReducedAndNamesKeptApart)
{
    Umgebung u;
    const std::string a = "A-bytes-0123456789", b = "B-bytes", c = "C";
    Bau waves;
    // The block starts with the number of waves; each wave then has its stored path, its length
    // and that many raw bytes. Entries four and five yield no usable name, yet their bytes must be
    // skipped or the sixth would be read from the wrong place.
    waves.i32(6)
        .text("../../boese.wav").i32(static_cast<std::int64_t>(a.size())).roh(a)
        .text("C:\\Musik\\loop.wav").i32(static_cast<std::int64_t>(b.size())).roh(b)
        .text("/home/x/loop.wav").i32(static_cast<std::int64_t>(c.size())).roh(c)
        .text("/home/x/..").i32(1).roh("x")
        .text("").i32(1).roh("y")
        .text("/y/gleich.wav").i32(3).roh("abc");
    // This has to exist before unpacking: the sixth wave has the same name and the same bytes, so
    // the file on disk is to be reused.
    DateiAnlegen(u.kontext.MixWavesPfad + "gleich.wav", "abc");
    const std::string mix = u.ordner / "w.bin";
    DateiAnlegen(mix, waves.b);
    std::FILE* f = std::fopen(mix.c_str(), "rb");
    DateiLeser d(f);
    EXPECT_TRUE(WavesAuspacken(d, 0, u.kontext.MixWavesPfad, u.kontext));
    std::fclose(f);
    const auto& namen = u.kontext.WaveNamen;
    // The keys are the paths exactly as stored, while the values are reduced to the last part,
    // with both slash and backslash taken as separators.
    EXPECT_EQ(namen.at("../../boese.wav"), "boese.wav");
    EXPECT_EQ(namen.at("C:\\Musik\\loop.wav"), "loop.wav");
    // loop.wav is already taken by different bytes, so this one gets a 0 before the extension
    // instead of replacing it.
    EXPECT_EQ(namen.at("/home/x/loop.wav"), "loop0.wav");
    EXPECT_EQ(namen.at("/y/gleich.wav"), "gleich.wav");
    EXPECT_EQ(namen.count("/home/x/.."), 0u);
    EXPECT_EQ(namen.count(""), 0u);
    EXPECT_EQ(DateiInhalt(u.kontext.MixWavesPfad + "boese.wav"), a);
    EXPECT_EQ(DateiInhalt(u.kontext.MixWavesPfad + "loop.wav"), b);
    EXPECT_EQ(DateiInhalt(u.kontext.MixWavesPfad + "loop0.wav"), c);
    EXPECT_FALSE(std::filesystem::exists(u.ordner.pfad() + "/../boese.wav"));
    EXPECT_FALSE(std::filesystem::exists(u.kontext.MixWavesPfad + "gleich0.wav"));
}

TEST(WavesAuspacken, NotEnoughSpaceIsReported)
{
    Umgebung u;
    // The free space query is replaced: 4 bytes are reported free while the wave needs 10.
    u.kontext.FreierPlatz = [](const std::string&) { return std::int64_t{4}; };
    Bau waves;
    waves.i32(1).text("/a/gross.wav").i32(10).roh("0123456789");
    const std::string mix = u.ordner / "w.bin";
    DateiAnlegen(mix, waves.b);
    std::FILE* f = std::fopen(mix.c_str(), "rb");
    DateiLeser d(f);
    EXPECT_FALSE(WavesAuspacken(d, 0, u.kontext.MixWavesPfad, u.kontext));
    std::fclose(f);
    ASSERT_EQ(u.meldungen.gezeigt.size(), 1u);
    EXPECT_EQ(u.meldungen.gezeigt[0].prompt, Teile({T(217)}));
    EXPECT_EQ(u.meldungen.gezeigt[0].titelSlot, 218);
    // Nothing may be left under the wave's name, not even the part that would have fitted.
    EXPECT_FALSE(std::filesystem::exists(u.kontext.MixWavesPfad + "gross.wav"));
}

TEST(MixSpeichern, FailedSaveKeepsTheOldFileAndTheChangedFlag)
{
    Umgebung u;
    u.Sample(1, 1);
    Song song(u.profil);
    song.spuren.BlockSetzen(0, 0, 1);
    const std::string pfad = u.ordner / "lied.mix";
    ASSERT_TRUE(MixSpeichern(pfad, false, song, u.kontext));
    EXPECT_FALSE(song.spuren.MixGeaendert);
    const std::string alt = DateiInhalt(pfad);

    // The second save must need clearly more room than the first, or the limit below would not
    // stop it. The blocks go to tracks 1 to 30, and the last one, i = 1999, lands on track 20 at
    // tick 528.
    for (int i = 0; i < 2000; ++i) song.spuren.BlockSetzen(1 + i % 30, 8 * (i / 30), 1);
    ASSERT_TRUE(song.spuren.MixGeaendert);
    // The file system refuses to grow any file beyond the old size.
    struct rlimit vorher {};
    ::getrlimit(RLIMIT_FSIZE, &vorher);
    // Growing a file past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // turns into an ordinary write error that MixSpeichern can report. This must happen before the
    // limit is lowered.
    auto altesSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit grenze = vorher;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    grenze.rlim_cur = alt.size() + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &grenze), 0);
    // The result is only stored here and checked after the limit is lifted, because the limit
    // holds for the whole process, including test output that goes to a file.
    const bool ok = MixSpeichern(pfad, false, song, u.kontext);
    ::setrlimit(RLIMIT_FSIZE, &vorher);
    std::signal(SIGXFSZ, altesSignal);

    EXPECT_FALSE(ok);
    EXPECT_EQ(DateiInhalt(pfad), alt);
    EXPECT_TRUE(song.spuren.MixGeaendert);
    ASSERT_EQ(u.meldungen.gezeigt.size(), 1u);
    EXPECT_EQ(u.meldungen.gezeigt[0].prompt, Teile({T(54), W(" " + pfad), T(55)}));
    EXPECT_EQ(u.meldungen.gezeigt[0].titelSlot, 56);
    // No temporary file is left beside it.
    int dateien = 0;
    // Folders add 0, so the count of 1 below stands for lied.mix alone.
    for (const auto& e : std::filesystem::directory_iterator(u.ordner.pfad())) dateien += e.is_regular_file();
    EXPECT_EQ(dateien, 1);

    // A folder that does not exist: nothing written, the same message.
    EXPECT_FALSE(MixSpeichern(u.ordner / "fehlt/lied.mix", false, song, u.kontext));
    // The count includes the message from the first failure.
    EXPECT_EQ(u.meldungen.gezeigt.size(), 2u);
}

// The catalog's drawing width never decides how long a block sounds: a zero width (or one
// that matches nothing) leaves the length at bars x 128 ticks.
TEST(KatalogLaengen, BlockLengthsComeFromTheBarsNotTheDrawingWidth)
{
    Umgebung u;
    u.Sample(7, 2);
    u.bib.katalog[7].Breite = 0;
    u.Sample(8, 3);
    u.bib.katalog[8].Breite = 40;
    const KatalogLaengen l(u.bib.katalog);
    EXPECT_EQ(l.Takte(7), 2);
    EXPECT_EQ(l.Takte(8), 3);
    Song song(u.profil);
    ASSERT_GE(song.spuren.BlockSetzen(0, 0, 7), 0);
    ASSERT_GE(song.spuren.BlockSetzen(1, 0, 8), 0);
    // Two bars of 128 ticks end at 256. The end is exclusive, so tick 255 still belongs to the
    // block.
    EXPECT_EQ(song.spuren.BlockEnde(0, 0, l), 256);
    EXPECT_EQ(song.spuren.BlockAnPosition(0, 255, l), 0);
    EXPECT_EQ(song.spuren.BlockEnde(1, 0, l), 384);
    // The longest block decides the duration, and the fraction of a second is dropped.
    EXPECT_EQ(song.spuren.MixDauer(l, 140), 5);  // 3 bars of 75600 frames: 5.14 s
}

// Each test starts with two blocks on track 0, one on track 4 with its own volume, and both names
// set. No snapshot exists yet.
class UndoTest : public ::testing::Test {
protected:
    UndoTest() : undo(PrivaterOrdner(u.ordner), u.kontext), song(u.profil)
    {
        u.Sample(1, 1);
        u.Sample(2, 2);
        song.spuren.BlockSetzen(0, 0, 1);
        song.spuren.BlockSetzen(0, 128, 2);
        song.spuren.BlockSetzen(4, 256, 2);
        song.spuren.SpurVolumen[4] = 1234;
        song.SongName = "Lied";
        song.Komponist = "Ich";
    }
    // Members are built in this order, whatever the initializer list says. undo and song both use
    // u in their construction, so u has to stay first.
    Umgebung u;
    Undo undo;
    Song song;
};

TEST_F(UndoTest, WithoutSnapshotNothingChanges)
{
    EXPECT_FALSE(undo.UndoAusfuehren(song));
    EXPECT_EQ(song.spuren[0].Anzahl, 2);
    EXPECT_EQ(song.SongName, "Lied");
}

TEST_F(UndoTest, ClearThenUndoBringsBlocksMixerAndNamesBack)
{
    ASSERT_TRUE(undo.UndoSichern(song));
    // This empties blocks and mixer; the test clears the song name itself to see that the snapshot
    // holds it too.
    MixDatenLoeschen(song);
    song.SongName.clear();
    EXPECT_EQ(song.spuren[0].Anzahl, 0);
    EXPECT_EQ(song.spuren.SpurVolumen[4], kSpurVolumenStandard);
    ASSERT_TRUE(undo.UndoAusfuehren(song));
    EXPECT_EQ(song.spuren[0].Anzahl, 2);
    EXPECT_EQ(song.spuren[4].Eintrag[0].Position, 256);
    EXPECT_EQ(song.spuren.SpurVolumen[4], 1234);
    EXPECT_EQ(song.SongName, "Lied");
    EXPECT_TRUE(song.spuren.MixGeaendert) << "the restored arrangement is not saved";
}

TEST_F(UndoTest, DeleteThenUndoTwiceRestoresTheSameStateTwice)
{
    // Selected before the snapshot is taken, so the check after the first undo shows that blocks
    // come back unselected.
    song.spuren.AlleMarkieren();
    ASSERT_TRUE(undo.UndoSichern(song));
    song.spuren.MarkierteLoeschen();
    EXPECT_EQ(song.spuren[0].Anzahl, 0);
    ASSERT_TRUE(undo.UndoAusfuehren(song));
    EXPECT_EQ(song.spuren[0].Anzahl, 2);
    EXPECT_EQ(song.spuren[0].Eintrag[0].Markiert, 0);
    song.spuren.BlockLoeschen(0, 0);
    // An undo does not use up the snapshot: the same one repairs a second, different change.
    ASSERT_TRUE(undo.UndoAusfuehren(song));
    EXPECT_EQ(song.spuren[0].Anzahl, 2);
    EXPECT_EQ(song.spuren[0].Eintrag[1].SampleNr, 2);
}

TEST_F(UndoTest, SnapshotLivesInAPrivateFolderAndNeverWritesThroughALink)
{
    struct stat st {};
    // The fixture already called this for the same base folder. The second call must give the same
    // path, ending in a slash, as the file name is appended directly.
    const std::string ordner = PrivaterOrdner(u.ordner);
    ASSERT_FALSE(ordner.empty());
    ASSERT_EQ(::stat(ordner.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(undo.Datei(), ordner + "K7JUNDO.TMP");
    const std::string opfer = u.ordner / "opfer.txt";
    DateiAnlegen(opfer, "bleibt");
    // The link sits where the snapshot goes, before any was written. Opening that path plainly
    // would follow it and overwrite opfer.txt, so UndoSichern has to replace the link itself.
    std::filesystem::create_symlink(opfer, undo.Datei());
    ASSERT_TRUE(undo.UndoSichern(song));
    EXPECT_EQ(DateiInhalt(opfer), "bleibt");
    EXPECT_FALSE(std::filesystem::is_symlink(undo.Datei()));
}

}  // namespace
}  // namespace zelo::test

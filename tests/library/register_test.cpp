/*
 * Checks how SampleAnmelden turns a file path into a catalog entry: it finds an existing entry or
 * takes a free user number, derives bars and width from the length, and gives 0 or -1 when nothing
 * is registered. Apart from the first test, which measures a real wave file, the length comes from
 * the recording services, so the files on disk merely have to exist.
 */
#include <sndfile.h>

#include "library/catalog.h"
#include "base/text.h"
#include "test_support.h"

namespace zelo {
namespace {

using testing::RecordingDienste;
using testing::TempDir;

// Order matters here: bib is built from the edition, the settings and the services, so these three
// must be declared before it.
struct RegisterFixture : ::testing::Test {
    EditionProfile edition = profileForTitle("Brixa Zelo3");
    Einstellungen einstellungen;
    RecordingDienste dienste;
    Bibliothek bib{edition, einstellungen, dienste};
    TempDir dir;

    // Creates a one-byte file. It is no valid audio, so laengeFest has to be set before the path
    // is registered.
    std::string datei(const std::string& name)
    {
        const std::string p = dir.file(name);
        testing::writeFile(p, "x");
        return p;
    }
};

TEST_F(RegisterFixture, RealWaveFileGetsItsBars)
{
    // Two bars and a little of 44100 Hz stereo, measured by libsndfile.
    const std::string pfad = dir.file("take.wav");
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(pfad.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    // One bar plus 300 frames, or 1200 bytes. That remainder is over the 800 bytes from which a
    // started bar counts, so the result is 2 bars and a width of 2 * 20 = 40.
    const long frames = edition.VierTaktSamples / 4 + 300;
    std::vector<short> pcm(static_cast<std::size_t>(frames) * 2, 0);
    sf_writef_short(f, pcm.data(), frames);
    // Closing completes the header, which the length measurement below depends on.
    sf_close(f);
    bib.PixelProTakt = 20;

    const int n = SampleAnmelden(bib, pfad, "take", dir.str(), 0, 12);
    ASSERT_EQ(n, kNutzerVon);
    EXPECT_EQ(bib.katalog[n].Quelle, kQuelleDatei);
    EXPECT_EQ(bib.katalog[n].Takte, 2);
    EXPECT_EQ(bib.katalog[n].Breite, 40);
    EXPECT_EQ(bib.katalog[n].Gruppe, 12);
    EXPECT_EQ(bib.LetzterOrdner, dir.str());
    EXPECT_TRUE(einstellungen.GeaendertFlag);
    // The same file again: the same entry.
    EXPECT_EQ(SampleAnmelden(bib, pfad, "other", "names", 0, 5), n);
    EXPECT_EQ(bib.katalog[n].Name, "take");
    EXPECT_EQ(bib.katalog[n].Gruppe, 12);
}

TEST_F(RegisterFixture, BarsFromLength)
{
    const std::int64_t bar = edition.VierTaktSamples;
    struct Fall {
        std::int64_t laenge;
        int takte;
    };
    // Whole bars are counted, and a remainder of 800 bytes or more adds one: bar + 799 gives 1,
    // bar + 800 gives 2. From 10 to 799 bytes the sample is accepted with 0 bars and therefore 0
    // width.
    const Fall faelle[] = {{800, 1}, {bar + 800, 2}, {bar + 801, 2}, {bar + 799, 1}, {799, 0}, {10, 0}, {2 * bar + 801, 3}};
    for (const auto& f : faelle) {
        dienste.laengeFest = f.laenge;
        const int n = SampleAnmelden(bib, datei("f" + std::to_string(f.laenge) + ".wav"), "n", "m", 0, 12);
        ASSERT_GT(n, 0);
        EXPECT_EQ(bib.katalog[n].Takte, f.takte) << f.laenge;
        EXPECT_EQ(bib.katalog[n].Breite, f.takte * bib.PixelProTakt);
    }
}

TEST_F(RegisterFixture, TooShortAsksAndAnswersDecide)
{
    // 9 is just under the shortest length accepted without a question. OK then yields 0 and cancel
    // yields -1, and in both cases the slot stays empty.
    dienste.laengeFest = 9;
    const std::string pfad = datei("kurz.wav");
    dienste.antwort = kAntwortOk;
    EXPECT_EQ(SampleAnmelden(bib, pfad, "n", "m", 0, 12), 0);
    ASSERT_EQ(dienste.meldungen.size(), 1u);
    EXPECT_EQ(dienste.meldungen[0], "T5 [" + toUpperAscii(pfad) + "] T6");
    EXPECT_EQ(dienste.meldungTitel, "T7");
    EXPECT_EQ(dienste.meldungStil, kMeldungOkAbbrechen + kMeldungWarnung);
    dienste.antwort = kAntwortAbbrechen;
    EXPECT_EQ(SampleAnmelden(bib, pfad, "n", "m", 0, 12), -1);
    EXPECT_EQ(bib.katalog[kNutzerVon].Quelle, 0);
    dienste.mp3Abbruch = true;
    EXPECT_EQ(SampleAnmelden(bib, pfad, "n", "m", 0, 12), -1);
}

TEST_F(RegisterFixture, NamePairReuseOnlyForAMissingFile)
{
    dienste.laengeFest = 100000;
    const std::string a = datei("a.wav");
    const int na = SampleAnmelden(bib, a, "Loop", "Mine", 0, 7);
    ASSERT_GT(na, 0);
    // Another existing file with the same names is a sample of its own.
    const int nb = SampleAnmelden(bib, datei("b.wav"), "loop", "MINE", 0, 3);
    EXPECT_NE(nb, na);
    EXPECT_EQ(bib.katalog[nb].Gruppe, 3);
    // A file that is gone, with the same names, finds the entry with the existing file.
    const int nc = SampleAnmelden(bib, "/gone/elsewhere.wav", "LOOP", "mine", 0, 4);
    EXPECT_EQ(nc, na);
    EXPECT_EQ(bib.katalog[na].Datei, a);
    EXPECT_EQ(bib.katalog[na].Gruppe, 7);
}

TEST_F(RegisterFixture, MovedFileFoundInLastFolderElseRefused)
{
    dienste.laengeFest = 100000;
    datei("first.wav");
    // This registration makes the temporary folder the last folder, which the search for the moved
    // file relies on.
    ASSERT_GT(SampleAnmelden(bib, dir.file("first.wav"), "a", "b", 0, 12), 0);
    datei("moved.wav");
    // The file name has to be separated at backslashes too, even where the platform uses forward
    // slashes.
    const int n = SampleAnmelden(bib, "C:\\old\\place\\moved.wav", "m", "", 0, 12);
    ASSERT_GT(n, 0);
    EXPECT_EQ(bib.katalog[n].Datei, dir.file("moved.wav"));
    EXPECT_EQ(SampleAnmelden(bib, "/old/place/absent.wav", "x", "", 0, 12), 0);
}

TEST_F(RegisterFixture, FullUserRangeReturnsZeroAndChangesNothing)
{
    dienste.laengeFest = 100000;
    // Fills the user range including both ends. The paths differ from the new file, so no entry
    // can be reused and a free number would be required.
    for (int n = kNutzerVon; n <= kNutzerBis; ++n) {
        bib.katalog[n].Quelle = kQuelleDatei;
        bib.katalog[n].Datei = "/nowhere/" + std::to_string(n);
    }
    const Katalog vorher = bib.katalog;
    EXPECT_EQ(SampleAnmelden(bib, datei("new.wav"), "n", "m", 0, 12), 0);
    EXPECT_EQ(bib.katalog, vorher);
}

}  // namespace
}  // namespace zelo

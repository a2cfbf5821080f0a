// Pre-listening through the real engine on the null device, and edge scrolling during drags.
#include <gtest/gtest.h>

#include "arrangement_view/fixture.h"
#include "support/dienst_doubles.h"

namespace zelo::testing {
namespace {

// Checks where a pre-listening request ends up: as a voice in the engine, at the drum machine, or
// as a report of a missing file, with a running arrangement stopped first. Recording hooks catch
// the stops and reports, while letzteAnfrage and activeVoices show what reached the engine. The
// last test drags a block into the edge zone, where the first wait is measured by the clock and
// the repeat by calls of Tick.
TEST(Vorhoeren, StopptDieLaufendeAnordnungZuerst)
{
    Arbeitsplatz w;
    std::vector<std::string> stops;
    w.vorhoerer->dienste.spielt = [] { return true; };
    w.vorhoerer->dienste.AllStop = [&](const std::string& m) { stops.push_back(m); };
    const int s = w.loop(2, 1);
    ASSERT_TRUE(w.vorhoerer->Vorhoeren(s, 0, 0));
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0], "Normal");
    EXPECT_GE(w.engine->activeVoices(), 1);
}

TEST(Vorhoeren, DrumSampleGehtDurchDieDrumMaschine)
{
    Arbeitsplatz w;
    SampleInfo& m = w.bib.katalog[7400];
    m.Quelle = kQuelleDrumMuster;
    m.Gruppe = 11;
    m.Takte = 1;
    test::DrumDouble drums;
    w.vorhoerer->subsysteme.drums = &drums;
    // Kept as a copy, to show that the drum route leaves the last engine request as it was.
    const PlayRequest vorher = w.vorhoerer->letzteAnfrage();
    EXPECT_TRUE(w.vorhoerer->Vorhoeren(7400, 0, 0));
    EXPECT_TRUE(drums.hat("DrumVorschau 7400"));
    EXPECT_EQ(w.vorhoerer->letzteAnfrage().sampleNumber, vorher.sampleNumber) << "no engine request";
    EXPECT_EQ(w.engine->activeVoices(), 0);
}

TEST(Vorhoeren, FehlendeEigeneDateiMeldetUndSpieltNichts)
{
    Arbeitsplatz w;
    SampleInfo& s = w.bib.katalog[kNutzerVon];
    s.Quelle = kQuelleDatei;
    // The test never creates this file, so the request must report both names and the path once
    // and return false.
    s.Datei = (w.ordner / "weg.wav").string();
    s.Name = "Weg";
    s.Name2 = "Da";
    s.Takte = 1;
    s.Gruppe = 12;
    std::vector<std::string> fehlt;
    w.vorhoerer->dienste.DateiFehlt = [&](const std::string& n, const std::string& n2, const std::string& d) {
        fehlt.push_back(n + "|" + n2 + "|" + d);
    };
    EXPECT_FALSE(w.vorhoerer->Vorhoeren(kNutzerVon, 0, 0));
    ASSERT_EQ(fehlt.size(), 1u);
    EXPECT_EQ(fehlt[0], "Weg|Da|" + s.Datei);
    EXPECT_EQ(w.engine->activeVoices(), 0);
}

TEST(Vorhoeren, WaveDateiVonDerPlatte)
{
    Arbeitsplatz w;
    const std::string pfad = std::string(ZELO_PROGRAM_DIR) + "/logo.wav";
    w.vorhoerer->PlayWaveSample(pfad);
    EXPECT_EQ(w.vorhoerer->letzteAnfrage().source.path, pfad);
    EXPECT_EQ(w.vorhoerer->letzteAnfrage().duration, 0) << "the whole file";
    EXPECT_GE(w.engine->activeVoices(), 1);
}

TEST(Randscrollen, BlockAnDenRechtenRandGezogen)
{
    Arbeitsplatz w;
    Anordnung& an = *w.an;
    const int s = w.loop(1, 1);
    w.song.spuren.BlockSetzen(1, 128, s);
    an.ZSpuren();
    w.druck(w.taktX(1) + 10, w.zeileY(1) + 5);
    // 21 bar widths from the left edge is where the last of the 22 visible columns begins.
    const int rand = an.a.Links + 21 * an.a.PixelProTakt;
    w.zug(rand, w.zeileY(1) + 5);
    an.Tick();
    EXPECT_EQ(an.v.ErsterTakt, 0) << "the pointer must stay in the zone for 700 ms";
    // The first Tick only starts the wait. 800 ms on the clock pass the 700 ms limit, so the next
    // Tick scrolls one bar.
    w.uhr += 800;
    an.Tick();
    EXPECT_EQ(an.v.ErsterTakt, 1);
    // The clock stands still here, so the repeat advances with the calls of Tick and not with
    // w.uhr.
    for (int i = 0; i < 20; ++i) an.Tick();
    EXPECT_GT(an.v.ErsterTakt, 2) << "the repeat goes on while the pointer stays";
    // Leaving the zone ends it.
    w.zug(an.a.Links + 5 * an.a.PixelProTakt, w.zeileY(1) + 5);
    an.Tick();
    const int stand = an.v.ErsterTakt;
    for (int i = 0; i < 30; ++i) an.Tick();
    EXPECT_EQ(an.v.ErsterTakt, stand);
    w.los(an.a.Links + 5 * an.a.PixelProTakt, w.zeileY(1) + 5);
    EXPECT_EQ(w.song.spuren[1].Anzahl, 1);
    // With the view at bar index 3 or later, column 5 is index 8 or later, well past the old
    // position of 128.
    EXPECT_GT(w.song.spuren[1].Eintrag[0].Position, 128) << "the block landed in the scrolled view";
}

}  // namespace
}  // namespace zelo::testing

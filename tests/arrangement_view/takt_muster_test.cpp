// The step matrix and the drum track: a bar's pattern becomes a drum-pattern block.
#include <gtest/gtest.h>

#include "arrangement_view/fixture.h"

namespace zelo::testing {
namespace {

struct TaktMusterTest : ::testing::Test {
    Arbeitsplatz w;
    Anordnung& an = *w.an;
    std::vector<std::array<std::int16_t, 17>> tabelle = std::vector<std::array<std::int16_t, 17>>(1003);
    std::array<std::int16_t, 16> matrix{};

    void SetUp() override
    {
        an.dienste.TaktMuster = tabelle;
        an.dienste.MatrixGetLeds = [this] { return matrix; };
        an.MixName = "Lied.mix";
    }
    int drum() const { return w.song.spuren.LetzteSpur(); }
};

TEST_F(TaktMusterTest, NeuesMusterGeteiltesMusterUndLeererTakt)
{
    matrix[0] = 0x1111;
    an.GetTaktLeds(3, 0);
    const int n = tabelle[3][16];
    ASSERT_GE(n, DrumMusterVon);
    const SampleInfo& e = w.bib.katalog[n];
    EXPECT_EQ(e.DrumMuster[0], 0x1111);
    EXPECT_EQ(e.Name, "Lied");
    EXPECT_EQ(e.Name2, "1");
    EXPECT_EQ(e.Gruppe, kDrumGruppe);
    EXPECT_GE(w.song.spuren.BlockGenau(drum(), 3 * 128), 0) << "the bar got its block";

    // Bar 4 shares the pattern; editing bar 4 makes a pattern of its own.
    tabelle[4] = tabelle[3];
    w.song.spuren.BlockSetzen(drum(), 4 * 128, n);
    matrix[1] = 0x0101;
    an.GetTaktLeds(4, 0);
    EXPECT_NE(tabelle[4][16], n);
    EXPECT_EQ(w.bib.katalog[tabelle[4][16]].Name2, "2");
    EXPECT_EQ(w.bib.katalog[n].DrumMuster[1], 0) << "the shared pattern is untouched";

    // A pattern used by one bar alone is edited in place.
    matrix[2] = 0x7;
    an.GetTaktLeds(4, 0);
    EXPECT_EQ(w.bib.katalog[tabelle[4][16]].DrumMuster[2], 0x7);

    // Emptying the bar removes its block.
    matrix = {};
    an.GetTaktLeds(3, 0);
    EXPECT_EQ(tabelle[3][16], 0);
    EXPECT_LT(w.song.spuren.BlockGenau(drum(), 3 * 128), 0);
}

TEST_F(TaktMusterTest, MatrixZeigtDenMarkerTakt)
{
    tabelle[7][5] = 0x55;
    std::array<std::int16_t, 16> gezeigt{};
    an.dienste.MatrixSetLeds = [&](const std::array<std::int16_t, 16>& m) { gezeigt = m; };
    w.b->setZustand(30, 1);
    w.b->SzeneAktivieren("Matrixbild", 0);
    ASSERT_TRUE(w.b->SzeneAktiv(szene::Matrix));
    an.SetRot(7);
    EXPECT_EQ(gezeigt[5], 0x55);
}

}  // namespace
}  // namespace zelo::testing

// The play cursor's numbers: bar, x and time text for given output positions, the limits of
// the line, and the page turns of the view.
#include <gtest/gtest.h>

#include "playback/cursor_rechnung.h"

namespace zelo {
namespace {

TEST(CursorRechnung, PositionsToBarXAndTime)
{
    const EditionProfile p = profileForTitle("Brixa Zelo3");  // 140 BPM: a bar is 302400 bytes
    ASSERT_EQ(p.VierTaktSamples, 302400);
    const std::int64_t bar = p.VierTaktSamples;
    const struct {
        std::int64_t d;
        std::int32_t erster;
        int tempo;
        std::int32_t takt;
        std::int64_t x;
        const char* zeit;
    } faelle[] = {
        {0, 0, 140, 0, 0, "0:00  Bar 1"},
        {bar / 2, 0, 140, 0, 8, "0:01  Bar 1"},          // 0.857 s rounds to 1
        {11 * bar, 0, 140, 11, 176, "0:19  Bar 12"},     // bar 12 starts at 11 bars
        {11 * bar - 3024, 0, 140, 10, 176, "0:19  Bar 11"},  // 1099 hundredths x 16 / 100 = 175.84
        {11 * bar, 5, 140, 11, 96, "0:19  Bar 12"},      // x counts from the first visible bar
        {35 * bar, 0, 140, 35, 560, "1:00  Bar 36"},     // 60 s at 140 BPM
        {35 * bar, 0, 70, 35, 560, "2:00  Bar 36"},      // half the speed: twice the real time
        {2 * bar, 5, 140, 2, -48, "0:03  Bar 3"},        // left of the view: negative x
    };
    for (const auto& f : faelle) {
        const CursorWerte w = CursorRechnen(f.d, p, f.erster, 16, f.tempo);
        EXPECT_EQ(w.takt, f.takt) << f.d;
        EXPECT_EQ(w.x, f.x) << f.d;
        EXPECT_EQ(ZeitText(w.sekunden, w.takt, "Bar"), f.zeit) << f.d;
    }
}

TEST(CursorRechnung, LineIsLimitedToTheView)
{
    bool erzwungen = false;
    EXPECT_EQ(CursorXBegrenzen(100, 16, 22, erzwungen), 100);
    EXPECT_FALSE(erzwungen);
    EXPECT_EQ(CursorXBegrenzen(-5, 16, 22, erzwungen), 0);
    EXPECT_TRUE(erzwungen);
    EXPECT_EQ(CursorXBegrenzen(400, 16, 22, erzwungen), 352);
    EXPECT_TRUE(erzwungen);
}

TEST(Blaettern, ColumnTwentyOneTurnsByNineteenBars)
{
    CursorAnsicht a;
    PlayZustand play;
    // Bars 1..19 of the first page move only the marker cells.
    Blaettern b = SeiteWenden(a, play, 3, 2);
    EXPECT_TRUE(b.zellen);
    EXPECT_FALSE(b.gewendet);
    EXPECT_EQ(play.RotTakt, 3);
    EXPECT_EQ(b.neueZelle, 4);
    b = SeiteWenden(a, play, 4, 3);
    EXPECT_EQ(b.alteZelle, 4);
    EXPECT_EQ(b.neueZelle, 5);
    // Bar 20 is column 21.
    b = SeiteWenden(a, play, 20, 19);
    EXPECT_TRUE(b.gewendet);
    EXPECT_TRUE(b.spurenNeu);
    EXPECT_TRUE(b.linealNeu);
    EXPECT_EQ(a.ErsterTakt, 19);
    EXPECT_EQ(play.RotTakt, 19);
    // The next bar is in column 3 of the new page.
    b = SeiteWenden(a, play, 21, 20);
    EXPECT_TRUE(b.zellen);
    EXPECT_EQ(a.ErsterTakt, 19);
}

TEST(Blaettern, LastPageStopsAtBar998)
{
    CursorAnsicht a;
    a.ErsterTakt = 977;
    PlayZustand play;
    const Blaettern b = SeiteWenden(a, play, 997, 996);  // column 21 of the last page
    EXPECT_TRUE(b.gewendet);
    EXPECT_FALSE(b.spurenNeu) << "no further turn";
    EXPECT_EQ(a.ErsterTakt, 977);
    EXPECT_EQ(play.RotTakt, 998);
}

TEST(Blaettern, BackToBarZeroResetsTheView)
{
    CursorAnsicht a;
    a.ErsterTakt = 38;
    PlayZustand play;
    const Blaettern b = SeiteWenden(a, play, 0, 45);
    EXPECT_TRUE(b.gewendet);
    EXPECT_TRUE(b.spurenNeu);
    EXPECT_EQ(a.ErsterTakt, 0);
    EXPECT_EQ(play.RotTakt, 0);
}

TEST(Blaettern, LoopWrapLeftOfTheViewJumpsBack)
{
    CursorAnsicht a;
    a.ErsterTakt = 6;
    PlayZustand play;
    play.LoopAnfang = 5;
    play.LoopEnde = 8;
    play.LoopAn = true;
    const Blaettern b = SeiteWenden(a, play, 4, 7);  // wrapped from bar 7 (0-based) to 4
    EXPECT_TRUE(b.gewendet);
    EXPECT_TRUE(b.spurenNeu);
    EXPECT_EQ(a.ErsterTakt, 4);
    EXPECT_EQ(play.RotTakt, 4);
    // A bar out of the view that is no loop start changes nothing.
    CursorAnsicht c;
    c.ErsterTakt = 40;
    PlayZustand p2;
    p2.RotTakt = 12;
    const Blaettern n = SeiteWenden(c, p2, 10, 9);
    EXPECT_FALSE(n.sichtbar);
    EXPECT_EQ(c.ErsterTakt, 40);
    EXPECT_EQ(p2.RotTakt, 12);
}

}  // namespace
}  // namespace zelo

// Drawing of tracks and blocks, the ruler and scrolling on the real screen.
#include <gtest/gtest.h>

#include "arrangement_view/fixture.h"

namespace zelo::testing {
namespace {

struct Zeichnen : ::testing::Test {
    Arbeitsplatz w;
    Anordnung& an = *w.an;
    Spuren& sp = w.song.spuren;

    // Background pixel of the track row at layout x.
    QRgb hintergrund(int spur, int x) const
    {
        const QImage* hg = w.b->bilder.bild(w.b->quellen[0].handle);
        return hg->pixel(an.a.QuelleX + (x - an.a.Links), an.a.QuelleY + (w.zeileY(spur) - an.a.Oben) + 1);
    }
    // A user sample of our own making: group and length chosen by the test.
    int eigenesSample(int nr, int gruppe, int takte, const std::string& name)
    {
        SampleInfo& s = w.bib.katalog[nr];
        s.Quelle = kQuelleDatei;
        s.Datei = "/nirgends/" + name + ".wav";
        s.Name = name;
        s.Name2 = "zwei";
        s.Gruppe = static_cast<std::int16_t>(gruppe);
        s.Takte = takte;
        s.Breite = takte * an.a.PixelProTakt;
        return nr;
    }
    bool zeigtBlock(int spur, int x, int sample, int bildX)
    {
        return w.pixel(x, w.zeileY(spur) + 1) == an.SampleToHdc(sample, false).pixel(bildX, 1);
    }
};

TEST_F(Zeichnen, GeometrieAusDenObjekten)
{
    EXPECT_EQ(an.a.PixelProTakt, w.data.objekt(3)->Koordinaten[Breite]);
    EXPECT_EQ(an.a.ZeilenHoehe, w.data.objekt(3)->Koordinaten[Hoehe]);
    EXPECT_EQ(an.a.ZeilenAbstand, w.data.objekt(3)->Koordinaten[ZielX]);
    EXPECT_EQ(an.a.Links, w.data.objekt(99)->Koordinaten[ZielX]);
    EXPECT_EQ(an.a.Oben, w.data.objekt(99)->Koordinaten[ZielY]);
    EXPECT_EQ(an.a.DrumY, w.data.objekt(101)->Koordinaten[ZielY]);
    EXPECT_EQ(w.zeileY(1) - w.zeileY(0), an.a.ZeilenHoehe + an.a.ZeilenAbstand);
    EXPECT_EQ(w.zeileY(sp.LetzteSpur()), an.a.DrumY) << "the drum track has its own row";
}

TEST_F(Zeichnen, BlockLinksDerAnsichtUndBlockDavor)
{
    const int lang = eigenesSample(10201, 3, 8, "lang");
    const int kurz = eigenesSample(10202, 5, 2, "kurz");
    an.v.ErsterTakt = 20;
    // 8 bars from bar 17: three bars left of the view, painted from the row's left edge.
    sp.BlockSetzen(1, 17 * 128, lang);
    // 2 bars from bar 10: ends before the view, not painted.
    sp.BlockSetzen(2, 10 * 128, kurz);
    an.LinealNeu();
    an.ZSpuren();
    EXPECT_TRUE(zeigtBlock(1, an.a.Links, lang, 3 * an.a.PixelProTakt));
    EXPECT_TRUE(zeigtBlock(1, an.a.Links + 4 * an.a.PixelProTakt, lang, 7 * an.a.PixelProTakt));
    EXPECT_EQ(w.pixel(an.a.Links + 5 * an.a.PixelProTakt + 3, w.zeileY(1) + 1),
              hintergrund(1, an.a.Links + 5 * an.a.PixelProTakt + 3))
        << "the row after the block end is background";
    for (int x = an.a.Links; x < an.a.Links + 200; x += 17)
        EXPECT_EQ(w.pixel(x, w.zeileY(2) + 1), hintergrund(2, x));
}

TEST_F(Zeichnen, NachbarBlockSchneidetDenErstenAb)
{
    const int a1 = eigenesSample(10203, 2, 4, "erster");
    const int a2 = eigenesSample(10204, 7, 4, "zweiter");
    sp.BlockSetzen(0, 2 * 128, a1);
    sp.BlockSetzen(0, 4 * 128, a2);  // starts inside the first
    an.ZSpuren();
    const int grenze = w.taktX(4);
    EXPECT_TRUE(zeigtBlock(0, grenze - 5, a1, 2 * an.a.PixelProTakt - 5));
    EXPECT_TRUE(zeigtBlock(0, grenze + 5, a2, 5));
    EXPECT_FALSE(zeigtBlock(0, grenze + 5, a1, 2 * an.a.PixelProTakt + 5)) << "the second block lies over the first";
    EXPECT_TRUE(zeigtBlock(0, w.taktX(7) + 10, a2, 3 * an.a.PixelProTakt + 10));
}

TEST_F(Zeichnen, LangerBlockWeitGescrollt)
{
    // 160 bars: wider than any picture; the picture repeats every 8 bars, so the cut-out is
    // taken back by whole periods.
    const int riese = eigenesSample(10205, 4, 160, "riese");
    sp.BlockSetzen(3, 0, riese);
    an.v.ErsterTakt = 100;
    an.LinealNeu();
    an.ZSpuren();
    const int ppt = an.a.PixelProTakt;
    // Offset 100 bars = 5000 px, reduced by 8-bar steps while at least 500 stays: 600 px.
    int b = 100 * ppt;
    while (b - 8 * ppt >= 500) b -= 8 * ppt;
    for (int dx : {0, 37, 400, 1000, 22 * ppt - 1})
        EXPECT_TRUE(zeigtBlock(3, an.a.Links + dx, riese, (b + dx) % an.SampleToHdc(riese, false).width())) << dx;
}

TEST_F(Zeichnen, ScrollenZeichnetAlleSpurenNeu)
{
    const int s = eigenesSample(10206, 6, 4, "wandert");
    sp.BlockSetzen(5, 3 * 128, s);
    an.ZSpuren();
    ASSERT_TRUE(zeigtBlock(5, w.taktX(3) + 2, s, 2));
    for (auto& f : sp.SpurNeu) f = 0;
    w.klick(w.data.objekt(63)->Koordinaten[ZielX] + 5, w.data.objekt(63)->Koordinaten[ZielY] + 5);
    EXPECT_EQ(an.v.ErsterTakt, 1);
    EXPECT_TRUE(zeigtBlock(5, an.a.Links + 2 * an.a.PixelProTakt + 2, s, 2)) << "the block moved one bar left on screen";
    EXPECT_EQ(an.v.GezeichneterTakt, 2);
    for (int t = 0; t <= sp.SpurZahlNutzbar(); ++t) EXPECT_EQ(sp.SpurNeu[static_cast<std::size_t>(t)], 0) << t;
}

TEST_F(Zeichnen, LinealMarkerUndEnde)
{
    an.SetRot(-4);
    EXPECT_EQ(an.v.RotTakt, 0);
    an.v.ErsterTakt = 990;
    an.LinealNeu();
    EXPECT_EQ(an.v.ErsterTakt, 977) << "the last cell shows bar 999";
    // Home: back to the start.
    w.taste(Qt::Key_Home);
    EXPECT_EQ(an.v.ErsterTakt, 0);
    EXPECT_EQ(an.v.RotTakt, 0);
    // End on an empty arrangement stays at bar 0; with a block up to bar 30 it shows its end.
    w.taste(Qt::Key_End);
    EXPECT_EQ(an.v.ErsterTakt, 0);
    const int s = eigenesSample(10207, 1, 6, "ende");
    sp.BlockSetzen(2, 24 * 128, s);
    w.taste(Qt::Key_End);
    EXPECT_EQ(an.v.ErsterTakt, 18);
    EXPECT_EQ(an.v.RotTakt, 18);
    // The marker cell is drawn red: its text pixels differ from a white cell's.
    const SeitenObjekt* l4 = w.data.objekt(4);
    bool rot = false;
    for (int x = 0; x < an.a.PixelProTakt - 2 && !rot; ++x)
        for (int y = 0; y < l4->Koordinaten[Hoehe] && !rot; ++y) {
            const QColor c = QColor::fromRgb(w.pixel(l4->Koordinaten[ZielX] + x, l4->Koordinaten[ZielY] + y));
            rot = c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_TRUE(rot) << "the marker bar is red in the ruler";
}

TEST_F(Zeichnen, ScrollKnopfWiederholtBeschleunigt)
{
    const SeitenObjekt* o = w.data.objekt(63);
    w.druck(o->Koordinaten[ZielX] + 5, o->Koordinaten[ZielY] + 5);
    EXPECT_EQ(an.v.ErsterTakt, 1);
    // 500 ms first delay at 20 per tick, then one repeat every 230 / 20 ticks.
    for (int i = 0; i < 25; ++i) an.Tick();
    EXPECT_EQ(an.v.ErsterTakt, 2);
    for (int i = 0; i < 12 * 6; ++i) an.Tick();
    // Repeats 2..7: 1 + 1 + 3 + 3 + 3 + 6 bars.
    EXPECT_EQ(an.v.ErsterTakt, 2 + 1 + 1 + 3 + 3 + 3 + 6);
    w.los(o->Koordinaten[ZielX] + 5, o->Koordinaten[ZielY] + 5);
    const int stand = an.v.ErsterTakt;
    for (int i = 0; i < 50; ++i) an.Tick();
    EXPECT_EQ(an.v.ErsterTakt, stand) << "releasing the button ends the repeat";
}

TEST_F(Zeichnen, SpurenScrollenMitPfeiltasten)
{
    const int s = eigenesSample(10208, 8, 2, "tief");
    sp.BlockSetzen(10, 0, s);
    w.taste(Qt::Key_Down);
    EXPECT_EQ(w.b->z.SpurOffset, 1);
    EXPECT_EQ(w.zeileY(10), an.a.Oben + 9 * (an.a.ZeilenHoehe + an.a.ZeilenAbstand));
    EXPECT_TRUE(zeigtBlock(10, an.a.Links + 3, s, 3));
    w.taste(Qt::Key_Up);
    w.taste(Qt::Key_Up);
    EXPECT_EQ(w.b->z.SpurOffset, 0);
}

}  // namespace
}  // namespace zelo::testing

namespace zelo::testing {
namespace {

// Where the drum track takes no part, all 32 tracks are ordinary rows and the drum row
// takes nothing.
TEST(ZeichnenOhneDrumSpur, ZweiunddreissigGewoehnlicheSpuren)
{
    Arbeitsplatz w(false, "Calvo Zelo");
    Anordnung& an = *w.an;
    Spuren& sp = w.song.spuren;
    ASSERT_FALSE(w.profil.drumTrackPlays());
    EXPECT_EQ(an.DrumSpur(), -1);
    EXPECT_LT(w.zeileY(sp.LetzteSpur()), 0);
    EXPECT_LT(an.SampleAblegen(an.a.Links + 10, an.a.DrumY + an.a.ZeilenHoehe / 2, w.loop(1, 1), false), 0)
        << "the drum row places nothing";
    const int s = w.loop(1, 2);
    ASSERT_GT(s, 0);
    ASSERT_GE(sp.BlockSetzen(31, 0, s), 0);
    for (int i = 0; i < 16; ++i) w.taste(Qt::Key_Down);
    EXPECT_EQ(w.b->z.SpurOffset, 16);
    EXPECT_EQ(w.zeileY(31), an.a.Oben + 15 * (an.a.ZeilenHoehe + an.a.ZeilenAbstand));
    EXPECT_EQ(w.pixel(an.a.Links + 5, w.zeileY(31) + 1), an.SampleToHdc(s, false).pixel(5, 1));
}

}  // namespace
}  // namespace zelo::testing

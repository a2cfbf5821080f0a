// The user's road through the real screen: open a sound group, drag a sample onto a track,
// move, copy, select with a band, delete, undo, set a loop range, pre-listen.
#include <gtest/gtest.h>

#include "arrangement_view/fixture.h"

namespace zelo::testing {
namespace {

int blockBei(const Spuren& sp, int spur, std::int32_t tick)
{
    return sp.BlockGenau(spur, tick);
}

TEST(AnordnungEndeZuEnde, SampleAusDerListeAufSpurVierTaktFuenf)
{
    Arbeitsplatz w;
    Anordnung& an = *w.an;
    w.gruppeOeffnen(2);
    ASSERT_EQ(an.l.ListeGruppe, 2);
    ASSERT_GT(an.l.ListeAnzahl, 0) << "the group's samples are laid out";
    // An item of at least two bars.
    std::size_t k = 0;
    while (k + 1 < an.l.ListeSample.size() && w.bib.katalog[an.l.ListeSample[k]].Takte < 2) ++k;
    const int s = an.l.ListeSample[k];
    ASSERT_GE(w.bib.katalog[s].Takte, 2);
    EXPECT_EQ(w.bib.katalog[s].Gruppe, 2);
    const int ix = an.l.ListeX[k], iy = an.l.ListeY[k];

    // Grab the item 5 pixels in; the picture's left edge must land on bar 5 (tick 512) of row 3.
    const int px = ix + 5, py = iy + 5;
    const int zielX = w.taktX(4) + 5;
    const int zielY = w.zeileY(3) + 5;
    w.ziehe(px, py, zielX, zielY);
    const int slot = blockBei(w.song.spuren, 3, 512);
    ASSERT_GE(slot, 0) << "the block lies on the fourth track at bar 5";
    EXPECT_EQ(w.song.spuren[3].Eintrag[static_cast<std::size_t>(slot)].SampleNr, s);
    EXPECT_TRUE(w.song.spuren.MixGeaendert);
    EXPECT_FALSE(an.Sampi.sichtbar);

    // Drawn with the group's look: the row shows the block picture, not the background.
    const QImage& bild = an.SampleToHdc(s, false);
    const int y = w.zeileY(3);
    int gleich = 0;
    for (int dx = 0; dx < an.a.PixelProTakt * 2; ++dx)
        gleich += w.pixel(w.taktX(4) + dx, y + 1) == bild.pixel(dx, 1);
    EXPECT_EQ(gleich, an.a.PixelProTakt * 2);
    const QImage* hg = w.b->bilder.bild(w.b->quellen[0].handle);
    ASSERT_NE(hg, nullptr);
    EXPECT_NE(bild.pixel(10, 1), hg->pixel(an.a.QuelleX + 4 * an.a.PixelProTakt + 10, an.a.QuelleY + 3 * 24 + 1));
    // The name lines: the picture holds darker text pixels beside its texture.
    int dunkel = 0;
    for (int x = 3; x < 60; ++x)
        for (int yy = 2; yy < an.a.ZeilenHoehe - 2; ++yy) dunkel += qGray(bild.pixel(x, yy)) < 70;
    EXPECT_GT(dunkel, 10);

    // Move it four bars right.
    w.ziehe(w.taktX(4) + 10, y + 8, w.taktX(8) + 10, y + 8);
    EXPECT_LT(blockBei(w.song.spuren, 3, 512), 0);
    ASSERT_GE(blockBei(w.song.spuren, 3, 8 * 128), 0);
    // Copy it with the right button to bar 13 of the next track.
    w.ziehe(w.taktX(8) + 10, y + 8, w.taktX(12) + 10, w.zeileY(4) + 8, Qt::RightButton);
    ASSERT_GE(blockBei(w.song.spuren, 3, 8 * 128), 0);
    const int kopie = blockBei(w.song.spuren, 4, 12 * 128);
    ASSERT_GE(kopie, 0);
    EXPECT_EQ(w.song.spuren[4].Eintrag[static_cast<std::size_t>(kopie)].Markiert, -1);

    // A band over both selects both.
    w.ziehe(w.taktX(7) + 3, w.zeileY(3) - 1, w.taktX(13) + 3, w.zeileY(4) + 12);
    EXPECT_NE(w.song.spuren[3].Eintrag[static_cast<std::size_t>(blockBei(w.song.spuren, 3, 1024))].Markiert, 0);
    EXPECT_NE(w.song.spuren[4].Eintrag[static_cast<std::size_t>(blockBei(w.song.spuren, 4, 1536))].Markiert, 0);

    // Delete asks, Yes removes both; Ctrl+Z brings them back.
    w.taste(Qt::Key_Delete);
    ASSERT_FALSE(w.meldungen.empty());
    EXPECT_EQ(w.meldungen.back(), w.data.text(66));
    EXPECT_EQ(w.song.spuren[3].Anzahl + w.song.spuren[4].Anzahl, 0);
    w.taste(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_GE(blockBei(w.song.spuren, 3, 1024), 0);
    EXPECT_GE(blockBei(w.song.spuren, 4, 1536), 0);
    EXPECT_TRUE(w.song.spuren.MixGeaendert) << "an undone arrangement counts as unsaved";
    // And the tracks are drawn again.
    EXPECT_EQ(w.pixel(w.taktX(8) + 20, w.zeileY(3) + 1), w.an->SampleToHdc(s, false).pixel(20, 1));
}

TEST(AnordnungEndeZuEnde, LoopBereichAufDemLineal)
{
    Arbeitsplatz w;
    const SeitenObjekt* lineal = w.data.objekt(4);
    const int ly = lineal->Koordinaten[ZielY] + 5;
    const int r = lineal->Koordinaten[ZielX];
    const int ppt = w.an->a.PixelProTakt;
    w.ziehe(r + 2 * ppt + 10, ly, r + 5 * ppt + 40, ly + 2);
    EXPECT_EQ(w.an->v.LoopAnfang, 3);
    EXPECT_EQ(w.an->v.LoopEnde, 6);
    // A band of less than half a bar gives none.
    w.ziehe(r + 2 * ppt + 5, ly, r + 2 * ppt + 15, ly + 2);
    EXPECT_EQ(w.an->v.LoopAnfang, 0);
    EXPECT_EQ(w.an->v.LoopEnde, 0);
}

TEST(AnordnungEndeZuEnde, DoppelklickAufSampleSpieltEsVor)
{
    Arbeitsplatz w;
    w.gruppeOeffnen(1);
    ASSERT_GT(w.an->l.ListeAnzahl, 0);
    const int s = w.an->l.ListeSample[0];
    w.doppel(w.an->l.ListeX[0] + 4, w.an->l.ListeY[0] + 4);
    EXPECT_EQ(w.vorhoerer->letzteAnfrage().sampleNumber, s);
    EXPECT_EQ(w.vorhoerer->letzteAnfrage().track, 0);
    EXPECT_EQ(w.vorhoerer->letzteAnfrage().duration, std::int64_t(w.bib.katalog[s].Takte) * w.profil.VierTaktSamples);
    EXPECT_GE(w.engine->activeVoices(), 1) << "the engine has the sample sounding";
    EXPECT_TRUE(w.engine->usingNullDevice());
}

TEST(AnordnungEndeZuEnde, DoppelklickAufGekuerztenBlockSpieltNurDenTeilDazwischen)
{
    Arbeitsplatz w;
    const int s = w.loop(1, 2);
    ASSERT_GT(s, 0);
    const int slot = w.song.spuren.BlockSetzen(2, 256, s);
    SpurEintrag& e = w.song.spuren[2].Eintrag[static_cast<std::size_t>(slot)];
    e.AnfangsOffset = 32;
    e.EndOffset = 64;
    w.an->ZSpuren();
    const int x = w.taktX(2) + 30, y = w.zeileY(2) + 5;
    w.doppel(x, y);
    const PlayRequest& r = w.vorhoerer->letzteAnfrage();
    const double bpt = w.profil.VierTaktSamples / 128.0;
    EXPECT_EQ(r.sampleNumber, s);
    EXPECT_EQ(r.offset, std::llround(32 * bpt));
    EXPECT_EQ(r.duration, std::llround(2 * w.profil.VierTaktSamples - 96 * bpt));
}

}  // namespace
}  // namespace zelo::testing

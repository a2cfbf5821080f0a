// Rules of block editing: moving and copying selections, refused targets, the band, the
// eraser, the clipboard mix, a new arrangement.
#include <gtest/gtest.h>

#include <fstream>

#include "arrangement_view/fixture.h"

namespace zelo::testing {
namespace {

// A workplace with an empty arrangement and two loops for the block tests. `an` and `sp` are
// references into `w`, so `w` has to stay declared before them. Bars count from 0 here: bar 2
// starts at tick 256.
struct Bearbeiten : ::testing::Test {
    Arbeitsplatz w;
    Anordnung& an = *w.an;
    Spuren& sp = w.song.spuren;
    int s1 = 0, s2 = 0;

    void SetUp() override
    {
        s1 = w.loop(1, 2);
        s2 = w.loop(3, 4);
        ASSERT_GT(s1, 0);
        ASSERT_GT(s2, 0);
    }
    // Places a block directly in the model, past the mouse handling, and returns its slot or -1.
    // The selection is written into the entry itself, so no undo state or drag record arises on
    // the way.
    int setze(int spur, int takt, int s, bool markiert = false)
    {
        const int slot = sp.BlockSetzen(spur, takt * 128, s);
        if (slot >= 0 && markiert) sp[spur].Eintrag[static_cast<std::size_t>(slot)].Markiert = -1;
        return slot;
    }
    // True only if a block starts exactly at the bar; one that merely sounds across it does not
    // count.
    bool da(int spur, int takt) const { return sp.BlockGenau(spur, takt * 128) >= 0; }
    // The press record of a drag from (spur, takt), as the press makes it.
    void drueckeBlock(int spur, int takt)
    {
        w.druck(w.taktX(takt) + 10, w.zeileY(spur) + 5);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(an.m.ZiehSpur, spur);
    }
};

// The pointer moves one row down and 10 pixels to the right, which stays within the bar, so only
// the track changes. The target of the first block is the place of the second one; in the wrong
// order the first would replace it before it was moved.
TEST_F(Bearbeiten, AuswahlAusZweiSpurenEineTieferVerschoben)
{
    setze(2, 1, s1, true);
    setze(3, 1, s2, true);
    drueckeBlock(2, 1);
    w.zug(w.taktX(1) + 20, w.zeileY(3) + 5);
    w.los(w.taktX(1) + 20, w.zeileY(3) + 5);
    EXPECT_FALSE(da(2, 1));
    ASSERT_TRUE(da(3, 1));
    EXPECT_EQ(sp[3].Eintrag[static_cast<std::size_t>(sp.BlockGenau(3, 128))].SampleNr, s1);
    ASSERT_TRUE(da(4, 1)) << "track 3 was emptied into 4 before track 2 wrote into 3";
    EXPECT_EQ(sp[4].Eintrag[static_cast<std::size_t>(sp.BlockGenau(4, 128))].SampleNr, s2);
    EXPECT_TRUE(std::filesystem::exists(w.undo->Datei())) << "a selection drag saves the undo state";
}

// The whole selection goes down by one track. The lower block would leave the ordinary tracks and
// is dropped, and the upper one takes its place.
TEST_F(Bearbeiten, AuswahlUeberDasLetzteSpurEndeVerschwindet)
{
    const int letzte = sp.SpurZahlNutzbar() - 1;  // the last ordinary track in this edition
    w.taste(Qt::Key_Down);
    setze(letzte - 1, 2, s1, true);
    setze(letzte, 2, s2, true);
    an.ZSpuren();
    // The drag record is filled by hand instead of by a press. The shift is the target minus this
    // record: one track down and no ticks.
    an.m.ZiehBlock = sp[letzte - 1].Eintrag[0];
    an.m.ZiehSpur = letzte - 1;
    an.BloeckeVerschieben(letzte, 2 * 128, true);
    EXPECT_TRUE(da(letzte, 2));
    EXPECT_EQ(sp[letzte].Eintrag[0].SampleNr, s1);
    EXPECT_EQ(sp[sp.LetzteSpur()].Anzahl, 0) << "no loop lands on the drum track";
}

// The drag goes from track 5 to 4, so every selected block should move up by one. For the pattern
// that would be an ordinary track, which refuses patterns; the refusal must neither lose it nor
// stop the other block.
TEST_F(Bearbeiten, DrumMusterBleibtAufDerDrumSpur)
{
    const int drum = sp.LetzteSpur();
    // The catalogue entry is made up here so that the number counts as a drum pattern.
    SampleInfo& muster = w.bib.katalog[7300];
    muster.Quelle = kQuelleDrumMuster;
    muster.Gruppe = 11;
    muster.Takte = 1;
    muster.Breite = an.a.PixelProTakt;
    setze(drum, 3, 7300, true);
    setze(5, 3, s1, true);
    an.m.ZiehBlock = sp[5].Eintrag[0];
    an.m.ZiehSpur = 5;
    an.BloeckeVerschieben(4, 3 * 128, true);
    EXPECT_TRUE(da(drum, 3)) << "the pattern stays";
    EXPECT_TRUE(sp.DrumHinweisOffen) << "and the notice is pending";
    EXPECT_TRUE(da(4, 3)) << "the other selected block moved";
}

// After the copy the selection passes to the new block at tick 768, while the source at 256 is
// deselected, so a following drag moves the copy.
TEST_F(Bearbeiten, RechteKnopfKopiert)
{
    setze(1, 2, s1);
    drueckeBlock(1, 2);
    w.los(w.taktX(2) + 10, w.zeileY(1) + 5);  // a click selects it
    ASSERT_NE(sp[1].Eintrag[0].Markiert, 0);
    w.ziehe(w.taktX(2) + 10, w.zeileY(1) + 5, w.taktX(6) + 10, w.zeileY(1) + 5, Qt::RightButton);
    ASSERT_TRUE(da(1, 2));
    ASSERT_TRUE(da(1, 6));
    EXPECT_EQ(sp[1].Eintrag[static_cast<std::size_t>(sp.BlockGenau(1, 256))].Markiert, 0);
    EXPECT_NE(sp[1].Eintrag[static_cast<std::size_t>(sp.BlockGenau(1, 768))].Markiert, 0);
}

// A plain click replaces the selection: the block on track 1 loses it to the clicked one.
TEST_F(Bearbeiten, KlickWaehltAusUndSetztDenMarker)
{
    setze(1, 3, s1, true);
    setze(2, 5, s2, true);
    std::vector<std::pair<int, int>> editor;
    an.dienste.EditorOeffnen = [&](const SpurEintrag& e, int x, int y) { editor.push_back({x, y}); (void)e; };
    w.klick(w.taktX(5) + 60, w.zeileY(2) + 5);
    EXPECT_EQ(sp[1].Eintrag[0].Markiert, 0);
    EXPECT_NE(sp[2].Eintrag[0].Markiert, 0);
    EXPECT_EQ(an.v.RotTakt, 6);
    ASSERT_EQ(editor.size(), 1u);
    // The editor gets the upper left corner of the block, not the point of the click, which was 60
    // pixels further right and 5 lower.
    EXPECT_EQ(editor[0], std::make_pair(w.taktX(5), w.zeileY(2)));
    // Shift toggles without a drag.
    w.klick(w.taktX(3) + 5, w.zeileY(1) + 5, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_NE(sp[1].Eintrag[0].Markiert, 0);
    EXPECT_NE(sp[2].Eintrag[0].Markiert, 0);
}

// Only the block on track 1 is grabbed, but the left button removes the whole selection, and a
// single Ctrl+Z brings both blocks back. The right button would copy, and below the tracks there
// is nowhere to copy to.
TEST_F(Bearbeiten, UnterDieAnordnungGezogenLoeschtLinksNichtRechts)
{
    setze(1, 2, s1, true);
    setze(2, 4, s2, true);
    const int unten = an.a.DrumY + an.a.ZeilenHoehe + 20;
    w.ziehe(w.taktX(2) + 10, w.zeileY(1) + 5, w.taktX(2) + 10, unten, Qt::RightButton);
    EXPECT_TRUE(da(1, 2));
    EXPECT_TRUE(da(2, 4));
    w.ziehe(w.taktX(2) + 10, w.zeileY(1) + 5, w.taktX(2) + 10, unten);
    EXPECT_FALSE(da(1, 2));
    EXPECT_FALSE(da(2, 4));
    w.taste(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(da(1, 2));
    EXPECT_TRUE(da(2, 4));
}

TEST_F(Bearbeiten, AbgelehntesZielLaesstDenBlockStehen)
{
    // Track 6 is full: a single block moved there stays where it was.
    for (int i = 0; i < MaxBloecke; ++i) ASSERT_GE(sp.BlockSetzen(6, 20000 + i * 8, s1), 0);
    setze(5, 2, s2);
    drueckeBlock(5, 2);
    w.zug(w.taktX(2) + 10, w.zeileY(6) + 5);
    w.los(w.taktX(2) + 10, w.zeileY(6) + 5);
    EXPECT_TRUE(da(5, 2)) << "a refused move keeps the block";
    EXPECT_EQ(sp[6].Anzahl, MaxBloecke);
}

TEST_F(Bearbeiten, FeinMitStrgAufSechzehntel)
{
    setze(1, 2, s1);
    drueckeBlock(1, 2);
    // The 10 pixels are the same distance into the block as at the press and cancel out. What
    // remains is a move by two bars and three sixteenths, to 4 x 128 + 3 x 8 = tick 536.
    const int ziel = w.taktX(4) + 10 + 3 * an.a.PixelProTakt / 16;  // 3/16 into bar 5
    w.zug(ziel, w.zeileY(1) + 5, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(an.m.FeinStatus);
    w.los(ziel, w.zeileY(1) + 5, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(sp[1].Anzahl, 1);
    EXPECT_EQ(sp[1].Eintrag[0].Position, 4 * 128 + 3 * 8);
}

TEST_F(Bearbeiten, RadiererEntferntUnterDemZeiger)
{
    setze(3, 2, s1);
    setze(3, 6, s2);
    // The button is clicked through its page object, so the test follows the layout data instead
    // of fixed pixels.
    const SeitenObjekt* r = w.data.objekt(36);
    w.klick(r->Koordinaten[ZielX] + 5, r->Koordinaten[ZielY] + 5);
    ASSERT_TRUE(w.b->z.Radiermodus);
    EXPECT_TRUE(std::filesystem::exists(w.undo->Datei())) << "switching the eraser on saves the undo state";
    // The stroke runs from bar 2 to bar 7 and passes both blocks; neither of them is selected.
    w.ziehe(w.taktX(2) + 5, w.zeileY(3) + 5, w.taktX(7) + 5, w.zeileY(3) + 5);
    EXPECT_EQ(sp[3].Anzahl, 0);
}

// The copy stores positions relative to its first block, so bars 2 and 3 become ticks 0 and 128.
// `EinfuegeSpur` remembers the topmost track. Pasting on track 2 shifts everything by 2 - 5 = -3
// tracks: 5 goes to 2 and 7 to 4.
TEST_F(Bearbeiten, EinfuegenVerschiebtUmDieZielspur)
{
    setze(5, 2, s1, true);
    setze(7, 3, s2, true);
    w.taste(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(an.m.EinfuegeSpur, 5);
    const auto liste = KlemmLesen(an.TempPfad + kKlemmDatei);
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0].position, 0);
    EXPECT_EQ(liste[1].position, 128);
    an.Einfuegen(kKlemmDatei, 2, 10 * 128, false);
    // The relative positions follow the offset: bar 10 and bar 11.
    EXPECT_TRUE(da(2, 10));
    EXPECT_TRUE(da(4, 11));
    EXPECT_NE(sp[4].Eintrag[0].Markiert, 0) << "pasted blocks arrive selected";
    // Ctrl+X removes the selection, Ctrl+V pastes at the marker bar into the copy's track.
    sp.AlleDemarkieren();
    sp[5].Eintrag[0].Markiert = -1;
    w.taste(Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(da(5, 2));
    an.SetRot(20);
    w.taste(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(da(5, 20));
}

// The clipboard file is read back from disk, so its content may be anything. Broken files have to
// read as empty and paste nothing, while single bad records must not spoil the good ones.
TEST_F(Bearbeiten, KlemmdateiIstFremdeEingabe)
{
    const std::string pfad = an.TempPfad + "kaputt";
    struct Fall {
        const char* name;
        std::string daten;
    };
    std::string zuKurz(4, '\0');
    zuKurz[0] = 3;  // three records announced, none present
    // Four bytes of 0xff are -1 as a signed count.
    std::string negativ(4, '\xff');
    const Fall faelle[] = {{"leer", ""}, {"zu kurz", zuKurz}, {"negativ", negativ}};
    for (const Fall& f : faelle) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read.
        std::ofstream(pfad, std::ios::binary) << f.daten;
        EXPECT_TRUE(KlemmLesen(pfad).empty()) << f.name;
        an.Einfuegen("kaputt", 0, 0, false);
        EXPECT_EQ(sp[0].Anzahl, 0) << f.name;
    }
    // Records out of range are skipped, the others pasted.
    std::vector<KlemmEintrag> e(3);
    e[0].spur = 0, e[0].sampleNr = static_cast<std::int16_t>(s1), e[0].position = 0;
    // Track 90 does not exist in this arrangement, and the next record has a negative sample
    // number. Only the first record is left to paste.
    e[1].spur = 90, e[1].sampleNr = static_cast<std::int16_t>(s1), e[1].position = 0;
    e[2].spur = 1, e[2].sampleNr = -5, e[2].position = 128;
    ASSERT_TRUE(KlemmSchreiben(pfad, e));
    an.Einfuegen("kaputt", 0, 0, true);
    EXPECT_EQ(sp[0].Anzahl, 1);
    EXPECT_EQ(sp[1].Anzahl, 0);
    EXPECT_FALSE(std::filesystem::exists(pfad)) << "delete-after removes the file";
    // Ticks between two sixteenths never leave the track out of order.
    std::vector<KlemmEintrag> schief(3);
    for (auto& x : schief) x.spur = 3, x.sampleNr = static_cast<std::int16_t>(s1);
    schief[0].position = 2;    // placed on 0
    schief[1].position = 3;    // also 0: replaces it
    schief[2].position = 13;   // placed on 16
    ASSERT_TRUE(KlemmSchreiben(pfad, schief));
    an.Einfuegen("kaputt", 3, 0, true);
    // Three records give two blocks because the second one lands on the occupied tick 0.
    ASSERT_EQ(sp[3].Anzahl, 2);
    EXPECT_EQ(sp[3].Eintrag[0].Position, 0);
    EXPECT_EQ(sp[3].Eintrag[1].Position, 16);
    // The fixed name is never written through a symbolic link.
    const std::string ziel = an.TempPfad + "opfer";
    std::ofstream(ziel) << "bleibt";
    std::filesystem::create_symlink(ziel, an.TempPfad + "link");
    // The write has to fail and also leave the target as it was, so the content is read back
    // afterwards.
    EXPECT_FALSE(KlemmSchreiben(an.TempPfad + "link", e));
    std::ifstream in(ziel);
    std::string inhalt;
    in >> inhalt;
    EXPECT_EQ(inhalt, "bleibt");
}

// Answering no must not even save an undo state, since nothing is about to change. Answering yes
// empties the tracks, scrolls back to the start and leaves the song unchanged in the sense of
// `MixGeaendert`.
TEST_F(Bearbeiten, NeueAnordnungMitNeinAendertNichts)
{
    setze(1, 1, s1);
    w.antwort = kMeldungNein;
    w.taste(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(da(1, 1));
    EXPECT_FALSE(std::filesystem::exists(w.undo->Datei()));
    w.antwort = kMeldungJa;
    an.v.ErsterTakt = 40;
    w.b->z.SpurOffset = 3;
    w.taste(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(sp[1].Anzahl, 0);
    EXPECT_EQ(an.v.ErsterTakt, 0);
    EXPECT_EQ(w.b->z.SpurOffset, 0);
    EXPECT_FALSE(sp.MixGeaendert);
    w.taste(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(da(1, 1)) << "undo brings the cleared arrangement back";
}

// Where the band lies decides what it selects from: here the list, and the block selected in the
// arrangement loses its mark.
TEST_F(Bearbeiten, BandMitMitteUnterDerDrumSpurWaehltInDerListe)
{
    w.gruppeOeffnen(1);
    // More than one entry is needed because the second item is used further down.
    ASSERT_GT(an.l.ListeAnzahl, 1);
    setze(2, 1, s1, true);
    // A band from below the drum row down over the first item.
    const int x0 = an.a.Links + 22 * an.a.PixelProTakt + 4, y0 = an.a.DrumY + an.a.ZeilenHoehe + 8;
    w.ziehe(x0, y0, an.l.ListeX[0] + 10, an.l.ListeY[0] + an.a.ZeilenHoehe + 1);
    EXPECT_TRUE(an.l.ListeAuswahl);
    EXPECT_EQ(an.l.ListeMarkiert[0], 1);
    EXPECT_EQ(sp[2].Eintrag[0].Markiert, 0) << "list and arrangement selections exclude each other";
    // A small band entirely inside an item selects nothing.
    const int ix = an.l.ListeX[1], iy = an.l.ListeY[1];
    an.SelSa(0, ix + 5, iy + 4, 7, 8);
    EXPECT_FALSE(an.l.ListeAuswahl);
    EXPECT_EQ(an.l.ListeMarkiert[1], 0);
}

}  // namespace
}  // namespace zelo::testing

namespace zelo::testing {
namespace {

// Both drags start on an unselected block, which the press alone has to pick up. The place of
// release decides: above the tracks the block stays at bar 3 and does not move to bar 6 either, on
// the bin it goes.
TEST(BearbeitenPapierkorb, AufDenPapierkorbGezogenLoeschtUeberDenSpurenBleibt)
{
    Arbeitsplatz w;
    Spuren& sp = w.song.spuren;
    const int s = w.loop(1, 1);
    sp.BlockSetzen(2, 3 * 128, s);
    w.an->ZSpuren();
    // Released above the tracks, off the bin: no track takes it, so it stays.
    const SeitenObjekt* lineal = w.data.objekt(4);
    w.ziehe(w.taktX(3) + 10, w.zeileY(2) + 5, w.taktX(6) + 10, lineal->Koordinaten[ZielY] - 20);
    EXPECT_GE(sp.BlockGenau(2, 3 * 128), 0);
    // Released on the bin: removed, with the undo state saved first.
    const SeitenObjekt* korb = w.data.objekt(959);
    w.ziehe(w.taktX(3) + 10, w.zeileY(2) + 5, korb->Koordinaten[ZielX] + 5, korb->Koordinaten[ZielY] + 5);
    EXPECT_EQ(sp[2].Anzahl, 0);
    // Brings the block back to its old tick, which shows that the undo state was saved before the
    // removal and not after it.
    w.taste(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_GE(sp.BlockGenau(2, 3 * 128), 0);
}

}  // namespace
}  // namespace zelo::testing

// The arrangement view and the pre-listening reach the drum machine, the effects and the
// studios through their service interfaces; without them the same gestures do what they did.
#include <gtest/gtest.h>

#include "arrangement_view/fixture.h"
#include "support/dienst_doubles.h"

namespace zelo::testing {
namespace {

// Runs drags and pre-listening with recording doubles in place of the drum machine, the effects
// and the studios, and again without them. nutzer leaves one sample alone in list group 13,
// aufSpurNull drags that entry to a track, and the doubles' call log or the track's block count
// shows who took it. The doubles take part only once d.zeiger() is assigned to the view or the
// pre-listener.
struct Dienste : ::testing::Test {
    Arbeitsplatz w;
    Anordnung& an = *w.an;
    Spuren& sp = w.song.spuren;
    test::AlleDoubles d;

    int nutzer(int takte)
    {
        const int nr = kNutzerVon;
        SampleInfo& s = w.bib.katalog[nr];
        s.Quelle = kQuelleDatei;
        s.Datei = "/nirgends/x.wav";
        s.Name = "Eigen";
        s.Gruppe = 13;
        s.Takte = takte;
        s.Breite = takte * an.a.PixelProTakt;
        // The other samples leave group 13, so the new one is the list's first entry, which is the
        // one aufSpurNull grips.
        for (int i = 1; i <= w.bib.katalog.MaxSamples(); ++i)
            if (i != nr && w.bib.katalog[i].Gruppe == 13) w.bib.katalog[i].Gruppe = 0;
        // The lists follow the groups in the catalogue, so they are rebuilt and sorted after the
        // change and before the list is drawn.
        GruppenListenBauen(*w.listen, w.bib.katalog);
        GruppenSortieren(*w.listen, w.bib.katalog, kSortImport);
        an.l.ListeZeile = an.l.ListeZielZeile = 0;
        an.ListeZeichnen(13);
        return nr;
    }
    // Carries the list's first item onto track 0 at bar 4.
    void aufSpurNull()
    {
        const int gx = an.l.ListeX[0] + 10, gy = an.l.ListeY[0] + an.a.ZeilenHoehe / 2;
        w.ziehe(gx, gy, w.taktX(4) + 10, w.zeileY(0) + 5);
    }
};

TEST_F(Dienste, EinPadNimmtDasGezogeneSample)
{
    const int s = nutzer(2);
    d.drums.pad = 3;
    an.subsysteme = d.zeiger();
    aufSpurNull();
    EXPECT_TRUE(d.drums.hat("PadUnter"));
    EXPECT_TRUE(d.drums.hat("PadSetzen 3 " + std::to_string(s)));
    EXPECT_EQ(sp[0].Anzahl, 0) << "the pad took it, the track did not";
}

TEST_F(Dienste, OhneDrumMaschineLandetDasSampleAufDerSpur)
{
    nutzer(2);
    aufSpurNull();
    EXPECT_EQ(sp[0].Anzahl, 1);
}

TEST_F(Dienste, UnterDieAnordnungGezogenBleibtDerBlockBeiOffenemStretch)
{
    const int s = w.loop(1, 2);
    ASSERT_GE(sp.BlockSetzen(1, 2 * 128, s), 0);
    sp[1].Eintrag[0].Markiert = -1;
    d.studios.stretchOffen = true;
    an.subsysteme = d.zeiger();
    // 20 pixels below the lower edge of the drum row, so the drop hits no track.
    const int unten = an.a.DrumY + an.a.ZeilenHoehe + 20;
    w.ziehe(w.taktX(2) + 10, w.zeileY(1) + 5, w.taktX(2) + 10, unten);
    EXPECT_GE(sp.BlockGenau(1, 2 * 128), 0) << "the time stretch takes the drag; nothing is deleted";
}

TEST_F(Dienste, VorhoerenStopptDieEffektvorschauUndNimmtDenFaderFaktor)
{
    const int s = w.loop(2, 1);
    ASSERT_TRUE(w.vorhoerer->Vorhoeren(s, 0, 0));
    // Measured before the doubles are connected. The factor of 500 then halves it, so the factor
    // counts in thousandths.
    const int voll = w.vorhoerer->letzteAnfrage().volume;

    d.studios.faktor = 500;
    w.vorhoerer->subsysteme = d.zeiger();
    ASSERT_TRUE(w.vorhoerer->Vorhoeren(s, 0, 0));
    EXPECT_TRUE(d.effekte.hat("Effektstop immer"));
    EXPECT_EQ(w.vorhoerer->letzteAnfrage().volume, voll / 2);

    w.vorhoerer->PlayWaveSample("/nirgends/x.wav");
    EXPECT_TRUE(d.drums.hat("DrumStop"));
}

TEST_F(Dienste, OhneDrumMaschineSpieltEinDrumSampleNicht)
{
    SampleInfo& m = w.bib.katalog[7400];
    m.Quelle = kQuelleDrumMuster;
    m.Gruppe = 11;
    m.Takte = 1;
    // With no drum machine connected nobody can play the pattern: the call returns false and no
    // voice starts.
    EXPECT_FALSE(w.vorhoerer->Vorhoeren(7400, 0, 0));
    EXPECT_EQ(w.engine->activeVoices(), 0);
}

}  // namespace
}  // namespace zelo::testing

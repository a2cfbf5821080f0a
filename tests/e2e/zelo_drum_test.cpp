// The drum machine in the real program: a recording into the drums from the matrix scene, with
// pad strikes by key and by the pad's name, ends as a pattern block on the drum track whose
// steps are the strikes' nearest sixteenths.
#include "e2e/programm_start.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cstdint>

#include "arrangement/tracks.h"
#include "controls/regler_steuerung.h"
#include "drums/drum_maschine.h"
#include "drums/drum_werte.h"
#include "playback/fest.h"
#include "screen/objekte.h"

namespace zelo {
namespace {

struct DrumWeg : e2e::ProgrammFixture {
    drums::DrumMaschine& m() { return *d().drums; }

    // A library sample that can sound on a pad.
    int padSample()
    {
        Katalog& k = d().bibliothek.katalog;
        for (int nr = 1; nr <= k.MaxSamples(); ++nr) {
            SampleSource q;
            if (k[nr].belegt() && !IstDrumMuster(nr) && d().quellen.QuelleFuer(nr, q)) return nr;
        }
        return 0;
    }

    // The steps a strike may land on: the engine's time before and after it.
    struct Spanne {
        std::int64_t von, bis;
    };
    template <typename F>
    Spanne schlage(F&& schlag)
    {
        const std::int64_t start = FestRunden(d().play.StartVersatz);
        const std::int64_t takt = app->profil.VierTaktSamples;
        const std::int64_t vorher = drums::AufnahmeSchritt(app->engine->AGetTime(0), start, takt);
        schlag();
        const std::int64_t nachher = drums::AufnahmeSchritt(app->engine->AGetTime(0), start, takt);
        return {vorher, nachher};
    }
};

TEST_F(DrumWeg, StrikingPadsWhileRecordingAndStoppingGivesAPatternBlockOnTheDrumTrack)
{
    const int nr = padSample();
    ASSERT_GT(nr, 0) << "the product's library has a sample";
    m().PadSetzen(1, nr);
    m().PadSetzen(2, nr);
    // The pad keys sound once the main loop has settled (the test turns the tick only).
    app->schleife.StartZaehler = 100;
    klicke(obj::B_Matrix);
    laufe(400);
    ASSERT_TRUE(b().SzeneAktiv(szene::Matrix));

    klicke(obj::B_Aufnahme);
    laufe(700);
    ASSERT_EQ(m().AufnahmeModus, 1);
    ASSERT_TRUE(d().play.Spielt) << "the recording plays";
    EXPECT_EQ(b().zustand(obj::B_AufnahmeDrum), 1) << "the matrix records into the drums";

    QWidget* w = app->fenster.get();
    const Spanne taste = schlage([&] {
        QTest::keyPress(w, Qt::Key_E);
        laufe(40);
    });
    QTest::keyRelease(w, Qt::Key_E);
    laufe(500);
    const Spanne name = schlage([&] {
        klicke(obj::T_MatrixName1);
        laufe(40);
    });
    laufe(300);
    ASSERT_GE(taste.von, 0);
    ASSERT_GE(name.von, 0);

    klicke(obj::B_Aufnahme);
    laufe(300);
    EXPECT_EQ(m().AufnahmeModus, 0);
    EXPECT_FALSE(d().play.Spielt);

    // Each strike is on its bar's pattern block, on a step between the times around it.
    const Spuren& sp = d().song.spuren;
    const SpurDaten& spur = sp[sp.LetzteSpur()];
    auto getroffen = [&](int pad, Spanne s) {
        for (std::int64_t e = s.von; e <= s.bis; ++e) {
            const int takt = static_cast<int>(e / 16), schritt = static_cast<int>(e % 16);
            for (int i = 0; i < spur.Anzahl; ++i) {
                const SpurEintrag& blk = spur.Eintrag[static_cast<std::size_t>(i)];
                if (blk.Position != takt * 128 || !IstDrumMuster(blk.SampleNr)) continue;
                const auto wort = static_cast<std::uint16_t>(
                    d().bibliothek.katalog[blk.SampleNr].DrumMuster[static_cast<std::size_t>(pad - 1)]);
                if (wort & (1u << schritt)) return true;
            }
        }
        return false;
    };
    EXPECT_GE(spur.Anzahl, 1);
    EXPECT_TRUE(getroffen(1, taste)) << "key E: steps " << taste.von << ".." << taste.bis;
    EXPECT_TRUE(getroffen(2, name)) << "pad name: steps " << name.von << ".." << name.bis;
}

TEST_F(DrumWeg, OpeningThePadsShowsEachPadAndAClickOnAPadStrikesIt)
{
    const int nr = padSample();
    ASSERT_GT(nr, 0);
    m().PadSetzen(3, nr);
    DrumPad& pad = d().song.DrumPads[3];
    pad.Pitch = 5;
    pad.Volume = 1234;
    klicke(obj::B_Pads);
    laufe(400);
    ASSERT_TRUE(b().SzeneAktiv(szene::Drumpads));
    EXPECT_EQ(b().zustand(obj::R_PadPitch0 + 2), drums::PitchReglerWert(5));
    EXPECT_EQ(b().zustand(obj::R_PadVol0 + 2), 1234);

    klicke(obj::B_Pad0 + 2);
    laufe(200);
    EXPECT_EQ(m().LetzterPad, 3);
    EXPECT_EQ(pad.Berechnet, -1) << "rendered for the strike";
}

// A press on a lamp of the step matrix plays the bar's pattern; the stop key stops it.
TEST_F(DrumWeg, ALampPressInTheMatrixPlaysThePattern)
{
    klicke(obj::B_Matrix);
    laufe(400);
    ASSERT_TRUE(b().SzeneAktiv(szene::Matrix));
    ASSERT_FALSE(m().DrumSpielt());
    const MatrixStruct& l = d().regler->RExtra.Matrix.MatrixListe[4];
    const QPoint lampe(l.DrawX + l.KlickBreite / 2, l.DrawY + l.KlickHoehe / 2);
    QTest::mousePress(app->fenster.get(), Qt::LeftButton, {}, lampe);
    EXPECT_TRUE(m().DrumSpielt()) << "the press starts the pattern";
    QTest::mouseRelease(app->fenster.get(), Qt::LeftButton, {}, lampe);
    laufe(200);
    EXPECT_TRUE(m().DrumSpielt()) << "it plays on after the release";
}

}  // namespace
}  // namespace zelo

// The in-place block editor: marker drags with their limits and the sixteenth snap, the volume
// line at its extremes, the quick volume slider and the write-back into the block.
#include "controls/grafik_fx.h"
#include "controls/regler_steuerung.h"

#include "arrangement/song.h"
#include "playback/play_state.h"
#include "screen/bildschirm.h"
#include "base/edition.h"

#include "support/qt_app.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelo {
namespace {

constexpr QRgb kGrund = 0xff205080;
constexpr QRgb kSchwarz = 0xff000000;
constexpr QRgb kWeiss = 0xffffffff;

struct Editor : ::testing::Test {
    LayoutZustand layout;
    Zeichenflaeche f{layout};
    SchirmFlaeche schirm{f};
    Grafik_FX fx;

    void SetUp() override
    {
        f.bild().fill(kGrund);
        fx.schirm = &schirm;
    }
    // A block at x 200 of a track at y 300, 22 pixels high, its sample `breite` pixels wide.
    void oeffnen(int breite, int ppt, int anf = 0, int ende = 0, int volume = 16384)
    {
        fx.SEEditInit(0, 200, 300, breite, 22, ppt, anf, ende, volume, 1280, 0, 0);
    }
    QRgb px(int x, int y) const { return f.bild().pixel(x, y); }
    // A press on the start marker and a drag to window x.
    void startZiehen(int nachX)
    {
        const int L = fx.sample.LeftMarkClickX;
        ASSERT_EQ(fx.SEMouseDown(1, 0, L + 2, 302), 2);
        fx.SEMouseMove(1, 0, nachX, 302);
        fx.SEMouseUp(1, 0, nachX, 302);
    }
};

TEST_F(Editor, StartMarkerSnapsToSixteenths)
{
    struct Fall {
        int ticks, erwartet;
    };
    for (const Fall& c : {Fall{11, 8}, Fall{12, 16}, Fall{13, 16}, Fall{3, 0}, Fall{4, 8}}) {
        oeffnen(512, 128);  // one pixel per tick
        // The press 2 pixels right of the marker: the drag keeps that distance.
        startZiehen(200 + c.ticks + 2);
        EXPECT_EQ(fx.SEGetLinks(), c.erwartet) << c.ticks;
        fx.SEClose();
    }
}

TEST_F(Editor, MarkersStopAtTheEnds)
{
    oeffnen(256, 64, 32);  // half a pixel per tick; 32 ticks already cut at the start
    EXPECT_EQ(fx.sample.LeftMarkClickX, 200);
    startZiehen(0);
    EXPECT_EQ(fx.SEGetLinks(), 0) << "left of the sample's start";
    EXPECT_EQ(fx.sample.LeftMarkClickX, 200 - 16);
    startZiehen(2000);
    // 9 pixels before the end: (256 - 9) / 64 x 128 = 494 ticks, snapped to 496.
    EXPECT_EQ(fx.SEGetLinks(), 496);

    fx.SEClose();
    oeffnen(256, 64);
    const int R = fx.sample.RightMarkClickX + 9;
    EXPECT_EQ(R, 200 + 256);
    ASSERT_EQ(fx.SEMouseDown(1, 0, R - 3, 300 + 20), 3);
    fx.SEMouseMove(1, 0, 3000, 320);
    EXPECT_EQ(fx.SEGetRechts(), 0) << "right of the sample's end";
    fx.SEMouseMove(1, 0, -3000, 320);
    EXPECT_EQ(fx.SEGetRechts(), 496) << "onto the start marker: 9 pixels stay";
    EXPECT_FALSE(fx.SEMouseMove(0, 0, 0, 0)) << "no button ends the grab";
    EXPECT_EQ(fx.sample.Clicked, 0);
}

TEST_F(Editor, VolumeLineAtItsExtremes)
{
    oeffnen(300, 64, 0, 0, 32767);
    EXPECT_EQ(fx.SEGeometrieBerechnen().V, 300);
    EXPECT_EQ(px(220, 300), kSchwarz) << "full volume: the line on the top row";
    EXPECT_EQ(px(220, 301), kSchwarz);
    EXPECT_EQ(px(220, 302), kWeiss) << "its lower white edge";
    EXPECT_EQ(px(220, 299), kGrund) << "no white edge above the track";
    fx.SEClose();
    EXPECT_EQ(px(220, 300), kGrund) << "closing shows the arrangement again";

    oeffnen(300, 64, 0, 0, 0);
    EXPECT_EQ(fx.SEGeometrieBerechnen().V, 320) << "H - 2 rows lower at 0";
    EXPECT_EQ(px(220, 320), kSchwarz);
    EXPECT_EQ(px(220, 321), kSchwarz);
    EXPECT_EQ(px(220, 319), kWeiss);
    EXPECT_EQ(px(220, 322), kGrund) << "the white edge below would leave the track";

    fx.SESetVolume(16384);
    EXPECT_EQ(fx.SEGetVolume(), 0);
    fx.SESetVolume(40000);
    EXPECT_EQ(fx.SEGetVolume(), 16383);
    fx.SEClose();
    EXPECT_EQ(fx.sample.SampleBreite, 0);
    EXPECT_FALSE(fx.sample.Aktive);
    EXPECT_EQ(fx.SEMouseDown(1, 0, 200, 300), 0) << "a closed editor takes nothing";
}

TEST_F(Editor, TooWideSampleDrawsNothing)
{
    const QImage vorher = f.bild().copy();
    oeffnen(14001, 64);
    EXPECT_TRUE(fx.sample.Aktive);
    EXPECT_EQ(f.bild(), vorher);
}

using test::app;

TEST(EditorZurueck, TrimsAndVolumeGoIntoTheBlock)
{
    app();
    EditionProfile profil = profileForTitle("Brixa Zelo3");
    ScreenData data;
    data.start.QAbstand = 8;
    // The quick-control track and knob pictures, as the picture set holds them.
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    QImage spur(24, 156, QImage::Format_RGB32), kopf(24, 16, QImage::Format_RGB32);
    spur.fill(0xff404040);
    kopf.fill(0xffff0000);
    ASSERT_TRUE(spur.save(ordner.filePath("zelo22i"), "PNG"));
    ASSERT_TRUE(kopf.save(ordner.filePath("zelo23i"), "PNG"));
    Bildschirm b(data, BildOrt{ordner.path().toStdString() + "/", 'I'}, BildschirmEdition{}, [] { return 1000u; });
    data.objekte.HoechsteObjektnummer = 2000;
    SeitenObjekt& fader = *data.objekt(813);
    fader.Typ = 2;
    fader.Szenen = szene::Mixer;
    fader.Koordinaten[ZielX] = 10;
    fader.Koordinaten[ZielY] = 500;
    fader.Koordinaten[Breite] = 34;
    fader.Koordinaten[Hoehe] = 284;
    fader.Zustand = 22800;
    b.z.AktiveSzenen = szene::Hauptbild | szene::Mixer;
    Song song(profil);
    PlayZustand play;
    ReglerSteuerung r(b, song, play, profil, nullptr, nullptr);
    r.ReglerAktivieren();
    const int slot = song.spuren.BlockSetzen(2, 1024, 5);
    ASSERT_GE(slot, 0);
    song.spuren[2].Eintrag[std::size_t(slot)].Volume = -4000;
    song.spuren.MixGeaendert = false;

    r.SEOeffnen(2, slot, 300, 200, 256, 22, 128);
    ASSERT_TRUE(r.RExtra.sample.Aktive);
    EXPECT_EQ(r.RExtra.sample.Volume, 12384);
    ASSERT_GT(r.z.QuickRegler, 0) << "the volume handle carries a quick slider";
    EXPECT_EQ(r.RExtra.ReglerGetWert(r.z.QuickRegler - 1), 12384);

    // Trim 16 ticks off the start: the block moves 16 ticks right.
    ASSERT_TRUE(r.editorDown(Klick{1, 0, 302, 203}));
    EXPECT_TRUE(r.editorMove(Klick{1, 0, 318, 203}));
    EXPECT_EQ(song.spuren[2].Eintrag[std::size_t(slot)].AnfangsOffset, 16) << "written at once";
    EXPECT_TRUE(r.editorUp(Klick{1, 0, 318, 203}));
    EXPECT_TRUE(r.editorUp(Klick{1, 0, 318, 203})) << "a second release moves nothing more";
    const SpurEintrag& e = song.spuren[2].Eintrag[std::size_t(r.z.editSlot)];
    EXPECT_EQ(e.Position, 1040);
    EXPECT_EQ(e.AnfangsOffset, 16);
    EXPECT_EQ(e.SampleNr, 5);
    EXPECT_EQ(e.Volume, -4000);
    EXPECT_EQ(song.spuren[2].Anzahl, 1);
    EXPECT_TRUE(song.spuren.MixGeaendert);

    // The quick volume slider writes the block's volume and keeps the editor open.
    const int q = r.z.QuickRegler - 1;
    r.RExtra.ReglerSetWert(q, 32767);
    EXPECT_TRUE(r.SetRegler(q));
    EXPECT_EQ(song.spuren[2].Eintrag[std::size_t(r.z.editSlot)].Volume, 16383);
    EXPECT_TRUE(r.RExtra.sample.Aktive);

    // Dragged with the mouse: the pop-up slider still sits where the handle was at opening.
    const ReglerStruct& qs = r.RExtra.ReglerListe[std::size_t(q)];
    EXPECT_EQ(qs.XClickPos, 424);
    EXPECT_EQ(qs.YClickPos, 208);
    r.antwort(r.mausDown(Klick{1, 0, 426, 210}));
    EXPECT_TRUE(r.Sampi.sichtbar());
    r.antwort(r.mausMove(Klick{1, 0, 426, 900}));
    EXPECT_EQ(song.spuren[2].Eintrag[std::size_t(r.z.editSlot)].Volume, -16384);
    EXPECT_TRUE(r.RExtra.sample.Aktive) << "the quick slider keeps the editor open";
    r.antwort(r.mausUp(Klick{1, 0, 426, 900}));
    EXPECT_FALSE(r.Sampi.sichtbar());
    ASSERT_GT(r.z.QuickRegler, 0) << "released: a new quick slider at the handle's new place";
    const ReglerStruct& neu = r.RExtra.ReglerListe[std::size_t(r.z.QuickRegler - 1)];
    EXPECT_EQ(neu.YClickPos, 220 - 4) << "volume 0: the line lies H - 2 rows down";
    EXPECT_EQ(neu.XClickPos, 432);
    EXPECT_TRUE(r.RExtra.sample.Aktive);

    // Any other slider closes the editor and its quick slider.
    EXPECT_TRUE(r.SetRegler(fader.ReglerNummer - 1));
    EXPECT_FALSE(r.RExtra.sample.Aktive);
    EXPECT_EQ(r.z.QuickRegler, 0);
    EXPECT_FALSE(r.RExtra.gueltig(q));
    int offen = 0;
    for (const ReglerStruct& x : r.RExtra.ReglerListe) offen += x.RExists ? 1 : 0;
    EXPECT_EQ(offen, 1) << "only the fader is left: no quick slider leaked";
}

// A start trim that would push the block past the last tick: the track refuses the new
// position, and the block must stay on its track instead of being lost.
TEST(EditorZurueck, RefusedNewPositionKeepsTheBlock)
{
    app();
    EditionProfile profil = profileForTitle("Brixa Zelo3");
    ScreenData data;
    data.start.QAbstand = 8;
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    QImage spur(24, 156, QImage::Format_RGB32), kopf(24, 16, QImage::Format_RGB32);
    spur.fill(0xff404040);
    kopf.fill(0xffff0000);
    ASSERT_TRUE(spur.save(ordner.filePath("zelo22i"), "PNG"));
    ASSERT_TRUE(kopf.save(ordner.filePath("zelo23i"), "PNG"));
    Bildschirm b(data, BildOrt{ordner.path().toStdString() + "/", 'I'}, BildschirmEdition{}, [] { return 1000u; });
    data.objekte.HoechsteObjektnummer = 2000;
    b.z.AktiveSzenen = szene::Hauptbild;
    Song song(profil);
    PlayZustand play;
    ReglerSteuerung r(b, song, play, profil, nullptr, nullptr);
    r.ReglerAktivieren();
    ASSERT_GE(song.spuren.BlockSetzen(2, 1024, 6), 0);
    const int slot = song.spuren.BlockSetzen(2, LetzterTick, 5);
    ASSERT_EQ(slot, 1);
    song.spuren[2].Eintrag[std::size_t(slot)].Volume = -4000;

    r.SEOeffnen(2, slot, 300, 200, 256, 22, 128);
    ASSERT_TRUE(r.RExtra.sample.Aktive);
    ASSERT_TRUE(r.editorDown(Klick{1, 0, 302, 203}));
    EXPECT_TRUE(r.editorMove(Klick{1, 0, 318, 203}));
    EXPECT_TRUE(r.editorUp(Klick{1, 0, 318, 203}));
    ASSERT_EQ(song.spuren[2].Anzahl, 2) << "the block is still on its track";
    ASSERT_EQ(r.z.editSlot, 1);
    const SpurEintrag& e = song.spuren[2].Eintrag[1];
    EXPECT_EQ(e.Position, LetzterTick);
    EXPECT_EQ(e.SampleNr, 5);
    EXPECT_EQ(e.Volume, -4000);
    EXPECT_EQ(song.spuren[2].Eintrag[0].SampleNr, 6);
    EXPECT_EQ(song.spuren[2].Eintrag[2].Position, -1);
}

}  // namespace
}  // namespace zelo

namespace zelo {
namespace {

TEST(SchirmFlaecheTest, InvalidateGivesBackOnlyWhatTheMarksCovered)
{
    LayoutZustand layout;
    Zeichenflaeche f{layout};
    f.bild().fill(kGrund);
    SchirmFlaeche s{f};
    s.fuelle(10, 10, 20, 1, kWeiss);
    s.setClip(QRect(0, 0, 15, 100));
    s.fuelle(10, 12, 20, 1, kWeiss);
    s.setClip({});
    EXPECT_EQ(f.bild().pixel(14, 12), kWeiss);
    EXPECT_EQ(f.bild().pixel(15, 12), kGrund) << "outside the clip";
    // The persistent drawing paints over part of the mark before it is invalidated.
    f.bild().setPixel(20, 10, 0xff00ff00);
    s.Invalidate(0, 0, 100, 100);
    EXPECT_EQ(f.bild().pixel(12, 10), kGrund);
    EXPECT_EQ(f.bild().pixel(20, 10), 0xff00ff00u) << "newer drawing stays";
    EXPECT_FALSE(s.hatMarken());
}

}  // namespace
}  // namespace zelo

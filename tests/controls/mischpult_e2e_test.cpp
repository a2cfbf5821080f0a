// End to end: the real screen on the generated data files and pictures, the controls plugged
// in, the real engine on the null device; mouse events through the screen's input move a mixer
// fader, turn a mixer pan knob and step the tempo slider.
#include "controls/regler_programm.h"

#include "engine/engine_internal.h"

#include "../mixfile/mix_fixture.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::Programm;

TEST(MischpultE2E, FaderKnobAndTempoThroughTheScreen)
{
    Programm p;
    ASSERT_GT(p.data.objekt(42)->ReglerNummer, 0) << "the arrangement's sliders exist";
    EXPECT_EQ(p.data.objekt(813)->ReglerNummer, 0) << "the mixer is not shown yet";
    EXPECT_TRUE(p.regler->Qzpc[0].sichtbar) << "the track-row knobs are up";
    EXPECT_EQ(p.regler->Qzpc[0].rechteck.topLeft(),
              QPoint(p.data.objekt(176)->Koordinaten[ZielX], p.data.objekt(176)->Koordinaten[ZielY]));

    p.b->setZustand(22, 1);
    p.b->SzeneAktivieren("Mixerbild", 0);
    ASSERT_TRUE(p.b->SzeneAktiv(szene::Mixer));
    ASSERT_GT(p.data.objekt(813)->ReglerNummer, 0);
    const std::vector<std::string> studioBefehle = p.effekte.fenster();
    EXPECT_NE(std::find(studioBefehle.begin(), studioBefehle.end(), "mixer ja"), studioBefehle.end())
        << "the chained studio routing still gets the command";
    PanKnopf& knopf = p.regler->Qzpc[17];
    ASSERT_TRUE(knopf.sichtbar);
    ASSERT_TRUE(p.regler->QzpB.geladen) << "the knob strip of the picture set";
    EXPECT_EQ(knopf.bildIndex(), 60) << "the centre frame of 121";

    // The fader of track 1: grabbed at its knob and pushed up 60 pixels.
    const QPoint f = p.kopfMitte(813);
    const QImage vorher = p.b->flaeche.bild().copy();
    p.ziehen(f.x(), f.y(), 0, -60);
    const int wert = p.song.spuren.SpurVolumen[0];
    EXPECT_GT(wert, 22800);
    EXPECT_EQ(p.data.objekt(813)->Zustand, wert);
    EXPECT_EQ(p.engine->impl().trackVolume[0], wert) << "the engine has the new volume at once";
    EXPECT_EQ(p.kopfMitte(813).y(), f.y() - 60) << "the knob followed the pointer";
    EXPECT_NE(p.b->flaeche.bild(), vorher);

    // The pan knob of track 1 in the mixer, turned left by a downward drag.
    const QPoint k = knopf.rechteck.center();
    const QImage knopfVorher = p.b->flaeche.bild().copy(knopf.rechteck);
    p.ziehen(k.x(), k.y(), 0, 40);
    EXPECT_LT(p.song.spuren.SpurPan[0], 128);
    EXPECT_EQ(p.engine->impl().trackPan[0], p.song.spuren.SpurPan[0]);
    EXPECT_EQ(p.regler->Qzpc[0].Value, knopf.Value) << "the row knob of track 1 follows";
    EXPECT_NE(p.b->flaeche.bild().copy(knopf.rechteck), knopfVorher) << "the knob shows another frame";
    p.ziehen(k.x(), k.y(), 0, 400);
    EXPECT_EQ(p.song.spuren.SpurPan[0], 2) << "fully left sends 2";

    // The tempo slider: a press right of its knob steps the tempo up.
    const QPoint t = p.kopfMitte(42);
    p.maus(QEvent::MouseButtonPress, t.x() + 40, t.y(), Qt::LeftButton, Qt::LeftButton);
    p.maus(QEvent::MouseButtonRelease, t.x() + 40, t.y(), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(p.song.AktuellesTempo, 146);
    EXPECT_EQ(p.engine->impl().pitchValue, p.play.PitchWert);

    // Solo of track 1 and mute of track 2 in the mixer reach the arrangement's mixer state.
    auto klick = [&](int onr) {
        const auto& c = p.data.objekt(onr)->Koordinaten;
        const int x = c[ZielX] + c[Breite] / 2, y = c[ZielY] + c[Hoehe] / 2;
        p.maus(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
        p.maus(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
    };
    klick(846);
    klick(880);
    EXPECT_EQ(p.song.spuren.SpurSolo[0], 1);
    EXPECT_EQ(p.song.spuren.SpurStumm[1], 1);
    EXPECT_EQ(p.b->zustand(210), 1) << "the row's solo button mirrors the mixer";
    klick(846);
    EXPECT_EQ(p.song.spuren.SpurSolo[0], 0);
    p.song.spuren.SpurStumm[1] = 0;  // set on the arrangement side: not overwritten by the screen's old value
    klick(846);
    EXPECT_EQ(p.song.spuren.SpurStumm[1], 0);
    EXPECT_EQ(p.song.spuren.SpurSolo[0], 1);

    // Saved with the mix and read back: the mixer controls and the engine take the values again.
    const std::int16_t lautstaerke = p.song.spuren.SpurVolumen[0], pan = p.song.spuren.SpurPan[0];
    test::Umgebung u;
    const std::string datei = u.ordner / "mischung.mix";
    ASSERT_TRUE(MixSchreiben(datei, 0, p.song, u.kontext));
    p.song.spuren.MixerZuruecksetzen();
    p.engine->RWaveParam(60, 22800);
    ASSERT_TRUE(MixLesen(datei, u.ordner.pfad(), p.song, u.kontext));
    EXPECT_EQ(p.song.spuren.SpurVolumen[0], lautstaerke);
    EXPECT_EQ(p.song.spuren.SpurPan[0], pan);
    p.regler->mixerAuffrischen();
    EXPECT_EQ(p.engine->impl().trackVolume[0], lautstaerke);
    EXPECT_EQ(p.regler->RExtra.ReglerGetWert(p.data.objekt(813)->ReglerNummer - 1), lautstaerke);
    EXPECT_DOUBLE_EQ(knopf.Value, pan / 255.0);

    // Closing the mixer hides its knobs; a press there no longer turns them.
    p.b->setZustand(22, 0);
    p.b->SzeneAktivieren("Mixerbild", 0);
    EXPECT_FALSE(knopf.sichtbar);
    EXPECT_EQ(p.data.objekt(813)->ReglerNummer, 0);
    p.ziehen(k.x(), k.y(), 0, -100);
    EXPECT_EQ(p.song.spuren.SpurPan[0], 2);
}

}  // namespace
}  // namespace zelo

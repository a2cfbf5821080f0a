// The routing of slider and knob values on a small hand-made screen: the mixer faders heard
// through the real engine and output stage, the tempo rules, the track-row scroll, the pan
// knobs and their mirrors, the speaker switches.
#include "controls/regler_steuerung.h"
#include "controls/regler_werte.h"

#include "arrangement/song.h"
#include "engine/engine_internal.h"
#include "engine/units.h"
#include "playback/play_state.h"
#include "screen/bildschirm.h"
#include "base/edition.h"

#include "../engine/engine_test_util.h"
#include "support/qt_app.h"
#include "support/dienst_doubles.h"

#include <QApplication>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <functional>

namespace zelo {
namespace {

using test::app;

// A screen with the mixer's faders, the tempo and track-row sliders and the status display.
struct Pult {
    // Declared ahead of song because members are built in declaration order and song takes the
    // profile. r comes last, so it is destroyed before the screen, song and play state it was
    // built on.
    EditionProfile profil;
    ScreenData data;
    // The screen's clock, read through a lambda that captures this, so a Pult must stay where it
    // was built. No test advances it, which lets time limits be compared exactly, for example as
    // uhr + 1000.
    std::uint32_t uhr = 50000;
    std::unique_ptr<Bildschirm> b;
    Song song;
    PlayZustand play;
    std::unique_ptr<ReglerSteuerung> r;

    // Leaves the sliders closed: a test calls ReglerAktivieren itself, after adding further
    // objects with obj(). Without engine and output stage the routing is checked on the song and
    // the screen alone.
    explicit Pult(const char* titel, Engine* engine = nullptr, OutputStage* stufe = nullptr)
        : profil(profileForTitle(titel)), song(profil)
    {
        test::app();
        b = std::make_unique<Bildschirm>(data, BildOrt{"/nirgends/", 'I'}, BildschirmEdition{}, [this] { return uhr; });
        data.objekte.HoechsteObjektnummer = 2000;
        data.start.QAbstand = 8;
        QImage spur(1280, 960, QImage::Format_RGB32);
        spur.fill(0xff404040);
        b->quellen[0] = b->bilder.aufnehmen(spur);
        b->quellen[1] = b->quellen[0];
        QImage kopf(34, 20, QImage::Format_RGB32);
        kopf.fill(0xffff0000);
        b->bildTabelle.eintraege.push_back(b->bilder.aufnehmen(kopf));
        // Objects 813 to 844 are the 32 channel faders; the last one ends at x 10 + 36 * 31 + 34 =
        // 1160, short of the drum master, object 845, at 1172.
        for (int t = 0; t < 32; ++t) obj(813 + t, 2, 10 + 36 * t, 500, 34, 284, szene::Mixer, 22800);
        obj(42, 2, 470, 64, 180, 32, szene::Hauptbild, 16384);
        // Starts at 32767, the top end, which spurOffsetAusWert maps to offset 0, so the rows
        // begin at the first track.
        obj(106, 2, 1228, 136, 40, 382, szene::Hauptbild, 32767);
        obj(845, 2, 1172, 500, 34, 284, szene::Mixer, 26914);
        obj(38, 0, 532, 10, 250, 40, szene::Hauptbild, 0);
        b->z.AktiveSzenen = szene::Hauptbild | szene::Mixer;
        b->z.Gestartet = true;
        r = std::make_unique<ReglerSteuerung>(*b, song, play, profil, engine, stufe);
    }
    // Source and target position are the same, so an object's background is cut from the spot of
    // the 1280 x 960 picture where it is shown. The rectangle must therefore fit into that
    // picture. Coordinates not named here are reset to 0.
    SeitenObjekt& obj(int n, int typ, int x, int y, int w, int h, int szenen, int zustand)
    {
        SeitenObjekt& o = *data.objekt(n);
        o.Typ = static_cast<std::int16_t>(typ);
        o.Szenen = static_cast<std::uint16_t>(szenen);
        o.Koordinaten = {};
        o.Koordinaten[ZielX] = static_cast<std::int16_t>(x);
        o.Koordinaten[ZielY] = static_cast<std::int16_t>(y);
        o.Koordinaten[AusschnittPassivX] = static_cast<std::int16_t>(x);
        o.Koordinaten[AusschnittPassivY] = static_cast<std::int16_t>(y);
        o.Koordinaten[Breite] = static_cast<std::int16_t>(w);
        o.Koordinaten[Hoehe] = static_cast<std::int16_t>(h);
        o.Zustand = zustand;
        o.BildNummer = 0;
        o.Quellbild = 0;
        return o;
    }
    // ReglerNummer counts from 1 and is 0 for an object without an open slider, which gives the
    // handle -1 here. Check that before using the handle as an index, as ziehen does not.
    int handle(int onr) const { return data.objekt(onr)->ReglerNummer - 1; }
    // A press and drag of an object's knob from its centre by dy pixels, as the screen routes it.
    void ziehen(int onr, int dx, int dy)
    {
        // The knob's place is read before the press, and move and release are given relative to
        // that point. Each result goes through antwort, as the screen would do it. A distance such
        // as -1000 runs far past the track, so the slider ends at its limit; upwards raises a
        // vertical slider.
        int kx = 0, ky = 0;
        const ReglerStruct& s = r->RExtra.ReglerListe[std::size_t(handle(onr))];
        Grafik_FX::KopfPosition(s, kx, ky);
        const Klick d{1, 0, kx + s.RKopfBreite / 2, ky + s.RKopfHoehe / 2};
        r->antwort(r->mausDown(d));
        r->antwort(r->mausMove(Klick{1, 0, d.x + dx, d.y + dy}));
        r->antwort(r->mausUp(Klick{1, 0, d.x + dx, d.y + dy}));
    }
};

// Three tracks play the same constant tone one after the other, so the level in a track's time
// window shows the gain of its fader and pan with no other track mixed in.
TEST(ReglerRouting, MixerFadersAndPanAreHeardInTheRender)
{
    test::Rig rig;
    const std::string ton = rig.folder.file("ton.wav");
    constexpr int kFenster = 22050;
    test::writeSound(ton, test::constantSound(kFenster, 0.25f, 0.25f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    Pult p("Brixa Zelo3", rig.engine.get(), rig.stage.get());
    p.r->ReglerAktivieren();
    ASSERT_GT(p.data.objekt(813)->ReglerNummer, 0);
    p.ziehen(813, 0, -1000);   // track 1 to the top
    p.ziehen(814, 0, 60);      // track 2 lowered
    p.ziehen(815, 0, -1000);   // track 3 to the top, panned hard left
    // The mixer's pan knobs start at element 17, so 17 + 2 is the third channel, the one of fader
    // 815. The knob at 0.0 gives pan 2, not 0, because panAusKnopf stops there.
    p.r->ValueChanged(17 + 2, 0.0);
    const int v0 = p.song.spuren.SpurVolumen[0], v1 = p.song.spuren.SpurVolumen[1];
    EXPECT_EQ(v0, 32767);
    EXPECT_EQ(v1, p.r->RExtra.ReglerGetWert(p.handle(814)));
    EXPECT_LT(v1, 22800);
    EXPECT_EQ(p.data.objekt(814)->Zustand, v1);
    EXPECT_EQ(p.song.spuren.SpurPan[2], 2);
    EXPECT_EQ(rig.engine->impl().trackVolume[1], v1);

    // Track t starts at frame t * 22050 and lasts 22050 frames, so the windows touch but do not
    // overlap.
    for (int t = 0; t < 3; ++t) rig.play(ton, t, framesToBytes(std::int64_t(t) * kFenster), framesToBytes(kFenster));
    // The render must not begin before the sound file is decoded, or the measured levels would
    // depend on thread timing.
    ASSERT_TRUE(rig.engine->waitForDecodes(10000));
    const test::Sound s = rig.render(framesToBytes(3 * kFenster));
    ASSERT_GE(s.frames(), 3 * kFenster);
    // Leaves out 500 frames at both ends of the window so that starts and stops do not colour the
    // level. Track index 1 is measured from frame 22550 to 43600.
    auto pegel = [&](int t, int kanal) { return test::rms(s, kanal, t * kFenster + 500, (t + 1) * kFenster - 500); };
    const double voll = pegel(0, 0);
    // Also protects the divisions below: the tone has level 0.25, and a silent render would
    // otherwise give meaningless ratios.
    ASSERT_GT(voll, 0.2);
    EXPECT_NEAR(pegel(0, 1) / voll, 1.0, 0.01) << "a centred track is balanced";
    EXPECT_NEAR(pegel(1, 0) / voll, v1 / 32767.0, 0.01) << "the lowered fader's level";
    EXPECT_NEAR(pegel(1, 1) / voll, v1 / 32767.0, 0.01);
    EXPECT_LT(pegel(2, 1) / pegel(2, 0), 0.02) << "pan 2 is nearly all left";
    // The pan law gives a track on one side more level there than a centred one has, so this is
    // compared with the centred track's left channel.
    EXPECT_GT(pegel(2, 0), voll);
}

TEST(ReglerRouting, TempoSliderSnapsAndShowsTheTempo)
{
    test::Rig rig;
    Pult p("Brixa Zelo3", rig.engine.get(), rig.stage.get());
    p.r->ReglerAktivieren();
    const int h = p.handle(42);
    ASSERT_GE(h, 0);
    EXPECT_EQ(p.r->RExtra.ReglerGetWert(h), 16384) << "a horizontal slider starts at its Zustand value";
    const QImage vorher = p.b->flaeche.bild().copy(532, 10, 250, 40);
    // A press right of the knob raises the tempo by a step.
    int kx = 0, ky = 0;
    Grafik_FX::KopfPosition(p.r->RExtra.ReglerListe[std::size_t(h)], kx, ky);
    // The knob picture is 34 pixels wide, so 60 pixels from its left edge lies beside it on the
    // track. The step happens on the press; no move or release is sent.
    p.r->antwort(p.r->mausDown(Klick{1, 0, kx + 60, ky + 5}));
    const int wert = p.r->RExtra.ReglerGetWert(h);
    EXPECT_EQ(wert, 16384 + 5000);
    const TempoWerte t = tempoAusWert(wert, 140);
    EXPECT_EQ(p.song.AktuellesTempo, t.bpm);
    // 21384 of 32767 on the range 120 to 160 is about 146.1, rounded to 146. The pitch that
    // belongs to it is 146 * 44100 / 140 - 37800 = 8190, and song, play state and engine have to
    // agree on it.
    EXPECT_EQ(p.song.AktuellesTempo, 146);
    EXPECT_EQ(p.play.PitchWert, t.PitchWert);
    EXPECT_EQ(rig.engine->impl().pitchValue, t.PitchWert);
    EXPECT_EQ(p.data.objekt(42)->Zustand, wert);
    EXPECT_EQ(p.r->z.statusBis, p.uhr + 1000);
    EXPECT_NE(p.b->flaeche.bild().copy(532, 10, 250, 40), vorher) << "the status display shows the tempo";
}

TEST(ReglerRouting, TrackRowScrollAndPanMirrorsIn64Tracks)
{
    Pult p("Brixa Zelo4");
    p.r->ReglerAktivieren();
    // Written straight into the song, past the knobs, so the knobs can show 200 only if scrolling
    // reloads them from the song.
    p.song.spuren.SpurPan[56] = 200;
    p.r->PanKnoepfe("main ja");
    p.r->PanKnoepfe("mixer ja");
    p.r->PanKnoepfe("drum ja");
    // At the bottom the rows show the last 16 of the 64 tracks.
    p.ziehen(106, 0, 2000);
    EXPECT_EQ(p.b->z.SpurOffset, 48);
    EXPECT_DOUBLE_EQ(p.r->Qzpc[8].Value, 200 / 255.0) << "row 8 now shows track 56";
    // The mixer shows 32 channels, here from track 32 on, while the rows show 16 from track 48 on.
    // Track 56 is therefore row 8 (56 - 48) and channel 24 (56 - 32), and a mirror must convert
    // between the two offsets.
    EXPECT_DOUBLE_EQ(p.r->Qzpc[17 + 24].Value, 200 / 255.0) << "the mixer follows: channel 24 is track 56";
    p.ziehen(106, 0, -2000);
    EXPECT_EQ(p.b->z.SpurOffset, 0);

    p.ziehen(106, 0, 2000);
    p.r->ValueChanged(8, 0.0);
    EXPECT_EQ(p.song.spuren.SpurPan[56], 2);
    EXPECT_DOUBLE_EQ(p.r->Qzpc[17 + 24].Value, 2 / 255.0) << "its mixer knob turns with it";
    // Element 57 is drum pad 9's knob and keeps its value.
    EXPECT_DOUBLE_EQ(p.r->Qzpc[57].Value, 0.0);
    EXPECT_EQ(p.song.DrumPads[9].Pan, 0);
    // Row 3 at offset 48 is track 51; using the knob's index as the track number would change
    // track 3.
    p.r->ValueChanged(3, 1.0);
    EXPECT_EQ(p.song.spuren.SpurPan[51], 255);
}

TEST(ReglerRouting, PanKnobsRouteAndMirror)
{
    Pult p("Brixa Zelo3");
    p.r->PanKnoepfe("main ja");
    p.r->PanKnoepfe("mixer ja");
    p.r->ValueChanged(17 + 3, 1.0);
    EXPECT_EQ(p.song.spuren.SpurPan[3], 255);
    EXPECT_DOUBLE_EQ(p.r->Qzpc[3].Value, 1.0) << "the row knob of the track follows the mixer";
    p.r->ValueChanged(3, 0.5);
    // 0.5 * 255 = 127.5, rounded up to 128.
    EXPECT_EQ(p.song.spuren.SpurPan[3], 128);
    EXPECT_DOUBLE_EQ(p.r->Qzpc[20].Value, 0.5) << "the mixer knob follows the row";
    // Mixer knob 20 is 17 + 3. The mirror sets the knob's own value of 0.5, not the rounded 128 /
    // 255.
    p.r->ValueChanged(16, 0.0);
    // Element 16 lies between the row knobs 0 to 15 and the mixer knobs from 17 on. It belongs to
    // entry 32 of the pan table, whatever rows are shown.
    EXPECT_EQ(p.song.spuren.SpurPan[32], 2);
    // Element 49 + 2 is pad 3's knob; the pads are entries 1..16 of the table.
    p.r->ValueChanged(49 + 2, 0.25);
    EXPECT_EQ(p.song.DrumPads[3].Pan, 64);
    EXPECT_EQ(p.song.DrumPads[2].Pan, 0) << "pad 2 keeps its own pan";
    const auto vorher = p.song.spuren.SpurPan;
    // The pad knobs end at element 64 (49 + 15), so 65 is the first index behind them and -1 the
    // last one before the table.
    p.r->ValueChanged(65, 0.1);
    p.r->ValueChanged(-1, 0.1);
    EXPECT_EQ(p.song.spuren.SpurPan, vorher) << "indices outside the knobs are ignored";

    Pult se("Zelo Special Edition2");
    // Element 17 would be the first mixer channel and 0.0 would set pan 2; the value 128 staying
    // put shows that the call was ignored.
    se.r->ValueChanged(17, 0.0);
    EXPECT_EQ(se.song.spuren.SpurPan[0], 128) << "no pan knobs in this edition";
}

TEST(ReglerRouting, SpeakerSwitchesSetThePan)
{
    Pult p("Zelo Special Edition2");
    struct Fall {
        int links, rechts, pan;
    };
    // One speaker on puts the track fully to its side; both on or both off give the centre, 128.
    // The switch states are set first because LautsprecherSchalter works the pan out from the
    // stored left and right state.
    for (const Fall& f : {Fall{1, 0, 0}, Fall{1, 1, 128}, Fall{0, 1, 255}, Fall{0, 0, 128}}) {
        p.b->setZustand(970 + 4, f.links);
        p.b->setZustand(987 + 4, f.rechts);
        p.r->LautsprecherSchalter(987 + 4);
        EXPECT_EQ(p.song.spuren.SpurPan[4], f.pan) << f.links << f.rechts;
        EXPECT_EQ(p.b->zustand(1067 + 4), f.rechts) << "the twin in the mixer";
    }
    // The way back: a left switch in the mixer (1051 + track) sets its twin in the track row (970
    // + track). The right switch of track 5 was never turned on, so the pan goes to 0.
    p.b->setZustand(1051 + 5, 1);
    p.r->LautsprecherSchalter(1051 + 5);
    EXPECT_EQ(p.b->zustand(970 + 5), 1);
    EXPECT_EQ(p.song.spuren.SpurPan[5], 0);
    EXPECT_TRUE(p.song.spuren.MixGeaendert);
}

TEST(ReglerRouting, DrumMasterAndBusyPointer)
{
    Pult p("Brixa Zelo3");
    // Added before ReglerAktivieren so that this second drum master fader gets a slider too and
    // can follow the first one.
    p.obj(1050, 2, 1168, 300, 40, 270, szene::Mixer, 0);
    p.r->ReglerAktivieren();
    p.ziehen(845, 0, -1000);
    // The top value 32767 arrives as 32766 through drumMasterAusWert, and the twin fader takes
    // this mapped value.
    EXPECT_EQ(p.song.DrumMaster.Volume, 32766);
    EXPECT_EQ(p.data.objekt(1050)->Zustand, 32766);
    EXPECT_EQ(p.r->RExtra.ReglerGetWert(p.handle(1050)), 32766);

    EXPECT_EQ(p.r->z.MausBisZeit, 0u) << "the busy pointer only while playing";
    p.ziehen(813, 0, 10);
    EXPECT_EQ(p.r->z.MausBisZeit, 0u);
    p.play.Spielt = true;
    p.ziehen(813, 0, 10);
    EXPECT_EQ(p.r->z.MausBisZeit, p.uhr + 8000);
    // Would end at uhr + 100, earlier than the running uhr + 8000, so the later end is kept.
    p.r->TriggerMaus(100);
    EXPECT_EQ(p.r->z.MausBisZeit, p.uhr + 8000) << "never shortened";
}

TEST(ReglerRouting, EffectDrumAndStudioSlidersReachTheirServices)
{
    struct Fall {
        int onr;
        int szenen;  // scenes shown besides the arrangement
        std::function<void(test::AlleDoubles&)> antworten;
        const char* wer;
        const char* ruf;  // the beginning of the call
    };
    auto nichts = [](test::AlleDoubles&) {};
    const Fall faelle[] = {
        {291, 0, nichts, "effekte", "EffektRouting 291"},
        {1755, szene::Drumpads, nichts, "drums", "DrumNeuberechnung2"},
        {335, 0, nichts, "effekte", "EditorScrollSetzen"},
        {337, 0, nichts, "effekte", "EditorZoom"},
        {721, 0, nichts, "studios", "AnimatorWert 7 "},
        {723, 0, nichts, "studios", "AnimatorWert 6 "},
        {947, 0, nichts, "effekte", "BoosterRouting 947"},
        {923, 0, nichts, "studios", "StretchPlay alt"},
        {42, 0, [](test::AlleDoubles& d) { d.studios.scratch = true; }, "studios", "SetPitchSpeed "},
    };
    for (const Fall& f : faelle) {
        // A new screen and new doubles for each case, so a call recorded for one slider cannot
        // satisfy the check for the next.
        Pult p("Brixa Zelo3");
        p.b->z.AktiveSzenen |= f.szenen;
        if (f.onr != 42) p.obj(f.onr, 2, 600, 300, 34, 284, szene::Hauptbild, 16384);
        test::AlleDoubles d;
        f.antworten(d);
        // The services are plugged in before activation and drag, since the call is expected while
        // the slider moves.
        p.r->subsysteme = d.zeiger();
        p.r->ReglerAktivieren();
        ASSERT_GE(p.handle(f.onr), 0) << f.onr;
        if (f.onr == 42) p.ziehen(f.onr, 40, 0);  // the tempo slider lies across
        else p.ziehen(f.onr, 0, -60);
        // Compares just the beginning of the call, as the values behind it depend on the pixel
        // distance of the drag.
        EXPECT_TRUE(d.von(f.wer).hatAnfang(f.ruf)) << f.onr << ": " << f.ruf;
    }
}

// No services are set here. The drag must still store a new value in the object instead of
// stopping at the absent service.
TEST(ReglerRouting, WithoutTheLaterSubsystemsTheirSlidersStillMove)
{
    for (int onr : {291, 335, 337, 721, 947, 923}) {
        Pult p("Brixa Zelo3");
        p.obj(onr, 2, 600, 300, 34, 284, szene::Hauptbild, 16384);
        p.r->ReglerAktivieren();
        p.ziehen(onr, 0, -60);
        EXPECT_NE(p.data.objekt(onr)->Zustand, 16384) << onr;
    }
}

TEST(ReglerRouting, NegativeAndFreeHandles)
{
    Pult p("Brixa Zelo3");
    EXPECT_FALSE(p.r->SetRegler(-1));
    // No slider is open yet, so slot 50 is free: the call reports true and changes nothing, while
    // a negative handle is refused with false.
    EXPECT_TRUE(p.r->SetRegler(50));
    EXPECT_EQ(p.data.objekt(0)->Zustand, 0) << "a free slot routes nothing";
    p.r->ReglerAktivieren();
    const int n = p.data.objekt(813)->ReglerNummer;
    p.r->ReglerAktivieren();
    // If the old sliders stayed open, the second activation would have to take other slots and the
    // number would change.
    EXPECT_EQ(p.data.objekt(813)->ReglerNummer, n) << "activation closes the old sliders first";
    p.r->ReglerCloseAll();
    EXPECT_EQ(p.data.objekt(813)->ReglerNummer, 0);
    EXPECT_FALSE(p.r->RExtra.gueltig(n - 1));
}

}  // namespace
}  // namespace zelo

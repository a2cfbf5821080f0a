// End to end: the real screen on the generated data files and pictures, the controls plugged
// in, the real engine on the null device; mouse events through the screen's input move a mixer
// fader, turn a mixer pan knob and step the tempo slider.
#include "controls/installieren.h"
#include "controls/regler_steuerung.h"

#include "arrangement/song.h"
#include "engine/engine.h"
#include "engine/engine_internal.h"
#include "engine/output_stage.h"
#include "playback/play_state.h"
#include "screen/bildschirm.h"
#include "screen/data_file.h"
#include "screen/laden.h"
#include "base/edition.h"

#include "../mixfile/mix_fixture.h"
#include "support/dienst_doubles.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>

namespace zelo {
namespace {

namespace fs = std::filesystem;

QApplication& app()
{
    static int argc = 1;
    static char name[] = "controls_tests";
    static char* argv[] = {name, nullptr};
    if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return *a;
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

struct Programm {
    EditionProfile profil = profileForTitle("Brixa Zelo3");
    ScreenData data;
    std::unique_ptr<Bildschirm> b;
    Song song{profil};
    PlayZustand play;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<OutputStage> stufe;
    std::unique_ptr<ReglerSteuerung> regler;
    test::EffektDouble effekte;

    Programm()
    {
        app();
        const fs::path program = ZELO_PROGRAM_DIR;
        LadenEingabe ein;
        ein.programmPfad = program;
        ein.profile = profil;
        ein.tempOrdner = fs::temp_directory_path() / "zelo-controls-test";
        fs::create_directories(ein.tempOrdner);
        data.layout.GrafikPfad = (program / "grafiki").string() + "/";
        b = std::make_unique<Bildschirm>(data, BildOrt{data.layout.GrafikPfad, 'I'}, BildschirmEdition{},
                                         [] { return 5000u; });
        LadenHooks hooks;
        hooks.seitenDatei = [&](ScreenData&, const DataMessageSink& sink) {
            b->seitenLesen(readDataFile(program, "seiten"), [](const SeitenMeldung&) {}, sink);
        };
        ladeTexteFuerStart(data.texte, program, profil);
        ein.layout = data.layout;
        Laden(data, ein, [](const DataMessage&) {}, hooks);
        b->ort.GrafikPfad = data.layout.GrafikPfad;

        EngineOptions o;
        o.audio = AudioMode::Null;
        o.tempDir = ein.tempOrdner.string();
        engine = std::make_unique<Engine>(o);
        stufe = std::make_unique<OutputStage>(*engine);
        regler = std::make_unique<ReglerSteuerung>(*b, song, play, profil, engine.get(), stufe.get());
        // The studio windows of the effects must keep getting every command beside the pan knobs.
        b->subsysteme.effekte = &effekte;
        installiereRegler(*b, *regler);
        b->z.Gestartet = true;
        b->SzeneAktivieren("Hauptbild", 0);
    }
    void maus(QEvent::Type typ, int x, int y, Qt::MouseButton knopf, Qt::MouseButtons knoepfe)
    {
        QMouseEvent e(typ, QPointF(x, y), QPointF(x, y), knopf, knoepfe, Qt::NoModifier);
        b->eingabe(&e);
    }
    void ziehen(int x, int y, int dx, int dy)
    {
        maus(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            maus(QEvent::MouseMove, x + dx * i / 4, y + dy * i / 4, Qt::NoButton, Qt::LeftButton);
        maus(QEvent::MouseButtonRelease, x + dx, y + dy, Qt::LeftButton, Qt::NoButton);
    }
    QPoint kopfMitte(int onr) const
    {
        const SeitenObjekt* o = data.objekt(onr);
        const ReglerStruct& r = regler->RExtra.ReglerListe[std::size_t(o->ReglerNummer - 1)];
        int kx = 0, ky = 0;
        Grafik_FX::KopfPosition(r, kx, ky);
        return {kx + r.RKopfBreite / 2, ky + r.RKopfHoehe / 2};
    }
};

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

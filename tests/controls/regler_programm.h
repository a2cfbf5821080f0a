/*
 * Builds screen, song, engine and controls in one constructor, then lets a test act through window
 * coordinates and read the state behind them. The constructor loads the data, starts the engine,
 * plugs in the controls and enters the first scene, each step relying on the ones before. The
 * helpers send presses, moves and releases, or find the point where a slider's knob can be
 * grabbed.
 */
#pragma once
// The real screen on the generated data files and pictures with the controls plugged in and the
// real engine on the null device, in the arrangement scene; input goes in as Qt mouse events
// through the screen's own event entry (window pixels).
#include "controls/installieren.h"
#include "controls/regler_steuerung.h"

#include "arrangement/song.h"
#include "engine/engine.h"
#include "engine/output_stage.h"
#include "playback/play_state.h"
#include "screen/bildschirm.h"
#include "screen/data_file.h"
#include "screen/laden.h"
#include "base/edition.h"

#include "support/qt_app.h"
#include "support/dienst_doubles.h"

#include <QMouseEvent>

#include <filesystem>
#include <memory>

namespace zelo::test {

namespace fs = std::filesystem;

// Members go in reverse order, so regler is destroyed before the engine, the output stage, the
// song and the screen it was built on.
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
        // The hook reads the pages through b, so b has to exist before Laden runs.
        hooks.seitenDatei = [&](ScreenData&, const DataMessageSink& sink) {
            b->seitenLesen(readDataFile(program, "seiten"), [](const SeitenMeldung&) {}, sink);
        };
        ladeTexteFuerStart(data.texte, program, profil);
        // Taken after GrafikPfad is set above, so that the path goes along.
        ein.layout = data.layout;
        Laden(data, ein, [](const DataMessage&) {}, hooks);
        // b got its path before loading; it is set again from the layout as it stands now.
        b->ort.GrafikPfad = data.layout.GrafikPfad;

        EngineOptions o;
        o.audio = AudioMode::Null;
        o.tempDir = ein.tempOrdner.string();
        engine = std::make_unique<Engine>(o);
        stufe = std::make_unique<OutputStage>(*engine);
        regler = std::make_unique<ReglerSteuerung>(*b, song, play, profil, engine.get(), stufe.get());
        // The studio windows of the effects must keep getting every command beside the pan knobs.
        b->subsysteme.effekte = &effekte;
        // Comes after effekte is set, so that target is already there when the controls are
        // plugged in.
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
        // Multiplying before dividing keeps short distances: dy = -60 gives moves at -15, -30, -45
        // and -60.
        for (int i = 1; i <= 4; ++i)
            maus(QEvent::MouseMove, x + dx * i / 4, y + dy * i / 4, Qt::NoButton, Qt::LeftButton);
        maus(QEvent::MouseButtonRelease, x + dx, y + dy, Qt::LeftButton, Qt::NoButton);
    }
    QPoint kopfMitte(int onr) const
    {
        const SeitenObjekt* o = data.objekt(onr);
        // ReglerNummer is the handle plus one and 0 means no slider, so the object's slider must
        // be up before this is called.
        const ReglerStruct& r = regler->RExtra.ReglerListe[std::size_t(o->ReglerNummer - 1)];
        int kx = 0, ky = 0;
        Grafik_FX::KopfPosition(r, kx, ky);
        return {kx + r.RKopfBreite / 2, ky + r.RKopfHoehe / 2};
    }
};

}  // namespace zelo::test

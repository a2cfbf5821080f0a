/*
 * Wires screen, engine, playback and mix commands into one object whose parts refer to each other,
 * so members are declared after the ones they use. The constructor body then loads texts and
 * screen data, activates the main scene and sets up samples 1 to 4. Tests share one application
 * object, while each stage has its own test library and clock.
 */
#pragma once
// A playback stage on the generated screen data: the screen, the engine in manual mode, the
// output stage, playback with its display and the mix commands, over a test library.
#include <QApplication>

#include <filesystem>

#include "engine/engine_internal.h"
#include "mixfile/mix_fixture.h"
#include "playback/mix_anbindung.h"
#include "playback/wiedergabe_anzeige.h"
#include "screen/data_file.h"
#include "screen/laden.h"

namespace zelo::test {

inline QApplication& app()
{
    // QApplication keeps references to argc and argv, so these must outlive it; the object itself
    // is created on the first call and not deleted.
    static int argc = 1;
    static char name[] = "playback_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Reports no source for any sample number, so playback runs without sample data.
class KeineQuelle : public SampleQuellen {
public:
    bool QuelleFuer(int, SampleSource&) const override { return false; }
};

struct Buehne {
    Buehne()
    {
        app();
        const std::filesystem::path program = ZELO_PROGRAM_DIR;
        LadenEingabe ein;
        ein.programmPfad = program;
        ein.profile = u.profil;
        ein.tempOrdner = std::filesystem::path(u.ordner.pfad()) / "screen";
        std::filesystem::create_directories(ein.tempOrdner);
        data.layout.GrafikPfad = (program / "grafiki").string() + "/";
        LadenHooks hooks;
        hooks.seitenDatei = [&](ScreenData&, const DataMessageSink& sink) {
            b.seitenLesen(readDataFile(program, "seiten"), [](const SeitenMeldung&) {}, sink);
        };
        ladeTexteFuerStart(data.texte, program, ein.profile);
        // Copies the layout, so the graphics path has to be set in data before this line.
        ein.layout = data.layout;
        Laden(data, ein, [](const DataMessage&) {}, hooks);
        b.ort.GrafikPfad = data.layout.GrafikPfad;
        b.z.Gestartet = true;
        b.SzeneAktivieren("Hauptbild", 0);
        for (int nr = 1; nr <= 4; ++nr) u.Sample(nr, 1);
        z.TempPfad = u.ordner / "";
        z.AnimatorPfad = u.ordner / "";
    }

    Umgebung u;
    ScreenData data;
    // The screen reads its time from here through a lambda holding this; a test moves time by
    // changing the value, and the stage must stay at its address.
    std::uint32_t uhr = 1000;
    Bildschirm b{data, BildOrt{"", 'I'}, BildschirmEdition{}, [this] { return uhr; }};
    Song song{u.profil};
    KatalogLaengen laengen{u.bib.katalog};
    KeineQuelle quellen;
    Engine engine{[] {
        EngineOptions o;
        o.audio = AudioMode::Manual;
        return o;
    }()};
    OutputStage stufe{engine};
    PlayZustand play;
    Wiedergabe w{u.profil, song.spuren, laengen, quellen, engine, stufe, play, u.meldungen};
    CursorAnsicht ansicht;
    CursorZustand cursor;
    WiedergabeAnzeige anzeige{b, w, ansicht, cursor};
    MixBefehlZustand z;
    MixDienste dienste;
    MixBefehle befehle{song, u.kontext, engine, stufe, play, z, dienste};
    MixAnbindung anbindung{b, befehle, w, z, dienste};
};

}  // namespace zelo::test

#pragma once
// The effect settings on the generated screen data: the real screen of an edition, both settings
// stores, and the effects subsystem installed on them as the application installs it (the
// controls' slider setter is the screen's `Zustand`). A drum double counts the pad renderings.
#include "effects/ansicht/effekte.h"
#include "effects/ansicht/equalizer_regler.h"
#include "base/edition.h"
#include "base/settings_store.h"
#include "screen/bildschirm.h"
#include "screen/data_file.h"
#include "screen/laden.h"
#include "screen/objekte.h"
#include "support/dienst_doubles.h"

#include <QApplication>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace zelo::test {

inline QApplication& effektApp()
{
    static int argc = 1;
    static char name[] = "effects_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

struct EffektBuehne {
    explicit EffektBuehne(const std::string& titel = "Brixa Zelo3")
    {
        effektApp();
        namespace fs = std::filesystem;
        const fs::path program = ZELO_PROGRAM_DIR;
        const EditionProfile profil = profileForTitle(titel);
        LadenEingabe ein;
        ein.programmPfad = program;
        ein.profile = profil;
        ein.tempOrdner = fs::temp_directory_path() / "zelo-effects-test";
        fs::create_directories(ein.tempOrdner);
        data.layout.GrafikPfad = (program / "grafiki").string() + "/";
        BildschirmEdition ed;
        ed.IstNorvik = profil.IstNorvik;
        ed.IstSE2 = profil.IstSE2;
        ed.IstCalvo = profil.IstCalvo;
        ed.Tempo = profil.Tempo;
        b = std::make_unique<Bildschirm>(data, BildOrt{data.layout.GrafikPfad, 'I'}, ed, [this] { return uhr; });
        LadenHooks hooks;
        hooks.seitenDatei = [&](ScreenData&, const DataMessageSink& sink) {
            b->seitenLesen(readDataFile(program, "seiten"), [](const SeitenMeldung&) {}, sink);
        };
        ladeTexteFuerStart(data.texte, program, ein.profile);
        ein.layout = data.layout;
        Laden(data, ein, [](const DataMessage&) {}, hooks);
        b->ort.GrafikPfad = data.layout.GrafikPfad;
        b->z.Gestartet = true;
        b->subsysteme.drums = &drums;
        effekte = effects::installiereEffekte(*b, nullptr, programm, mix, [this](int onr, int wert) {
            regler[onr] = wert;
            b->setZustand(onr, wert);
        });
        b->subsysteme.effekte = effekte.get();
        b->SzeneAktivieren("Hauptbild", 0);
    }

    // The scene buttons' commands: a full-screen scene follows its button's state.
    void effektSzene()
    {
        b->setZustand(obj::B_Effekt, 1);
        b->SzeneAktivieren("Effektbild", 0);
    }
    void padSzene()
    {
        b->setZustand(obj::B_Pads, 1);
        b->SzeneAktivieren("Padbild", 0);
    }
    // A press on a button as the object layer hands it over: the state toggles first.
    void druecke(int onr, int zustand = -1)
    {
        b->setZustand(onr, zustand >= 0 ? zustand : (b->zustand(onr) == 0 ? 1 : 0));
        b->OKlick(onr, {});
    }
    // A slider moved to `wert`, as the controls route it.
    void schiebe(int onr, int wert)
    {
        b->setZustand(onr, wert);
        effekte->EffektRouting(onr);
    }
    const effects::EffektEinstellungen& studio() const { return effekte->einstellungen(); }
    int drumRenderungen() const
    {
        int n = 0;
        for (const auto& r : drums.rufe) n += r == "DrumNeuberechnung2";
        return n;
    }

    ScreenData data;
    std::uint32_t uhr = 1000;
    std::unique_ptr<Bildschirm> b;
    Einstellungen programm;
    MixEinstellungen mix;
    DrumDouble drums;
    std::map<int, int> regler;  // the value each slider was last set to
    std::unique_ptr<effects::Effekte> effekte;
};

}  // namespace zelo::test

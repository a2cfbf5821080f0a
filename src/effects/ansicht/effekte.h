#pragma once
// The effects subsystem on the screen: the effect settings of the effect scene and of the drum
// pad scene (their switches, presets, type rows and sliders), the equalizer control shown over
// the scene's equalizer field, and the service the rest of the program calls
// (`EffektDienst`). The application creates one with `installiereEffekte` and keeps it for the
// whole run.
//
// The effect studio (effects/studio/effekt_studio.h) comes with `studioEinrichten`, which the
// application calls with the engine and the catalog; until then the studio's buttons, its
// preview and its saves do nothing. The studio windows (effects/ansicht/studio_fenster.h) and
// the equalizer answer every studio-window command; the groove generator's and the scratch
// studio's windows belong to the studios.
//
// Threads: the main thread.

#include "effects/effekt_dienst.h"
#include "effects/ansicht/equalizer_regler.h"
#include "effects/effekt_einstellungen.h"
#include "effects/einstellungen/effekt_steuerung.h"
#include "effects/studio/effekt_studio.h"
#include "screen/bildschirm_teil.h"

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace zelo {
class Bildschirm;
class Engine;
class Einstellungen;
class MixEinstellungen;
}

namespace zelo::effects {

class BildschirmOberflaeche;
class EffektFilter;
class StudioFensterSatz;

class Effekte : public EffektDienst {
public:
    // `fenster` holds the equalizer control (may be null in tests: the control then has no parent).
    Effekte(Bildschirm& b, QWidget* fenster, Einstellungen& programm, MixEinstellungen& mix);
    ~Effekte() override;

    void Effektstop(const std::string& modus) override;
    bool EffektAktiv() const override;
    void StudioFenster(const std::string& befehl) override;
    void EffektRouting(int onr) override;
    void BoosterRouting(int onr) override;
    void EditorScrollLesen(int& a, int& b, int& c) override;
    void EditorScrollSetzen(int s, int position) override;
    void EditorZoom(float prozent) override;
    bool EffektSampleSetzen(int sample) override;
    bool LadeEffekt(int sample) override;
    int TimeEffektSave(const std::string& modus) override;

    // Sets up the effect studio; its effect filter goes to the engine's effect voice. Call
    // `studioAbbauen` before the engine goes.
    void studioEinrichten(StudioAnbindung a);
    void studioAbbauen();
    EffektStudio* studio() { return studio_.get(); }
    StudioFensterSatz& fenster() { return *fenster_; }
    // The main-loop step: the effect voice's settings and block ends.
    void schritt();

    // A scene was prepared (scene bit; a new full-screen scene): the effect scene and the drum
    // pad scene show their stored settings.
    void szeneGezeigt(int bit, bool vollbildNeu);

    // The settings the effect studio plays with now.
    const EffektEinstellungen& einstellungen() const;
    EffektSteuerung& steuerung() { return *steuerung_; }
    EqualizerRegler& equalizer() { return *eq_; }
    BildschirmOberflaeche& oberflaeche() { return *oberflaeche_; }
    bool eqGezeigt() const { return eqGezeigt_; }

    // Set by the application: the booster's slider routing; the booster's reaction to a user
    // move of the equalizer while the booster is shown; its bands into the equalizer when the
    // equalizer is shown over the booster.
    std::function<void(int onr)> boosterRouting;
    std::function<void()> boosterEqBewegt;
    std::function<void()> boostEQZeigen;
    // Set by the application: the booster's own equalizer window hears every studio-window
    // command first; in the booster scene it is the equalizer, and this one stays hidden.
    std::function<void(const std::string& befehl)> boosterFenster;
    // Set by the application: the animator's window ("animator init", "animator on", "animator off").
    std::function<void(const std::string& befehl)> animatorFenster;
    // Set by the application: the groove generator's window ("Hyper on", "Hyper off").
    std::function<void(const std::string& befehl)> hyperFenster;

private:
    void eqZeigen();
    void eqBewegt();

    Bildschirm& b_;
    // A child of the main window, which may delete it first at the end of the program.
    QPointer<EqualizerRegler> eq_;
    std::unique_ptr<BildschirmOberflaeche> oberflaeche_;
    std::unique_ptr<EffektSteuerung> steuerung_;
    std::unique_ptr<StudioFensterSatz> fenster_;
    std::unique_ptr<EffektFilter> filter_;
    std::unique_ptr<EffektStudio> studio_;
    std::function<EffektEinstellungen()> studioEinstellungen_;  // what the preview and the saves play with
    Engine* engine_ = nullptr;
    TeilVerbindung teil_;
    bool eqGezeigt_ = false;
};

// Creates the subsystem, registers its part of the screen and chains the screen's scene hook
// and settings hook ("K_EFFECTTRANSPOSE" from the transposition keys) to it. `reglerSetzen`
// is the controls' slider setter.
std::unique_ptr<Effekte> installiereEffekte(Bildschirm& b, QWidget* fenster, Einstellungen& programm,
                                            MixEinstellungen& mix, std::function<void(int, int)> reglerSetzen);

}  // namespace zelo::effects

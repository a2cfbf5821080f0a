#pragma once
// The effects subsystem on the screen: the effect settings of the effect scene and of the drum
// pad scene (their switches, presets, type rows and sliders), the equalizer control shown over
// the scene's equalizer field, and the service the rest of the program calls
// (`EffektDienst`). The application creates one with `installiereEffekte` and keeps it for the
// whole run.
//
// What is not built yet, and what the service then does:
// - the effect studio's preview and wave editor: `Effektstop` has nothing to stop,
//   `EffektAktiv` answers false, the editor's scroll numbers read 0 and its zoom and scroll
//   calls change nothing;
// - of the studio windows only the equalizer's ("eq on", "eq off") is here; every other
//   command does nothing.
//
// Threads: the main thread.

#include "effects/effekt_dienst.h"
#include "effects/ansicht/equalizer_regler.h"
#include "effects/effekt_einstellungen.h"
#include "effects/einstellungen/effekt_steuerung.h"
#include "screen/bildschirm_teil.h"

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace zelo {
class Bildschirm;
class Einstellungen;
class MixEinstellungen;
}

namespace zelo::effects {

class BildschirmOberflaeche;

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

private:
    void eqZeigen();
    void eqBewegt();

    Bildschirm& b_;
    // A child of the main window, which may delete it first at the end of the program.
    QPointer<EqualizerRegler> eq_;
    std::unique_ptr<BildschirmOberflaeche> oberflaeche_;
    std::unique_ptr<EffektSteuerung> steuerung_;
    TeilVerbindung teil_;
    bool eqGezeigt_ = false;
};

// Creates the subsystem, registers its part of the screen and chains the screen's scene hook
// and settings hook ("K_EFFECTTRANSPOSE" from the transposition keys) to it. `reglerSetzen`
// is the controls' slider setter.
std::unique_ptr<Effekte> installiereEffekte(Bildschirm& b, QWidget* fenster, Einstellungen& programm,
                                            MixEinstellungen& mix, std::function<void(int, int)> reglerSetzen);

}  // namespace zelo::effects

#pragma once
// The booster's controls: the switches, presets and user slots of the booster scene, its four
// sliders and the equalizer window shown in that scene. `BoostRouting` applies one change to
// the output stage and stores it in the mix settings (so it is saved with the mix);
// `BoostEQZeigen` brings the stored bands back. The commands of the booster scene reach it
// through its screen part (rank `TeilRang::Booster`), the sliders through `BoosterRouting`.
//
// Units: slider values 0..32767, sent to the output stage as 0..1000; band levels 0..1,
// stored as level x 100; pauses in ms.
// Threads: the main (user-interface) thread only. The output stage hands the settings to the
// audio thread itself, without locks.
// Owner: the application object creates it with the screen, the output stage and the mix
// settings it reaches, all of which outlive it.

#include <QPointer>

#include <functional>
#include <string>

#include "screen/bildschirm_teil.h"

class QWidget;

namespace zelo {
class Bildschirm;
class MixEinstellungen;
class OutputStage;
}  // namespace zelo

namespace zelo::effects {

class EqualizerRegler;

class BoosterSteuerung {
public:
    // `eltern`: the window the equalizer window is shown in (none: a window of its own).
    BoosterSteuerung(Bildschirm& b, OutputStage& stufe, MixEinstellungen& mix, QWidget* eltern);
    ~BoosterSteuerung();
    BoosterSteuerung(const BoosterSteuerung&) = delete;
    BoosterSteuerung& operator=(const BoosterSteuerung&) = delete;

    // One change by object number as text, or "EQ" (the equalizer window was moved).
    void BoostRouting(const std::string& x);
    // A booster slider moved (947, 949, 951, 953).
    void BoosterRouting(int onr) { BoostRouting(std::to_string(onr)); }
    // The stored bands to the output stage, and to the window while the booster scene shows.
    void BoostEQZeigen();
    // A command of the booster scene: switches 47, 49, 51 (already toggled by the click),
    // presets and user slots 937 to 941.
    void Befehl(int onr);
    // "eq on" shows the equalizer window over its frame in the booster scene, "eq off" hides
    // it; outside the booster scene every command hides it (other scenes show their own).
    void StudioFenster(const std::string& befehl);

    bool EqGezeigt() const { return eqGezeigt_; }
    EqualizerRegler& fenster();

    // The routing's pauses; tests leave them out.
    std::function<void(int ms)> pause;
    TeilVerbindung bildschirmTeil;

private:
    void licht(int onr, const char* name);
    void eqBand(int band, float pegel, bool auchFenster);

    Bildschirm& b_;
    OutputStage& stufe_;
    MixEinstellungen& mix_;
    QWidget* eltern_;
    QPointer<EqualizerRegler> fenster_;
    bool eqGezeigt_ = false;
};

// Registers the booster's screen part; the connection stays with `s`.
void installiereBooster(Bildschirm& b, BoosterSteuerung& s);

}  // namespace zelo::effects

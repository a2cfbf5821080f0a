#pragma once
// The effect settings: each control of the effect scene and of the drum pad scene is applied to
// the effect studio (`studio`) and stored by name, the effect scene's values in the program
// store, the drum machine's in the mix store with the prefix "Drum". Scene activation brings
// the stored values back into the controls and the studio.
//
// Values read from either store are clamped to their ranges before use: sliders 0..32767,
// bands 0..100, and an echo or reverb type that is absent or outside 1..5 means type 1.
//
// Units: object numbers; slider values 0..32767; equalizer levels 0..1.
// Threads: the main thread.

#include "base/settings_store.h"
#include "effects/einstellungen/effekt_objekte.h"
#include "effects/einstellungen/effekt_oberflaeche.h"
#include "effects/einstellungen/studio_kontrolle.h"

#include <string>
#include <string_view>

namespace zelo::effects {

// The equalizer moved (the argument of `EffektRouting` for a user move of the control).
inline constexpr int kEqualizerBewegt = -1;

class EffektSteuerung {
public:
    EffektSteuerung(EffektOberflaeche& o, Einstellungen& programm, MixEinstellungen& mix);

    // Applies and stores the value of control `onr` (a moved slider's value is its `Zustand`,
    // a switch's its `Zustand`), or of the equalizer (kEqualizerBewegt).
    void EffektRouting(int onr);
    // The object commands: a switch, a preset or user slot, a type button. False when `onr`
    // is none of the effect buttons of the scene shown.
    bool befehl(int onr);

    void EffektWertSetzen(bool drum, std::string_view name, std::string_view wert);
    // Read a slider setting (program store, resp. mix store under the full name given), clamp it,
    // show it on slider `onr` and keep it in `ReglerWert`.
    void ReglerLaden(std::string_view name, int onr);
    void ReglerLadenMix(std::string_view name, int onr);
    // Band `band` (0..9) of a preset text: the three characters at band x 4, / 100.
    static double PresetBand(std::string_view text, int band);
    // Restores the effect scene's controls from the program store (only while it is shown).
    void EffekteZeigen();
    // Restores the drum machine's effect controls from the mix store.
    void DrumEffekteZeigen();
    // Button `onr` of the row erster..letzter lit, the others passive.
    void RadioZeigen(int onr, int erster, int letzter);
    // A transposition key was pressed (its value is the `Zustand` of the transposition slider):
    // the slider shows it, and it is routed as a slider move.
    void transpositionsTaste();


    StudioKontrolle studio;
    int ReglerWert = 0;

private:
    bool drum() const { return o_.drumSzene(); }
    const EffektObjekte& n() const { return effektObjekte(o_.norvik() && o_.drumSzene()); }
    void schalter(int onr, std::string_view name, int member);
    void anSchalten(int schalterObjekt);
    void regler(int onr, int wert);
    void eqBewegt();
    void userSlot(int slot);
    void schalterZeigen(int onr, bool an);
    void tastenZeigen(int halbtoene);

    EffektOberflaeche& o_;
    Einstellungen& programm_;
    MixEinstellungen& mix_;
};

// Scalings of the slider value 0..32767 (rounded half to even, as every conversion here).
int aufTausend(int reglerWert);                 // 0..1000
int halbtoeneAusRegler(int reglerWert);         // -12..12
int klemmeTyp(std::string_view text);           // 1..5; absent or out of range: 1

}  // namespace zelo::effects

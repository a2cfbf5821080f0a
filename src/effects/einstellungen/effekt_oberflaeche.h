#pragma once
// What the effect settings need of the screen around them: the scenes, the buttons' states and
// looks, the sliders, the equalizer control, the status display and the pad rendering. The
// screen side implements it (effects/ansicht/); the settings stay plain C++.
//
// Units: object numbers of the page file; slider values 0..32767; equalizer levels 0..1.
// Threads: the main thread.

#include <string>

namespace zelo::effects {

class EffektOberflaeche {
public:
    virtual ~EffektOberflaeche() = default;

    virtual bool drumSzene() const = 0;     // the drum pad scene is shown
    virtual bool effektSzene() const = 0;   // the effect scene is shown
    virtual bool norvik() const = 0;        // the edition with its own drum effect objects
    virtual bool se2() const = 0;           // the edition without the pitch display
    virtual int tempo() const = 0;          // the edition's tempo in BPM

    virtual int zustand(int onr) const = 0;
    virtual void setZustand(int onr, int wert) = 0;
    virtual void zeigeAn(int onr) = 0;      // the lit (second active) look
    virtual void zeigeAus(int onr) = 0;     // the passive look
    // A slider object shows the value (its slider and its `Zustand`).
    virtual void reglerSetzen(int onr, int wert) = 0;
    // The pitch display: semitones -12..12.
    virtual void tonHoehe(int halbtoene) = 0;
    // A language text by key ("S_EQ1").
    virtual std::string sprachText(const std::string& key) const = 0;

    // The equalizer control: a band's level (band 0..9, level 0..1), and setting it without
    // the control reporting a user move.
    virtual double eqBand(int band) const = 0;
    virtual void eqBandSetzen(int band, double level) = 0;

    virtual void pause(int ms) = 0;
    // The drum pads are rendered again with the changed effects.
    virtual void drumsNeuberechnen() = 0;
};

}  // namespace zelo::effects

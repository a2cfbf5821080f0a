#pragma once
// The effect settings' view of the skinned screen: scenes, button states and looks through the
// screen, sliders through the controls (`reglerSetzen`, set by the application), the equalizer
// control, the pitch display and the pad rendering through the drum service.
//
// Threads: the main thread.

#include "effects/einstellungen/effekt_oberflaeche.h"

#include <functional>

namespace zelo {
class Bildschirm;
}

namespace zelo::effects {

class EqualizerRegler;

class BildschirmOberflaeche : public EffektOberflaeche {
public:
    BildschirmOberflaeche(Bildschirm& b, EqualizerRegler& eq);

    // The controls' slider setter (object, value 0..32767); without it only `Zustand` changes.
    std::function<void(int onr, int wert)> reglerSetzer;
    // A pause of the user interface in ms (the preset buttons stay lit for it); none when empty.
    std::function<void(int ms)> warte;

    bool drumSzene() const override;
    bool effektSzene() const override;
    bool norvik() const override;
    bool se2() const override;
    int tempo() const override;
    int zustand(int onr) const override;
    void setZustand(int onr, int wert) override;
    void zeigeAn(int onr) override;
    void zeigeAus(int onr) override;
    void reglerSetzen(int onr, int wert) override;
    void tonHoehe(int halbtoene) override;
    std::string sprachText(const std::string& key) const override;
    double eqBand(int band) const override;
    void eqBandSetzen(int band, double level) override;
    void pause(int ms) override;
    void drumsNeuberechnen() override;

private:
    Bildschirm& b_;
    EqualizerRegler& eq_;
};

}  // namespace zelo::effects

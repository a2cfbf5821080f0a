#pragma once
// The drum machine as a part of the screen: the commands of the drum pad scene and the record
// button while the drum machine is the recording target. Main (user-interface) thread only.

#include "screen/bildschirm_teil.h"

namespace zelo {
class Bildschirm;
}

namespace zelo::drums {

class DrumMaschine;

class DrumTeil : public BildschirmTeil {
public:
    DrumTeil(Bildschirm& b, DrumMaschine& maschine) : b_(b), m_(maschine) {}
    bool befehl(Teil teil, int onr, const Klick& k) override;

private:
    Bildschirm& b_;
    DrumMaschine& m_;
};

// Registers the part at its rank; the connection keeps it.
[[nodiscard]] TeilVerbindung installiereDrums(Bildschirm& b, DrumMaschine& maschine);

}  // namespace zelo::drums

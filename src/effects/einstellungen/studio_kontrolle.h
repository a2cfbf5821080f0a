#pragma once
// The effect studio's settings as its members receive them. The routing calls the studio by
// member number with the member's arguments; each member sets one value of the chain's
// settings (effects/effekt_einstellungen.h), in the chain's ranges. The live effect voice takes
// `einstellungen()`; the chain clamps what it is given.
//
// Members: 1 eq on, 2 band (band, level 0..1), 3 overdrive on, 4 overdrive filter, 5 drive,
// 6 echo on, 7 echo type 1..5, 8 echo time (tempo BPM, division), 10 echo feedback,
// 11 echo volume, 12 reverb on, 13 pre-delay 0..8000, 14 reverb time 0..800, 15 reverb volume,
// 16 mid sweep on, 17 sweep speed, 18 chorus colour, 19 chorus volume, 21 chorus on,
// 22 sweep range, 23 sweep gain, 25 effect volume, 31 transposition, 40 reverb type 0..4.
// Switches take 0 (off) or any other value (on); the rest 0..1000 unless noted.
//
// Threads: the main thread.

#include "effects/effekt_einstellungen.h"

namespace zelo::effects {

class StudioKontrolle {
public:
    // One member call; an unknown member does nothing.
    void Member(int nummer, double a, double b = 0.0);

    const EffektEinstellungen& einstellungen() const { return e_; }

private:
    EffektEinstellungen e_;
};

}  // namespace zelo::effects

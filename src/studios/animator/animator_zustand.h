#pragma once
// What the animator shows at one moment: the rows of keys, the two switches, the two values and
// the picture last called, and how a take's events change it.
//
// Key codes are character codes ("Q", "X", "1", ...) or picture key codes (any code that has a
// picture). Values 0..1000. Times in milliseconds. Plain values; any thread.

#include <cstdint>
#include <set>

#include "studios/animator/take.h"

namespace zelo::studios {

struct AnimatorZustand {
    int reihe1 = 0;   // figure: 1..7 for Q W E R A S D (0 none)
    int reihe2 = 1;   // style: 1..7 for X C V B N M - (the first style at start)
    int reihe3 = 0;   // density: 1..10 for 1..9, 0 (0 none)
    int freeze = 0;   // F: 1 holds the motion
    int blitz = 0;    // Z: 1 flashes on every beat
    int wert1 = 500;  // motion speed, 0..1000
    int wert2 = 500;  // colour shift, 0..1000
    int bild = 0;     // key code of the picture last called (0 none)
    std::uint32_t bildSeit = 0;    // when it was called
    std::uint32_t freezeSeit = 0;  // when the motion was held

    // Applies one event at its time. `bildTasten` are the codes that carry a picture.
    void anwenden(const Ereignis& e, const std::set<int>& bildTasten);
    bool operator==(const AnimatorZustand&) const = default;
};

// The row and number a key selects: row 1..3 and selection, or row 0 when it is no row key.
struct TastenWahl {
    int reihe = 0;
    int nummer = 0;
};
TastenWahl Tastenreihe(int code);

// The state after every event of the take up to and including `ms`, from `anfang`.
AnimatorZustand ZustandBei(const Take& take, std::uint32_t ms, const std::set<int>& bildTasten,
                           const AnimatorZustand& anfang = {});

}  // namespace zelo::studios

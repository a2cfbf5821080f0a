#pragma once
// The scratch studio's state: whether its surface was made and is open, the catalog sample on
// the turntable, the file its last save reported, the crossfader's arrangement factor and
// whether the left deck runs with the arrangement. Plus the crossfader law.
//
// Units: `FaderFaktor` in 1/1000 of the arrangement's volume (1000 unchanged); the crossfader
// position 0..100 (0: arrangement only, 100: turntable only).
// Threads: the main thread. Owner: the scratch studio (studios/scratch/scratch_studio.h).

#include <string>

namespace zelo::studios {

struct ScratchZustand {
    bool ScratchErzeugt = false;  // the surface was made (once per run)
    bool ScratchAktiv = false;    // its window is open
    int ScratchSample = 0;        // catalog sample on the turntable (0: none converted yet)
    std::string ScratchDatei;     // the wave file the surface reported with its save
    int FaderFaktor = 1000;       // as the crossfader last set it
    bool LinksSpielt = false;     // the left deck was started with the arrangement
};

// The arrangement's factor for a crossfader position: full up to the middle, then down to
// silence at the turntable's end.
inline int FaderFaktorFuer(int l)
{
    if (l <= 50) return 1000;
    const int f = 2000 - 20 * l;
    return f < 0 ? 0 : f;
}

// The turntable's level for a crossfader position, the mirror of the arrangement's: full from
// the middle on, down to silence at the arrangement's end.
inline int DeckPegelFuer(int l)
{
    if (l >= 50) return 1000;
    return l <= 0 ? 0 : 20 * l;
}

}  // namespace zelo::studios

/*
 * Turns key codes and timed events into the state to be drawn. Tastenreihe finds a key's row and
 * place, anwenden changes the state by one event, and ZustandBei replays a take from a starting
 * state, so any moment can be rebuilt without having played up to it.
 */
#include "studios/animator/animator_zustand.h"

#include <algorithm>
#include <cstring>

namespace zelo::studios {

TastenWahl Tastenreihe(int code)
{
    static const char* const kReihen[3] = {"QWERASD", "XCVBNM-", "1234567890"};
    if (code <= 0 || code > 127) return {};
    const char c = static_cast<char>(code);
    for (int r = 0; r < 3; ++r)
        if (const char* p = std::strchr(kReihen[r], c); p && c != '\0') return {r + 1, int(p - kReihen[r]) + 1};
    return {};
}

void AnimatorZustand::anwenden(const Ereignis& e, const std::set<int>& bildTasten)
{
    if (e.art == Ereignis::Wert1) {
        wert1 = std::clamp(e.wert, 0, 1000);
        return;
    }
    if (e.art == Ereignis::Wert2) {
        wert2 = std::clamp(e.wert, 0, 1000);
        return;
    }
    if (e.art != Ereignis::Taste) return;
    // Picture codes are tested first, so a code that carries a picture no longer works as F, Z or
    // a row key.
    if (bildTasten.count(e.wert)) {
        bild = e.wert;
        bildSeit = e.ms;
        return;
    }
    if (e.wert == 'F') {
        freeze = freeze ? 0 : 1;
        freezeSeit = e.ms;
        return;
    }
    if (e.wert == 'Z') {
        blitz = blitz ? 0 : 1;
        return;
    }
    const TastenWahl w = Tastenreihe(e.wert);
    if (w.reihe == 1) reihe1 = w.nummer;
    else if (w.reihe == 2) reihe2 = w.nummer;
    else if (w.reihe == 3) reihe3 = w.nummer;
}

AnimatorZustand ZustandBei(const Take& take, std::uint32_t ms, const std::set<int>& bildTasten,
                           const AnimatorZustand& anfang)
{
    AnimatorZustand z = anfang;
    for (const Ereignis& e : take) {
        // Stopping at the first later event is right only because takes are sorted by time.
        if (e.ms > ms) break;
        z.anwenden(e, bildTasten);
    }
    return z;
}

}  // namespace zelo::studios

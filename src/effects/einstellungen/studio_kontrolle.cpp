/*
 * Keeps the effect studio's settings by turning a numbered call into a write to the matching
 * field. Numeric values are rounded to whole numbers and, apart from the band level, stored
 * without a range check.
 */
#include "effects/einstellungen/studio_kontrolle.h"

#include "base/arith.h"

#include <algorithm>

namespace zelo::effects {

void StudioKontrolle::Member(int nummer, double a, double b)
{
    // The switch looks at the raw value, the number at the rounded one: 0.3 turns a switch on
    // while w is 0.
    const bool an = a != 0.0;
    const int w = static_cast<int>(roundEven(a));
    switch (nummer) {
    case 1: e_.eq = an; break;
    case 2:
        // The band indexes an array, so one outside it is dropped. The level is held to 0..1 and
        // kept in thousandths: 0.25 becomes 250.
        if (w >= 0 && w < EffektEinstellungen::kBaender)
            e_.eqBaender[std::size_t(w)] = static_cast<int>(roundEven(std::clamp(b, 0.0, 1.0) * 1000.0));
        break;
    case 3: e_.over = an; break;
    case 4: e_.overFilter = w; break;
    case 5: e_.overDrive = w; break;
    case 6: e_.echo = an; break;
    case 7: e_.echoTyp = w; break;
    case 8:
        e_.echoTempo = w;
        e_.echoTeilung = static_cast<int>(roundEven(b));
        break;
    case 10: e_.echoFeedback = w; break;
    case 11: e_.echoVolume = w; break;
    case 12: e_.hall = an; break;
    case 13: e_.hallPre = w; break;
    case 14: e_.hallZeit = w; break;
    case 15: e_.hallVolume = w; break;
    case 16: e_.midsweep = an; break;
    case 17: e_.midsweepSpeed = w; break;
    case 18: e_.chorusFarbe = w; break;
    case 19: e_.chorusVolume = w; break;
    case 21: e_.chorus = an; break;
    case 22: e_.midsweepRange = w; break;
    case 23: e_.midsweepGain = w; break;
    case 25: e_.effektVolume = w; break;
    case 31: e_.transposition = w; break;
    case 40: e_.hallTyp = w; break;
    default: break;
    }
}

}  // namespace zelo::effects

/*
 * Turns key events into pad strikes and releases: one set holds the keys that are down, another
 * keeps each press until it is queried, and the poll compares both with PadTasten.
 */
#include "drums/drum_tasten.h"

namespace zelo::drums {

namespace {
constexpr char kTasten[] = " EDCRFV1234567890";
// The polling order: the digits 0..9 first, then the letters.
constexpr int kReihenfolge[16] = {16, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5, 6};
}  // namespace

char DrumTasten::PadTaste(int p) { return p >= 1 && p <= 16 ? kTasten[p] : ' '; }

void DrumTasten::runter(int taste)
{
    unten_.insert(taste);
    gedrueckt_.insert(taste);
}

void DrumTasten::hoch(int taste) { unten_.erase(taste); }

void DrumTasten::alleHoch() { unten_.clear(); }

bool DrumTasten::TasteGedrueckt(const std::string& name)
{
    if (name.size() != 1) return false;
    const int taste = static_cast<unsigned char>(name[0]);
    // A tap that ends before the poll still counts once: this query takes the mark, the next one
    // returns false.
    const bool war = gedrueckt_.erase(taste) > 0;
    return war || unten_.count(taste) != 0;
}

void DrumTasten::ClearTasten()
{
    for (int p = 1; p <= 16; ++p) TasteGedrueckt(std::string(1, PadTaste(p)));
}

int DrumTasten::TastenAbfrage()
{
    for (int p : kReihenfolge) {
        const bool unten = TasteGedrueckt(std::string(1, PadTaste(p)));
        int& gehalten = PadTasten[static_cast<std::size_t>(p)];
        if (unten && gehalten == 0) {
            gehalten = 1;
            // Returning here leaves the marks of later keys in place, so simultaneous strikes come
            // out over successive polls.
            return p;
        }
        if (!unten && gehalten != 0) {
            gehalten = 0;
            return -p;
        }
    }
    return 0;
}

}  // namespace zelo::drums

#pragma once
// The pad keys: the window's key events feed a set of keys down now and keys pressed since the
// last query, and the poll of every main-loop tick turns them into strikes and releases, at most
// one a tick. No global grab: the keys count while the main window has the focus.
//
// Keys are Qt::Key values (the letters' upper-case codes, the digits' codes; the numeric keypad
// sends the same digit codes). Threads: the main (user-interface) thread only.

#include <array>
#include <set>
#include <string>

namespace zelo::drums {

class DrumTasten {
public:
    // From the window: a key went down (not an auto-repeat) or up; the focus left (all up).
    void runter(int taste);
    void hoch(int taste);
    void alleHoch();

    // True while the key is down or when it was pressed since the previous query of that key.
    // `name` is the key's character ("E", "1").
    bool TasteGedrueckt(const std::string& name);
    // Queries every pad key once and ignores the answers.
    void ClearTasten();

    // One poll: the first key (in the order 0..9, E, D, C, R, F, V) that went down gives its pad
    // (positive), else the first that went up gives minus its pad; 0 when nothing changed.
    // `PadTasten` keeps which pads are held.
    int TastenAbfrage();

    std::array<int, 17> PadTasten{};  // 1 while the key of pad p (1..16) is held

    // The key character of pad p (1..16).
    static char PadTaste(int p);

private:
    std::set<int> unten_;
    std::set<int> gedrueckt_;
};

}  // namespace zelo::drums

#pragma once
// The play cursor, time display and level meters on the screen. They live in a translation
// unit of their own: the playback display keeps its own small view state (first bar, marker
// cell) under the same name as the arrangement view's, so the two headers never meet in one
// file. This header carries neither; the first bar is kept in step through `AnzeigeAnsicht`.

#include <cstdint>
#include <functional>
#include <memory>

namespace zelo {

class Bildschirm;
class Wiedergabe;
struct MixEinstellungen;

struct AnzeigeTeil;
struct AnzeigeTeilLoeschen {
    void operator()(AnzeigeTeil* t) const;
};
using AnzeigeTeilZeiger = std::unique_ptr<AnzeigeTeil, AnzeigeTeilLoeschen>;

// The arrangement view's side: its drawing steps and its first visible bar. A page turn of
// the cursor moves the view's first bar; the view's scrolling moves the cursor's.
struct AnzeigeAnsicht {
    std::function<void()> LinealNeu;
    std::function<void()> ZSpuren;
    std::function<void()> TaktNeu;
    std::function<void(int zelle, bool marker)> TaktZelle;
    std::function<int()> AktuellesTempo;
    std::function<std::int32_t()> ersterTakt;
    std::function<void(std::int32_t)> setErsterTakt;
};

// Makes the display, fills its drawing hooks of the playback (chained) and the booster hook.
AnzeigeTeilZeiger installiereAnzeige(Bildschirm& b, Wiedergabe& w, const MixEinstellungen& mix, AnzeigeAnsicht ansicht);

// One meter step (every second timer step).
void VolBars(AnzeigeTeil& t);

}  // namespace zelo

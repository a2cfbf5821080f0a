#pragma once
// Playback on the screen: the transport hooks of the screen reach the application's
// `Wiedergabe`, and the playback's button hooks light the screen's play and stop buttons.

#include "screen/bildschirm_teil.h"

namespace zelo {

class Bildschirm;
class Wiedergabe;

// Fills PlayInit, AllStop, PlayUpdate, spielt, etwasLaeuft, the restart counter and the red
// marker reset, and sets the playback hooks that draw the buttons. Registers the transport's
// part of the screen for its own commands (the stop button's drum sequencer): it stays
// registered as long as the returned connection lives.
[[nodiscard]] TeilVerbindung installiereWiedergabe(Bildschirm& b, Wiedergabe& w);

}  // namespace zelo

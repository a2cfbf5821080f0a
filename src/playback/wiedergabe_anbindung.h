#pragma once
// Playback on the screen: the transport hooks of the screen reach the application's
// `Wiedergabe`, and the playback's button hooks light the screen's play and stop buttons.

namespace zelo {

class Bildschirm;
class Wiedergabe;

// Fills PlayInit, AllStop, PlayUpdate, spielt, etwasLaeuft, the restart counter and the red
// marker reset; chains `befehl` for the transport's own commands (the stop button's drum
// sequencer). Sets the playback hooks that draw the buttons.
void installiereWiedergabe(Bildschirm& b, Wiedergabe& w);

}  // namespace zelo

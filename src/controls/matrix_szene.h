#pragma once
// The drum matrix scene's side of the controls: its lamp grid is set up from the screen
// objects of the grid area and the lamp size at each activation of the scene, and presses and
// drags in the scene reach it before the screen objects (a drag paints only when its press hit
// a lamp). A lamp that changes tells `ReglerZiele::matrixGeaendert`; a grid set up anew asks
// `ReglerZiele::matrixZeigen` for the current bar.
//
// Units: the mouse layer takes window pixels. Threads: the user-interface thread only.
// Owner: `installiereRegler` calls `installiereMatrix` once; the hooks reach the controls
// object, which lives as long as the screen's hooks.

namespace zelo {

class Bildschirm;
class ReglerSteuerung;

// Fills the matrix layer's hooks and adds the set-up to the scene preparation (its previous
// function runs first).
void installiereMatrix(Bildschirm& b, ReglerSteuerung& r);

}  // namespace zelo

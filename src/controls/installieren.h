#pragma once
// Plugs the controls into the screen: the slider and pan-knob input layer, the value routing,
// the scene's slider creation, the block editor's input layer, the drum matrix's lamp grid
// (controls/matrix_szene.h), and the pan-knob commands of the studio-window routing. Hooks
// shared with other parts are chained: what is not ours goes on to the function that was there
// before. The controls' part of the screen (first rank) takes
// the speaker switches and closes the block editor on every key.

namespace zelo {

class Bildschirm;
class ReglerSteuerung;

void installiereRegler(Bildschirm& b, ReglerSteuerung& regler);

}  // namespace zelo

#pragma once
// Files dragged from the desktop onto the main window reach the arrangement view: the block
// picture follows the pointer in the arrangement scene, and a drop registers and places them.
// Main thread only; the window, the screen and the view live for the whole run.

namespace zelo {

class xZelo;
class Bildschirm;
class Anordnung;

void dateiZiehenVerbinden(xZelo& fenster, Bildschirm& b, Anordnung& anordnung);

}  // namespace zelo

#pragma once
// Files dragged from the desktop onto the main window: a mix file is opened like one chosen
// in the load dialog (in every scene); sound files reach the arrangement view, where the block
// picture follows the pointer and a drop registers and places them.
// Main thread only; the window, the screen and the view live for the whole run.

#include <functional>
#include <string>

namespace zelo {

class xZelo;
class Bildschirm;
class Anordnung;

void dateiZiehenVerbinden(xZelo& fenster, Bildschirm& b, Anordnung& anordnung,
                          std::function<void(const std::string& mixDatei)> mixOeffnen);

}  // namespace zelo

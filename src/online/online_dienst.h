#pragma once
// What the rest of the program asks of the online services: the update window at start-up.
// The sound archive's window is a studio window (effects/effekt_dienst.h, "archiv on").
// Callers reach it through `Subsysteme::online` (base/subsysteme.h) and skip the call while
// that pointer is null.
//
// Units: none; the window finds its addresses in the installation's settings.
//
// Threads: every method is called from the main (user-interface) thread.
// Owner: the application object creates the online services and keeps them for the whole run.

namespace zelo::online {

class OnlineDienst {
public:
    virtual ~OnlineDienst() = default;

    // Start-up: the update window checks for and offers an update.
    virtual void OnlineFenster() = 0;
};

}  // namespace zelo::online

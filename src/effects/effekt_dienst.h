#pragma once
// What the rest of the program asks of the effects subsystem: stopping the effect studio's
// preview, the studio windows shown over the skinned screen (`StudioFenster`, by command text),
// the routing of the effect and booster sliders, and the wave editor's scroll and zoom.
// Callers reach it through `Subsysteme::effekte` (base/subsysteme.h) and skip the call while
// that pointer is null.
//
// `TimeEffektSave` also serves the time stretch, the recorder, the groove generator and the
// scratch studio; `LadeEffekt` gives them the working file of a catalog sample.
//
// Units: object numbers of the page file; the wave editor's zoom in percent; its scroll numbers
// are the editor's own.
//
// Threads: every method is called from the main (user-interface) thread.
// Owner: the application object creates the effects subsystem and keeps it for the whole run.

#include <string>

namespace zelo::effects {

class EffektDienst {
public:
    virtual ~EffektDienst() = default;

    // Stops the effect studio and the time-stretch preview ("effekt", "immer"; the mode is a name).
    virtual void Effektstop(const std::string& modus) = 0;
    // The effect preview plays (the effect meter shows the input level).
    virtual bool EffektAktiv() const = 0;
    // Shows, hides and places the studio windows: "Editor on", "Eq off", "archiv on", "Scratch
    // off", "Hyper on", "ex on", ... compared without regard to case; any other text does nothing.
    virtual void StudioFenster(const std::string& befehl) = 0;
    // A slider of the effect studio or of the booster moved (its object number).
    virtual void EffektRouting(int onr) = 0;
    virtual void BoosterRouting(int onr) = 0;
    // The wave editor's scroll numbers, and its zoom.
    virtual void EditorScrollLesen(int& a, int& b, int& c) = 0;
    virtual void EditorScrollSetzen(int s, int position) = 0;
    virtual void EditorZoom(float prozent) = 0;

    // The effect studio's sample (a catalog sample dropped on the studio, or on the effect
    // scene); false when its sound cannot be opened (the user has been told).
    virtual bool EffektSampleSetzen(int sample) { return false; }
    // Converts a catalog sample into the studio's working file; false when it failed.
    virtual bool LadeEffekt(int sample) { return false; }
    // Saves a result as a new user sample: "effekt", "time", "record", "hyper" or "scratch".
    // Returns the new sample's number, 0 when nothing was saved.
    virtual int TimeEffektSave(const std::string& modus) { return 0; }
};

}  // namespace zelo::effects

#pragma once
// What the rest of the program asks of the drum machine: stopping and previewing it, its play
// state and swing for the step lamps, the background rendering of the pads, the pads as drop
// targets of a dragged sample, and its displays after a mix was loaded. Callers reach it through
// `Subsysteme::drums` (base/subsysteme.h) and skip the call while that pointer is null.
//
// Units: pads are numbered 1..16; sample numbers are catalog numbers (drum samples 7200..10199);
// rectangles are layout pixels. Plain C++: the callers below Qt include it too.
//
// Threads: every method is called from the main (user-interface) thread.
// Owner: the application object creates the drum machine and keeps it for the whole run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelo {
struct Song;
struct Bibliothek;
class Engine;
struct EditionProfile;
struct SampleSource;
}  // namespace zelo

namespace zelo::drums {

class DrumDienst {
public:
    virtual ~DrumDienst() = default;

    // Stops the drum machine (from the general stop, the pre-listening and a scene change).
    virtual void DrumStop() = 0;
    // Prepares the drum machine's sequencer before the arrangement plays (the bar table, the
    // pads rendered).
    virtual void DrumPreload() = 0;
    // Plays a drum-machine sample's pattern in preview mode (pre-listening).
    virtual void DrumVorschau(int sampleNr) = 0;
    // The drum machine plays on its own (the step lamps follow it).
    virtual bool DrumSpielt() const = 0;
    // Swing is on (the step lamps take the swung step).
    virtual bool Swing() const = 0;
    // Renders every pad that is not up to date (timer step).
    virtual void AllDrumSet() = 0;
    // The pad-name display under a dragged sample (timer step).
    virtual void PadNamenSchritt() = 0;
    // The pad under a dragged picture (its rectangle): 1..16, 99 for none.
    virtual int PadUnter(int x, int y, int breite, int hoehe) = 0;
    // A pad takes a dropped sample.
    virtual void PadSetzen(int pad, int sampleNr) = 0;
    // The pad sounds need rendering after an effect value changed.
    virtual void DrumNeuberechnung2() = 0;
    // The drum sliders, pads and drum effects show the loaded mix.
    virtual void DrumAnzeigen() = 0;
    // Clears the state of held drum keys (before the main loop starts).
    virtual void DrumTastenLoeschen() = 0;
    // Temporary files of the drum machine (metronome copy, patterns) removed at the end.
    virtual std::vector<std::string> TempDateien() const = 0;
    // A pressed block of this sample is auditioned by the drum machine (a pattern, in the matrix
    // scene with the drum loop on) instead of being pre-listened.
    virtual bool DrumDoppelTest(int sampleNr) const { return false; }
};

// What the drum machine of an export without a screen (`zelo --export`) is made of: the loaded
// mix, the library, the engine that renders, a private folder for the pad files, where a sample
// lies and the play list's loop table. The export lives longer than the machine made of them.
struct ExportDrumTeile {
    Song& song;
    Bibliothek& bib;
    Engine& engine;
    const EditionProfile& profil;
    std::string tempOrdner;
    std::function<bool(int sampleNr, SampleSource&)> quelle;
    std::function<const void*()> loopTabelle;
};

// Makes the drum machine of such an export (drums/drum_export.cpp).
using ExportDrumsMacher = std::function<std::unique_ptr<DrumDienst>(const ExportDrumTeile&)>;

}  // namespace zelo::drums

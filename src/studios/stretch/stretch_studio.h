#pragma once
// The time-stretch studio: a sample dropped on the STRETCH button is estimated for its tempo and
// played stretched to the target tempo (pitch kept) while the user moves the two tempo sliders or
// types the tempos; its buttons loop, click a metronome, save (one sample, or every selected
// sample of the list one per timer step) and close.
//
// Units: tempos in BPM; slider values 0..32767.
// Threads: the main thread only.
// Owner: `Studios` (studios/studios.h) keeps it for the whole run; its screen part goes with it.

#include "screen/bildschirm_teil.h"
#include "studios/stretch/stretch_speichern.h"

#include <functional>
#include <string>
#include <vector>

namespace zelo {
class Bildschirm;
class Engine;
struct Bibliothek;
struct EditionProfile;
struct SampleSource;
}  // namespace zelo

namespace zelo::studios {

// What the studio needs of parts it may not reach itself; empty hooks are skipped.
struct StretchHaken {
    std::function<int()> ziehSampleNehmen;            // the sample dragged from the list (ends the drag); 0 none
    std::function<bool()> mehrereMarkiert;            // several samples are selected in the list
    std::function<std::vector<int>()> listeAuswahl;   // per shown list position: its sample when selected, else 0
    std::function<void()> listeDemarkieren;
    std::function<void(int onr, int wert)> reglerSetzen;
    std::function<void(const std::string&)> AllStop;
    std::function<bool(int sampleNr, SampleSource&)> quelle;  // where a sample's sound lies
    std::function<bool(int& quellTempo, int& zielTempo)> tempoDialog;  // the TimeStretch dialog; true: Ok
    std::function<int()> gruppenSeite;               // the sound-group page shown (0-based)
    std::function<std::string()> metroQuelle;         // ProgrammPfad + "metro.zsf"
};

class StretchStudio {
public:
    StretchStudio(Bildschirm& b, Engine& engine, Bibliothek& bib, const EditionProfile& profil,
                  int& SourceBPM, int& ZielBPM);

    StretchHaken haken;

    // State of the studio (the names of the main window's members).
    int StretchSample = 0;
    std::string StretchName;
    bool StretchGeladen = false;
    bool StretchSpielt = false;
    bool LoopWunsch = false;
    bool Stapel = false;
    bool KonvertLaeuft = false;
    int KonvertIndex = 0;
    std::vector<int> KonvertListe;
    bool MetroBereit = false;
    int gespeichert = 0;          // the sample the last save made (0 none)

    bool StretchOffen() const;
    // The tempo of a sample from its length; sets SourceBPM and the sliders. Returns it unlimited.
    int Wav2Bpm(int sample);
    // A sample released on the STRETCH button: refused for a drum pattern, else opened.
    void Oeffnen(int sample);
    void StretchPlay(const std::string& modus);
    // The studio scene's buttons 919..931 (the dialog, loop, metronome, save).
    bool Befehl(int onr);
    // Every timer step: one step of a running batch; a preview left playing by a closed scene stops.
    void KonvertAbfrage();
    // Asks whether a running batch stops (a press or key while it runs); true when it stopped.
    bool KonvertFrage();
    void MetronomVorbereiten();

private:
    void zeiger(const std::string& form);
    void texteUndRegler();
    void speichern();

    Bildschirm& b_;
    Engine& engine_;
    Bibliothek& bib_;
    const EditionProfile& profil_;
    int& SourceBPM_;
    int& ZielBPM_;
    int seiteVorher_ = 0;
    TeilVerbindung teil_;
};

}  // namespace zelo::studios

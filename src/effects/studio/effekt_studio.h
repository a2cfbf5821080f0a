#pragma once
// The effect studio: one sample of the catalog in three working files beside the engine's
// (`EffektDatei`, the wave edited and played; `EffektNeu`, the target of an edit; `EffektAlt`,
// the state before the last edit), played through the effect chain by the engine's effect
// voice, edited in the wave editor, and saved as a new user sample (`TimeEffektSave`, which
// also serves the time stretch, the recorder, the groove generator and the scratch studio).
//
// An edit writes `EffektNeu` afresh (an old one is deleted first) and only a file that was
// written takes the place of `EffektDatei`; undo renames `EffektAlt` over `EffektDatei`.
// Saves never overwrite a file: the number counts on past 1200 (library/speicher_namen.h).
//
// Threads: the main thread. Owner: the effects subsystem (effects/ansicht/effekte.h).

#include "effects/effekt_einstellungen.h"
#include "effects/editor/wellen_bearbeitung.h"

#include <functional>
#include <string>

namespace zelo {
class Bildschirm;
class Engine;
struct Bibliothek;
struct SampleSource;
}

namespace zelo::effects {

class WellenEditor;

// What the studio needs from the rest of the program. Every hook may be empty: it is skipped,
// and a question answers no.
struct StudioAnbindung {
    Engine* engine = nullptr;
    Bibliothek* bibliothek = nullptr;
    std::string EffektSavPfad, TimeSavPfad, RecSavPfad, HyperPfad, ScratchPfad;  // each ends with "/"
    bool IstSE2 = false;

    std::function<bool(int sample, SampleSource& quelle)> quelle;  // where a catalog sample's sound lies
    std::function<void()> listenNeu;                  // group lists rebuilt after a registration
    std::function<std::string()> mixName;             // the current mix's file name with extension
    std::function<bool()> arrangementSpielt;
    std::function<void(const std::string& modus)> allStop;  // the general stop
    std::function<void()> effekteZeigen;              // the effect scene's settings restored
    std::function<EffektEinstellungen()> einstellungen;     // the effect settings now
    std::function<void(const std::string& zeiger)> zeiger;  // "warten" / "normal"
    // The later studios: the time-stretch preview stopped; the time-stretch sample; the stretch
    // result written to a file (returns the path written, empty on failure); the scratch
    // studio's saved file; the batch conversion runs, and the group it shows at its end; the
    // recorder takes a take to be saved under a path and names.
    std::function<void()> stretchVorschauStoppen;
    std::function<int()> stretchSample;
    std::function<std::string(const std::string& pfad)> zeitErgebnis;
    std::function<std::string()> scratchDatei;
    std::function<bool()> stapelLaeuft;
    std::function<void(int gruppenKnopf)> stapelGruppe;
    std::function<void(const std::string& pfad, const std::string& name, const std::string& name2)> aufnahmeSpeichern;
    // The groove generator hears a block end while it plays through the studio.
    std::function<void(std::int64_t position)> grooveBlockEnde;
};

class EffektStudio {
public:
    EffektStudio(Bildschirm& b, WellenEditor& editor, StudioAnbindung a);

    // The working files.
    std::string EffektDatei() const;
    std::string EffektNeu() const;
    std::string EffektAlt() const;

    // A catalog sample dropped on the studio. False (a message shown, the studio as it was)
    // when its sound cannot be read or holds no frames.
    bool SampleGezogen(int sample);
    // A file brought in from the explorer: registered as a user sample, then as SampleGezogen.
    bool DateiGezogen(const std::string& pfad);

    bool LadeEffekt(int sample);
    void EffektPlay(const std::string& modus);
    void Effektstop(const std::string& modus);
    // "fx play" and "fx off" of the studio windows.
    void fxPlay();
    void fxOff();
    // Buttons 359..375, 377, 379, 381 of the effect scene; true when taken.
    bool befehl(int onr);
    void EditorBefehl(int onr);
    // Ctrl+A in the effect scene.
    void alleWaehlen();
    // Saves a result as a new catalog sample; the new sample's number (0: nothing saved).
    int TimeEffektSave(const std::string& modus);
    // The main-loop step: the effect voice's block ends (`BlockEnd`), the end of a single play.
    void schritt();

    // "Editor on": the editor shows EffektDatei when it shows another sample.
    void editorZeigen();

    // State (names of the effect studio's globals).
    int EffektSample = 0;
    std::string EffektName;
    int GeladenesSample = 0;
    bool EditorGeaendert = false;
    std::string StudioDatei;
    int EditorSample = 0;
    bool NurLaden = false;
    bool EffektAktiv = false;
    bool StudioSpielt = false;
    bool EffekteGezeigt = false;
    bool GrooveSpielt = false;
    bool EditorUndoBereit = false;

private:
    void BlockEnd(std::int64_t position);
    bool effektSchreiben(const std::string& ziel);
    void meldung(const std::string& text);

    Bildschirm& b_;
    WellenEditor& editor_;
    StudioAnbindung a_;
};

// The editor operation of a wave-editor button 359..373 (object numbers); false for others.
bool editorOperation(int onr, EditorOperation& op);

}  // namespace zelo::effects

#pragma once
// The scratch studio of "Norvik Style Zelo": the turntable surface (studios/scratch/
// plattenspieler.h) in a child window at the layout's top-left, with the sample of the catalog
// converted into the effect studio's working file and put on the turntable; the left deck
// follows the arrangement's playback; the crossfader sets the arrangement's volume factor for
// the next playback start; a saved take becomes a user sample through the effect studio's
// `TimeEffektSave`("scratch") into the SCRATCH folder.
//
// Opened by button 1280 ("Scratch on"), closed by 1280, Escape, Alt+F4, the surface's "CLOSE",
// its Escape key and its save ("Scratch off"). While closed the crossfader has no effect: the
// volume factor is neutral (1000), so a studio closed with the fader at the turntable's end
// leaves no later playback or export silent.
//
// Units: volume factor in 1/1000; tempo ratio in 1/1000 of the edition's tempo; output
// positions in bytes.
// Threads: the main thread. Owner: the studios (studios/studios.h) create it in the edition that
// has it and keep it for the run.

#include "screen/bildschirm_teil.h"
#include "studios/scratch/plattenspieler.h"
#include "studios/scratch/scratch_zustand.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace zelo {
class Bildschirm;
class Engine;
}  // namespace zelo
namespace zelo::effects {
class EffektDienst;
}

namespace zelo::studios {

// What the studio needs of the rest of the program; an empty hook is skipped (a question
// answers no, or 0).
struct ScratchHaken {
    std::function<void(const std::string& modus)> AllStop;
    std::function<bool()> spielt;              // the arrangement plays
    std::function<std::int64_t()> ausgabePos;  // `AusgabePos`, bytes of output
    std::function<int()> tempoVerhaeltnis;     // CLng(AktuellesTempo x 1000 / Tempo)
    std::function<void(const std::string& pfad)> PlayWaveSample;
    std::function<std::string(int sample)> sampleName;  // `Name` + " " + `Name2`
    std::function<int()> ziehSampleNehmen;              // the dragged list sample (0: none), drag ended
    std::function<int()> MasterLautstaerke;
    std::function<void(bool offen)> aktiv;     // the main loop's `ScratchAktiv`
    std::function<std::string()> EffektDatei;  // the effect studio's working file
};

class ScratchStudio {
public:
    static constexpr int kErsterSample = 16029;  // the turntable's first sound

    // `eltern`: the main window (null in tests: a top-level surface); `tempOrdner`: the user's
    // private folder for the surface's files.
    ScratchStudio(Bildschirm& b, Engine& engine, effects::EffektDienst* effekte, ScratchHaken haken, QWidget* eltern,
                  std::string tempOrdner);
    ~ScratchStudio();

    // "Scratch on", "Scratch off" (case ignored); other commands do nothing.
    void StudioFenster(const std::string& befehl);
    void ScratchMainLoop();
    void EventFunction(const std::string& befehl, const std::string& value1, const std::string& value2);
    void PlayAnzeige(bool aktiv);
    void ScratchSampleSetzen(int sample);
    void ScratchTaste(int taste);
    void SetPitchSpeed(int promille);
    // The arrangement's factor now: the crossfader's while the studio is open, else 1000.
    int FaderFaktor() const { return z.ScratchAktiv ? z.FaderFaktor : 1000; }
    // Button 1280.
    void Knopf();
    // A sample dropped on button 1280.
    bool Abgelegt();
    void HyperEnd();

    ScratchZustand z;
    Plattenspieler* fenster() { return scrat_; }

private:
    void AktiviereScratch();
    void an();
    void aus();
    bool sampleLaden(int sample);
    void initScratch();
    void zeiger(const std::string& form);

    Bildschirm& b_;
    Engine& engine_;
    effects::EffektDienst* effekte_;
    ScratchHaken h_;
    QWidget* eltern_;
    std::string tempOrdner_;
    QPointer<Plattenspieler> scrat_;
    TeilVerbindung teil_;
};

}  // namespace zelo::studios

#pragma once
// The groove generator: a melodic loop from one catalog sound, a pitch for each step of the
// server's step matrix, played through the effect studio's control one block (a sixteenth at
// 140 BPM) at a time, recorded and saved as a user sample. This is the program's side: opening
// and closing ("Hyper on", "Hyper off"), the main-loop step, the start, the next block, the
// server's events, the effect commands and the timer step's requests. The server
// (groove/hyper_server.h) holds the matrix and the surface's values; its window is made and
// shown by the owner through `GrooveAnbindung::fenster`.
//
// The step values: 0..24 sound transposed by value - 12 semitones; -2 and -3 pause; -4 ends;
// anything else leaves the block as the one before.
//
// Units: sample numbers of the catalog; block lengths in frames of 44100 Hz; play time in ms.
// Threads: the main thread. Owner: the studios (studios/studios.h) create it in the edition that
// has it and keep it for the whole run.

#include "studios/groove/groove_kontrolle.h"
#include "studios/groove/groove_zustand.h"
#include "studios/groove/hyper_server.h"

#include <functional>
#include <memory>
#include <string>

namespace zelo::studios {

// A block of the groove: a sixteenth at 140 BPM and 44.1 kHz.
inline constexpr int kGrooveBlockFrames = 4725;

// The effect studio's state the groove reads and sets (effects/studio/effekt_studio.h).
struct GrooveStudioFelder {
    bool* StudioSpielt = nullptr;
    bool* GrooveSpielt = nullptr;
    int* GeladenesSample = nullptr;
    std::string* StudioDatei = nullptr;
};

// What the generator needs of the rest of the program; an empty hook is skipped.
struct GrooveAnbindung {
    std::string ProgrammPfad, NutzerPfad, SystemPfad, HyperPfad;  // each ends with "/"
    GrooveStudioFelder studio;
    std::function<std::string()> EffektDatei, EffektNeu;
    std::function<void(const std::string& modus)> AllStop;
    std::function<bool(int sample)> LadeEffekt;
    std::function<void()> RWaveStop;
    std::function<int(const std::string& modus)> TimeEffektSave;
    std::function<void(int sample)> Vorhoeren;
    // The catalog: the sample's Name and Name2; the highest sample whose Name matches and whose
    // Kennung begins with "H" (0: none); the names of every such sample.
    std::function<std::pair<std::string, std::string>(int sample)> sampleNamen;
    std::function<int(const std::string& name)> grooveKlang;
    std::function<std::vector<std::string>()> grooveKlaenge;
    // The window: shown over the layout (true) or hidden and let go later (false).
    std::function<void(bool zeigen)> fenster;
    // The arrangement scene again with buttons 30, 28 and 24 off.
    std::function<void()> arrangementZeigen;
    // The flow dialogs: the chosen path, empty when cancelled.
    std::function<std::string(const std::string&ordner, const std::string&datei)> ladeDialog, speicherDialog;
    std::function<void(int ms)> warte;
};

class GrooveGenerator {
public:
    GrooveGenerator(EffektStudioKontrolle& qzf, GrooveAnbindung a);

    // "Hyper on" and "Hyper off" (the studio-window commands), compared without regard to case.
    void StudioFenster(const std::string& befehl);
    void AktiviereHyper();
    void HyperMainLoop();
    void StarteHyperPlayer();
    void NeuerBlock(std::int64_t position);
    // A block end of the effect voice: the next block, then the control takes its values.
    void BlockEnde(std::int64_t position);
    void EventFunction(std::string& befehl, std::string& value1, std::string& value2);
    void EffektBefehl(const std::string& befehl, const std::string& wert, const std::string& dritter);
    void EqualizerSetzen(const std::string& text, std::string trenner);
    void HypLadeDialog();
    void HypSaveDialog();
    void PlayHyperSound(const std::string& sampletext);
    // The timer step: the request waiting in GrooveAuftrag.
    void AuftragAusfuehren();
    // The sample list's hand-over (a drop on button 30); and button 30's press.
    void SampleUebergeben(int sample);
    void KnopfGedrueckt();
    // The program ends: the server hears "ZeloEnd" once more.
    void Beenden();

    GrooveZustand z;
    HyperServer* hyp() { return hyp_.get(); }
    bool GrooveSpielt() const { return a_.studio.GrooveSpielt && *a_.studio.GrooveSpielt; }
    // The flow loaded at every opening and saved at every closing: in the user's folder.
    std::string startFluss() const { return a_.NutzerPfad + "start.hyp"; }

private:
    void allStop();
    void setzeGrooveSpielt(bool an);
    void calvoSample(int sample);

    EffektStudioKontrolle& qzf_;
    GrooveAnbindung a_;
    std::unique_ptr<HyperServer> hyp_;
};

}  // namespace zelo::studios

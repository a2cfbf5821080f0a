#pragma once
// The user's commands around the mix file: load a mix chosen in the load dialog, load the
// start mix, save under a name chosen in the save dialog (with song and composer names), and
// bring the engine and the tempo in line with a loaded mix. Plain C++: the dialogs, the
// drawing and the other subsystems' steps arrive as functions in MixDienste.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/output_stage.h"
#include "mixfile/mixfile.h"
#include "playback/play_state.h"
#include "base/subsysteme.h"

namespace zelo {

// Message texts of the commands.
inline constexpr int kTextUngespeichert = 1;   // "the arrangement changed; load anyway?", title 2
inline constexpr int kTextTempoEinheit = 177;  // after the tempo in the status field
inline constexpr std::int64_t kDirektLesenAb = 1500000;  // larger files are read without the probe
inline constexpr char kLadeKopie[] = "QZLOAD16.TMP";

struct MixBefehlZustand {
    std::string AktuelleDatei;   // the file the main window works on
    std::string MixName;         // file name of the current mix
    std::string MixOrdner;       // folder offered by the load dialog, ends in "/"
    std::string SpeicherOrdner;  // folder offered by the save dialog, ends in "/"
    std::string AnimTemp, AnimTemp2;
    // Folders, each ending in "/".
    std::string TempPfad;        // the user's private temporary folder
    std::string ArbeitsPfad;
    std::string AnimatorPfad;
    int TempoReglerWert = 0;     // the tempo slider (R_Tempo), 0..32767
};

// What the save dialog starts with and what it returns.
struct SpeicherVorgabe {
    std::string ordner;
    std::string dateiName;
    std::string songName;
    std::string komponist;
};
struct SpeicherWahl {
    std::string pfad;
    std::string songName;
    std::string komponist;
    bool mitWaves = false;  // save the user samples' waves inside the mix
};

struct MixDienste {
    // Dialogs: the chosen path, empty when cancelled.
    std::function<std::string(const std::string& ordner)> LadeDialog;
    std::function<std::optional<SpeicherWahl>(const SpeicherVorgabe&)> SpeicherDialog;
    // Screens.
    std::function<std::string(int slot)> Text;                   // a numbered language text
    std::function<void(const std::string& text)> MixAnzeige;     // status field "Mix"
    std::function<void(const std::string& text)> StatusAnzeige;  // status field "Status"
    std::function<void(bool warten)> Zeiger;
    std::function<void()> AnsichtNeu;           // marker and view to bar 0, every track drawn, ruler
    std::function<void()> GruppenListenNeu;     // group lists rebuilt and sorted
    std::function<void()> MixerZeichnen;        // the mixer controls show the values
    std::function<void(int wert)> TempoRegler;  // the tempo slider's knob
    // Other subsystems.
    std::function<void(int stil)> StilKnopf;    // Zelo Special Edition2: the mix's style button
    std::function<void(bool swing)> Swing;      // Norvik Style Zelo: the swing switch
    std::function<void()> AllStop;
    // Whether a file can be opened for reading and writing; empty asks the system.
    std::function<bool(const std::string& pfad)> Beschreibbar;
    // The animator's reset and the drum machine's displays after a mix was loaded.
    Subsysteme subsysteme;
};

class MixBefehle {
public:
    MixBefehle(Song& song, MixKontext& kontext, Engine& engine, OutputStage& stufe, PlayZustand& play,
               MixBefehlZustand& zustand, MixDienste& dienste);

    void MixLadenBefehl();
    // The same for a file named without the dialog (a mix dropped on the window).
    void MixOeffnen(const std::string& datei);
    // Loads AktuelleDatei and applies it. False (and arrangement, MixName and AktuelleDatei as
    // they were) when the file could not be read.
    bool MixLaden(const std::string& modus);
    // False when nothing was saved (cancelled, or the write failed).
    bool MixSpeichernBefehl();
    void MixerAnzeigen();
    // The tempo of the loaded mix to engine, output stage, slider and status field.
    void TempoSetzen();

private:
    void Melden(const Meldung& m) { kontext_.meldungen.Zeigen(m); }
    // After a load: names the samples and embedded waves the mix could not have.
    void FehlendeMelden();
    void AnimNamen();
    // SpeicherOrdner names a folder that exists when it can: see the save command.
    void SpeicherOrdnerBereitstellen();

    Song& song_;
    MixKontext& kontext_;
    Engine& engine_;
    OutputStage& stufe_;
    PlayZustand& play_;
    MixBefehlZustand& z_;
    MixDienste& d_;
};

// The plain rules the commands use, on their own for tests.
// The file name of a path: after the last "/" (or "\").
std::string MixDateiName(const std::string& pfad);
// The folder of a path with its trailing "/" ("" when there is none).
std::string MixOrdnerVon(const std::string& pfad);
// A file name without "." gets ".mix"; dots in folder names do not count.
std::string MixEndung(const std::string& pfad);
// The animator work files named after the mix: "animtemp"/"animtemp2" for a stem shorter than 2.
std::pair<std::string, std::string> AnimDateien(const std::string& animatorPfad, const std::string& mixName);
// PitchWert and the slider value of a mix tempo for an edition's base tempo.
struct MixTempoWerte {
    int pitch = 0;
    int regler = 0;  // limited to 0..32767
};
MixTempoWerte TempoAusMix(int aktuellesTempo, int basisTempo);
// Where the reader reads: the file itself, or a copy in the temporary folder when the file
// cannot be opened for writing (a read-only medium). `kopie` is set when a copy was made.
std::string LeseQuelle(const std::string& pfad, const std::string& tempPfad,
                       const std::function<bool(const std::string&)>& beschreibbar, bool& kopie);
// The save command's write test: creates and removes a new file beside the target, so an
// existing file is never touched. True when the folder takes a new file.
bool SchreibTest(const std::string& pfad);
// Trimmed text (blanks, tabs and line breaks at both ends).
std::string Getrimmt(const std::string& text);

}  // namespace zelo

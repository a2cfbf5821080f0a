#pragma once
// The drum machine: sixteen pads with their sample, pitch, volume, pan and reverse; the bar table
// the engine's sequencer reads; starting, preparing and stopping the sequencer; striking pads by
// key, pad button and pad name; rendering the pad sounds; recording strikes into the drum track.
//
// Units: pads 1..16 (entry p of `Song::DrumPads`); bars 0-based; steps 0..15 (bit s of a pad's
// word, bit 15 the sign bit); byte positions of 44100 Hz 16-bit stereo output.
// Threads: the main (user-interface) thread only. The engine's audio thread reads the bar table
// while it plays: the table stays at one address for the life of the object and is changed word
// by word.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "arrangement/song.h"
#include "drums/drum_dienst.h"
#include "drums/drum_tasten.h"
#include "drums/drum_werte.h"
#include "engine/engine.h"
#include "library/catalog.h"

namespace zelo {
class Bildschirm;
}

namespace zelo::drums {

using TaktZeile = std::array<std::int16_t, 17>;
using AufnahmeZeile = std::array<std::int16_t, 16>;

// What the drum machine needs of the rest of the program; empty hooks are skipped.
struct DrumHaken {
    std::function<bool(int sampleNr, SampleSource&)> Quelle;  // where a pad's sample lies
    std::function<int()> RotTakt;                             // the marker's bar
    std::function<int()> LoopLinks;                           // the loop range's left bar
    std::function<const void*()> LoopTabelle;                 // the play list's loop table
    std::function<bool()> ArrangementSpielt;
    std::function<void()> AllStop;                            // the general stop
    std::function<std::int64_t()> StartBytes;                 // byte position where playback started
    std::function<void(int takt)> SetTaktLeds;                // the step matrix shows a bar
    std::function<void(int takt, int modus)> GetTaktLeds;     // a bar's words become a pattern block
    std::function<void(bool)> AufnahmeHaeltZurueck;           // track redraws held back while merging
    std::function<void()> SpurenNeu;                          // the tracks redrawn
    std::function<void(int onr, int wert)> ReglerSetzen;      // a slider shows a value
    std::function<void(int pad, double wert)> PanKnopf;       // a pad's pan knob shows 0..1
    std::function<void(bool warten)> Zeiger;                  // hourglass while rendering
    // The pad (1..16, 99 none) under a sample dragged from the list, and that sample.
    std::function<std::pair<int, int>()> ZiehPad;
    std::function<void()> SchrittLampeAus;                    // the lit step lamp goes out
    std::function<bool()> DarfSpielen;                        // the loop ran long enough, window up
    std::function<void()> AufnahmeSpielen;                    // playback starts for a recording
    std::string metronomQuelle;                               // the program folder's "metro.zsf"
    // Every keyword sent with RDrum (tests follow what reaches the engine).
    std::function<void(const std::string&, std::int64_t, std::int64_t)> Mitschnitt;
};

class DrumMaschine : public DrumDienst {
public:
    DrumMaschine(Bildschirm& b, Song& song, Bibliothek& bib, Engine& engine, const EditionProfile& profil,
                 std::string tempOrdner);

    DrumHaken haken;
    DrumTasten tasten;

    // The bar table (rows 0..1002) and the recording buffer.
    std::span<TaktZeile> TaktMuster() { return {takte_->data(), takte_->size()}; }
    std::span<AufnahmeZeile> AufnahmeMuster() { return {aufnahme_->data(), aufnahme_->size()}; }

    bool DrumDoppel = false;
    bool DrumLoop = false;
    int LetzterPad = 0;
    int AufnahmeModus = 0;  // 1 while a recording runs
    int GewaehlterPad = 0;  // the pad whose name was chosen in the matrix scene
    bool DpfxBereit = false;

    // ---- pads and patterns ----
    void ReadDrumSpur();
    void DrumPlay(const std::string& modus);
    void SetDrumRegler();
    void ZeigeDrums();
    void AllDrumSetJetzt();            // renders every pad not up to date, whatever the scene
    void CalcDrum(int pad);
    void PadSchlagen(int pad);         // render if needed, record, play
    void TastenAbfrage();              // one poll of the pad keys
    void DrumNeuberechnung();
    bool DrumTextKlick(int x, int y);
    bool BrauchtRendern(int pad) const;
    // The object commands of the drum pad scene; true when taken.
    bool Befehl(int onr);
    // The record button with the drum machine as target: start and stop.
    void AufnahmeStart();
    void AufnahmeEnde();

    // ---- recording ----
    void DrumRec(int was);
    // A strike on recorded step `e` (bar x 16 + step) of pad p.
    void SchlagEintragen(std::int64_t e, int pad);

    // The pad file the engine gives pad p.
    std::string PadDatei(int pad) const;

    // ---- DrumDienst ----
    void DrumStop() override;
    void DrumPreload() override;
    void DrumVorschau(int sampleNr) override;
    bool DrumSpielt() const override { return spielt_; }
    bool Swing() const override;
    void AllDrumSet() override;
    void PadNamenSchritt() override;
    int PadUnter(int x, int y, int breite, int hoehe) override;
    void PadSetzen(int pad, int sampleNr) override;
    void DrumNeuberechnung2() override;
    void DrumAnzeigen() override;
    void DrumTastenLoeschen() override { tasten.ClearTasten(); }
    std::vector<std::string> TempDateien() const override;
    bool DrumDoppelTest(int sampleNr) const override;
    // A lamp of the step matrix was pressed: the pattern plays from the matrix.
    void MatrixGedrueckt();

private:
    void rdrum(const std::string& name, std::int64_t wert, std::int64_t pad);
    void padSenden(int pad);
    void kanaeleSchliessen();
    // The pad's sample converted into its file with pitch, pan, reverse and volume; true when its
    // effect switch asks for the effect step, which the caller does.
    bool padWandeln(int pad);
    // Every pad that needs it (`nurVeraltete`: every pad not up to date, marks aside) rendered,
    // the effect steps of several pads at once.
    void padsRendern(bool nurVeraltete);
    void anspielen(int pad);
    void nameZeigen(int pad, bool hell);
    void metronomVorbereiten();
    DrumPad& pad(int p) { return song_.DrumPads[static_cast<std::size_t>(p)]; }
    const DrumPad& pad(int p) const { return song_.DrumPads[static_cast<std::size_t>(p)]; }

    Bildschirm& b_;
    Song& song_;
    Bibliothek& bib_;
    Engine& engine_;
    const EditionProfile& profil_;
    std::string tempOrdner_;
    bool spielt_ = false;
    int gezeigterPad_ = 0;  // the pad showing a dragged sample's name; 0 none
    bool metronomBereit_ = false;
    std::unique_ptr<std::array<TaktZeile, kTaktZeilen>> takte_;
    std::unique_ptr<std::array<AufnahmeZeile, kAufnahmeTakte>> aufnahme_;
};

}  // namespace zelo::drums

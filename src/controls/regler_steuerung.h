#pragma once
// The main window's side of the controls: creates the sliders of a scene from the screen
// objects, routes every slider value to its target (engine, drum machine, studios, view
// state), runs the pan knobs and the block editor's write-back. One instance lives beside the
// screen; `installiereRegler` plugs it into the screen's hooks.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/subsysteme.h"
#include "controls/grafik_fx.h"
#include "controls/pan_knopf.h"
#include "controls/popup_flaeche.h"
#include "controls/schirm_flaeche.h"
#include "screen/bildschirm_teil.h"

namespace zelo {

class Bildschirm;
class Engine;
class OutputStage;
struct EditionProfile;
struct Klick;
struct PlayZustand;
struct Song;

// Targets owned by other parts of the program. An empty entry is a part not built yet: its
// routing step is skipped and the rest still runs. The effects, the drum machine and the
// studios are reached through `ReglerSteuerung::subsysteme` the same way.
struct ReglerZiele {
    std::function<int()> listenZeilen;                    // scroll lines of the list (R_Liste)
    std::function<void(int)> listenErsteZeile;
    std::function<int()> taktSpanne;                      // last bar - first bar of the bar scroll (R_Takte)
    std::function<void(int)> ersterTakt;
    std::function<void()> spurZeilenGescrollt;            // the track rows moved: redraw them
    std::function<void()> spurenZeichnen;                 // redraw the flagged tracks
    std::function<void(const std::string&)> zeiger;       // pointer shape: "warten", "normal"
    // The drum matrix: a lamp was toggled or painted (the bar takes the grid), and the grid was
    // set up anew at the scene's activation (it shows the current bar).
    std::function<void()> matrixGeaendert;
    std::function<void()> matrixZeigen;
};

struct ReglerZustand {
    std::array<std::int16_t, Grafik_FX::kReglerZahl> ReglerObjekt{};
    bool ReglerAktiv = false;
    std::int32_t ReglerWert = 0;
    float EditorZoom = 100.0f;
    bool AnimatorLesen = false;
    std::uint32_t MausBisZeit = 0;
    int QuickRegler = 0;               // handle + 1 of the block editor's quick slider
    int MasterLautstaerke = 0;
    int SourceBPM = 0, ZielBPM = 0;    // time stretch
    std::uint32_t statusBis = 0;       // the status display keeps the tempo until then
    int editSpur = -1, editSlot = -1;  // the block the editor was opened on
    std::int32_t editPosition = 0;     // its start when the editor opened
};

class ReglerSteuerung {
public:
    // `engine` and `stufe` may be null (no sound output in some tests).
    ReglerSteuerung(Bildschirm& b, Song& song, PlayZustand& play, const EditionProfile& profil, Engine* engine,
                    OutputStage* stufe);

    Grafik_FX RExtra;
    PopupFlaeche Sampi;
    SchirmFlaeche schirm;
    ReglerZustand z;
    ReglerZiele ziele;
    TeilVerbindung bildschirmTeil;  // its commands and keys on the screen (installiereRegler)
    Subsysteme subsysteme;

    // Sliders of the scenes
    void ReglerAktivieren();
    void ReglerCloseAll();
    bool SetRegler(int handle);
    void TriggerMaus(int zeit);
    // Sets a slider object to a value (the value itself, for a horizontal slider too): its
    // `Zustand` and, when it has one, its slider.
    void reglerSetzen(int onr, int wert);

    // Pan knobs: 0..15 track rows, 16 drum master, 17..48 mixer, 49..64 drum pads.
    static constexpr int kKnopfZahl = 65;
    std::array<PanKnopf, kKnopfZahl> Qzpc{};
    KnopfBilder QzpB, QzpB2;
    void PanKnoepfe(const std::string& befehl);
    void ValueChanged(int Index, double newValue);
    // A knob takes a value from the program (no routing).
    void knopfSetzen(int element, double wert);
    // The speaker switches of the edition without pan knobs (B_LinksSpur0.., B_RechtsSpur0.., B_MixLinks0..,
    // B_MixRechts0..).
    void LautsprecherSchalter(int onr);
    // The mixer state into the mixer controls and the engine, after loading or clearing.
    void mixerAuffrischen();
    // After the rows scrolled: the rows' pan knobs and the mixer's faders and pan knobs show
    // the tracks they now stand for (in the 64-track edition the mixer's channels follow the
    // rows).
    void spurStreifenZeigen();
    int mixerErste() const;           // first track of the mixer's channels
    // Solo and mute switches toggled on the screen since the last call go into the
    // arrangement's mixer state, which playback reads. Only changed entries are copied, so
    // values set on the arrangement side (a mix load) are never overwritten by old ones.
    void soloStummAbgleichen();

    // Block editor
    void SEOeffnen(int spur, int slot, int x, int y, int sampleBreite, int spurHoehe, int pixelProTakt);
    void SofortAusQuick();       // closes the block editor and its quick slider

    // The screen's input layers (window pixels). Answers: 0 none, 1..97 slider handle + 1,
    // 1001..1065 pan knob element + 1001.
    int mausDown(const Klick& k);
    int mausMove(const Klick& k);
    int mausUp(const Klick& k);
    void antwort(int a);
    bool editorDown(const Klick& k);
    bool editorMove(const Klick& k);
    bool editorUp(const Klick& k);

    static constexpr int kKnopfAntwort = 1001;

private:
    const QImage* bildAusTabelle(int index) const;
    const QImage* quickSpur();
    void tempo(int wert);
    void spurZeilen(int wert);
    void drumPad(int onr, int wert);
    void stretch(int onr, int wert);
    void knopfErstellen(int element, const KnopfBilder& bilder, int objekt);
    void knopfZeigen(int element);
    bool setAktiv(int von, int bis) const;
    struct SpurEintrag* bearbeiteterBlock();
    bool spielt() const;

    Bildschirm& b_;
    Song& song_;
    PlayZustand& play_;
    const EditionProfile& profil_;
    Engine* engine_;
    OutputStage* stufe_;
    int quickSpurHandle_ = 0;
    std::array<std::int16_t, 65> soloGesehen_{}, stummGesehen_{};
    bool mainErstellt_ = false, mixerErstellt_ = false, drumErstellt_ = false, bilderGeladen_ = false;
};

}  // namespace zelo

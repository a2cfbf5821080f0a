#pragma once
// Entry points of the other subsystems that the screen calls. Each is filled by the
// subsystem that owns the work; the screen never fakes their results. Object commands,
// releases and keys go to the registered parts instead (screen/bildschirm_teil.h).

#include <functional>
#include <string>

namespace zelo {

struct Klick;

struct BildschirmHooks {
    // The message box (text, style, title) -> result; empty = the skinned box.
    std::function<int(const std::string&, int, const std::string&)> meldung;

    // Playback
    std::function<void(const std::string& mode)> AllStop;
    std::function<void(int)> PlayUpdate;
    std::function<void(const std::string& mode)> PlayInit;
    std::function<bool()> spielt;              // the arrangement plays
    std::function<bool()> etwasLaeuft;         // anything plays or is about to (Space stops)
    std::function<bool()> aufnahmeLaeuft;      // AufnahmeModus
    std::function<void()> RotTaktNull;         // move the red marker to bar 0
    std::function<int()> NeustartZaehler;      // delayed restart counter
    std::function<void(int)> setNeustartZaehler;
    // Pre-listening and the sample preview
    std::function<void()> vorhoerenStop;
    std::function<void(const std::string&)> schnellVorhoerenStop;
    std::function<bool()> vorschauSichtbar;
    std::function<void()> vorschauVerbergen;
    // The pan knobs of the controls take their commands ("main ja", "mixer nein", ...) from the
    // studio-window commands (`Bildschirm::StudioFenster`), which hands every command on here.
    std::function<void(const std::string& befehl)> PanKnoepfe;
    // The engine's keyword command and the settings store.
    std::function<void(const std::string& name, int wert)> REffekt;
    std::function<void(const std::string& key, int wert)> WertSetzen;
    // Scene preparation of the receiving subsystems (bit of the scene; full-screen change)
    std::function<void(int bit, bool vollbildNeu)> szeneVorbereiten;
    std::function<void(int szenen)> reglerAktivieren;       // controls of the visible scenes
    std::function<void()> sampleListeZeichnen;
    std::function<void(int gruppe, bool sortieren)> gruppeZeigen;
    std::function<void()> stileZeichnen;
    std::function<std::string()> mixName;         // MixName for the "Mix" display
    // Input layers below and beside the objects. Each returns true when it took the event.
    std::function<int(const Klick&)> reglerDown;    // control layer: answer for SetRegler; 0 none
    std::function<int(const Klick&)> reglerMove;
    std::function<int(const Klick&)> reglerUp;
    std::function<void(int antwort)> SetRegler;
    std::function<bool(const Klick&)> editorDown;   // sample editor view
    std::function<bool(const Klick&)> editorMove;
    std::function<bool(const Klick&)> editorUp;
    std::function<int(const Klick&)> matrixDown;    // LED matrix; bit 0x8000 = outside
    std::function<int(const Klick&)> matrixMove;
    std::function<void(const Klick&, bool radieren)> anordnungDown;  // arrangement editing
    std::function<void(const Klick&, bool radieren)> anordnungMove;
    std::function<void(const Klick&, bool radieren)> anordnungUp;
    std::function<void(const Klick&)> anordnungDrop;
    std::function<void(const Klick&)> anordnungHover;
    std::function<bool(const Klick&)> SampleKlick;
    std::function<bool(const Klick&)> KontextKlick;
    std::function<bool(const Klick&)> taktLineal;    // bar-ruler press handler
    std::function<bool(const Klick&)> drumSpurText;  // drum-track text: false = declined
    std::function<void(const Klick&)> doppelKlick;   // group list / bar ruler double click
    // The mouse wheel at a layout point: whole notches, positive downwards or to the right.
    std::function<void(const Klick&, int schritte, bool waagerecht)> rad;
    std::function<void()> hilfeVerbergen;            // help picture box
    std::function<void()> dialogSchliessen;          // DLG_CloseExternal
    std::function<void()> prozessEnde;               // end at once
    std::function<void()> logoStumm;
    std::function<void(const std::string&)> log;     // a line for the log (when logging is on)
    // Pointer shapes: "warten", "normal", "radierer".
    std::function<void(const std::string&)> zeiger;
};

}  // namespace zelo

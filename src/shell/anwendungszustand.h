#pragma once
// The arrangement, library and playback state of the running program, kept together in the
// application object so that every subsystem reaches the same objects. Made once the edition
// is known: the catalog, the track array and the group lists are sized by it.

#include <memory>
#include <string>

#include "arrangement/meldung.h"
#include "arrangement/song.h"
#include "engine/engine.h"
#include "engine/output_stage.h"
#include "library/archives.h"
#include "library/catalog.h"
#include "library/group_lists.h"
#include "mixfile/mixfile.h"
#include "mixfile/undo.h"
#include "playback/mix_befehle.h"
#include "playback/play_state.h"
#include "playback/sample_quellen.h"
#include "playback/transport.h"
#include "screen/bildschirm_teil.h"
#include "base/edition.h"
#include "playback/anzeige_anbindung.h"
#include "drums/drum_maschine.h"
#include "base/settings_store.h"

namespace zelo {

class Anordnung;
class ReglerSteuerung;
class TimerSchritt;
class HilfeAnzeige;
class Vorhoerer;
namespace effects {
class BoosterSteuerung;
}
struct MixAnbindung;
struct ImportAnbindung;
class AufnahmeSteuerung;

struct Anwendungszustand {
    Anwendungszustand(const EditionProfile& profil, Einstellungen& einstellungen, BibliothekDienste& dienste,
                      Meldungen& meldungen, Engine& engine, OutputStage& stufe, const std::string& tempOrdner);
    ~Anwendungszustand();
    // Takes the screen's parts down (controls first); their hooks must be gone already.
    void teileAbbauen();
    Anwendungszustand(const Anwendungszustand&) = delete;
    Anwendungszustand& operator=(const Anwendungszustand&) = delete;

    Bibliothek bibliothek;
    ArchivSatz archive;
    GruppenListen gruppen;
    Song song;
    MixKontext mixKontext;
    Undo undo;  // its file lies in the private temporary folder
    KatalogLaengen laengen;
    KatalogQuellen quellen;
    PlayZustand play;
    Wiedergabe wiedergabe;
    TeilVerbindung wiedergabeTeil;  // the transport's commands on the screen

    // The screen's parts, made and plugged in by the application in this order: playback
    // display and mix commands, arrangement view with pre-listening, controls. Declared after
    // the state they reach, so they go first.
    MixBefehlZustand mixZustand;  // AktuelleDatei: the mix on screen (loaded or saved last)
    MixDienste mixDienste;
    std::unique_ptr<MixBefehle> mixBefehle;
    std::unique_ptr<MixAnbindung> mixAnbindung;
    std::unique_ptr<ImportAnbindung> importAnbindung;  // uses the mix commands' dialogs
    std::unique_ptr<AufnahmeSteuerung> aufnahme;       // the record button and the takes
    AnzeigeTeilZeiger anzeige;
    std::unique_ptr<Vorhoerer> vorhoerer;
    std::unique_ptr<Anordnung> anordnung;
    std::unique_ptr<ReglerSteuerung> regler;
    std::unique_ptr<HilfeAnzeige> hilfe;  // the quick help box
    std::unique_ptr<TimerSchritt> timer;  // the timer step reaches all of the above
    // The drum machine: reached by the parts above through `Subsysteme::drums`, so it goes first.
    std::unique_ptr<drums::DrumMaschine> drums;
    TeilVerbindung drumTeil;  // its commands on the screen
    std::unique_ptr<effects::BoosterSteuerung> booster;  // the booster scene and its equalizer window
};

}  // namespace zelo

/*
 * Builds the program's shared state in dependency order and takes the screen's parts down in a
 * fixed order. The constructor leaves those parts empty; the application creates them afterwards.
 */
#include "shell/anwendungszustand.h"

#include "arrangement/view/anordnung.h"
#include "controls/regler_steuerung.h"
#include "effects/booster/booster_steuerung.h"
#include "library/vorhoeren.h"
#include "playback/aufnahme_steuerung.h"
#include "playback/import_anbindung.h"
#include "playback/mix_anbindung.h"
#include "playback/timer_schritt.h"
#include "screen/hilfe_anzeige.h"

namespace zelo {

// Members are initialised in the order of their declaration, not of this list: `archive` and
// `play` must stay declared before `quellen` and `wiedergabe`, which receive them.
Anwendungszustand::Anwendungszustand(const EditionProfile& profil, Einstellungen& einstellungen,
                                     BibliothekDienste& dienste, Meldungen& meldungen, Engine& engine,
                                     OutputStage& stufe, const std::string& tempOrdner)
    : bibliothek(profil, einstellungen, dienste), gruppen(profil), song(profil),
      mixKontext(profil, bibliothek, meldungen), undo(tempOrdner, mixKontext), laengen(bibliothek.katalog), quellen(bibliothek.katalog, archive),
      wiedergabe(profil, song.spuren, laengen, quellen, engine, stufe, play, meldungen)
{
}

// The screen's parts go before the state they reach, the controls (which wrap the others'
// hooks) first.
Anwendungszustand::~Anwendungszustand() { teileAbbauen(); }

void Anwendungszustand::teileAbbauen()
{
    drumTeil.trennen();
    // The timer step holds a pointer into `regler`, so it goes first.
    timer.reset();
    booster.reset();
    hilfe.reset();
    regler.reset();
    anordnung.reset();
    vorhoerer.reset();
    anzeige.reset();
    aufnahme.reset();
    // Uses the dialogs inside `mixAnbindung`, which in turn was built on `mixBefehle`.
    importAnbindung.reset();
    mixAnbindung.reset();
    mixBefehle.reset();
}

}  // namespace zelo

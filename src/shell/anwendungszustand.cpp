#include "shell/anwendungszustand.h"

namespace zelo {

Anwendungszustand::Anwendungszustand(const EditionProfile& profil, Einstellungen& einstellungen,
                                     BibliothekDienste& dienste, Meldungen& meldungen, Engine& engine,
                                     OutputStage& stufe, const std::string& tempOrdner)
    : bibliothek(profil, einstellungen, dienste), gruppen(profil), song(profil),
      mixKontext(profil, bibliothek, meldungen), undo(tempOrdner, mixKontext), laengen(bibliothek.katalog), quellen(bibliothek.katalog, archive),
      wiedergabe(profil, song.spuren, laengen, quellen, engine, stufe, play, meldungen)
{
}

}  // namespace zelo

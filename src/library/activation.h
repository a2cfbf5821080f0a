#pragma once
// Bringing the library up at the first activation of the main window, and down at shutdown.

#include <string>

#include "library/archives.h"
#include "library/catalog.h"
#include "library/group_lists.h"

namespace zelo {

// Before activation: the working folder from the user's catalog (when it exists), handed to
// the engine. An empty catalog value keeps the default.
void ArbeitsPfadVorladen(Bibliothek& bib);

// The library part of the first activation: ranges, catalog, start counter, group lists,
// widths, archives and the start mix.
void BibliothekAktivieren(Bibliothek& bib, ArchivSatz& archive, GruppenListen& listen);

// The start mix: the user catalog's second value when it names an existing file and is
// longer than 3 characters, else BasisPfad + language text 78.
std::string StartMixWaehlen(Bibliothek& bib);

// Shutdown: closes the archives, then writes the user's catalog when anything changed.
// False when the write failed (the previous catalog is then untouched).
bool BibliothekBeenden(Bibliothek& bib, ArchivSatz& archive);

}  // namespace zelo

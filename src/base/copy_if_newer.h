#pragma once
// KopiereWennNeuer: copies a file when the target is missing or older, by the rules of the
// component check. On this platform nothing needs registering, so the component list is
// empty; the rule is kept for the files that may come to need it.

#include <filesystem>
#include <string>
#include <vector>

namespace zelo {

// A last-change stamp as two numbers: date yyyymmdd and time hhnnss (local time).
struct DateiStempel {
    long datum = 0;
    long zeit = 0;
};

// Whether a source with stamp quelle replaces a target with stamp ziel: not when the source
// date is earlier, nor on the same date when the target time is equal or later.
bool quelleIstNeuer(DateiStempel quelle, DateiStempel ziel);

DateiStempel dateiStempel(const std::filesystem::path& datei);

// True when it copied. The copy is written beside the target and renamed over it, keeps the
// source's change time, and counts only when both files then have the same non-zero length.
bool KopiereWennNeuer(const std::filesystem::path& quelle, const std::filesystem::path& ziel);

struct Komponente {
    std::string datei;
    bool registrieren = false;
};

// The components copied from the program folder at start-up: none on this platform.
std::vector<Komponente> komponentenListe();

// Copies each listed file present in quellOrdner to zielOrdner when newer; returns the
// names that were copied (a registering step has nothing to do here).
std::vector<std::string> KomponentenPruefen(const std::vector<Komponente>& liste,
                                            const std::filesystem::path& quellOrdner,
                                            const std::filesystem::path& zielOrdner);

}  // namespace zelo

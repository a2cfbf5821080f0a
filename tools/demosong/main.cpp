// zelo_demosong: composes the demo song from the generated library catalog and saves it with
// the program's own mix writer, so a fresh installation opens a song that plays.
//
//   zelo_demosong --catalog ZSF/brixa30.inf --out MIX/Demo.mix [--title "Brixa Zelo3"] [--list]
//
// --list prints every track's blocks with the chosen sample names.

#include <cstdio>
#include <string>
#include <vector>

#include "arrangement/meldung.h"
#include "arrangement/song.h"
#include "composition.h"
#include "library/catalog.h"
#include "mixfile/mixfile.h"
#include "base/edition.h"

namespace {

// A failed save has no screen to show its message on: it goes to the build log.
class LogMeldungen : public zelo::Meldungen {
public:
    // Answers at once, so a save that asks something never waits for a user. Prompt parts with a
    // slot of 0 or more are printed as their number, for example "[text 5]"; the others carry
    // their own text.
    int Zeigen(const zelo::Meldung& m) override
    {
        std::string text;
        for (const auto& teil : m.prompt) text += teil.slot >= 0 ? "[text " + std::to_string(teil.slot) + "]" : teil.text;
        std::fprintf(stderr, "zelo_demosong: %s\n", text.c_str());
        return zelo::kMeldungOk;
    }
};

// Returns the exit code as well, so main can end with `return usage()`; 2 sets wrong arguments
// apart from the 1 of a failed run.
int usage()
{
    std::fprintf(stderr, "usage: zelo_demosong --catalog FILE --out FILE [--title TITLE] [--list]\n");
    return 2;
}

void list(const zelo::Song& song, const zelo::Katalog& katalog)
{
    const zelo::Spuren& spuren = song.spuren;
    // The upper bound is included, so the track at index SpurZahlNutzbar() is listed too.
    for (int t = 0; t <= spuren.SpurZahlNutzbar(); ++t) {
        const zelo::SpurDaten& s = spuren[t];
        if (s.Anzahl == 0) continue;
        std::printf("track %d (volume %d, pan %d)\n", t, spuren.SpurVolumen[static_cast<std::size_t>(t)],
                    spuren.SpurPan[static_cast<std::size_t>(t)]);
        for (int i = 0; i < s.Anzahl; ++i) {
            // Positions are in ticks; dividing by TicksProTakt gives the bar counted from 0, so a
            // block placed at 8 * TicksProTakt is shown at bar 8.
            const zelo::SpurEintrag& b = s.Eintrag[static_cast<std::size_t>(i)];
            const zelo::SampleInfo& info = katalog[b.SampleNr];
            std::printf("  bar %2d  #%-4d group %2d  %d bar(s)  %s\n", b.Position / zelo::TicksProTakt, b.SampleNr,
                        info.Gruppe, info.Takte, info.Name.c_str());
        }
    }
}

}  // namespace

// Each stage needs the one before it: arguments, catalog, composition, save. A failure returns
// before the save is reached, so a partly composed song is not written.
int main(int argc, char** argv)
{
    std::string katalogDatei, ziel, titel = "Brixa Zelo3";
    bool auflisten = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list") {
            auflisten = true;
            continue;
        }
        // The options from here on take a value, so one in last place has none and ends in the
        // usage text. --list is handled earlier because it stands alone.
        if (i + 1 >= argc) return usage();
        // ++i reads the value and also steps over it: with the option at argv[1] the value is
        // argv[2], and the loop goes on at argv[3].
        if (a == "--catalog") katalogDatei = argv[++i];
        else if (a == "--out") ziel = argv[++i];
        else if (a == "--title") titel = argv[++i];
        else return usage();
    }
    if (katalogDatei.empty() || ziel.empty()) return usage();

    const zelo::EditionProfile profil = zelo::profileForTitle(titel);
    zelo::Einstellungen einstellungen;
    zelo::BibliothekDienste dienste;
    zelo::Bibliothek bib(profil, einstellungen, dienste);
    zelo::BereicheSetzen(bib.bereiche, profil.MaxSamples);
    const zelo::KatalogLeseBericht bericht = zelo::KatalogLesen(katalogDatei, bib.kopf, einstellungen, bib.katalog);
    // A catalog that opens but holds no entries counts as unreadable, since there would be nothing
    // to choose from.
    if (!bericht.geoeffnet || bericht.eintraege == 0) {
        std::fprintf(stderr, "zelo_demosong: cannot read the catalog %s\n", katalogDatei.c_str());
        return 1;
    }

    zelo::Song song(profil);
    std::string fehler;
    std::vector<std::string> hinweise;
    const bool komponiert = zelo::demosong::composeDemo(bib.katalog, song, fehler, &hinweise);
    // Printed before the result is checked, so substitutions made ahead of a failure are reported
    // as well.
    for (const std::string& h : hinweise) std::fprintf(stderr, "zelo_demosong: %s\n", h.c_str());
    if (!komponiert) {
        std::fprintf(stderr, "zelo_demosong: %s\n", fehler.c_str());
        return 1;
    }

    if (auflisten) list(song, bib.katalog);

    LogMeldungen meldungen;
    // Takes the same library that composeDemo worked on, because the drum blocks refer to pattern
    // entries it may have just added to that catalog.
    zelo::MixKontext kontext(profil, bib, meldungen);
    kontext.ProgrammTitel = profil.title;
    if (!zelo::MixSpeichern(ziel, false, song, kontext)) return 1;
    return 0;
}

/*
 * Brings the library state up at activation and saves it at shutdown. A short look into the user's
 * catalog file supplies the working folder and the start mix, while LoadZSFs reads the full
 * catalog in between. The steps share one Bibliothek, whose paths must be set beforehand, and
 * later ones build on what earlier ones loaded.
 */
#include "library/activation.h"

#include <filesystem>

#include "base/arith.h"
#include "base/sichere_datei.h"
#include "base/text.h"

namespace zelo {

namespace {

// The first two values of the user's catalog, without touching the loaded state.
KatalogKopf nutzerKopf(const Bibliothek& bib, bool& gefunden)
{
    KatalogKopf kopf;
    std::string inhalt;
    gefunden = DateiLesen(bib.NutzerKatalog(), inhalt);
    if (!gefunden) return kopf;
    // Only the first two lines: the header values that are wanted here.
    std::size_t ende = inhalt.find('\n');
    // With fewer than two line breaks ende stays npos and the whole text is parsed.
    if (ende != std::string::npos) ende = inhalt.find('\n', ende + 1);
    Einstellungen e;
    // Capacity 0 makes no sample number valid, so no record can be stored; the settings land in a
    // throwaway object too.
    Katalog leer(0);
    KatalogAusText(std::string_view(inhalt).substr(0, ende == std::string::npos ? inhalt.size() : ende), kopf, e, leer);
    return kopf;
}

bool istDatei(const std::string& pfad)
{
    std::error_code ec;
    return !pfad.empty() && std::filesystem::is_regular_file(pfad, ec);
}

}  // namespace

void ArbeitsPfadVorladen(Bibliothek& bib)
{
    if (bib.kopf.ArbeitsPfad.empty()) bib.kopf.ArbeitsPfad = StandardArbeitsPfad(bib.pfade);
    bool gefunden = false;
    const KatalogKopf k = nutzerKopf(bib, gefunden);
    if (gefunden && !k.ArbeitsPfad.empty()) bib.kopf.ArbeitsPfad = k.ArbeitsPfad;
    bib.dienste.EngineArbeitsPfad(bib.kopf.ArbeitsPfad);
}

std::string StartMixWaehlen(Bibliothek& bib)
{
    // Looks into the user's file again instead of trusting bib.kopf, which LoadZSFs may have
    // filled from the library's own catalog when the user's is too short.
    bool gefunden = false;
    const KatalogKopf k = nutzerKopf(bib, gefunden);
    if (gefunden && k.LetzterMix.size() > 3 && istDatei(k.LetzterMix)) bib.kopf.LetzterMix = k.LetzterMix;
    else bib.kopf.LetzterMix = bib.pfade.BasisPfad + bib.dienste.Text(78);
    return bib.kopf.LetzterMix;
}

void BibliothekAktivieren(Bibliothek& bib, ArchivSatz& archive, GruppenListen& listen)
{
    BibliothekDienste& d = bib.dienste;
    d.ZeigerWarten(true);
    listen.liste.Seite = 0;
    ListeZuruecksetzen(listen, d);
    listen.SortModus = kSortImport;

    d.HauptszeneEinrichten();
    d.TaktAnzeigeAktualisieren();
    d.ArrangementLeeren();

    BereicheSetzen(bib.bereiche, bib.katalog.MaxSamples());
    LoadZSFs(bib);

    // Capped at 2^30 before the cast, so adding one cannot overflow an int; a stored 4 becomes 5.
    const int starts = static_cast<int>(std::min<std::int64_t>(leadingNumber(bib.einstellungen.WertLesen("sts")), 1 << 30)) + 1;
    bib.einstellungen.WertSetzen("sts", std::to_string(starts));
    d.UpdatePruefungSetzen(starts);

    GruppenListenBauen(listen, bib.katalog);
    sorting(listen, bib.katalog, d, false);

    // Breite is not stored in the catalog file, so it has to be computed after loading.
    bib.katalog.BreitenSetzen(bib.PixelProTakt);

    // When the medium's zelo/ folder is the data folder itself, both slots would open the same
    // file. The empty name then leaves the medium slot empty, and HandleFuer falls back to the
    // installed archive.
    const bool eigenesMedium =
        !bib.pfade.MedienPfad.empty() && !equalsIgnoreCase(bib.pfade.MedienPfad + "zelo/", bib.pfade.DatenPfad);
    archive.ArchiveOeffnen(eigenesMedium ? bib.MedienArchivDatei() : std::string(), bib.ArchivDatei(), bib.kopf,
                           bib.edition, bib.pfade.WindowsPfad);

    d.StartMixLaden(StartMixWaehlen(bib));
    BereicheSetzen(bib.bereiche, bib.katalog.MaxSamples());
    d.ZeigerWarten(false);
}

bool BibliothekBeenden(Bibliothek& bib, ArchivSatz& archive)
{
    archive.ArchiveSchliessen();
    if (!bib.einstellungen.GeaendertFlag) return true;
    std::error_code ec;
    // The error is ignored because a folder that is still missing makes the write below fail.
    std::filesystem::create_directories(bib.pfade.WindowsPfad, ec);
    return KatalogSchreiben(bib.NutzerKatalog(), bib.kopf, bib.einstellungen, bib.katalog);
}

}  // namespace zelo

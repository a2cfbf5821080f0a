// Registering user samples and choosing which catalog file to read.
#include <filesystem>
#include <system_error>

#include "library/catalog.h"
#include "base/text.h"

namespace zelo {

namespace {

bool dateiExistiert(const std::string& pfad)
{
    if (pfad.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(pfad, ec);
}

// The part after the last separator; "\" counts as one too, for names made on Windows.
std::string dateiName(const std::string& pfad)
{
    const auto pos = pfad.find_last_of("/\\");
    return pos == std::string::npos ? pfad : pfad.substr(pos + 1);
}

std::string ordnerMitTrenner(const std::string& pfad)
{
    const auto pos = pfad.find_last_of("/\\");
    return pos == std::string::npos ? std::string() : pfad.substr(0, pos + 1);
}

}  // namespace

int SampleAnmelden(Bibliothek& bib, const std::string& pfadArg, const std::string& nameArg,
                   const std::string& name2Arg, int stamm, int gruppeArg)
{
    std::string pfad = pfadArg;
    std::string name = nameArg;
    std::string name2 = name2Arg;
    int gruppe = gruppeArg;
    Katalog& k = bib.katalog;

    // MP3 input becomes the wave decoded beside it.
    if (!bib.dienste.Mp3Vorbereiten(pfad)) return -1;

    bib.einstellungen.GeaendertFlag = true;

    int wieder = 0;
    const bool pfadDa = dateiExistiert(pfad);
    if (pfadDa) {
        for (int n = kNutzerVon; n <= kNutzerBis && n <= k.MaxSamples(); ++n) {
            if (k[n].belegt() && equalsIgnoreCase(k[n].Datei, pfad)) {
                wieder = n;
                name = k[n].Name;
                name2 = k[n].Name2;
                gruppe = k[n].Gruppe;
                break;
            }
        }
    } else {
        // Only a file that is gone is looked up by its names: a different existing file with
        // the same names is a different sample.
        for (int n = kNutzerVon; n <= kNutzerBis && n <= k.MaxSamples(); ++n) {
            if (k[n].belegt() && equalsIgnoreCase(k[n].Name, name) && equalsIgnoreCase(k[n].Name2, name2) &&
                dateiExistiert(k[n].Datei)) {
                wieder = n;
                pfad = k[n].Datei;
                gruppe = k[n].Gruppe;
                break;
            }
        }
    }

    if (!dateiExistiert(pfad) && !bib.LetzterOrdner.empty()) pfad = bib.LetzterOrdner + dateiName(pfad);
    if (!dateiExistiert(pfad)) return 0;

    bib.LetzterOrdner = ordnerMitTrenner(pfad);

    const std::int64_t laenge = bib.dienste.WaveDauer(pfad);
    if (laenge > 9) {
        int nummer = wieder;
        if (nummer == 0) {
            for (int n = kNutzerVon; n <= kNutzerBis && n <= k.MaxSamples(); ++n) {
                if (k[n].Quelle == kQuelleFrei) {
                    nummer = n;
                    break;
                }
            }
        }
        if (nummer == 0) return 0;
        const std::int64_t vierTakt = bib.edition.VierTaktSamples > 0 ? bib.edition.VierTaktSamples : 1;
        // Int() floors: 10 to 799 bytes give 0 bars.
        std::int64_t rest = laenge - 800;
        std::int64_t takte = 1 + (rest >= 0 ? rest / vierTakt : -((-rest + vierTakt - 1) / vierTakt));
        SampleInfo& e = k[nummer];
        e.Quelle = kQuelleDatei;
        e.Datei = pfad;
        e.Name = name;
        e.Name2 = name2;
        e.Takte = static_cast<std::int32_t>(takte);
        e.Breite = e.Takte * bib.PixelProTakt;
        e.Gruppe = static_cast<std::int16_t>(gruppe);
        e.Stamm = static_cast<std::int16_t>(stamm);
        return nummer;
    }

    const std::string text = bib.dienste.Text(5) + " [" + toUpperAscii(pfad) + "] " + bib.dienste.Text(6);
    const int antwort = bib.dienste.Meldung(text, kMeldungOkAbbrechen + kMeldungWarnung, bib.dienste.Text(7));
    return antwort == kAntwortAbbrechen ? -1 : 0;
}

std::string GelesenerKatalog(const Bibliothek& bib)
{
    const std::string nutzer = bib.NutzerKatalog();
    std::error_code ec;
    const auto groesse = std::filesystem::file_size(nutzer, ec);
    // A user's catalog of 149 bytes or less counts as absent.
    return (!ec && groesse > 149) ? nutzer : bib.BibliotheksKatalog();
}

KatalogLeseBericht LoadZSFs(Bibliothek& bib)
{
    return KatalogLesen(GelesenerKatalog(bib), bib.kopf, bib.einstellungen, bib.katalog);
}

}  // namespace zelo

// The wave import command, its progress window and its key.
#include "playback/import_anbindung.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

#include "library/wave_import.h"
#include "screen/objekte.h"

namespace zelo {

namespace {

// The folder of a path, with its separator at the end.
std::string ordnerVon(const std::string& pfad)
{
    const auto pos = pfad.find_last_of('/');
    return pos == std::string::npos ? std::string() : pfad.substr(0, pos + 1);
}

std::string mitTrenner(std::string ordner)
{
    if (!ordner.empty() && ordner.back() != '/') ordner += '/';
    return ordner;
}

class ImportTeil final : public BildschirmTeil {
public:
    ImportTeil(Bildschirm& b, ImportAnbindung& a) : b(b), a(a) {}

    bool taste(TastenAktion aktion) override
    {
        if (aktion != TastenAktion::Import) return false;
        a.WaveImport(b);
        return true;
    }

private:
    Bildschirm& b;
    ImportAnbindung& a;
};

}  // namespace

void ImportAnbindung::WaveImport(Bildschirm& b)
{
    if (!dialoge) return;
    if (b.hooks.zeiger) b.hooks.zeiger("normal");
    ImportNummer = 0;
    letzterFehler.clear();
    const std::string start = !ImportOrdner.empty() ? ImportOrdner : (ArbeitsPfad ? ArbeitsPfad() : std::string());
    const WaveImportWahl wahl = dialoge->waveImport(start, false);
    if (b.hooks.AllStop) b.hooks.AllStop("Normal");
    if (!wahl.ordner.empty()) ImportOrdner = wahl.ordner;
    if (wahl.dateien.empty()) return;
    for (const std::string& pfad : wahl.dateien) {
        const std::string ordner = ordnerVon(pfad);
        const int nummer = Anmelden ? Anmelden(pfad, pfad.substr(ordner.size()), mitTrenner(ordner)) : 0;
        if (nummer < 0) {
            // A file the decoder refused says why; a cancel needs no word.
            if (!letzterFehler.empty()) b.Textanzeige("Status", pfad.substr(ordner.size()) + ": " + letzterFehler, 0);
            break;
        }
        ImportNummer = nummer;
    }
    if (ListenNeu) ListenNeu();
    // The user samples of group 12 are the page of the "My sounds" button, the twelfth.
    b.AktiviereGruppe(obj::B_Gruppe11, false, "");
    if (b.hooks.zeiger) b.hooks.zeiger("normal");
}

bool ImportAnbindung::Mp3Vorbereiten(std::string& pfad)
{
    letzterFehler.clear();
    const std::string ziel = WaveName(pfad);
    if (ziel == pfad) return true;

    std::unique_ptr<Verlauf> fensterVerlauf;
    std::function<bool(int)> melden = Fortschritt;
    if (!melden) {
        fensterVerlauf = std::make_unique<Verlauf>(fenster);
        Verlauf& v = *fensterVerlauf;
        v.setWindowModality(Qt::ApplicationModal);
        v.Starten("MP3 Decode");
        melden = [&v](int wert) {
            v.SetProzent(wert / 1000.0);
            // Keeps the window drawn and its Cancel button answering.
            QCoreApplication::processEvents();
            return !v.CancelClick;
        };
    }
    const WandelErgebnis e = WaveWandeln(pfad, ziel, melden);
    if (fensterVerlauf) fensterVerlauf->Beenden();
    if (!e.ok) {
        letzterFehler = e.abgebrochen ? std::string() : e.fehler;
        return false;
    }
    pfad = ziel;
    return true;
}

void installiereImport(Bildschirm& b, ImportAnbindung& a)
{
    a.bildschirmTeil = b.teile.anmelden(TeilRang::Import, std::make_unique<ImportTeil>(b, a));
}

}  // namespace zelo

/*
 * Runs the update question, the sound archive's window and the fetching of dropped web sounds,
 * with one downloader shared by updates and sounds. UpdatePruefungSetzen decides whether the
 * question is due, OnlineFenster starts the timer, TimerSchritt counts its ticks, and OnlineUpdate
 * asks, downloads, checks and starts the update. UpdateFrage ties these steps together: the first
 * tick outside playback that finds it false stops the timer, so it has to be set before then.
 */
#include "online/online.h"

#include "base/edition.h"
#include "base/paths.h"
#include "base/settings_store.h"
#include "base/text.h"
#include "online/archiv_seite.h"
#include "online/update.h"
#include "screen/bildschirm.h"

#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zelo::online {

namespace fs = std::filesystem;

namespace {

constexpr int kTimerMs = 2000;
// Eight ticks of 2000 ms put the question about 16 seconds after the timer's start when nothing
// plays.
constexpr int kFrageTick = 8;
// No outside host is named by default: an installation configures its own.
constexpr const char* kStandardHost = "https://zelo.invalid";

constexpr QFileDevice::Permissions kNurEigentuemer = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

Online::Online(Bildschirm& b, QWidget* fenster, const EditionProfile& profil, Einstellungen& einstellungen,
               const Pfade& pfade, OnlineAnbindung anbindung)
    : b_(b), fenster_(fenster), profil_(profil), einstellungen_(einstellungen), pfade_(pfade),
      an_(std::move(anbindung)), laden_(fenster), timer_(std::make_unique<QTimer>())
{
    timer_->setInterval(kTimerMs);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { TimerSchritt(); });
}

Online::~Online()
{
    if (archiv_) delete archiv_.data();
}

std::string Online::einstellung(const char* umgebung, const char* name) const
{
    // A variable that is set but empty counts as not set, and the stored setting applies.
    if (const char* wert = std::getenv(umgebung); wert && *wert) return wert;
    return einstellungen_.WertLesen(name);
}

std::string Online::UpdateAdresse() const { return einstellung("ZELO_UPDATE_URL", "UpdateAdresse"); }
std::string Online::ArchivAdresse() const { return einstellung("ZELO_ARCHIVE_URL", "ArchivAdresse"); }
std::string Online::UpdateSchluessel() const { return einstellung("ZELO_UPDATE_KEY", "UpdateSchluessel"); }

bool Online::timerLaeuft() const { return timer_->isActive(); }

// The cast holds because archiv_ is assigned only from an ArchivFenster; a null pointer stays
// null.
online::ArchivFenster* Online::archiv() const { return static_cast<online::ArchivFenster*>(archiv_.data()); }

void Online::OnlineFenster()
{
    // Counting starts over, so a restart gives the full wait again.
    UpdateTicks = 0;
    timer_->start();
}

void Online::UpdatePruefungSetzen(int startZaehler)
{
    // The settings come from the catalog by now; their entries are made once, for the user to fill.
    einstellungen_.WertVorgeben("UpdateAdresse", std::string(kStandardHost) + "/software/update/" + UpdateDateiName(profil_));
    einstellungen_.WertVorgeben("ArchivAdresse", std::string(kStandardHost) + "/software/int/soundarchive.hbs");
    einstellungen_.WertVorgeben("UpdateSchluessel", "");
    // Without the publisher's key no update could pass its check: the question would be idle.
    UpdateFrage = UpdateFrageFaellig(profil_, startZaehler) && !UpdateAdresse().empty() && !UpdateSchluessel().empty();
}

void Online::TimerSchritt()
{
    // Playback pauses the count without resetting it: three idle ticks, five while playing and
    // five more idle ones bring the question at the 13th tick.
    if (an_.spielt && an_.spielt()) return;
    if (!UpdateFrage) {
        timer_->stop();
        return;
    }
    if (++UpdateTicks == kFrageTick) {
        timer_->stop();
        OnlineUpdate();
    }
}

void Online::OnlineUpdate()
{
    if (!UpdateFrage) return;
    // Cleared before the question and the downloads, which can turn the event loop, so a second
    // call returns at once. A No is therefore final until UpdatePruefungSetzen sets the flag
    // again.
    UpdateFrage = false;
    if (an_.allStop) an_.allStop();
    const std::string t = an_.text ? an_.text("M_PROGEND_TITLE") : std::string();
    // Without a question callback the answer counts as No.
    if (!an_.frage || !an_.frage("Download " + t + " Update?", t + " Online Update")) return;
    const std::string adresse = UpdateAdresse();
    // With an empty folder the path below would be relative to the current folder.
    if (adresse.empty() || pfade_.WebWavesPfad.empty()) return;

    // The update keeps the edition's own name; it stays private to the user until it passed.
    const std::string datei = pfade_.WebWavesPfad + UpdateDateiName(profil_);
    const std::string signatur = datei + ".sig";
    std::error_code ec;
    // Holen leaves an existing target alone when it fails, so leftovers of an earlier run are
    // removed first.
    fs::remove(datei, ec);
    fs::remove(signatur, ec);
    if (!laden_.Holen(adresse, datei, kNurEigentuemer)) return;
    // A signature that cannot be fetched is treated as missing, and SignaturPruefen is not called.
    const bool signaturDa = laden_.Holen(adresse + ".sig", signatur, kNurEigentuemer);
    const Signatur pruefung = signaturDa ? SignaturPruefen(datei, signatur, UpdateSchluessel()) : Signatur::Fehlt;
    fs::remove(signatur, ec);
    // Any result other than Gueltig deletes the download, so UpdateStarten is reached only after a
    // passed check.
    if (pruefung != Signatur::Gueltig) {
        fs::remove(datei, ec);
        if (an_.hinweis)
            an_.hinweis(pruefung == Signatur::Fehlt
                            ? "The downloaded update has no signature. It was deleted and not started."
                            : "The downloaded update does not carry a valid signature. It was deleted and not started.",
                        t + " Online Update");
        return;
    }
    if (!UpdateStarten(datei) && an_.hinweis) an_.hinweis("The update could not be started.", t + " Online Update");
}

void Online::ArchivFenster(const std::string& befehl)
{
    // ArchivGezeigt makes a repeated "archiv on" do nothing, so no second window is created over
    // the first.
    if (equalsIgnoreCase(befehl, "archiv on") && !ArchivGezeigt) {
        if (!b_.SzeneAktiv(szene::Hauptbild)) b_.SzeneAktivieren("Hauptbild", 2);
        auto* f = new online::ArchivFenster(fenster_);
        if (const SeitenObjekt* o = b_.data.objekt(obj::A_ArchivFenster)) {
            const auto& k = o->Koordinaten;
            const LayoutZustand& l = b_.data.layout;
            // The layout offset moves the field but does not scale it: with ZielX 100 and OffsetX
            // 20 the window starts at 120, its width unchanged.
            f->setGeometry(k[ZielX] + l.OffsetX, k[ZielY] + l.OffsetY, k[Breite], k[Hoehe]);
        }
        // The local page first, then the archive's own once it has arrived.
        f->seite().SetURL(QUrl::fromLocalFile(QString::fromStdString(pfade_.ProgrammPfad + "offline.htm")));
        f->show();
        f->raise();
        archiv_ = f;
        const std::string adresse = ArchivAdresse();
        if (!adresse.empty()) f->seite().SetURL(QUrl(QString::fromStdString(adresse)));
        ArchivGezeigt = true;
    } else if (equalsIgnoreCase(befehl, "archiv off") && ArchivGezeigt) {
        // The main window may have deleted its child already, leaving archiv_ null; the flag is
        // cleared in both cases so that the archive can be opened again.
        if (archiv_) delete archiv_.data();
        ArchivGezeigt = false;
    }
}

std::string Online::WebSoundHolen(const std::string& adresse)
{
    return WebSoundLaden(laden_, adresse, pfade_.WebWavesPfad);
}

// Ends an update download as well as a web sound, since both use laden_.
void Online::DownloadAbbrechen() { laden_.Abbrechen(); }

}  // namespace zelo::online

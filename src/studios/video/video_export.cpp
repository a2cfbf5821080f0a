/*
 * Exports the mix as a video in two passes: the song is rendered to a temporary wave file, then
 * the animator renders the pictures together with that wave. AviExport runs the whole sequence on
 * the calling thread, from dialog to closing message, and polls the animator while keeping the
 * progress window alive. Both passes report through one progress scale of 0 to 1000 and one cancel
 * flag. Failures from the folder check onwards go through fehler, which keeps the reason.
 */
#include "studios/video/video_export.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QThread>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "arrangement/meldung.h"
#include "studios/animator/animator.h"
#include "studios/video/video_kodierer.h"

namespace zelo::studios {

namespace fs = std::filesystem;

namespace {
constexpr int kTextFertigA = 10, kTextFertigB = 11, kTextAbbruchA = 37, kTextAbbruchB = 38;
// The wave pass takes this share of the progress window, the pictures the rest.
constexpr int kWellenAnteil = 200;

// Leading digits are enough ("640 px" gives 640); text that starts with no number, or is empty,
// gives the default.
int zahl(const std::string& s, int vorgabe)
{
    char* ende = nullptr;
    const long v = std::strtol(s.c_str(), &ende, 10);
    return ende == s.c_str() ? vorgabe : int(v);
}
}  // namespace

std::string EinmaligeWelle(const std::string& ordner)
{
    std::string muster = (fs::path(ordner) / "videoXXXXXX.wav").string();
    // The 4 is the length of ".wav", which must stay behind the replaced X's. The call writes the
    // final name into muster and creates the file, so the name is taken and the caller has to
    // delete it.
    const int fd = ::mkstemps(muster.data(), 4);
    if (fd < 0) return {};
    ::close(fd);
    return muster;
}

// Pass false for melden when the user has already been told; the reason is still stored. An empty
// reason shows the general text alone.
VideoErgebnis VideoExport::fehler(const std::string& grund, bool melden)
{
    grund_ = grund;
    if (melden && d_.meldungen) {
        Meldung m;
        m.prompt = {MeldungsTeil::Text(kTextAbbruchA)};
        if (!grund.empty()) m.prompt.push_back(MeldungsTeil::Wort("\n" + grund));
        m.titelSlot = kTextAbbruchB;
        m.symbol = Meldung::Symbol::Warnung;
        d_.meldungen->Zeigen(m);
    }
    return VideoErgebnis::Fehler;
}

VideoErgebnis VideoExport::AviExport()
{
    grund_.clear();
    auto text = [this](const char* key) { return d_.sprachText ? d_.sprachText(key) : std::string(); };
    VideoVorgabe v;
    v.titel = text("A_EXPORT_TITLE");
    v.breiteText = text("A_AVI_WIDTH");
    v.hoeheText = text("A_AVI_HEIGHT");
    v.bilderText = text("A_AVI_FRAMES");
    v.breite = zahl(text("A_AVI_WIDTH_VALUE"), 640);
    v.hoehe = zahl(text("A_AVI_HEIGHT_VALUE"), 480);
    v.bilder = zahl(text("A_AVI_FRAMES_VALUE"), 25);
    v.info = text("A_AVI_INFO_TEXT");
    v.filter = text("A_FILTER_AVI");
    // Looked up before the dialog opens so that its format line can name the encoder; without one
    // the dialog still appears and says so.
    const auto wahl = VideoWahlFinden();
    v.format = wahl ? wahl->beschreibung : std::string("no video encoder in this FFmpeg build");

    const std::optional<VideoWunsch> w = d_.Dialog ? d_.Dialog(v) : std::nullopt;
    if (!w || w->pfad.empty()) return VideoErgebnis::Abgebrochen;
    if (d_.TastenLoeschen) d_.TastenLoeschen();
    // The dialog's number fields start at 0, so sizes too small for a picture are turned away
    // here.
    if (w->breite < 2 || w->hoehe < 2 || w->bilder < 1) return VideoErgebnis::Ungueltig;

    // A folder that takes no file fails before the song is rendered.
    const fs::path ordner = fs::path(w->pfad).parent_path().empty() ? fs::path(".") : fs::path(w->pfad).parent_path();
    if (::access(ordner.c_str(), W_OK | X_OK) != 0) return fehler(w->pfad + ": " + std::strerror(errno));

    if (d_.Zeiger) d_.Zeiger(true);
    // From here on every return restores the pointer and deletes the wave file, if one was made.
    struct Aufraeumen {
        VideoDienste& d;
        std::string wave;
        ~Aufraeumen()
        {
            if (!wave.empty()) {
                std::error_code ec;
                fs::remove(wave, ec);
            }
            if (d.Zeiger) d.Zeiger(false);
        }
    } aufraeumen{d_, {}};

    // The song's sound goes to a file of its own: a wave beside the video stays untouched.
    const std::string wave = EinmaligeWelle(d_.tempOrdner.empty() ? fs::temp_directory_path().string() : d_.tempOrdner);
    if (wave.empty()) return fehler("no temporary file for the song's sound");
    aufraeumen.wave = wave;

    std::unique_ptr<QProgressDialog> fenster;
    if (d_.eltern) {
        fenster = std::make_unique<QProgressDialog>("Export Avi...\n" + QString::fromStdString(v.format), "Cancel", 0,
                                                    1000, d_.eltern);
        fenster->setWindowModality(Qt::ApplicationModal);
        fenster->setMinimumDuration(0);
        fenster->setAutoClose(false);
        // With auto reset, reaching 1000 would clear the window's state; it is hidden explicitly
        // after the render instead.
        fenster->setAutoReset(false);
        fenster->setValue(0);
        fenster->show();
    }
    bool abgebrochen = false;
    // Handling events here lets the window repaint and a click on Cancel arrive. Once cancelled,
    // it keeps returning false, which tells both passes to stop.
    auto zeigen = [&](int promille) {
        if (fenster) {
            fenster->setValue(promille);
            if (fenster->wasCanceled()) abgebrochen = true;
        }
        QCoreApplication::processEvents();
        return !abgebrochen;
    };

    bool gemeldet = false;
    const bool welle = d_.WelleRendern &&
                       d_.WelleRendern(wave, [&](int p) { return zeigen(p * kWellenAnteil / 1000); }, gemeldet);
    if (!welle) {
        if (abgebrochen) return fehler("");
        return gemeldet ? fehler("the song could not be rendered", false) : fehler("the song could not be rendered");
    }

    // Beenden is the counterpart and is called on both ways out, after a failed start and after
    // the render loop.
    if (d_.Vorbereiten) d_.Vorbereiten();
    a_.Status();
    if (!a_.RenderStart(w->pfad, w->breite, w->hoehe, w->bilder, -1, wave)) {
        // A render that does not start fails at once.
        const std::string grund = a_.RenderFehler();
        a_.RenderEnde();
        if (d_.Beenden) d_.Beenden();
        return fehler(grund);
    }
    int fortschritt = 0;
    while (a_.RenderLaeuft()) {
        fortschritt = a_.RenderFortschritt();
        // The pictures fill 200 to 1000: a render progress of 500 shows as 600.
        if (!zeigen(kWellenAnteil + fortschritt * (1000 - kWellenAnteil) / 1000)) {
            a_.RenderAbbrechen();
            break;
        }
        if (d_.warten) d_.warten();
        else QThread::msleep(5);
    }
    a_.RenderEnde();
    // Read again because the render may have advanced or finished since the loop's last reading.
    fortschritt = a_.RenderFortschritt();
    if (fenster) fenster->hide();
    if (d_.Beenden) d_.Beenden();

    std::error_code ec;
    const bool da = fs::is_regular_file(w->pfad, ec) && fs::file_size(w->pfad, ec) > 10;
    // Success needs full progress and a file of more than 10 bytes. A cancel that comes too late
    // to stop the render therefore still ends as finished; otherwise the flag only leaves out the
    // reason.
    if (fortschritt < 1000 || !da) return fehler(abgebrochen ? std::string() : a_.RenderFehler());
    if (d_.meldungen) {
        Meldung m;
        m.prompt = {MeldungsTeil::Text(kTextFertigA)};
        m.titelSlot = kTextFertigB;
        m.symbol = Meldung::Symbol::Info;
        d_.meldungen->Zeigen(m);
    }
    return VideoErgebnis::Fertig;
}

}  // namespace zelo::studios

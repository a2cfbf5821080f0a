#pragma once
// The online services: the update question some seconds after start-up with the signed update,
// the sound archive's window over the archive field, and the downloads of dropped web sounds
// into the web sound folder. The addresses and the publisher's key are settings of the
// installation ("UpdateAdresse", "ArchivAdresse", "UpdateSchluessel"); the environment
// variables ZELO_UPDATE_URL, ZELO_ARCHIVE_URL and ZELO_UPDATE_KEY take their place when set.
//
// Units: window pixels; the timer ticks every 2000 ms.
// Threads: the main thread. Owner: the application object, for the whole run.

#include "online/herunterlader.h"
#include "online/online_dienst.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QTimer;
class QWidget;

namespace zelo {
class Bildschirm;
class Einstellungen;
struct EditionProfile;
struct Pfade;
}  // namespace zelo

namespace zelo::online {

class ArchivFenster;

// What the services need from the running program.
struct OnlineAnbindung {
    std::function<bool()> spielt;                  // the arrangement plays
    std::function<void()> allStop;                 // the general stop
    std::function<std::string(const std::string&)> text;  // language text by key
    // A question with Yes and No; true for Yes.
    std::function<bool(const std::string& text, const std::string& titel)> frage;
    std::function<void(const std::string& text, const std::string& titel)> hinweis;
};

class Online : public OnlineDienst {
public:
    Online(Bildschirm& b, QWidget* fenster, const EditionProfile& profil, Einstellungen& einstellungen,
           const Pfade& pfade, OnlineAnbindung anbindung);
    ~Online() override;

    void OnlineFenster() override;
    void UpdatePruefungSetzen(int startZaehler) override;
    void ArchivFenster(const std::string& befehl) override;
    std::string WebSoundHolen(const std::string& adresse) override;
    void DownloadAbbrechen() override;

    // One tick of the update timer: skipped while playing; the 8th counted tick asks.
    void TimerSchritt();
    // The update question, the download, the check of its signature and its start.
    void OnlineUpdate();

    // The configured addresses and key (environment first, then the settings).
    std::string UpdateAdresse() const;
    std::string ArchivAdresse() const;
    std::string UpdateSchluessel() const;

    bool timerLaeuft() const;
    // The archive window while it is open, else null.
    online::ArchivFenster* archiv() const;
    Herunterlader& herunterlader() { return laden_; }

    bool UpdateFrage = false;
    int UpdateTicks = 0;
    bool ArchivGezeigt = false;

private:
    std::string einstellung(const char* umgebung, const char* name) const;

    Bildschirm& b_;
    QPointer<QWidget> fenster_;
    const EditionProfile& profil_;
    Einstellungen& einstellungen_;
    const Pfade& pfade_;
    OnlineAnbindung an_;
    Herunterlader laden_;
    std::unique_ptr<QTimer> timer_;
    QPointer<QWidget> archiv_;  // an ArchivFenster; the main window may delete it first
};

}  // namespace zelo::online

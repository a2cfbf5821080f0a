#pragma once
// The one downloader of the program: an http(s) GET into a file, behind a window-modal progress
// window with a Cancel button. The body streams into a hidden temporary file (mode 0600) in the
// target folder, which replaces the target only when the transfer succeeded: a final status in
// 2xx, within the size cap, not cancelled. A failed attempt is retried once. Redirects never
// lead from https to http. One request at a time: a call while one runs fails at once. Quitting
// the application aborts the running request.
//
// Units: sizes in bytes, times in milliseconds.
// Threads: the main (user-interface) thread; `Holen` returns when the transfer is over and
// turns the event loop meanwhile (the modal window keeps the user's input away from the rest).

#include <QFileDevice>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;
class QWidget;

namespace zelo::online {

struct DownloadGrenzen {
    int stillstandMs = 30000;                     // a transfer that delivers nothing this long fails
    std::int64_t hoechstBytes = 256LL << 20;      // larger bodies are refused
};

// Whether a redirect from one address to another may be followed: never from https to http,
// and only to http(s).
bool UmleitungErlaubt(const QUrl& von, const QUrl& nach);

class Herunterlader : public QObject {
public:
    // `eltern`: the window the progress window is modal to (may be null: modal to the application).
    explicit Herunterlader(QWidget* eltern = nullptr);
    ~Herunterlader() override;

    // Downloads `adresse` into the file `ziel`, replacing it on success; the stored file gets
    // `rechte`. True when the file was stored.
    bool Holen(const std::string& adresse, const std::string& ziel,
               QFileDevice::Permissions rechte = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Ends the running transfer as the Cancel button does; nothing is stored.
    void Abbrechen();
    bool laeuft() const { return laeuft_; }

    DownloadGrenzen grenzen;
    // Requests issued so far, retries included.
    int anfragen = 0;
    // Called on every progress report (bytes so far, expected size or -1).
    std::function<void(std::int64_t, std::int64_t)> fortschritt;

private:
    struct Lauf;
    bool versuch(const QUrl& url, Lauf& lauf);

    QPointer<QWidget> eltern_;
    std::unique_ptr<QNetworkAccessManager> netz_;
    QPointer<QNetworkReply> antwort_;
    bool laeuft_ = false;
    bool abgebrochen_ = false;
};

// A dropped web sound: named after its address (`DateiNameAusAdresse`), of a sound type only,
// downloaded into `ordner` (ends in "/"). Returns the stored file's path, or empty; a refused
// name sends no request.
std::string WebSoundLaden(Herunterlader& laden, const std::string& adresse, const std::string& ordner);

}  // namespace zelo::online

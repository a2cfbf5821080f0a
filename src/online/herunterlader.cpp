/*
 * Fetches an http(s) address into a file while the caller waits in a nested event loop behind a
 * progress window. Holen makes up to two attempts and renames the temporary file over the target
 * after a good one; versuch carries out a single attempt and leaves the reason for certain
 * failures in its Lauf. The Cancel button and the end of the application both go through
 * Abbrechen, whose flag abgebrochen_ also prevents the retry.
 */
#include "online/herunterlader.h"

#include "online/datei_name.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QTemporaryFile>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <system_error>

namespace zelo::online {

namespace fs = std::filesystem;

namespace {

bool istWeb(const QUrl& u)
{
    const QString s = u.scheme().toLower();
    return s == "http" || s == "https";
}

bool erfolg(int status) { return status >= 200 && status < 300; }

}  // namespace

bool UmleitungErlaubt(const QUrl& von, const QUrl& nach)
{
    if (!istWeb(nach)) return false;
    return !(von.scheme().toLower() == "https" && nach.scheme().toLower() == "http");
}

// One attempt: its temporary file, the progress window and why it failed.
struct Herunterlader::Lauf {
    QTemporaryFile* datei = nullptr;
    QProgressDialog* fenster = nullptr;
    std::int64_t geschrieben = 0;
    // This flag and umleitungVerweigert end the whole download; schreibFehler ends only the
    // attempt, so a second one may follow.
    bool zuGross = false;
    bool umleitungVerweigert = false;
    bool schreibFehler = false;
};

Herunterlader::Herunterlader(QWidget* eltern) : eltern_(eltern), netz_(std::make_unique<QNetworkAccessManager>())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, this, [this] { Abbrechen(); });
}

Herunterlader::~Herunterlader()
{
    if (antwort_) antwort_->abort();
}

void Herunterlader::Abbrechen()
{
    if (!laeuft_) return;
    abgebrochen_ = true;
    // Aborting emits finished, which quits the event loop that versuch waits in.
    if (antwort_) antwort_->abort();
}

bool Herunterlader::Holen(const std::string& adresse, const std::string& ziel, QFileDevice::Permissions rechte)
{
    const QUrl url(QString::fromStdString(adresse));
    // The nested event loop can bring in a second call while the first still waits; laeuft_ turns
    // it away.
    if (laeuft_ || !url.isValid() || !istWeb(url) || ziel.empty()) return false;
    const fs::path zielPfad(ziel);
    std::error_code ec;
    if (!fs::is_directory(zielPfad.parent_path(), ec)) return false;

    laeuft_ = true;
    abgebrochen_ = false;
    QProgressDialog fenster(QStringLiteral("Download..."), QStringLiteral("Cancel"), 0, 100, eltern_);
    fenster.setWindowModality(eltern_ ? Qt::WindowModal : Qt::ApplicationModal);
    fenster.setMinimumDuration(0);
    fenster.setAutoClose(false);
    fenster.setAutoReset(false);
    fenster.setValue(0);
    QObject::connect(&fenster, &QProgressDialog::canceled, this, [this] { Abbrechen(); });
    fenster.show();

    bool gespeichert = false;
    // The first failure is tried once more; a refusal of ours (size, redirect) would only repeat.
    for (int versuchNr = 0; versuchNr < 2 && !gespeichert && !abgebrochen_; ++versuchNr) {
        // The temporary file lies in the target's folder so that the rename stays within one file
        // system. It is local to the loop body, so a failed attempt deletes its own file.
        QTemporaryFile datei(QString::fromStdString((zielPfad.parent_path() / ".zelo-download-XXXXXX").string()));
        if (!datei.open()) break;
        Lauf lauf;
        lauf.datei = &datei;
        lauf.fenster = &fenster;
        if (!versuch(url, lauf)) {
            if (lauf.zuGross || lauf.umleitungVerweigert) break;
            continue;
        }
        // Flushing brings late write errors to light, and the rights are set before the rename so
        // that the target name never shows a half-prepared file.
        if (!datei.flush() || !datei.setPermissions(rechte)) continue;
        datei.close();
        fs::rename(datei.fileName().toStdString(), zielPfad, ec);
        if (ec) continue;
        // The file now lives under the target name, so the temporary object must no longer try to
        // remove it.
        datei.setAutoRemove(false);
        gespeichert = true;
    }
    fenster.hide();
    laeuft_ = false;
    return gespeichert;
}

bool Herunterlader::versuch(const QUrl& url, Lauf& lauf)
{
    QNetworkRequest anfrage(url);
    // Under this policy each redirect waits until redirectAllowed is emitted, which gives the
    // handler below its say.
    anfrage.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    anfrage.setMaximumRedirectsAllowed(5);
    anfrage.setTransferTimeout(grenzen.stillstandMs);
    ++anfragen;
    QNetworkReply* r = netz_->get(anfrage);
    antwort_ = r;
    // Follows the redirects, so each hop is judged against the one before it: from an http start,
    // a hop to https is allowed, but a further hop back to http is refused.
    QUrl jetzt = url;
    QEventLoop schleife;

    const auto status = [r] { return r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    QObject::connect(r, &QNetworkReply::redirected, r, [r, &jetzt, &lauf](const QUrl& nach) {
        const QUrl ziel = jetzt.resolved(nach);
        if (!UmleitungErlaubt(jetzt, ziel)) {
            lauf.umleitungVerweigert = true;
            r->abort();
            return;
        }
        jetzt = ziel;
        emit r->redirectAllowed();
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [this, r, &lauf] {
        const QVariant laenge = r->header(QNetworkRequest::ContentLengthHeader);
        // An early refusal when the server announces its size; without a usable header the byte
        // count in lesen enforces the same cap.
        if (laenge.isValid() && laenge.toLongLong() > grenzen.hoechstBytes) {
            lauf.zuGross = true;
            r->abort();
        }
    });
    const auto lesen = [this, r, &lauf, status] {
        if (lauf.zuGross || lauf.schreibFehler) return;
        // Read before the status is tested, so that the body of an error page is drained and
        // dropped.
        const QByteArray teil = r->readAll();
        // The body of an error page is never stored.
        if (!erfolg(status())) return;
        lauf.geschrieben += teil.size();
        // Counted before writing, so the file never grows past the cap; a body of exactly
        // hoechstBytes still passes.
        if (lauf.geschrieben > grenzen.hoechstBytes) {
            lauf.zuGross = true;
            r->abort();
            return;
        }
        if (lauf.datei->write(teil) != teil.size()) {
            lauf.schreibFehler = true;
            r->abort();
        }
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, lesen);
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [this, &lauf](qint64 anzahl, qint64 groesse) {
        // The added 1 keeps the bar below its maximum of 100: 1000 of 1000 bytes give 100000 /
        // 1001 = 99.
        if (groesse > 0) lauf.fenster->setValue(static_cast<int>(100 * anzahl / (groesse + 1)));
        if (fortschritt) fortschritt(anzahl, groesse);
    });
    QObject::connect(r, &QNetworkReply::finished, &schleife, &QEventLoop::quit);
    // If the reply has already finished, its signal is gone and the loop would never be told to
    // quit.
    if (!r->isFinished()) schleife.exec();
    if (r->bytesAvailable() > 0) lesen();
    // A redirect refused below us (a less safe one) is not tried again either.
    if (r->error() == QNetworkReply::InsecureRedirectError) lauf.umleitungVerweigert = true;

    const bool gut = !abgebrochen_ && !lauf.zuGross && !lauf.umleitungVerweigert && !lauf.schreibFehler &&
                     r->error() == QNetworkReply::NoError && erfolg(status());
    antwort_ = nullptr;
    r->deleteLater();
    return gut;
}

std::string WebSoundLaden(Herunterlader& laden, const std::string& adresse, const std::string& ordner)
{
    const std::string name = DateiNameAusAdresse(adresse);
    if (name.empty() || !IstKlangDatei(name) || ordner.empty()) return {};
    std::error_code ec;
    // An error here is not examined, because Holen itself fails when the folder is not there.
    fs::create_directories(ordner, ec);
    const std::string ziel = ordner + name;
    return laden.Holen(adresse, ziel) ? ziel : std::string();
}

}  // namespace zelo::online

// The downloader against a server of the test's own: what is stored, what is not, and how many
// requests each case costs; names taken from addresses.
#include "online/datei_name.h"
#include "online/herunterlader.h"
#include "support/qt_app.h"
#include "support/http_testserver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QUrl>

#include <string>
#include <vector>

namespace zelo::online {
namespace {

using test::Antwort;

QByteArray inhalt(const std::string& pfad)
{
    QFile f(QString::fromStdString(pfad));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// What the folder holds besides the files named.
QStringList dateienIn(const QString& ordner)
{
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot is
    // also found.
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The application exists before the server and the downloader of a test.
struct MitApp {
    MitApp() { test::app(); }
};

// Base classes are constructed before members, which is why the application comes in through
// MitApp and not as a member. SetUp would be too late, since server and laden exist by then.
struct HerunterladerTest : ::testing::Test, MitApp {
    void SetUp() override
    {
        ASSERT_TRUE(ordner.isValid());
        ASSERT_TRUE(server.isListening());
        // A short stall limit keeps the stalled cases quick. The cap of 4096 bytes lies between
        // the 3000-byte body that must be stored and the 5000-byte one that must be refused.
        laden.grenzen.stillstandMs = 400;
        laden.grenzen.hoechstBytes = 4096;
    }
    std::string ziel() const { return ordner.filePath("ziel.wav").toStdString(); }

    QTemporaryDir ordner;
    test::HttpTestServer server;
    Herunterlader laden;
};

TEST_F(HerunterladerTest, StoresOnlyA2xxBodyWithinItsLimitsAndRetriesOnce)
{
    const QByteArray klang(3000, 'k');
    // Sends 100 of its 2000 bytes and then stalls, so the download ends only by cancelling or by
    // the time limit.
    Antwort stockt = test::ok(QByteArray(2000, 's'));
    stockt.stockenNach = 100;
    Antwort lang = test::ok(QByteArray(5000, 'l'));
    Antwort langOhneLaenge = lang;
    // Without a stated length the downloader learns the size only by counting what arrives, so the
    // cap has to work during the transfer as well.
    langOhneLaenge.ohneLaenge = true;
    struct Fall {
        const char* was;
        std::vector<Antwort> antworten;
        bool abbrechen;   // the user cancels at the first progress report
        bool gespeichert;
        int anfragen;
    };
    // A bad status or a timeout is tried a second time and then given up. Cancelling or passing
    // the cap ends after one request, since another try would bring the same answer or go against
    // the user.
    const std::vector<Fall> faelle = {
        {"200", {test::ok(klang)}, false, true, 1},
        {"404", {test::status(404)}, false, false, 2},
        {"500", {test::status(500)}, false, false, 2},
        {"500, then 200", {test::status(500), test::ok(klang)}, false, true, 2},
        {"a 301 without an address", {test::status(301)}, false, false, 2},
        {"a stalled body, cancelled", {stockt}, true, false, 1},
        {"a stalled body, timed out", {stockt}, false, false, 2},
        {"longer than the cap, by its length", {lang}, false, false, 1},
        {"longer than the cap, streamed", {langOhneLaenge}, false, false, 1},
    };
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Each case has its own path, so the server's request count for it starts at zero.
        const QByteArray pfad = "/fall" + QByteArray::number(++nr) + ".wav";
        server.setze(pfad, f.antworten);
        // An earlier file of that name survives every failure.
        {
            QFile alt(QString::fromStdString(ziel()));
            ASSERT_TRUE(alt.open(QIODevice::WriteOnly | QIODevice::Truncate));
            alt.write("old");
        }
        // Cancelling happens from inside the running Holen, as the user's click would.
        laden.fortschritt = [this, &f](std::int64_t, std::int64_t) {
            if (f.abbrechen) laden.Abbrechen();
        };
        // The downloader's counter runs on over all cases, so only the difference belongs to this
        // one.
        const int vorher = laden.anfragen;
        const bool ok = laden.Holen(server.adresse(pfad).toStdString(), ziel());
        EXPECT_EQ(ok, f.gespeichert);
        EXPECT_EQ(inhalt(ziel()), f.gespeichert ? klang : QByteArray("old"));
        EXPECT_EQ(laden.anfragen - vorher, f.anfragen);
        EXPECT_EQ(server.anfragen(pfad), f.anfragen);
        EXPECT_EQ(dateienIn(ordner.path()), QStringList{"ziel.wav"}) << "no temporary file is left";
        EXPECT_FALSE(laden.laeuft());
    }
}

TEST_F(HerunterladerTest, TheProgressWindowIsModalAndASecondRequestWaitsItsTurn)
{
    Antwort stockt = test::ok(QByteArray(2000, 's'));
    stockt.stockenNach = 10;
    server.setze("/a.wav", {stockt});
    server.setze("/b.wav", {test::ok("b")});
    QWidget fenster;
    // Given a parent widget, the downloader shows a progress window as its child; the fixture's
    // laden has no parent.
    Herunterlader mitFenster(&fenster);
    mitFenster.grenzen = laden.grenzen;
    bool zweiterAbgewiesen = false;
    bool modal = false;
    mitFenster.fortschritt = [&](std::int64_t, std::int64_t) {
        if (auto* p = fenster.findChild<QProgressDialog*>()) modal = p->isVisible() && p->windowModality() == Qt::WindowModal;
        // This call is made while the outer Holen is still running. It is refused at once rather
        // than queued, and the server never sees /b.wav. Only then is the outer download
        // cancelled, which lets it return.
        zweiterAbgewiesen = !mitFenster.Holen(server.adresse("/b.wav").toStdString(), ordner.filePath("b.wav").toStdString());
        mitFenster.Abbrechen();
    };
    EXPECT_FALSE(mitFenster.Holen(server.adresse("/a.wav").toStdString(), ziel()));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(zweiterAbgewiesen);
    EXPECT_EQ(server.anfragen("/b.wav"), 0);
    EXPECT_EQ(mitFenster.anfragen, 1) << "cancelled, not retried";
    // Left in place, the callback would cancel this download too. With it gone, the same object
    // fetches the address it refused before.
    mitFenster.fortschritt = nullptr;
    EXPECT_TRUE(mitFenster.Holen(server.adresse("/b.wav").toStdString(), ordner.filePath("b.wav").toStdString()));
}

TEST_F(HerunterladerTest, RedirectsAreFollowedButNeverFromHttpsToHttp)
{
    server.setze("/weiter.wav", {test::umleitung(server.adresse("/ziel.wav"))});
    server.setze("/ziel.wav", {test::ok("angekommen")});
    EXPECT_TRUE(laden.Holen(server.adresse("/weiter.wav").toStdString(), ziel()));
    EXPECT_EQ(inhalt(ziel()), "angekommen");
    // A followed redirect belongs to the same request, so it does not count as a retry.
    EXPECT_EQ(laden.anfragen, 1);

    struct Fall {
        const char* von;
        const char* nach;
        bool erlaubt;
    };
    // The host may change, and http may move up to https, but not back. Targets other than http
    // and https are refused, and the scheme's case does not matter.
    for (const Fall& f : std::vector<Fall>{{"https://a.test/x", "http://a.test/x", false},
                                           {"https://a.test/x", "HTTP://b.test/y", false},
                                           {"https://a.test/x", "https://b.test/y", true},
                                           {"http://a.test/x", "https://a.test/x", true},
                                           {"http://a.test/x", "http://b.test/y", true},
                                           {"http://a.test/x", "file:///etc/passwd", false},
                                           {"http://a.test/x", "ftp://a.test/x", false}})
        EXPECT_EQ(UmleitungErlaubt(QUrl(f.von), QUrl(f.nach)), f.erlaubt) << f.von << " -> " << f.nach;
}

TEST_F(HerunterladerTest, AWebSoundIsNamedAfterTheLastSegmentOfItsAddressOrNotFetched)
{
    struct Fall {
        const char* pfad;       // what follows the server's address
        const char* serverPfad; // what the server sees
        const char* datei;      // the stored name, or "" for none
    };
    // The name is judged after percent decoding: %2e%2e%2fbeat.wav becomes ../beat.wav and is
    // refused, not cut down to beat.wav. A query is no part of the name, so /x.wav?id=1 is stored
    // as x.wav.
    const std::vector<Fall> faelle = {
        {"/loops/beat.wav", "/loops/beat.wav", "beat.wav"},
        {"/x.wav?id=1", "/x.wav?id=1", "x.wav"},
        {"/a%20b.mp3", "/a%20b.mp3", "a b.mp3"},
        {"/drum.FLAC", "/drum.FLAC", "drum.FLAC"},
        {"/%2e%2e", "/%2e%2e", ""},
        {"/sub/%2e%2e%2fbeat.wav", "/sub/%2e%2e%2fbeat.wav", ""},
        {"/a%5cb.wav", "/a%5cb.wav", ""},
        {"/dir/", "/dir/", ""},
        {"/-rf.wav", "/-rf.wav", ""},
        {"/.hidden.wav", "/.hidden.wav", ""},
        {"/tab%09.wav", "/tab%09.wav", ""},
        {"/page.html", "/page.html", ""},
    };
    // Names are appended directly, hence the slash at the end. The test does not create the
    // folder; the first stored sound needs it to be made.
    const std::string webwaves = ordner.filePath("WEBWAVES").toStdString() + "/";
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pfad);
        // The server would answer the refused addresses as well, so a count of zero shows that the
        // name was rejected before any request went out.
        server.setze(f.serverPfad, {test::ok("sound")});
        const std::string gespeichert = WebSoundLaden(laden, server.adresse(f.pfad).toStdString(), webwaves);
        const std::string erwartet = *f.datei ? webwaves + f.datei : std::string();
        EXPECT_EQ(gespeichert, erwartet);
        EXPECT_EQ(server.anfragen(f.serverPfad), *f.datei ? 1 : 0);
        if (*f.datei) {
            EXPECT_EQ(inhalt(gespeichert), "sound");
        }
    }
    // One file for each accepted case: beat.wav, x.wav, a b.mp3 and drum.FLAC.
    EXPECT_EQ(dateienIn(QString::fromStdString(webwaves)).size(), 4);
    EXPECT_TRUE(WebSoundLaden(laden, "ftp://127.0.0.1/x.wav", webwaves).empty());
    EXPECT_TRUE(IstWebAdresse("HTTPS://x"));
    EXPECT_FALSE(IstWebAdresse("/home/x.wav"));
}

}  // namespace
}  // namespace zelo::online

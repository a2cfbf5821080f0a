// The online services in the running program against a web server of the test's own on
// 127.0.0.1: the sound archive's window over its field, a link of the archive page dropped on
// the arrangement (downloaded, registered in group 12, placed), and the signed update with the
// question the start counter makes due.
#include "e2e/programm_start.h"
#include "arrangement/view/anordnung.h"
#include "library/catalog.h"
#include "online/archiv_seite.h"
#include "online/online.h"
#include "shell/anwendungszustand.h"
#include "support/http_testserver.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTextCursor>

#include <sndfile.h>
#include <sodium.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace zelo {
namespace {

namespace fs = std::filesystem;

// A 16-bit stereo wave of `frames` frames, as the server sends it.
QByteArray welle(std::int64_t frames)
{
    // Samples are interleaved, so two per frame. Halving the index gives the frame number, which
    // puts the same value in both channels: elements 6 and 7 are both frame 3.
    std::vector<short> d(std::size_t(2 * frames));
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = short(5000 * std::sin(double(i / 2) * 0.03));
    QByteArray daten;
    // Writes a chunk head: four letters, then the size as the host stores it. WAV wants
    // little-endian sizes, so this relies on a little-endian host, as do the fields and samples
    // below.
    const auto kopf = [&daten](const char* id, std::uint32_t n) {
        daten.append(id, 4);
        daten.append(reinterpret_cast<const char*>(&n), 4);
    };
    // For 1000 frames this is 2000 samples and 4000 bytes. The RIFF size adds 36 for what follows
    // it before the samples: 4 for "WAVE", 8 + 16 for the format chunk and 8 for the head of the
    // data chunk.
    const std::uint32_t bytes = std::uint32_t(d.size() * 2);
    kopf("RIFF", 36 + bytes);
    daten.append("WAVE", 4);
    kopf("fmt ", 16);
    // The format fields are grouped by width, so each array is free of padding and can be appended
    // raw. They say PCM, 2 channels, 44100 frames and 176400 bytes a second, 4 bytes a frame, 16
    // bits a sample.
    const std::array<std::uint16_t, 2> formKan{1, 2};
    const std::array<std::uint32_t, 2> rate{44100, 44100 * 4};
    const std::array<std::uint16_t, 2> block{4, 16};
    daten.append(reinterpret_cast<const char*>(formKan.data()), 4);
    daten.append(reinterpret_cast<const char*>(rate.data()), 8);
    daten.append(reinterpret_cast<const char*>(block.data()), 4);
    kopf("data", bytes);
    daten.append(reinterpret_cast<const char*>(d.data()), qsizetype(bytes));
    return daten;
}

// A file that can't be opened reads as empty, so comparing it with a non-empty expectation fails
// the test without a separate check.
QByteArray inhalt(const std::string& pfad)
{
    QFile f(QString::fromStdString(pfad));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The application exists before the test's server listens.
struct MitApp {
    MitApp() { e2e::qtApp(); }
};

// Bases are constructed in the order written and before the members, so MitApp has to stay first
// and the server has to stay a member: only then does the application exist when the server is
// built.
struct OnlineImProgramm : MitApp, e2e::ProgrammFixture {
    test::HttpTestServer server;

    // Empty on purpose for these tests: each one first prepares its key or pages and then calls
    // starteMit itself with the answer, key and title it needs.
    void SetUp() override {}
    // `nutzer`: another user folder than the fixture's.
    void starteMit(const char* antwort, const std::string& schluessel, const std::string& titel = {},
                   const QTemporaryDir* nutzer = nullptr)
    {
        // A failed assertion in here only leaves this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE. The addresses and the key go into the environment before the
        // program starts.
        ASSERT_TRUE(server.isListening());
        ::setenv("ZELO_ARCHIVE_URL", server.adresse("/software/int/soundarchive.hbs").constData(), 1);
        ::setenv("ZELO_UPDATE_URL", server.adresse("/update/brixa3update2.exe").constData(), 1);
        ::setenv("ZELO_UPDATE_KEY", schluessel.c_str(), 1);
        // The plain case goes through the fixture's own start. A title or another user folder
        // needs the longer way below, where a null `nutzer` falls back to the fixture's folder.
        if (titel.empty() && !nutzer) {
            ASSERT_NO_FATAL_FAILURE(starte(antwort));
            return;
        }
        ::setenv("XDG_CONFIG_HOME", (nutzer ? nutzer : &konfig)->path().toLocal8Bit().constData(), 1);
        ::setenv("ZELO_AUDIO", "null", 1);
        ::setenv("ZELO_TEST_ANSWER", antwort, 1);
        ASSERT_NO_FATAL_FAILURE(e2e::starteProgramm(app, titel));
    }
    void TearDown() override
    {
        // The fixture is torn down first, while the test's addresses and key are still set; only
        // then are they taken out of the environment for the next test.
        e2e::ProgrammFixture::TearDown();
        for (const char* n : {"ZELO_ARCHIVE_URL", "ZELO_UPDATE_URL", "ZELO_UPDATE_KEY"}) ::unsetenv(n);
    }
    // Needs a started program whose online subsystem really is an online::Online, because the
    // result of the cast is dereferenced at once.
    online::Online& on() { return *dynamic_cast<online::Online*>(app->subsysteme.online); }
    Anordnung& an() { return *d().anordnung; }

    // Main-loop passes until the archive shows the page of `adresse`.
    bool seiteDa(const QByteArray& adresse)
    {
        // The condition itself turns the program's main loop, so waiting is what lets the page
        // arrive. A closed archive counts as not there yet, and after 5 seconds the result is
        // false.
        return QTest::qWaitFor(
            [&] {
                e2e::laufe(*app, 20);
                return on().archiv() && on().archiv()->seite().seite() == QUrl(QString::fromUtf8(adresse));
            },
            5000);
    }
};

// The link is relative on purpose: against /software/int/soundarchive.hbs it resolves to
// /software/int/loops/beat2.wav, the address the drag test serves and expects.
const QByteArray kArchivSeite =
    "<html><body><h1>Sound archive</h1><p><a href=\"loops/beat2.wav\">Beat in two bars</a></p></body></html>";

TEST_F(OnlineImProgramm, ArchiveOnShowsTheLocalPageThenTheArchiveOverItsFieldAndOffRemovesIt)
{
    server.setze("/software/int/soundarchive.hbs", {test::ok(kArchivSeite)});
    ASSERT_NO_FATAL_FAILURE(starteMit("no", ""));
    // Leaves the main scene first, so that the check after "archiv on" proves the command switches
    // back to it.
    klicke(obj::B_Pads);
    laufe(100);
    ASSERT_FALSE(b().SzeneAktiv(szene::Hauptbild));

    // The second round shows that closing by a scene button leaves a state from which the archive
    // opens again. The request count has to be 1 and then 2, so each opening fetches the page
    // once.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        b().StudioFenster("archiv on");
        EXPECT_TRUE(b().SzeneAktiv(szene::Hauptbild)) << "the archive belongs to the arrangement scene";
        ASSERT_NE(on().archiv(), nullptr);
        EXPECT_TRUE(on().ArchivGezeigt);
        EXPECT_TRUE(on().archiv()->isVisible());
        EXPECT_EQ(on().archiv()->parentWidget(), app->fenster.get());
        EXPECT_EQ(on().archiv()->geometry(), fensterRechteck(obj::A_ArchivFenster));
        // Checked before any further main-loop pass, as the wait below replaces this text with the
        // served page.
        EXPECT_TRUE(on().archiv()->seite().toPlainText().contains("cannot be reached")) << "offline.htm first";
        ASSERT_TRUE(seiteDa(server.adresse("/software/int/soundarchive.hbs")))
            << server.anfragen() << " " << on().archiv()->seite().seite().toString().toStdString();
        EXPECT_TRUE(on().archiv()->seite().toPlainText().contains("Beat in two bars"));
        EXPECT_EQ(server.anfragen("/software/int/soundarchive.hbs"), runde + 1);

        // A scene button closes it.
        klicke(obj::B_Mixer);
        laufe(50);
        EXPECT_EQ(on().archiv(), nullptr);
        EXPECT_FALSE(on().ArchivGezeigt);
    }
    // The second round ended with the archive closed, so it's opened again before the command is
    // tried. The capitals check that upper and lower case are treated alike.
    b().StudioFenster("archiv on");
    b().StudioFenster("ARCHIV OFF");
    EXPECT_EQ(on().archiv(), nullptr);
}

TEST_F(OnlineImProgramm, ALinkDraggedFromTheArchiveOntoTrackTwoIsDownloadedRegisteredAndPlaced)
{
    server.setze("/software/int/soundarchive.hbs", {test::ok(kArchivSeite)});
    ASSERT_NO_FATAL_FAILURE(starteMit("no", ""));
    // Two bars long by the running edition's own bar length, so it can only be made after the
    // start. The check of Takte(nummer) further down relies on this length.
    const QByteArray klang = welle(2 * app->profil.TaktSamples);
    server.setze("/software/int/loops/beat2.wav", {test::ok(klang)});
    b().StudioFenster("archiv on");
    ASSERT_TRUE(seiteDa(server.adresse("/software/int/soundarchive.hbs")));

    // The link under the text "Beat" carries its absolute address.
    online::ArchivSeite& seite = on().archiv()->seite();
    // The search leaves the cursor at the end of "Beat", in the middle of the link's text, so the
    // centre of the cursor's rectangle is a point over the link.
    ASSERT_TRUE(seite.find("Beat"));
    const QPoint ueberLink = seite.cursorRect(seite.textCursor()).center();
    const QUrl link = seite.linkBei(ueberLink);
    EXPECT_EQ(link, QUrl(QString::fromUtf8(server.adresse("/software/int/loops/beat2.wav"))));
    // The drag data is taken while the archive is open. Closing it removes the window, after which
    // `seite` must not be used; the data belongs to the test and lives on.
    std::unique_ptr<QMimeData> daten(online::ArchivSeite::ziehDaten(link));
    b().StudioFenster("archiv off");

    const int spur = 2;
    const int takt = 3;
    const Ansicht& a = an().a;
    // The events go to the window, so the layout's offsets are added to the arrangement's own
    // coordinates.
    const QPoint p(a.Links + takt * a.PixelProTakt + 55 + b().data.layout.OffsetX,
                   an().ZeilenY(spur) + a.ZeilenHoehe / 2 + 2 + b().data.layout.OffsetY);
    // Both events are delivered synchronously and carry the same data object, which stays owned by
    // the test. The enter event has to be accepted before the drop is sent.
    QDragEnterEvent hinein(p, Qt::CopyAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(app->fenster.get(), &hinein);
    ASSERT_TRUE(hinein.isAccepted());
    EXPECT_TRUE(an().Sampi.sichtbar);
    QDropEvent fallen(QPointF(p), Qt::CopyAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(app->fenster.get(), &fallen);
    laufe(50);

    const std::string datei = app->pfade.WebWavesPfad + "beat2.wav";
    EXPECT_EQ(server.anfragen("/software/int/loops/beat2.wav"), 1);
    EXPECT_EQ(inhalt(datei), klang) << "the stored file is the served one";
    const Katalog& k = d().bibliothek.katalog;
    int nummer = 0;
    // Looks only at the user's range of numbers, and no further than the catalog reaches. Zero
    // stands for not found, which the assertion after the loop turns into a failure.
    for (int n = kNutzerVon; n <= kNutzerBis && n <= k.MaxSamples(); ++n)
        if (k[n].belegt() && k[n].Datei == datei) nummer = n;
    ASSERT_GT(nummer, 0) << "registered";
    EXPECT_EQ(k[nummer].Gruppe, 12);
    EXPECT_EQ(k[nummer].Name, "beat2.wav");
    int gefunden = 0;
    const SpurDaten& sd = d().song.spuren[spur];
    for (int i = 0; i < sd.Anzahl; ++i)
        if (sd.Eintrag[std::size_t(i)].SampleNr == nummer) {
            ++gefunden;
            // A bar is 128 ticks, so bar 3 has to start 384 ticks after the first visible tick,
            // exactly on the bar line.
            EXPECT_EQ(sd.Eintrag[std::size_t(i)].Position, std::int32_t(a.ErsterTick) + takt * 128);
        }
    EXPECT_EQ(gefunden, 1) << "placed once on track 2 at the bar under the drop";
    EXPECT_EQ(d().laengen.Takte(nummer), 2);

    // A web item that is no sound is neither fetched nor registered.
    server.setze("/seite.html", {test::ok("<html></html>")});
    // The server does have this page, so the count of 0 below means that no request was made, not
    // that one failed.
    std::unique_ptr<QMimeData> seiteZiehen(online::ArchivSeite::ziehDaten(QUrl(QString::fromUtf8(server.adresse("/seite.html")))));
    QDragEnterEvent wieder(p, Qt::CopyAction, seiteZiehen.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(app->fenster.get(), &wieder);
    QDropEvent nochmal(QPointF(p), Qt::CopyAction, seiteZiehen.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(app->fenster.get(), &nochmal);
    EXPECT_EQ(server.anfragen("/seite.html"), 0);
    fs::remove(datei);
}

// Each object makes its own random key pair, so two of them stand for two different signers. The
// program is given only the public half, as hex text.
struct Verlag {
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};
    Verlag() { crypto_sign_keypair(pk.data(), sk.data()); }
    std::string schluessel() const
    {
        // Two hex digits for each byte and one place for the closing zero: a 32-byte key needs 65
        // characters.
        std::vector<char> t(2 * pk.size() + 1);
        sodium_bin2hex(t.data(), t.size(), pk.data(), pk.size());
        return t.data();
    }
    QByteArray signiere(const QByteArray& d) const
    {
        // The signature is detached and of fixed size, so its length isn't asked for. The server
        // offers it separately, under the program's address with ".sig" added.
        QByteArray s(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(s.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(d.constData()), std::size_t(d.size()), sk.data());
        return s;
    }
};

TEST_F(OnlineImProgramm, TheUpdateStartsOnlyWithTheRightSignatureAndNoSendsNothing)
{
    // Returns 0 the first time, 1 when the library was already initialised and -1 on failure, so
    // both 0 and 1 are fine.
    ASSERT_GE(sodium_init(), 0);
    const Verlag verlag, fremd;
    ASSERT_NO_FATAL_FAILURE(starteMit("yes", verlag.schluessel()));
    ASSERT_TRUE(on().UpdateFrage) << "the first start asks";
    const std::string datei = app->pfade.WebWavesPfad + "brixa3update2.exe";
    const QString marker = QString::fromStdString(app->pfade.WebWavesPfad + "update-marker");
    // Writes the number of its arguments to a file named without a folder. As the marker is
    // expected in the web waves folder, the test also proves the folder the script is started in.
    const QByteArray skript = "#!/bin/sh\necho $# > update-marker\n";
    // The altered script still runs and its redirection would still create the marker, so a start
    // despite the wrong signature would be noticed.
    QByteArray verfaelscht = skript;
    verfaelscht.replace("echo", "true");

    struct Fall {
        const char* was;
        const char* antwort;
        QByteArray programm;
        QByteArray signatur;  // empty: the signature is not there (404)
        bool startet;
        int anfragen;
    };
    // The good case has to stay last: its program file remains until after the loop, and the other
    // cases expect that no such file exists. The request counts include the one for the signature,
    // also when it is answered with 404.
    const std::vector<Fall> faelle = {
        {"tampered", "yes", verfaelscht, verlag.signiere(skript), false, 2},
        {"foreign key", "yes", skript, fremd.signiere(skript), false, 2},
        {"no signature", "yes", skript, {}, false, 3},
        {"no", "no", skript, verlag.signiere(skript), false, 0},
        {"good", "yes", skript, verlag.signiere(skript), true, 2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QFile::remove(marker);
        server.setze("/update/brixa3update2.exe", {test::ok(f.programm)});
        server.setze("/update/brixa3update2.exe.sig", {f.signatur.isEmpty() ? test::status(404) : test::ok(f.signatur)});
        // The server's count runs on over all cases, so only the difference belongs to this one.
        const int vorher = server.anfragen();
        ::setenv("ZELO_TEST_ANSWER", f.antwort, 1);
        // Asking clears the flag, so it is set again for each case; without it only the first case
        // would have a question to ask.
        on().UpdateFrage = true;
        on().OnlineUpdate();
        EXPECT_FALSE(on().UpdateFrage) << "asked once per run";
        EXPECT_EQ(server.anfragen() - vorher, f.anfragen);
        // A refused download may not stay on disk, and the signature file is gone whatever the
        // outcome.
        EXPECT_EQ(fs::exists(datei), f.startet);
        EXPECT_FALSE(fs::exists(datei + ".sig"));
        if (f.startet) {
            EXPECT_EQ(fs::status(datei).permissions() & fs::perms::all, fs::perms::owner_all);
            // The script runs on its own, so its result is waited for. The shell creates the
            // marker before echo writes to it, which is why the size is tested and not just the
            // existence.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile(marker).size() > 0; }, 5000));
            QFile m(marker);
            ASSERT_TRUE(m.open(QIODevice::ReadOnly));
            EXPECT_EQ(m.readAll().trimmed(), "0") << "started without arguments";
        } else {
            EXPECT_FALSE(QFile::exists(marker));
        }
    }
    fs::remove(datei);
    QFile::remove(marker);
}

TEST_F(OnlineImProgramm, TheQuestionComesOnTheEighthTickOutsidePlayback)
{
    // The key is needed even though nothing is downloaded here, because without one the question
    // is never due.
    const Verlag verlag;
    ASSERT_NO_FATAL_FAILURE(starteMit("no", verlag.schluessel()));
    ASSERT_TRUE(on().UpdateFrage);
    EXPECT_TRUE(on().timerLaeuft());
    // The real timer may have ticked during the start; from here the test turns it by hand.
    on().UpdateTicks = 0;
    // Ten steps are more than the eight that bring the question, so counting during playback would
    // show up here.
    d().play.Spielt = true;
    for (int i = 0; i < 10; ++i) on().TimerSchritt();
    EXPECT_EQ(on().UpdateTicks, 0) << "no tick counts while playing";
    d().play.Spielt = false;
    // Seven steps leave the question open and the timer running; the eighth asks it and stops the
    // timer.
    for (int i = 0; i < 7; ++i) on().TimerSchritt();
    EXPECT_TRUE(on().UpdateFrage);
    EXPECT_TRUE(on().timerLaeuft());
    on().TimerSchritt();
    EXPECT_FALSE(on().UpdateFrage) << "asked on the 8th tick";
    EXPECT_FALSE(on().timerLaeuft());
    EXPECT_EQ(server.anfragen(), 0) << "No sends no request";
}

TEST_F(OnlineImProgramm, TheQuestionIsDueByTheStartCounterAndNeverInTheEditionsWithoutIt)
{
    const Verlag verlag;
    struct Fall {
        const char* titel;
        std::string schluessel;
        const char* sts;   // the counter stored before this start
        bool faellig;
    };
    // A new user folder per case; the counter lives in the settings that the catalog keeps.
    const std::vector<Fall> faelle = {
        {"", verlag.schluessel(), "0", true},
        {"", verlag.schluessel(), "5", false},
        {"", verlag.schluessel(), "7", true},
        {"", "", "0", false},
        {"Calvo Zelo", verlag.schluessel(), "11", true},
        {"Zelo Special Edition2", verlag.schluessel(), "0", false},
        {"Brixa Zelo4", verlag.schluessel(), "3", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.titel) + " after " + f.sts);
        // The previous case's program is ended before the next one starts with another user folder
        // and title.
        app.reset();
        QTemporaryDir nutzer;
        ASSERT_NO_FATAL_FAILURE(starteMit("no", f.schluessel, f.titel, &nutzer));
        // A new user's first start counts 1, which asks wherever the edition has the question.
        const bool kennt = !f.schluessel.empty() && std::string(f.titel) != "Zelo Special Edition2" &&
                           std::string(f.titel) != "Brixa Zelo4";
        // The folder is new, so the counter reads 1 after this start, whatever the case gives as
        // its stored value.
        EXPECT_EQ(app->einstellungen.WertLesen("sts"), "1");
        EXPECT_EQ(on().UpdateFrage, kennt) << "first start";
        // Later starts: the counter as stored before them, counted as the library does.
        const int n = std::stoi(f.sts) + 1;
        // Sets the counter's verdict directly instead of starting the program many times. A stored
        // "5" becomes 6 and has to clear the flag that the first start set, while "7" becomes 8
        // and has to leave it set.
        on().UpdatePruefungSetzen(n);
        EXPECT_EQ(on().UpdateFrage, f.faellig);
    }
}

}  // namespace
}  // namespace zelo

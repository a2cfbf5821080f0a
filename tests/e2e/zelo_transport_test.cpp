// Transport and position through the real program on the null device: the red marker set on
// the ruler is where playing starts, also after a stop and while playing; "to start"; loop
// play with and without a range dragged on the ruler; the play line leaves nothing behind;
// the output meters show the sound.
#include "e2e/programm_start.h"
#include "arrangement/view/anordnung.h"
#include "playback/cursor_rechnung.h"
#include "playback/fest.h"
#include "playback/wiedergabe_anzeige.h"
#include "shell/anwendungszustand.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace zelo {
namespace {

using Uhr = std::chrono::steady_clock;

constexpr int kPlay = 61, kLoopPlay = 53, kStop = 59, kZumStart = 55, kBooster = 26;
constexpr int kStatusFeld = 38;

struct ZeloTransport : e2e::ProgrammFixture {
    std::vector<PlayRequest> anfragen;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(starte(nullptr, 200));
        auto vorher = d().wiedergabe.hooks.AnfrageGesendet;
        d().wiedergabe.hooks.AnfrageGesendet = [this, vorher](const PlayRequest& r) {
            if (vorher) vorher(r);
            anfragen.push_back(r);
        };
    }
    PlayZustand& play() { return d().play; }
    AnsichtZustand& sicht() { return d().anordnung->v; }
    std::int64_t takt() const { return app->profil.VierTaktSamples; }
    // Bytes from the start of the arrangement where the running playback began.
    std::int64_t startBytes() { return FestRunden(play().StartVersatz); }

    // Main-loop passes until `fertig` holds; false after `ms` milliseconds.
    bool laufeBis(const std::function<bool()>& fertig, int ms = 8000)
    {
        const auto ende = Uhr::now() + std::chrono::milliseconds(ms);
        while (!fertig() && Uhr::now() < ende) e2e::laufe(*app, 10);
        return fertig();
    }
    void klicke(int n)
    {
        QTest::mouseClick(app->fenster.get(), Qt::LeftButton, {}, fensterRechteck(n).center());
        e2e::laufe(*app, 30);
    }
    // The middle of ruler cell n (1..22).
    QPoint zelle(int n)
    {
        const int ppt = d().anordnung->a.PixelProTakt;
        const QRect r = fensterRechteck(4);
        return QPoint(r.x() + (n - 1) * ppt + ppt / 2, r.y() + r.height() / 2);
    }
    void lineal(int n)
    {
        QTest::mouseClick(app->fenster.get(), Qt::LeftButton, {}, zelle(n));
        e2e::laufe(*app, 30);
    }
    QImage bild() { return app->fenster->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The ruler cells whose number is written in red: the marker's.
    std::vector<int> roteZellen()
    {
        const QImage b = bild();
        const QRect r = fensterRechteck(4);
        const int ppt = d().anordnung->a.PixelProTakt;
        std::vector<int> rot;
        for (int n = 1; n <= 22; ++n) {
            int pixel = 0;
            for (int x = r.x() + (n - 1) * ppt; x < r.x() + n * ppt - 2; ++x)
                for (int y = r.y(); y < r.bottom(); ++y) {
                    const QColor c = b.pixelColor(x, y);
                    pixel += c.red() > 180 && c.green() < 90 && c.blue() < 90;
                }
            if (pixel > 3) rot.push_back(n);
        }
        return rot;
    }
    // The pixels of the track area, rows and the gaps between them.
    QImage spurFlaeche()
    {
        const CursorGeometrie g = GeometrieAusObjekten(app->bildschirm->data);
        const LayoutZustand& l = app->screen.layout;
        return bild().copy(l.OffsetX + g.Links, l.OffsetY + g.Oben, 22 * g.PixelProTakt,
                           16 * (g.ZeilenHoehe + g.ZeilenAbstand));
    }
};

TEST_F(ZeloTransport, PlayStartsAtTheMarkerSetOnTheRulerAlsoAfterAStopAndWhilePlaying)
{
    // Stopped: a click on the ruler's fifth cell puts the marker on bar 5; Play starts there.
    lineal(5);
    EXPECT_EQ(sicht().RotTakt, 4);
    klicke(kPlay);
    ASSERT_TRUE(play().Spielt);
    EXPECT_EQ(startBytes(), 4 * takt());

    // Playing: a click on cell 10 stops and starts again there after the countdown.
    lineal(10);
    EXPECT_FALSE(play().Spielt);
    EXPECT_GT(play().NeustartZaehler, 0) << "a delayed restart is pending";
    ASSERT_TRUE(laufeBis([&] { return play().Spielt && play().NeustartZaehler == 0; }));
    EXPECT_EQ(startBytes(), 9 * takt()) << "the restart plays from the clicked bar";

    // The marker follows the cursor into bar 11; a stop leaves it there, on screen and for Play.
    ASSERT_TRUE(laufeBis([&] { return play().CursorTakt == 10; }));
    e2e::laufe(*app, 30);
    EXPECT_EQ(roteZellen(), std::vector<int>{11}) << "one marker, on the bar being played";
    klicke(kStop);
    ASSERT_FALSE(play().Spielt);
    EXPECT_EQ(sicht().RotTakt, 10) << "the marker sits where playback stopped";
    EXPECT_EQ(roteZellen(), std::vector<int>{11});
    // Back to bar 10, where this playback had started: Play starts there, not where it stopped.
    lineal(10);
    EXPECT_EQ(sicht().RotTakt, 9);
    klicke(kPlay);
    ASSERT_TRUE(play().Spielt);
    EXPECT_EQ(startBytes(), 9 * takt());
    klicke(kStop);
}

TEST_F(ZeloTransport, ToStartMovesMarkerTimeAndLineAtOnce)
{
    // What a start at bar 1 shows in the time display.
    klicke(kPlay);
    ASSERT_TRUE(play().Spielt);
    const QImage zeitNull = bild().copy(fensterRechteck(kStatusFeld));
    klicke(kStop);
    const QImage vorher = spurFlaeche();

    lineal(6);
    klicke(kPlay);
    ASSERT_TRUE(laufeBis([&] { return play().AusgabePos > takt() / 2; }));
    EXPECT_NE(spurFlaeche(), vorher) << "the play line is drawn over the tracks";
    klicke(kStop);
    EXPECT_EQ(spurFlaeche(), vorher) << "a stop takes the play line off the tracks";
    EXPECT_NE(bild().copy(fensterRechteck(kStatusFeld)), zeitNull);

    klicke(kZumStart);
    EXPECT_EQ(sicht().RotTakt, 0);
    EXPECT_EQ(sicht().ErsterTakt, 0);
    EXPECT_EQ(bild().copy(fensterRechteck(kStatusFeld)), zeitNull) << "the time display shows the start at once";
    EXPECT_EQ(spurFlaeche(), vorher);

    // While playing, "to start" plays again from bar 1 after the countdown.
    lineal(6);
    klicke(kPlay);
    ASSERT_TRUE(play().Spielt);
    klicke(kZumStart);
    ASSERT_TRUE(laufeBis([&] { return play().Spielt && play().NeustartZaehler == 0; }));
    EXPECT_EQ(startBytes(), 0);
    klicke(kStop);
}

TEST_F(ZeloTransport, LoopRepeatsTheSongAtItsEndOrOnlyTheRangeDraggedOnTheRuler)
{
    const std::int64_t ende = d().wiedergabe.ArrangementEnde();
    ASSERT_GT(ende, 20 * 128);
    const std::int64_t bpt = d().wiedergabe.BytesProTickFest();

    // Without a range: the End key shows the last page; a start three bars before the end
    // hands the repeat over at once. It begins at the song's end with the song's first bar.
    QTest::keyClick(app->fenster.get(), Qt::Key_End);
    e2e::laufe(*app, 30);
    const int erster = sicht().ErsterTakt;
    const int startTakt = static_cast<int>(ende / 128) - 3;
    ASSERT_GE(startTakt, erster);
    ASSERT_LT(startTakt, erster + 22);
    lineal(startTakt - erster + 1);
    ASSERT_EQ(sicht().RotTakt, startTakt);

    struct Fall {
        int knopf;
        bool wiederholt;
    };
    for (const Fall f : {Fall{kPlay, false}, Fall{kLoopPlay, true}}) {
        SCOPED_TRACE(f.knopf);
        anfragen.clear();
        klicke(f.knopf);
        ASSERT_TRUE(play().Spielt);
        EXPECT_EQ(play().LoopAn, f.wiederholt);
        const std::int64_t songEnde = FestRunden(ende * bpt) - std::int64_t(startTakt) * takt();
        std::int64_t ersteNachEnde = -1;
        for (const PlayRequest& r : anfragen) {
            if (r.position >= songEnde && (ersteNachEnde < 0 || r.position < ersteNachEnde)) ersteNachEnde = r.position;
            if (r.position < songEnde) {
                EXPECT_LE(r.position + r.duration, songEnde + 4);
            }
        }
        if (f.wiederholt) {
            EXPECT_EQ(ersteNachEnde, songEnde) << "the repeat starts at the song's end, no empty bars between";
            EXPECT_EQ(play().WiederholStart[1], FestRunden(ende * bpt));
        } else {
            EXPECT_EQ(ersteNachEnde, -1) << "without loop nothing plays after the end";
        }
        klicke(kStop);
    }

    // A range dragged over cells 3 to 6 of the first page: loop play starts at its first bar
    // and repeats only it.
    QTest::keyClick(app->fenster.get(), Qt::Key_Home);
    e2e::laufe(*app, 30);
    const int ppt = d().anordnung->a.PixelProTakt;
    QWidget* w = app->fenster.get();
    const QPoint von = zelle(3) - QPoint(ppt / 2 - 10, 0), nach = zelle(6) + QPoint(ppt / 2 - 10, 2);
    QTest::mousePress(w, Qt::LeftButton, {}, von);
    for (int i = 1; i <= 6; ++i) QTest::mouseMove(w, von + (nach - von) * i / 6);
    QTest::mouseRelease(w, Qt::LeftButton, {}, nach);
    e2e::laufe(*app, 30);
    ASSERT_EQ(sicht().LoopAnfang, 3);
    ASSERT_EQ(sicht().LoopEnde, 6);
    anfragen.clear();
    klicke(kLoopPlay);
    ASSERT_TRUE(play().Spielt);
    EXPECT_EQ(play().LoopAnfang, 3);
    EXPECT_EQ(play().LoopEnde, 6);
    EXPECT_EQ(play().RotTakt, 2) << "the start moves to the range's first bar";
    ASSERT_FALSE(anfragen.empty());
    bool wiederholung = false;
    for (const PlayRequest& r : anfragen) {
        // Bars 3 to 6 are 4 bars from the start; the repeat begins right after them.
        const std::int64_t runde = r.position < 4 * takt() ? 0 : 4 * takt();
        EXPECT_LE(r.position + r.duration, runde + 4 * takt() + 4) << "nothing sounds past the range's end";
        if (r.position == 4 * takt()) wiederholung = true;
    }
    EXPECT_TRUE(wiederholung) << "the range plays again from its first bar";
    klicke(kStop);
}

TEST_F(ZeloTransport, PlayLineLeavesNoTicksAndTheOutputMetersShowTheSound)
{
    const QImage vorher = spurFlaeche();
    // Cell 20: the page turns a bar later, while the line is drawn.
    lineal(20);
    klicke(kPlay);
    ASSERT_TRUE(laufeBis([&] { return sicht().ErsterTakt > 0; }));
    e2e::laufe(*app, 100);
    klicke(kStop);
    // The gaps between the rows are not part of the rows: the same after the page turn.
    const CursorGeometrie g = GeometrieAusObjekten(app->bildschirm->data);
    const QImage nachher = spurFlaeche();
    for (int reihe = 0; reihe < 16; ++reihe)
        for (int y = 0; y < g.ZeilenAbstand; ++y) {
            const int yy = reihe * (g.ZeilenHoehe + g.ZeilenAbstand) + g.ZeilenHoehe + y;
            for (int x = 0; x < nachher.width(); ++x)
                ASSERT_EQ(nachher.pixel(x, yy), vorher.pixel(x, yy)) << "gap of row " << reihe << " at x " << x;
        }

    // The booster's meters: while sound plays they show a level on nearly every pass of the
    // main loop, drawn from the meter pictures.
    klicke(kBooster);
    ASSERT_TRUE(app->bildschirm->SzeneAktiv(szene::Booster));
    QTest::keyClick(app->fenster.get(), Qt::Key_Home);
    QTest::keyClick(app->fenster.get(), Qt::Key_Space);
    ASSERT_TRUE(laufeBis([&] { return play().AusgabePos > takt(); }));
    int mitPegel = 0;
    const int durchlaeufe = 300;
    for (int i = 0; i < durchlaeufe; ++i) {
        QCoreApplication::processEvents();
        HauptschleifenSchritt(app->schleife, app->tick);
        mitPegel += play().PegelL > 0 && play().PegelR > 0;
    }
    EXPECT_GT(mitPegel, durchlaeufe * 9 / 10);
    const QImage hell(QString::fromStdString(app->bildschirm->ort.pfad("zelo40")));
    ASSERT_FALSE(hell.isNull());
    const QRect links = fensterRechteck(44);
    const QImage jetzt = bild();
    const int y = links.bottom() - 1;
    int gleich = 0;
    for (int x = 0; x < links.width(); ++x)
        gleich += jetzt.pixel(links.x() + x, y) == hell.pixel(x, links.height() - 1 - 1);
    EXPECT_EQ(gleich, links.width()) << "the meter's lowest row is lit";
    QTest::keyClick(app->fenster.get(), Qt::Key_Space);
    e2e::laufe(*app, 30);
    ASSERT_FALSE(play().Spielt);
    EXPECT_EQ(play().PegelL, 0);
}

}  // namespace
}  // namespace zelo

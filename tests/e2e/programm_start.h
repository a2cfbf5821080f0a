#pragma once
// The program in the test process, built the way main builds it: one QApplication for every
// test, the start-up steps of `zelo --window --screen 1280x960 d` (no intro) on the product
// tree, the main loop turned for a while, and the numbers of the arrangement the end-to-end
// tests compare.
#include "screen/bildschirm.h"
#include "shell/application.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zelo::e2e {

// Shared by every test source of the process: a second QApplication must never be made.
inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "e2e_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt objects must not outlive the application at exit.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// The start-up order of main up to the main loop; the user folder is XDG_CONFIG_HOME as set
// by the caller; `titel` picks another edition, `programmOrdner` another product tree,
// `mehrArgumente` come before the last one ("d", no intro). Fatal
// failures when a step fails (call it through ASSERT_NO_FATAL_FAILURE).
inline void starteProgramm(std::unique_ptr<ZeloApp>& app, const std::string& titel = {},
                           const std::string& programmOrdner = ZELO_PROGRAM_DIR,
                           const std::vector<std::string>& mehrArgumente = {})
{
    qtApp();
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(programmOrdner) / "seiten"))
        << "the product tree is built";
    std::vector<std::string> argumente = {"--window", "--screen", "1280x960", "d"};
    if (!titel.empty()) argumente.insert(argumente.begin(), {"--title", titel});
    argumente.insert(argumente.end() - 1, mehrArgumente.begin(), mehrArgumente.end());
    app = std::make_unique<ZeloApp>(leseOptionen(argumente), programmOrdner);
    app->startWerte();
    ASSERT_TRUE(app->FLoad1());
    app->fensterZeigen();
    app->FLoad2();
    app->FActivate();
    ASSERT_TRUE(app->schleife.EngineBereit);
}

// Main-loop passes for about `ms` milliseconds: messages, then the tick; over at the end.
inline void laufe(ZeloApp& app, int ms)
{
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < ende && !app.schleife.ProgrammEnde) {
        QCoreApplication::processEvents();
        HauptschleifenSchritt(app.schleife, app.tick);
    }
}

// Window pixels of an object's rectangle.
inline QRect fensterRechteck(ZeloApp& app, int objekt)
{
    const auto& k = app.bildschirm->objekt(objekt)->Koordinaten;
    const LayoutZustand& l = app.screen.layout;
    return QRect(l.OffsetX + k[ZielX], l.OffsetY + k[ZielY], k[Breite], k[Hoehe]);
}

// A test of the started program on a private user folder and the null device. SetUp starts it
// with the plain question box unanswered; a fixture that needs an answer calls `starte` itself.
struct ProgrammFixture : ::testing::Test {
    QTemporaryDir konfig;
    std::unique_ptr<ZeloApp> app;

    void starte(const char* antwort = nullptr, int ms = 300, const std::vector<std::string>& mehrArgumente = {})
    {
        ASSERT_TRUE(konfig.isValid());
        ::setenv("XDG_CONFIG_HOME", konfig.path().toLocal8Bit().constData(), 1);
        ::setenv("ZELO_AUDIO", "null", 1);
        if (antwort) ::setenv("ZELO_TEST_ANSWER", antwort, 1);
        else ::unsetenv("ZELO_TEST_ANSWER");
        ASSERT_NO_FATAL_FAILURE(starteProgramm(app, {}, ZELO_PROGRAM_DIR, mehrArgumente));
        e2e::laufe(*app, ms);
    }
    void SetUp() override { starte(); }
    void TearDown() override
    {
        app.reset();
        ::unsetenv("ZELO_TEST_ANSWER");
    }

    Anwendungszustand& d() { return app->daten(); }
    Bildschirm& b() { return *app->bildschirm; }
    // Main-loop passes for about `ms` milliseconds: messages, then the tick.
    void laufe(int ms) { e2e::laufe(*app, ms); }
    void taste(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) { QTest::keyClick(app->fenster.get(), k, mod); }
    QRect fensterRechteck(int n) { return e2e::fensterRechteck(*app, n); }
    void klicke(int n) { QTest::mouseClick(app->fenster.get(), Qt::LeftButton, {}, fensterRechteck(n).center()); }
    // A left-button drag from `von` to `nach` in window pixels, in eight moves with the loop running.
    void ziehe(QPoint von, QPoint nach)
    {
        QWidget* w = app->fenster.get();
        QTest::mousePress(w, Qt::LeftButton, {}, von);
        for (int i = 1; i <= 8; ++i) {
            QTest::mouseMove(w, von + (nach - von) * i / 8);
            laufe(10);
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, nach);
    }
    // The same drag handed straight to the screen's input, in six moves.
    void ziehePerEingabe(QPoint von, QPoint nach)
    {
        const auto maus = [this](QEvent::Type typ, QPoint p, Qt::MouseButton knopf, Qt::MouseButtons knoepfe) {
            QMouseEvent e(typ, QPointF(p), QPointF(p), knopf, knoepfe, Qt::NoModifier);
            b().eingabe(&e);
            laufe(20);
        };
        maus(QEvent::MouseButtonPress, von, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 6; ++i) maus(QEvent::MouseMove, von + (nach - von) * i / 6, Qt::NoButton, Qt::LeftButton);
        maus(QEvent::MouseButtonRelease, nach, Qt::LeftButton, Qt::NoButton);
    }
    QImage fensterBild() { return app->fenster->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QImage bild(int n) { return app->fenster->grab(fensterRechteck(n)).toImage().convertToFormat(QImage::Format_RGB32); }
};

// The last end tick of any block, from the catalog's bar counts.
inline std::int64_t letzterTick(const Anwendungszustand& d, const EditionProfile& p)
{
    std::int64_t ende = 0;
    for (int s = 0; s <= p.SpurZahl; ++s) {
        const SpurDaten& spur = d.song.spuren[s];
        for (int i = 0; i < spur.Anzahl; ++i) {
            const SpurEintrag& e = spur.Eintrag[static_cast<std::size_t>(i)];
            ende = std::max<std::int64_t>(ende, e.Position + std::int64_t(d.laengen.Takte(e.SampleNr)) * TicksProTakt);
        }
    }
    return ende;
}

inline int alleBloecke(const Anwendungszustand& d, const EditionProfile& p)
{
    int n = 0;
    for (int s = 0; s <= p.SpurZahl; ++s) n += d.song.spuren[s].Anzahl;
    return n;
}

}  // namespace zelo::e2e

// The buttons of the top row in the real program: the FILE menu in front of the window, the
// help page without a browser, and what a studio scene leaves behind (the status field, buttons
// whose release went to a menu, a question or the help window).
#include "e2e/programm_start.h"
#include "playback/mix_anbindung.h"
#include "screen/dialoge.h"
#include "screen/hilfe_seite.h"
#include "shell/application.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace zelo {
namespace {

struct KnopfTest : e2e::ProgrammFixture {
    // Questions of the commands (delete the selected blocks?) are answered No.
    void SetUp() override { starte("no"); }

    MixAnbindung& mix() { return *app->daten().mixAnbindung; }
    void wegZeigen() { QTest::mouseMove(app->fenster.get(), fensterRechteck(101).center()); }
    // There and back through the drum pads: the arrangement's background is drawn anew.
    void studioUndZurueck()
    {
        for (int mal = 0; mal < 2; ++mal) {
            QTest::mouseClick(app->fenster.get(), Qt::LeftButton, {}, fensterRechteck(28).center());
            laufe(400);
        }
        ASSERT_EQ(b().z.AktuelleSzene, szene::Hauptbild);
        wegZeigen();
        laufe(600);
    }
};

// Counts the main window's raises (Qt tells a widget of every change of its stacking).
struct Stapel : QObject {
    int angehoben = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ZOrderChange) ++angehoben;
        return false;
    }
};

TEST_F(KnopfTest, FileMenuOpensInFrontOfTheWindowAtThePressAndTheWindowComesUpWhenItCloses)
{
    Stapel stapel;
    app->fenster->installEventFilter(&stapel);
    const QPoint druck = fensterRechteck(18).center();
    QTest::mousePress(app->fenster.get(), Qt::LeftButton, {}, druck);
    QMenu* menue = mix().menues.menue();
    ASSERT_NE(menue, nullptr);
    EXPECT_TRUE(menue->isVisible());
    EXPECT_EQ(stapel.angehoben, 0) << "the window was raised over its open menu";
    EXPECT_EQ(menue->pos(), app->fenster->mapToGlobal(druck)) << "the menu opens where the button was pressed";
    // The five disk commands, then apart from them the audio device entry.
    ASSERT_EQ(menue->actions().size(), 7);
    EXPECT_TRUE(menue->actions()[5]->isSeparator());
    EXPECT_EQ(menue->actions()[6]->text(), "Audio device...");

    menue->hide();
    laufe(50);
    EXPECT_GE(stapel.angehoben, 1) << "the window comes to the front once the menu is closed";
    app->fenster->removeEventFilter(&stapel);
}

TEST_F(KnopfTest, HelpPageShowsInTheProgramsOwnWindowWhenNoBrowserStarts)
{
    std::vector<std::string> versucht;
    mix().hilfe.oeffnen = [&](const std::string& seite) {
        versucht.push_back(seite);
        return false;  // no browser on this desktop
    };
    mix().hilfeZeigen = [](QDialog& d) {
        static_cast<HilfeFenster&>(d).winhelp->click();
        return d.result();
    };
    QTest::mouseClick(app->fenster.get(), Qt::LeftButton, {}, fensterRechteck(14).center());
    laufe(100);
    ASSERT_EQ(versucht.size(), 1u) << "the help button asks the desktop first";
    HilfeSeite* seite = offeneHilfeSeite(app->fenster.get());
    ASSERT_NE(seite, nullptr) << "no page window";
    EXPECT_TRUE(seite->isVisible());
    EXPECT_FALSE(seite->isModal()) << "the guide stays open beside the arrangement";
    EXPECT_EQ(seite->windowTitle().toStdString(), app->profil.title + " - Help");
    const QString text = seite->browser->toPlainText();
    EXPECT_TRUE(text.contains("Sound groups and the sample list")) << text.left(200).toStdString();

    // A second press shows the same window again, not a second one.
    QTest::mouseClick(app->fenster.get(), Qt::LeftButton, {}, fensterRechteck(14).center());
    laufe(100);
    int seiten = 0;
    for (QObject* kind : app->fenster->children()) seiten += dynamic_cast<HilfeSeite*>(kind) != nullptr;
    EXPECT_EQ(seiten, 1);
    seite->close();
}

TEST_F(KnopfTest, AfterAStudioSceneTheStatusShowsTheTempoAgain)
{
    wegZeigen();
    laufe(600);
    const QImage vorher = bild(38);
    studioUndZurueck();
    EXPECT_EQ(bild(38), vorher) << "the status field shows the tempo as at the start";
}

// The press of these buttons starts a command whose menu, question or window takes the
// release; after it (and after a studio scene) each is dark again.
TEST_F(KnopfTest, ButtonsWhoseReleaseGoesElsewhereAreDarkAfterTheirCommand)
{
    mix().hilfeZeigen = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
    wegZeigen();
    laufe(600);
    struct Fall {
        int knopf;
        const char* name;
    };
    const Fall faelle[] = {{18, "FILE"}, {20, "NEW"}, {14, "?"}, {959, "bin"}};
    std::vector<QImage> dunkel;
    for (const Fall& f : faelle) dunkel.push_back(bild(f.knopf));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QTest::mousePress(app->fenster.get(), Qt::LeftButton, {}, fensterRechteck(f.knopf).center());
        laufe(100);
        if (QMenu* m = mix().menues.menue()) m->hide();
        EXPECT_EQ(b().zustand(f.knopf), 0) << "the command let its button go";
    }
    studioUndZurueck();
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        SCOPED_TRACE(faelle[i].name);
        EXPECT_EQ(b().zustand(faelle[i].knopf), 0);
        EXPECT_EQ(bild(faelle[i].knopf), dunkel[i]) << "lit again after the studio scene";
    }
}

TEST_F(KnopfTest, StopButtonIsDarkAfterThePlayButtonStopped)
{
    wegZeigen();
    laufe(600);
    const QImage dunkel = bild(59);
    klicke(61);
    laufe(300);
    ASSERT_TRUE(b().hooks.spielt());
    klicke(61);
    laufe(100);
    ASSERT_FALSE(b().hooks.spielt());
    EXPECT_EQ(b().zustand(59), 0) << "the stop button lit only while the playback stopped";

    // A click on the stop button itself: its press starts a fade to active, the stop it
    // commands draws it passive, and after the fades it is still dark.
    klicke(61);
    laufe(300);
    ASSERT_TRUE(b().hooks.spielt());
    klicke(59);
    laufe(600);
    ASSERT_FALSE(b().hooks.spielt());
    EXPECT_EQ(b().zustand(59), 0);
    EXPECT_EQ(bild(59), dunkel) << "the stop button is dark after its own click";
    studioUndZurueck();
    EXPECT_EQ(b().zustand(59), 0);
    EXPECT_EQ(bild(59), dunkel);
}

}  // namespace
}  // namespace zelo

// The groove generator in the started program: in "Calvo Zelo" button 30 opens it over the
// layout and Escape closes it (in its own window and in the main window) while the program runs
// on; a step changed in its matrix is kept through closing and opening, and its flow file lies
// in the user's folder; a catalog sound plays step by step and STOP ends it; a sample dragged onto
// button 30 opens it with that sound. In "Brixa Zelo3" button 30 is still the drum matrix.
#include "e2e/programm_start.h"
#include "engine/engine.h"
#include "arrangement/view/anordnung.h"
#include "library/catalog.h"
#include "screen/objekte.h"
#include "studios/groove/groove_fenster.h"
#include "studios/studios.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;

struct ZeloGroove : e2e::ProgrammFixture {
    void SetUp() override {}

    void starteAls(const std::string& titel)
    {
        ASSERT_TRUE(konfig.isValid());
        ::setenv("XDG_CONFIG_HOME", konfig.path().toLocal8Bit().constData(), 1);
        ::setenv("ZELO_AUDIO", "null", 1);
        ::unsetenv("ZELO_TEST_ANSWER");
        ASSERT_NO_FATAL_FAILURE(e2e::starteProgramm(app, titel));
        laufe(300);
    }
    studios::Studios* studios() { return dynamic_cast<studios::Studios*>(app->subsysteme.studios); }
    studios::GrooveFenster* grooveFenster()
    {
        return dynamic_cast<studios::GrooveFenster*>(app->fenster->findChild<QWidget*>("qz_Hyp"));
    }
    bool offen() { return app->subsysteme.studios && app->subsysteme.studios->HyperAktiv(); }
};

TEST_F(ZeloGroove, KnopfDreissigOeffnetEscapeSchliesstUndEinSchrittBleibt)
{
    ASSERT_NO_FATAL_FAILURE(starteAls("Calvo Zelo"));
    ASSERT_NE(studios(), nullptr);
    ASSERT_NE(studios()->groove(), nullptr);
    klicke(obj::B_Matrix);
    laufe(200);
    ASSERT_TRUE(offen());
    studios::GrooveFenster* f = grooveFenster();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    const LayoutZustand& l = app->screen.layout;
    EXPECT_EQ(f->geometry(), QRect(l.OffsetX, l.OffsetY, l.LayoutBreite, l.LayoutHoehe));
    EXPECT_TRUE(app->schleife.HyperAktiv);

    // A step set in the matrix, by a click on its cell.
    studios::HyperServer& server = *studios()->groove()->hyp();
    ASSERT_NE(server.GetMatrixWert(5), 20);
    QTest::mouseClick(f, Qt::LeftButton, {}, f->zelle(5, 20).center());
    laufe(100);
    EXPECT_EQ(server.GetMatrixWert(5), 20);

    // Escape in the groove's own window: closed after its event, the window let go later.
    QTest::keyClick(f, Qt::Key_Escape);
    laufe(300);
    EXPECT_FALSE(offen());
    EXPECT_FALSE(app->schleife.HyperAktiv);
    EXPECT_EQ(grooveFenster(), nullptr);
    EXPECT_TRUE(b().SzeneAktiv(szene::Hauptbild));
    EXPECT_EQ(b().zustand(obj::B_Matrix), 0);
    const fs::path fluss = fs::path(app->pfade.WindowsPfad) / "start.hyp";
    EXPECT_TRUE(fs::exists(fluss));
    EXPECT_EQ(fluss.parent_path().parent_path(), fs::path(konfig.path().toStdString())) << "the user's folder";
    EXPECT_FALSE(fs::exists(fs::path(ZELO_PROGRAM_DIR) / "start.hyp")) << "nothing in the program folder";

    // The program runs on, and the groove opens again with its step.
    laufe(200);
    EXPECT_FALSE(app->schleife.ProgrammEnde);
    klicke(obj::B_Matrix);
    laufe(200);
    ASSERT_TRUE(offen());
    EXPECT_EQ(server.GetMatrixWert(5), 20);
    ASSERT_NE(grooveFenster(), nullptr);

    // A sound of the catalog handed over and played: the steps go on block by block through the
    // effect studio's voice; STOP ends it.
    int klang = 0;
    for (int n = 1; n <= d().bibliothek.katalog.MaxSamples() && klang == 0; ++n) {
        SampleSource q;
        if (d().bibliothek.katalog[n].belegt() && d().quellen.QuelleFuer(n, q) && app->engine->BWaveDauer(q) > 0)
            klang = n;
    }
    ASSERT_GT(klang, 0);
    studios()->groove()->SampleUebergeben(klang);
    f = grooveFenster();
    QTest::mouseClick(f, Qt::LeftButton, {}, f->knopf("PLAY").center());
    laufe(700);
    EXPECT_TRUE(studios()->groove()->GrooveSpielt());
    EXPECT_GE(studios()->groove()->z.GrooveSchritt, 3) << "a block lasts 107 ms";
    EXPECT_GT(server.spielZeit(), 300.0);
    QTest::mouseClick(f, Qt::LeftButton, {}, f->knopf("STOP").center());
    laufe(200);
    EXPECT_FALSE(studios()->groove()->GrooveSpielt());
    EXPECT_TRUE(offen()) << "without a recording STOP leaves the window open";

    // Escape in the main window closes it too, and the program is not asked to quit.
    QTest::keyClick(app->fenster.get(), Qt::Key_Escape);
    laufe(300);
    EXPECT_FALSE(offen());
    EXPECT_FALSE(app->schleife.ProgrammEnde);
    ASSERT_NE(grooveFenster(), nullptr) << "a key sent from outside the event loop: let go later";
    EXPECT_FALSE(grooveFenster()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grooveFenster(), nullptr);
}

// A sample dragged from the list onto button 30 becomes the groove's sound: the window opens and
// shows its names.
TEST_F(ZeloGroove, EinAufKnopfDreissigGezogenesSampleOeffnetDenGrooveMitIhm)
{
    ASSERT_NO_FATAL_FAILURE(starteAls("Calvo Zelo"));
    Anordnung& an = *d().anordnung;
    ASSERT_GT(an.l.ListeAnzahl, 0) << "the list shows samples";
    const int sample = an.l.ListeSample[0];
    const LayoutZustand& l = app->screen.layout;
    const QPoint von(l.OffsetX + an.l.ListeX[0] + 6, l.OffsetY + an.l.ListeY[0] + 6);
    const QPoint nach = fensterRechteck(obj::B_Matrix).center();
    ziehePerEingabe(von, nach);
    laufe(200);
    ASSERT_TRUE(offen());
    EXPECT_EQ(studios()->groove()->z.GrooveSample, sample);
    const SampleInfo& i = d().bibliothek.katalog[sample];
    EXPECT_EQ(studios()->groove()->hyp()->sample(), i.Name + " " + i.Name2);
    EXPECT_FALSE(an.l.ListeZieht) << "the drag ended on the button";
}

TEST_F(ZeloGroove, ImAnderenProgrammIstKnopfDreissigDieDrumMatrix)
{
    ASSERT_NO_FATAL_FAILURE(starteAls("Brixa Zelo3"));
    ASSERT_NE(studios(), nullptr);
    EXPECT_EQ(studios()->groove(), nullptr);
    klicke(obj::B_Matrix);
    laufe(200);
    EXPECT_FALSE(offen());
    EXPECT_TRUE(b().SzeneAktiv(szene::Matrix));
    EXPECT_EQ(grooveFenster(), nullptr);
}

}  // namespace
}  // namespace zelo

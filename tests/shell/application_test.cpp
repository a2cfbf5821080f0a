/*
 * Drives the application object from start to end without a user: a fixture builds a program
 * folder in a temporary tree, and message boxes are answered from a list. Most application tests
 * call startWerte, FLoad1, FLoad2 and FActivate in that order and then look at the state, the
 * files and the recorded questions. Smaller tests cover the engine status check, the mouse
 * pointer, the single-instance socket, message styles and the picture store. Environment variables
 * are shared by the whole process, so tests set the ones they need and some put them back.
 */
#include "shell/application.h"
#include "arrangement/view/anordnung.h"
#include "controls/regler_steuerung.h"
#include "library/vorhoeren.h"
#include "playback/timer_schritt.h"
#include "shell/main_window.h"
#include "shell/single_instance.h"
#include "support/dienst_doubles.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The application is made on the first call and reused by later tests in the process, since Qt
// allows one at a time. It keeps a reference to argc, hence the static arguments.
QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// A product tree in a temporary folder, its own user folder, and a message box that notes
// the questions and answers from a list.
struct AppFixture : ::testing::Test {
    // The test framework makes a new fixture object for each test, so folder, questions and
    // answers start fresh every time.
    TempDir baum;
    std::string programm;
    std::vector<std::string> fragen;
    // Answers are taken from the front, one per question. Once the list is empty, a question gets
    // kOk.
    std::vector<int> antworten;

    void SetUp() override
    {
        qtApp();
        // The depth of the path matters: the base folder is derived from it and lies two levels
        // up, at Zelo/ in the temporary tree.
        programm = (baum.path() / "Zelo" / "zelo" / "zelo").string();
        fs::create_directories(programm);
        ::setenv("XDG_CONFIG_HOME", (baum.path() / "config").c_str(), 1);
    }
    std::unique_ptr<ZeloApp> neu(std::vector<std::string> args)
    {
        auto app = std::make_unique<ZeloApp>(leseOptionen(args), programm);
        // The replacement captures this, so the application must not outlive the fixture. It is
        // set before any start step, so questions asked during the start are recorded too.
        app->Meldung = [this](const std::string& text, int, const std::string&) {
            fragen.push_back(text);
            if (antworten.empty()) return int(meldung::kOk);
            const int a = antworten.front();
            antworten.erase(antworten.begin());
            return a;
        };
        return app;
    }
};

TEST_F(AppFixture, FLoad1SetsFoldersLayoutAndSettings)
{
    // One folder differs in case from the other four. On a file system that tells case apart, a
    // path built from a lower-case name would miss it.
    for (const char* o : {"grafika", "grafikc", "grafike", "grafikg", "GrafikI"}) fs::create_directories(fs::path(programm) / o);
    // The title file decides the profile; it must be there before FLoad1, where the profile takes
    // effect.
    baum.write("Zelo/zelo/zelo/title", "Norvik Style Zelo\n");
    auto app = neu({"--screen", "1600x1200"});
    app->startWerte();
    ASSERT_TRUE(app->FLoad1());

    EXPECT_TRUE(app->profil.IstNorvik);
    EXPECT_EQ(app->arrays.SpurPan, 65);
    EXPECT_EQ(app->pfade.BasisPfad, (baum.path() / "Zelo").string() + "/");
    EXPECT_EQ(app->pfade.WindowsPfad, (baum.path() / "config" / "zelo").string() + "/");
    EXPECT_TRUE(fs::is_directory(app->pfade.WindowsPfad));
    EXPECT_EQ(app->anzeige.BildschirmX, 1600);
    EXPECT_EQ(app->anzeige.layout.LayoutBreite, 1280);
    // The layout is centred on the screen: (1600 - 1280) / 2 = 160 across. The 120 below fits a
    // layout 960 high, (1200 - 960) / 2.
    EXPECT_EQ(app->anzeige.layout.OffsetX, 160);
    EXPECT_EQ(app->anzeige.layout.OffsetY, 120);
    EXPECT_EQ(app->pfade.GrafikPfad, programm + "/GrafikI/") << "the folder as it is spelled on disk";
    EXPECT_EQ(app->pfade.BildKennbuchstabe, 'I');
    EXPECT_EQ(app->einstellungen.WertLesen("bild8"), programm + "/animator/homie.bmp");
    EXPECT_EQ(app->einstellungen.WertLesen("FXU1_3"), "50");
    EXPECT_EQ(app->mixEinstellungen.MixWertLesen("BOOU2_9"), "50");
    EXPECT_EQ(app->screen.text(2), "Zelo") << "no language file: slot 2 keeps the product name";
    EXPECT_TRUE(fs::is_directory(baum.path() / "Zelo" / "SCRATCH"));
    // FLoad1 creates SCRATCH, while HYPER must stay absent with this profile.
    EXPECT_FALSE(fs::exists(baum.path() / "Zelo" / "HYPER"));
}

TEST_F(AppFixture, StartWithBrokenDataFilesReportsAndGoesOn)
{
    const std::string muell("\xff\xfe\x00garbage\n\"open quote\n12,\n,x\n99999999999999999999\n", 56);
    for (const char* name : {"k6inf", "b_Zelo3", "pkonst", "fonts", "k_640", "k_800", "k_1280"})
        baum.write(std::string("Zelo/zelo/zelo/") + name, muell);
    ::setenv("ZELO_AUDIO", "null", 1);
    auto app = neu({"--window", "d"});
    app->startWerte();
    ASSERT_TRUE(app->FLoad1());
    app->FLoad2();
    app->FActivate();
    EXPECT_TRUE(app->schleife.EngineBereit);
    EXPECT_FALSE(app->screen.start.ersteAktivierungAusstehend);
}

TEST_F(AppFixture, EngineInitWithTheNullDeviceAsksNothing)
{
    ::setenv("ZELO_AUDIO", "null", 1);
    auto app = neu({"--window", "d"});
    app->startWerte();
    ASSERT_TRUE(app->FLoad1());
    // FLoad2 is skipped here, so the engine start in FActivate must not rely on what it loads.
    app->FActivate();
    EXPECT_TRUE(app->schleife.EngineBereit);
    EXPECT_TRUE(fragen.empty()) << "a chosen null device is no missing sound output";
    EXPECT_GE(app->engine->ALautGet(0), 6000);
    // The master volume is read back from the engine, so the two must agree whatever level it
    // started with. The line above sets just a lower bound.
    EXPECT_EQ(app->start.MasterLautstaerke, app->engine->ALautGet(0));
    EXPECT_FALSE(app->engineDateien[0].empty());
    EXPECT_EQ(app->VorhoerParameter[0], 99);
    EXPECT_TRUE(app->EngineInit()) << "a second call changes nothing";
}

TEST_F(AppFixture, NoDeviceAndNoneChosenAsksAndNoGoesOnWithTheNullDevice)
{
    ::unsetenv("ZELO_AUDIO");
    // The variable is unset before the loop and set to null after it, because later tests in the
    // same process would otherwise see no chosen device.
    for (int antwort : {int(meldung::kNein), int(meldung::kJa)}) {
        SCOPED_TRACE(antwort);
        // Both rounds share one fixture, so the questions of the first must be cleared before
        // fragen[0] is read in the second.
        fragen.clear();
        antworten = {antwort};
        auto app = neu({"--window", "d"});
        app->startWerte();
        ASSERT_TRUE(app->FLoad1());
        app->FActivate();
        if (fragen.empty()) {
            // A machine with a sound card: nothing to ask.
            EXPECT_TRUE(app->schleife.EngineBereit);
            continue;
        }
        EXPECT_EQ(fragen[0], app->text(24));
        // No means going on silently: the engine is ready and the start is not aborted. Yes gives
        // the opposite for both flags.
        EXPECT_EQ(app->schleife.EngineBereit, antwort == meldung::kNein);
        EXPECT_EQ(app->start.abgebrochen, antwort != meldung::kNein);
        if (antwort == meldung::kNein) {
            EXPECT_TRUE(app->engine->usingNullDevice());
        }
    }
    ::setenv("ZELO_AUDIO", "null", 1);
}

TEST(EngineStatus, NoOutputAsksAndOnlyNoGoesOn)
{
    // gefragt lists the text slots that must be asked, in order. With both status bits set and the
    // answer No, slot 24 comes first and 150 second. A missing output with Yes or Ok ends the
    // check; the warning with Ok lets it go on.
    struct Fall {
        int status;
        int antwort;
        bool weiter;
        std::vector<int> gefragt;
    } faelle[] = {
        {0, meldung::kJa, true, {}},
        {kStatusNoOutput, meldung::kNein, true, {24}},
        {kStatusNoOutput, meldung::kJa, false, {24}},
        {kStatusNoOutput, meldung::kOk, false, {24}},
        {kStatusWarning, meldung::kOk, true, {150}},
        {kStatusNoOutput | kStatusWarning, meldung::kNein, true, {24, 150}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.status);
        std::vector<int> gefragt;
        std::vector<std::string> zeiger;
        const bool weiter = pruefeEngineStatus(
            f.status,
            [&](int t, int, int titel) {
                gefragt.push_back(t);
                // The title of a question is the text slot after it: 25 for 24, and 151 for 150.
                EXPECT_EQ(titel, t + 1);
                return f.antwort;
            },
            [&] { zeiger.emplace_back("normal"); }, [&] { zeiger.emplace_back("warten"); });
        EXPECT_EQ(weiter, f.weiter);
        EXPECT_EQ(gefragt, f.gefragt);
        // Around the warning the pointer becomes normal for the box and then returns to waiting.
        // Rows without a warning leave the pointer calls unchecked.
        if (f.status & kStatusWarning && f.weiter) {
            EXPECT_EQ(zeiger, (std::vector<std::string>{"normal", "warten"}));
        }
    }
}

TEST(EngineStatus, CompanionFiles)
{
    // The name is matched without regard to case, but the two companions are returned in lower
    // case and in the same folder. A file with another name gives two empty strings.
    EXPECT_EQ(engineBegleiter("/tmp/x/ZSF32.wav"), (std::array<std::string, 2>{"/tmp/x/zsf33.wav", "/tmp/x/zsf34.wav"}));
    EXPECT_EQ(engineBegleiter("/tmp/x/other.wav"), (std::array<std::string, 2>{}));
}

TEST_F(AppFixture, QuitQuestion)
{
    ::setenv("ZELO_AUDIO", "null", 1);
    auto app = neu({"--window", "d"});
    app->startWerte();
    ASSERT_TRUE(app->FLoad1());
    app->FLoad2();
    app->FActivate();
    ASSERT_TRUE(app->hatDaten());
    Anwendungszustand& d = app->daten();
    // The button that asked is lit; a playing arrangement is stopped by the question.
    SeitenObjekt* knopf = app->screen.objekt(12);
    // Object 12 stands for the button that asked. Its number is passed to EndeMeldung, which uses
    // it to reset that button; the later calls pass 0 because no button is involved.
    ASSERT_NE(knopf, nullptr);
    knopf->Zustand = 1;
    d.play.Spielt = true;

    // No: the program goes on, the button that asked returns to passive.
    antworten = {meldung::kNein};
    app->EndeMeldung(12);
    EXPECT_FALSE(app->schleife.ProgrammEnde);
    EXPECT_FALSE(app->ende.EndeFrageAktiv);
    EXPECT_EQ(knopf->Zustand, 0);
    EXPECT_EQ(fragen.size(), 1u);
    EXPECT_FALSE(d.play.Spielt) << "the question stops playback";

    // A changed arrangement asks twice; No to the second keeps the program.
    d.song.spuren.MixGeaendert = true;
    fragen.clear();
    // The first answer agrees to quit and the second refuses at the question about the changed
    // arrangement, so the program must still be running.
    antworten = {meldung::kJa, meldung::kNein};
    app->EndeMeldung(0);
    EXPECT_FALSE(app->schleife.ProgrammEnde);
    ASSERT_EQ(fragen.size(), 2u);
    EXPECT_EQ(fragen[1], app->text(1));

    // A second request while the question is open is ignored.
    fragen.clear();
    // This replaces the fixture's answers and calls EndeMeldung again from inside the open box. If
    // the nested request were not ignored, it would ask again and recurse without end.
    app->Meldung = [&](const std::string& t, int, const std::string&) {
        fragen.push_back(t);
        app->EndeMeldung(0);
        return int(meldung::kJa);
    };
    app->EndeMeldung(0);
    // The second question still appears because MixGeaendert is left set from the step before.
    EXPECT_EQ(fragen.size(), 2u) << "two questions of one request, none of the nested one";
    EXPECT_TRUE(app->schleife.ProgrammEnde);
    // After the final Yes the end has to be visible in the main loop, in the screen and in the
    // engine flag, since each is held separately.
    EXPECT_TRUE(app->bildschirm->z.SofortEnde);
    EXPECT_EQ(app->bildschirm->z.EndeAbfrage, 1);
    EXPECT_FALSE(app->schleife.EngineBereit);
}

TEST_F(AppFixture, QuestionsOfTheScreenPartsTakeTheTestAnswer)
{
    ::setenv("ZELO_AUDIO", "null", 1);
    auto app = neu({"--window", "d"});
    app->startWerte();
    ASSERT_TRUE(app->FLoad1());
    app->FLoad2();
    app->FActivate();
    // The arrangement view asks through the screen, not through the application's function.
    for (const auto& [antwort, code] : {std::pair{"yes", meldung::kJa}, std::pair{"no", meldung::kNein}}) {
        ::setenv("ZELO_TEST_ANSWER", antwort, 1);
        // The application's replaced Meldung takes no part here: the answer comes from the
        // environment variable, where yes becomes kJa and no becomes kNein.
        EXPECT_EQ(app->bildschirm->Meldung(app->text(1), meldung::kJaNein, app->text(2)), code) << antwort;
    }
    ::unsetenv("ZELO_TEST_ANSWER");
}

TEST_F(AppFixture, WindowCloseTakesTheQuitPath)
{
    // FLoad2 and FActivate are not needed: the window exists after FLoad1, and without a loaded
    // arrangement one question is enough.
    auto app = neu({"--window", "d"});
    app->startWerte();
    ASSERT_TRUE(app->FLoad1());
    app->fensterZeigen();
    antworten = {meldung::kNein};
    // close() delivers the close event before it returns, so the result can be checked without
    // running the event loop.
    app->fenster->close();
    EXPECT_EQ(fragen.size(), 1u);
    EXPECT_TRUE(app->fenster->isVisible()) << "No keeps the window";
    antworten = {meldung::kJa};
    app->fenster->close();
    EXPECT_TRUE(app->schleife.ProgrammEnde);
    EXPECT_FALSE(app->fenster->isVisible());
}

TEST_F(AppFixture, KillTempsRemovesEngineAndTemporaryFiles)
{
    ::setenv("ZELO_AUDIO", "null", 1);
    auto app = neu({"--window", "d"});
    app->startWerte();
    ASSERT_TRUE(app->FLoad1());
    app->FLoad2();
    app->FActivate();
    // The list gathers files from several owners: the screen's temporary files, the first engine
    // file, temp.flo in the program folder and the undo file. The undo file is added last because
    // the check below reads it with back().
    std::vector<fs::path> dateien;
    for (const auto& p : app->screen.TempDateien) dateien.push_back(p);
    dateien.push_back(app->engineDateien[0]);
    dateien.push_back(programm + "/temp.flo");
    dateien.push_back(app->daten().undo.Datei());
    EXPECT_EQ(fs::path(dateien.back()).parent_path(), app->screen.tempOrdner) << "one private folder";
    for (const auto& d : dateien) {
        // An empty path could not be created and would later count as removed, so it has to fail
        // here. Writing a file at each place makes the check after KillTemps mean something.
        ASSERT_FALSE(d.empty());
        std::ofstream(d) << "x";
    }
    app->KillTemps();
    for (const auto& d : dateien) EXPECT_FALSE(fs::exists(d)) << d;
}

TEST_F(AppFixture, TheLaterSubsystemsAreHandedToEveryPartAndCalledAtStartAndEnd)
{
    ::setenv("ZELO_AUDIO", "null", 1);
    test::AlleDoubles d;  // outlives the application
    const fs::path drumDatei = baum.path() / "drum.tmp";
    std::ofstream(drumDatei) << "x";
    // The drum double reports this existing file as its own, so KillTemps has to ask the drum
    // service for its list to remove it.
    d.drums.temp = {drumDatei.string()};
    auto app = neu({"--window", "d"});
    // The pointers are set before the start steps because the online service is already called
    // during FLoad1, and the parts made later receive them from the application.
    app->subsysteme = d.zeiger();
    app->startWerte();
    ASSERT_TRUE(app->FLoad1());
    EXPECT_TRUE(d.online.hat("OnlineFenster"));
    app->FLoad2();
    app->FActivate();
    Anwendungszustand& z = app->daten();
    // Each of these seven parts has its own set of pointers, so one that was forgotten while
    // handing them on would be found here. A further part with services needs an entry too.
    const Subsysteme* teile[] = {&app->bildschirm->subsysteme, &z.wiedergabe.subsysteme, &z.mixDienste.subsysteme,
                                 &z.vorhoerer->subsysteme,     &z.anordnung->subsysteme, &z.regler->subsysteme,
                                 &z.timer->subsysteme};
    for (const Subsysteme* t : teile) {
        EXPECT_EQ(t->drums, &d.drums);
        EXPECT_EQ(t->effekte, &d.effekte);
        EXPECT_EQ(t->studios, &d.studios);
        EXPECT_EQ(t->online, &d.online);
    }
    app->KillTemps();
    EXPECT_FALSE(fs::exists(drumDatei)) << "the drum machine's temporary files go at the end";
    antworten = {meldung::kJa};
    // Agreeing to quit runs the real end path, which must close the animator window through the
    // effect service.
    app->EndeMeldung(0);
    EXPECT_TRUE(app->schleife.ProgrammEnde);
    EXPECT_TRUE(d.effekte.hat("StudioFenster Animator off")) << "the animator window closes at the end";
}

TEST(Pointer, ShapesFollowTheCalls)
{
    qtApp();
    QWidget w;
    Mauszeiger z;
    // The pointer needs its window first, because the shapes are set on that widget and read back
    // from it.
    z.setFenster(&w);
    z.MausWarten();
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    z.MausUnsichtbar();
    EXPECT_EQ(w.cursor().shape(), Qt::BlankCursor);
    z.MausRadierer();
    // The eraser is checked by its own form value, since its built-in shape need not be one of
    // Qt's standard cursors.
    EXPECT_EQ(z.form(), Zeigerform::Radierer);
    z.MausNormal();
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);

    // A readable eraser picture replaces the built-in shape; a missing one keeps it.
    TempDir t;
    QImage bild(16, 16, QImage::Format_ARGB32);
    bild.fill(Qt::white);
    ASSERT_TRUE(bild.save(QString::fromStdString((t.path() / "erase.png").string())));
    // The first path does not exist and the second does. The missing file must not keep the
    // readable one from being used.
    z.ladeBilder(t.path() / "missing.cur", t.path() / "erase.png");
    z.MausRadierer();
    EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
    z.MausUnsichtbar();
    EXPECT_EQ(w.cursor().shape(), Qt::BlankCursor);
}

TEST(SingleInstance, SecondStartReachesTheFirst)
{
    qtApp();
    TempDir t;
    const QString ordner = QString::fromStdString((t.path() / "zelo").string());
    EinzelInstanz erste(ordner);
    // Before werden() is called, nobody listens on the folder's socket, so the request has to
    // report that no other instance was reached.
    EXPECT_FALSE(erste.andereNachVorne(200)) << "nobody runs yet";
    int vorgeholt = 0;
    ASSERT_TRUE(erste.werden([&] { ++vorgeholt; }));

    EinzelInstanz zweite(ordner);
    EXPECT_TRUE(zweite.andereNachVorne(200));
    // Both instances live in one thread, so the first can take the request only while events are
    // processed. The loop stops once the callback ran and gives up after 100 rounds instead of
    // hanging.
    for (int i = 0; i < 100 && vorgeholt == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(vorgeholt, 1);

    // The socket name is derived from the folder, so different folders never meet; the last check
    // shows that one added character is enough.
    EinzelInstanz fremd(QString::fromStdString((t.path() / "other").string()));
    EXPECT_FALSE(fremd.andereNachVorne(200)) << "another user's folder is another instance";
    EXPECT_NE(EinzelInstanz::socketName(ordner), EinzelInstanz::socketName(ordner + "2"));
}

TEST(SingleInstance, SocketLiesInAFolderOnlyTheUserCanEnter)
{
    qtApp();
    TempDir t;
    const QString ordner = QString::fromStdString((t.path() / "zelo").string());
    // The old value is kept and restored at the end. isNull() tells an unset variable from an
    // empty one, so the environment returns to its exact state.
    const QByteArray laufzeit = qgetenv("XDG_RUNTIME_DIR");
    fs::create_directories(t.path() / "run");
    // With a runtime folder, and without one (then the shared temporary folder is the parent).
    for (const std::string& wert : {(t.path() / "run").string(), std::string()}) {
        SCOPED_TRACE(wert);
        if (wert.empty()) qunsetenv("XDG_RUNTIME_DIR");
        else qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(wert));
        const fs::path name = EinzelInstanz::socketName(ordner).toStdString();
        ASSERT_FALSE(name.empty());
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link in place of the folder would not
        // pass as a directory. The folder already exists at this point, although only socketName
        // was called.
        ASSERT_EQ(::lstat(name.parent_path().c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask keeps the permission bits and drops the file type; 0700 lets the owner in and
        // nobody else.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << name;
        EXPECT_EQ(st.st_uid, ::getuid());
        EXPECT_NE(name.parent_path(), fs::temp_directory_path()) << "not in the shared folder";
        EinzelInstanz e(ordner);
        EXPECT_TRUE(e.werden([] {}));
        // A private folder must still be usable: a second instance of the same user has to find
        // the first through it.
        EinzelInstanz zweite(ordner);
        EXPECT_TRUE(zweite.andereNachVorne(200));
    }
    if (laufzeit.isNull()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", laufzeit);
}

TEST(SingleInstance, LeftOverSocketFileIsTakenOver)
{
    qtApp();
    TempDir t;
    const QString ordner = QString::fromStdString((t.path() / "zelo").string());
    // socketName also creates the folder, without which the stream below could not make its file.
    const std::string name = EinzelInstanz::socketName(ordner).toStdString();
    // A plain file at the socket's place acts as the remains of a program that ended without
    // cleaning up. Nothing listens there, so werden() must replace it, and a second instance must
    // then get through.
    std::ofstream(name) << "stale";
    EinzelInstanz e(ordner);
    EXPECT_TRUE(e.werden([] {}));
    EinzelInstanz zweite(ordner);
    EXPECT_TRUE(zweite.andereNachVorne(200));
}

}  // namespace
}  // namespace zelo

namespace zelo {
namespace {

TEST(BoxMeldungen, PromptTitleAndStyleOfADataLayerMessage)
{
    std::vector<std::tuple<std::string, int, std::string>> gezeigt;
    // The first function turns a slot into a recognisable text, so slot 54 becomes T54. The second
    // stands in for the box, records what it is shown and answers No.
    BoxMeldungen m([](int slot) { return "T" + std::to_string(slot); },
                   [&](const std::string& t, int stil, const std::string& titel) {
                       gezeigt.emplace_back(t, stil, titel);
                       return int(meldung::kNein);
                   });
    Meldung frage;
    // The parts are joined in order with nothing between them, so the spaces in the result come
    // from the literal word in the middle.
    frage.prompt = {MeldungsTeil::Text(54), MeldungsTeil::Wort(" /a/b.mix "), MeldungsTeil::Text(55)};
    frage.titelSlot = 56;
    frage.knoepfe = Meldung::Knoepfe::JaNein;
    EXPECT_EQ(m.Zeigen(frage), meldung::kNein) << "the box's answer comes back";
    ASSERT_EQ(gezeigt.size(), 1u);
    EXPECT_EQ(std::get<0>(gezeigt[0]), "T54 /a/b.mix T55");
    // No symbol is set on the message, so the warning bits come from its default.
    EXPECT_EQ(std::get<1>(gezeigt[0]), meldung::kJaNein | meldung::kWarnung);
    EXPECT_EQ(std::get<2>(gezeigt[0]), "T56");

    // The style is the button value combined with the symbol value: Ok and Cancel with a warning
    // give 1 | 48 = 49, and a plain Ok without a symbol gives 0.
    const struct {
        Meldung::Knoepfe k;
        Meldung::Symbol s;
        int stil;
    } faelle[] = {{Meldung::Knoepfe::Ok, Meldung::Symbol::Keins, 0},
                  {Meldung::Knoepfe::OkAbbrechen, Meldung::Symbol::Warnung, 1 | 48},
                  {Meldung::Knoepfe::Ok, Meldung::Symbol::Info, 64}};
    for (const auto& f : faelle) {
        Meldung x;
        x.knoepfe = f.k;
        x.symbol = f.s;
        EXPECT_EQ(meldungsStil(x), f.stil);
    }
}

TEST_F(AppFixture, SchlussWritesTheChangedCatalogAndReportsAFailedWrite)
{
    ::setenv("ZELO_AUDIO", "null", 1);
    for (const bool scheitert : {false, true}) {
        fragen.clear();
        auto app = neu({"--window", "d"});
        app->startWerte();
        ASSERT_TRUE(app->FLoad1());
        app->FLoad2();
        app->FActivate();
        // The start counter changed the settings: the catalog is written at the end.
        EXPECT_TRUE(app->einstellungen.GeaendertFlag);
        const std::string katalog = app->pfade.WindowsPfad + app->profil.InfDatei;
        // remove_all clears the place whether it holds a file or a folder, so the written catalog
        // can come from Schluss alone.
        fs::remove_all(katalog);
        // A folder with an entry in it cannot be overwritten or replaced by a file, so the write
        // fails even for a user with full rights.
        if (scheitert) fs::create_directories(fs::path(katalog) / "im-weg");  // a folder where the file goes
        app->Schluss();
        // The program ends in both rounds: a failed save is reported but does not hold up the end.
        EXPECT_TRUE(app->schleife.ProgrammEnde);
        if (scheitert) {
            ASSERT_EQ(fragen.size(), 1u) << "the save-failure message";
            // The message must name the file concerned as well as the fixed text, so the user can
            // see which save failed.
            EXPECT_NE(fragen[0].find(katalog), std::string::npos) << fragen[0];
            EXPECT_NE(fragen[0].find(app->text(54)), std::string::npos);
            EXPECT_TRUE(fs::is_directory(katalog)) << "nothing replaced what was there";
            fs::remove_all(katalog);
        } else {
            EXPECT_TRUE(fragen.empty());
            EXPECT_TRUE(fs::is_regular_file(katalog));
        }
    }
}

TEST_F(AppFixture, TheLogIsWrittenOnlyWithItsMarkerFile)
{
    ::setenv("ZELO_AUDIO", "null", 1);
    for (const bool marker : {false, true}) {
        // The marker is an empty file in the program folder; its presence counts, not its content.
        // It is written before the application is made.
        if (marker) baum.write("Zelo/zelo/zelo/qzlog", "");
        auto app = neu({"--window", "d"});
        app->startWerte();
        ASSERT_TRUE(app->FLoad1());
        const std::string log = app->pfade.WindowsPfad + "vdebug.txt";
        // Removing an absent file is no error here, so the same line serves both rounds.
        fs::remove(log);
        app->FLoad2();
        app->FActivate();
        // A key, then Space while a restart is pending: the stop path.
        app->bildschirm->tasteDown(Qt::Key_A, 0);
        // A restart counter above 0 stands for playback about to begin again. Space must then stop
        // it, which adds a stop line after the start line of the key.
        app->daten().play.NeustartZaehler = 5;
        app->bildschirm->tasteDown(Qt::Key_Space, 0);
        EXPECT_EQ(app->daten().play.NeustartZaehler, 0) << "Space stopped the pending restart";
        // A playback younger than four timer steps takes Space as the play button: no stop line.
        app->daten().play.Spielt = true;
        // Two steps lie under the limit of four, so Space ends the playback through the play
        // button and the log gets no stop line.
        app->daten().play.SpielSchritte = 2;
        app->bildschirm->tasteDown(Qt::Key_Space, 0);
        EXPECT_FALSE(app->daten().play.Spielt);
        app->Schluss();
        if (!marker) {
            EXPECT_FALSE(fs::exists(log));
            continue;
        }
        std::ifstream in(log);
        std::string inhalt((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Traced in order: the program start, one line for A, two for the first Space with its
        // stop, one for the second Space, and the program end.
        EXPECT_EQ(inhalt, "Programmstart\ntaste start\ntaste start\ntaste stop\ntaste start\nProgrammende Exit\n");
    }
}

}  // namespace
}  // namespace zelo

namespace zelo {
namespace {

TEST(BildSpeicher, DecodedPicturesAreKeptUntilTheFileChanges)
{
    qtApp();
    TempDir ordner;
    const std::string pfad = (ordner.path() / "bild").string();
    QImage rot(40, 30, QImage::Format_RGB32);
    rot.fill(Qt::red);
    // The path has no extension, so the format is given on saving, and the store must recognise
    // the picture by its content.
    ASSERT_TRUE(rot.save(QString::fromStdString(pfad), "PNG"));

    BildSpeicher s;
    const BildRecord a = s.ALoad(pfad);
    ASSERT_NE(a.handle, 0);
    // Closing a handle gives up that use but keeps the decoded picture, so the next ALoad is
    // served with the store still holding one entry.
    s.AClose(a.handle);
    const BildRecord b = s.ALoad(pfad);
    ASSERT_NE(b.handle, 0);
    EXPECT_EQ(s.zwischengespeichert(), 1);
    EXPECT_EQ(b.breite, 40);
    EXPECT_EQ(s.bild(b.handle)->pixel(3, 3), QColor(Qt::red).rgb());

    // A new picture under the same name (other size) is read again.
    QImage blau(20, 10, QImage::Format_RGB32);
    blau.fill(Qt::blue);
    ASSERT_TRUE(blau.save(QString::fromStdString(pfad), "PNG"));
    const BildRecord c = s.ALoad(pfad);
    ASSERT_NE(c.handle, 0);
    // The width of 20 instead of 40 shows that the new file was read and the kept picture was not
    // returned for the same path.
    EXPECT_EQ(c.breite, 20);
    EXPECT_EQ(s.bild(c.handle)->pixel(3, 3), QColor(Qt::blue).rgb());
    EXPECT_EQ(s.bild(b.handle)->pixel(3, 3), QColor(Qt::red).rgb()) << "an open handle keeps its pixels";

    // A file that is gone is no picture, even when it was decoded before.
    fs::remove(pfad);
    // The file has to be checked before the kept picture is used; otherwise a deleted picture
    // would still be returned.
    EXPECT_EQ(s.ALoad(pfad).handle, 0);
}

}  // namespace
}  // namespace zelo

namespace zelo {
namespace {

TEST(BildSpeicher, PicturesDecodedAheadAreTheSameAsPicturesDecodedOnDemand)
{
    qtApp();
    TempDir ordner;
    std::vector<std::string> pfade;
    for (int i = 0; i < 12; ++i) {
        const std::string pfad = (ordner.path() / ("bild" + std::to_string(i))).string();
        // Width and colour differ for each i, so a swapped picture is noticed: i = 3 gives width
        // 303 and the colour 60, 195, 21. Up to i = 11 the colour parts stay within 0 to 255.
        QImage bild(300 + i, 200, QImage::Format_RGB32);
        bild.fill(QColor(20 * i, 255 - 20 * i, 7 * i));
        ASSERT_TRUE(bild.save(QString::fromStdString(pfad), "PNG"));
        pfade.push_back(pfad);
    }
    const std::string fehlt = (ordner.path() / "fehlt").string();

    BildSpeicher s;
    for (const auto& p : pfade) s.vorladen(p);
    // A missing file may be queued as well. It must neither stop the others nor take a place in
    // the store, so the count below is 12 and not 13.
    s.vorladen(fehlt);
    // Taken in the opposite order: some still queued, one perhaps being decoded, some done.
    for (int i = 11; i >= 0; --i) {
        const BildRecord r = s.ALoad(pfade[static_cast<std::size_t>(i)]);
        ASSERT_NE(r.handle, 0) << i;
        EXPECT_EQ(r.breite, 300 + i);
        // Decoding ahead must deliver the same pixel format as a direct load, since callers work
        // on the image without knowing which way it came.
        EXPECT_EQ(s.bild(r.handle)->format(), QImage::Format_RGB32);
        EXPECT_EQ(s.bild(r.handle)->pixel(5, 5), QColor(20 * i, 255 - 20 * i, 7 * i).rgb()) << i;
    }
    EXPECT_EQ(s.ALoad(fehlt).handle, 0);
    // Every queued path has been taken by now, the missing one included, so nothing may be left
    // waiting.
    EXPECT_TRUE(s.vorlaufFertig());
    EXPECT_EQ(s.zwischengespeichert(), 12);

    // A store destroyed with pictures still queued ends without waiting for them all.
    auto zweiter = std::make_unique<BildSpeicher>();
    for (const auto& p : pfade) zweiter->vorladen(p);
    // The store is destroyed straight after queueing, so its destructor has to end the background
    // work before the queue and the pictures go away.
    zweiter.reset();
}

}  // namespace
}  // namespace zelo

// The built zelo, run as a user would: command-line answers, a real start that runs its main
// loop and ends through the quit path on SIGTERM, one instance per user, broken data files.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <csignal>

namespace {

const QString kZelo = QStringLiteral(ZELO_BINARY);

struct Ergebnis {
    int code = -1;
    QString aus, fehler;
};

Ergebnis laufe(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kZelo, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << args.join(' ').toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QProcessEnvironment umgebung(const QString& konfig, const QString& antwort)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZELO_AUDIO", "null");
    env.insert("XDG_CONFIG_HOME", konfig);
    if (antwort.isEmpty())
        env.remove("ZELO_TEST_ANSWER");
    else
        env.insert("ZELO_TEST_ANSWER", antwort);
    return env;
}

// Still running after a while: the start-up finished and the main loop turns.
bool laeuftNoch(QProcess& p, int ms)
{
    return !p.waitForFinished(ms) && p.state() == QProcess::Running;
}

void signal(QProcess& p, int sig) { ::kill(static_cast<pid_t>(p.processId()), sig); }

// A product tree of its own below `baum`, holding only the binary; its program folder, or
// empty when it could not be made.
QString programmBaum(const QTemporaryDir& baum)
{
    const QString programm = baum.path() + "/Zelo/zelo/zelo";
    if (!QDir().mkpath(programm) || !QFile::copy(kZelo, programm + "/zelo")) return {};
    QFile(programm + "/zelo").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return programm;
}

TEST(ZeloCommandLine, HelpVersionAndExportFailures)
{
    const Ergebnis hilfe = laufe({"--help"});
    EXPECT_EQ(hilfe.code, 0);
    EXPECT_TRUE(hilfe.aus.contains("--screen WxH"));
    EXPECT_TRUE(hilfe.aus.contains("--title"));

    const Ergebnis version = laufe({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(version.aus.startsWith("zelo ")) << version.aus.toStdString();

    // A missing mix: a clear message naming it, a non-zero code, no wave file.
    QTemporaryDir ordner;
    const QString wav = ordner.filePath("out.wav");
    const Ergebnis exp = laufe({"--export", ordner.filePath("fehlt.mix"), wav});
    EXPECT_EQ(exp.code, 3);
    EXPECT_TRUE(exp.fehler.contains("fehlt.mix")) << exp.fehler.toStdString();
    EXPECT_FALSE(QFile::exists(wav));
    const Ergebnis ohneZiel = laufe({"--export", "song.mix"});
    EXPECT_EQ(ohneZiel.code, 2);

    const Ergebnis falsch = laufe({"--screen", "huge"});
    EXPECT_EQ(falsch.code, 2);
    EXPECT_TRUE(falsch.fehler.contains("--screen")) << falsch.fehler.toStdString();
}

// Started with a title, run until the start is over, ended through the quit path: what the
// program said on the way (the test answer writes every message to stderr).
QString startUndEnde(const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kZelo, args);
    EXPECT_TRUE(laeuftNoch(p, 3000)) << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
    signal(p, SIGTERM);
    EXPECT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromUtf8(p.readAllStandardError());
}

// Both spellings of the title choose the edition, also where the toolkit takes "-title" (X11
// does; a later "-platform offscreen" keeps the test off the display). An unknown title is an
// error that lists the editions.
TEST(ZeloCommandLine, TitleInBothSpellingsChoosesTheEdition)
{
    const QStringList spielarten[] = {{"--title", "Calvo Zelo"}, {"--title=Calvo Zelo"}};
    for (const QStringList& titel : spielarten) {
        SCOPED_TRACE(titel.join(' ').toStdString());
        QTemporaryDir konfig;
        QProcessEnvironment env = umgebung(konfig.path(), "yes");
        env.insert("QT_QPA_PLATFORM", "xcb");
        const QString fehler = startUndEnde(titel + QStringList{"-platform", "offscreen", "--window", "d"}, env);
        // The quit question carries the product name of the edition.
        EXPECT_TRUE(fehler.contains("zelo: message \"Calvo Zelo\"")) << fehler.toStdString();
        EXPECT_FALSE(fehler.contains("Brixa Zelo3")) << fehler.toStdString();
    }

    const Ergebnis unbekannt = laufe({"--title", "Calvo", "--window", "d"});
    EXPECT_EQ(unbekannt.code, 2);
    for (const char* edition : {"Brixa Zelo3", "Brixa Zelo4", "Calvo Zelo", "Norvik Style Zelo", "Zelo Special Edition2"})
        EXPECT_TRUE(unbekannt.fehler.contains(edition)) << unbekannt.fehler.toStdString();
    EXPECT_EQ(laufe({"--title", "Calvo", "--export", "a.mix", "b.wav"}).code, 2);
    EXPECT_TRUE(laufe({"--help"}).aus.contains("Norvik Style Zelo"));
}

// Every edition starts with a demo song of its own: no message but the quit question.
TEST(ZeloStart, EveryEditionStartsWithItsOwnDemoSong)
{
    for (const char* edition : {"Brixa Zelo3", "Brixa Zelo4", "Calvo Zelo", "Norvik Style Zelo", "Zelo Special Edition2"}) {
        SCOPED_TRACE(edition);
        QTemporaryDir konfig;
        const QString fehler = startUndEnde({"--title", edition, "--window", "d"}, umgebung(konfig.path(), "yes"));
        EXPECT_EQ(fehler.count("zelo: message"), 1) << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(QString("zelo: message \"%1\"").arg(edition))) << fehler.toStdString();
    }
}

TEST(ZeloStart, RunsAndEndsCleanlyOnSigterm)
{
    const QStringList varianten[] = {{"--window", "d"}, {"--window"}, {"--screen", "1600x1200", "d"}};
    for (const QStringList& args : varianten) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QTemporaryDir konfig;
        QProcess p;
        p.setProcessEnvironment(umgebung(konfig.path(), "yes"));
        p.start(kZelo, args);
        ASSERT_TRUE(p.waitForStarted(10000));
        ASSERT_TRUE(laeuftNoch(p, 2500)) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(QDir(konfig.path() + "/zelo").exists()) << "the user's folder is created";

        signal(p, SIGTERM);
        ASSERT_TRUE(p.waitForFinished(15000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const QString fehler = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(fehler.contains("zelo: message")) << "the quit question was asked: " << fehler.toStdString();
    }
}

TEST(ZeloStart, SecondStartOfTheSameUserEndsAtOnce)
{
    QTemporaryDir konfig;
    QProcess erster;
    erster.setProcessEnvironment(umgebung(konfig.path(), "yes"));
    erster.start(kZelo, {"--window", "d"});
    ASSERT_TRUE(laeuftNoch(erster, 2500));

    QProcess zweiter;
    zweiter.setProcessEnvironment(umgebung(konfig.path(), "yes"));
    zweiter.start(kZelo, {"--window", "d"});
    ASSERT_TRUE(zweiter.waitForFinished(15000)) << "the second start must not keep running";
    EXPECT_EQ(zweiter.exitCode(), 0);
    EXPECT_EQ(erster.state(), QProcess::Running) << "the first one goes on";

    // Another user's folder is another instance; the export never counts as one.
    QTemporaryDir andererKonfig;
    QProcess anderer;
    anderer.setProcessEnvironment(umgebung(andererKonfig.path(), "yes"));
    anderer.start(kZelo, {"--window", "d"});
    EXPECT_TRUE(laeuftNoch(anderer, 2500));
    const QString wav = andererKonfig.filePath("demo.wav");
    const Ergebnis exp = laufe({"--export", QStringLiteral(ZELO_PRODUCT_DIR "/mix/Demo.mix"), wav},
                               umgebung(konfig.path(), "yes"));
    EXPECT_EQ(exp.code, 0) << exp.fehler.toStdString();
    EXPECT_TRUE(QFile::exists(wav)) << "the export ran beside the running instance";

    for (QProcess* p : {&erster, &anderer}) {
        signal(*p, SIGTERM);
        EXPECT_TRUE(p->waitForFinished(15000));
        EXPECT_EQ(p->exitCode(), 0);
    }
}

TEST(ZeloStart, QuitAnsweredNoKeepsRunningAndASecondSigtermEndsAtOnce)
{
    for (const QString& antwort : {QString("no"), QString()}) {
        SCOPED_TRACE(antwort.isEmpty() ? "question left open" : "answered no");
        QTemporaryDir konfig;
        QProcess p;
        p.setProcessEnvironment(umgebung(konfig.path(), antwort));
        p.start(kZelo, {"--window", "d"});
        ASSERT_TRUE(laeuftNoch(p, 2500));
        signal(p, SIGTERM);
        EXPECT_TRUE(laeuftNoch(p, 1500)) << "a No (or an open question) keeps the program";
        signal(p, SIGTERM);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 143);
    }
}

TEST(ZeloStart, BrokenDataFilesNeverStopTheStart)
{
    // A product tree of its own: the program folder holds the binary and damaged files.
    QTemporaryDir baum;
    const QString programm = programmBaum(baum);
    ASSERT_FALSE(programm.isEmpty());
    const QByteArray muell("\x00\xff\xfe garbage \"unclosed\n,,,\n\x01\x02\n999999999999999999999\n-5\n", 60);
    for (const char* name : {"k6inf", "v_Zelo3", "pkonst", "fonts", "k_1280", "k_640", "k_800", "seiten"}) {
        QFile f(programm + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(muell);
    }
    QFile titel(programm + "/TITLE");
    ASSERT_TRUE(titel.open(QIODevice::WriteOnly));
    titel.write("Calvo Zelo\n");
    titel.close();
    QDir().mkpath(programm + "/GRAFIKI");
    QFile(programm + "/GRAFIKI/zelo34i.png").open(QIODevice::WriteOnly);  // an empty picture

    QTemporaryDir konfig;
    QProcess p;
    p.setProcessEnvironment(umgebung(konfig.path(), "yes"));
    p.start(programm + "/zelo", {"--screen", "1280x960"});
    ASSERT_TRUE(laeuftNoch(p, 3000)) << p.readAllStandardError().toStdString();
    // Calvo Zelo, chosen by the title file found regardless of case, has its HYPER folder.
    for (const char* ordner : {"EFFECSAV", "TIMESAV", "RECSAV", "MIXWAVES", "WEBWAVES", "ANIMATOR", "HYPER"})
        EXPECT_TRUE(QDir(baum.path() + "/Zelo/" + ordner).exists()) << ordner;
    EXPECT_FALSE(QDir(baum.path() + "/Zelo/SCRATCH").exists());
    signal(p, SIGTERM);
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(ZeloStart, PipesInPlaceOfDataFilesNeverStopTheStart)
{
    // Named pipes with no writer where the start reads its texts, constants, layout, title and
    // pictures: opening one for reading would wait for ever, so each is passed over like a
    // missing file and the start reaches its main loop.
    QTemporaryDir baum;
    const QString programm = programmBaum(baum);
    ASSERT_FALSE(programm.isEmpty());
    ASSERT_TRUE(QDir().mkpath(programm + "/GRAFIKI"));
    for (const char* name : {"TITLE", "k6inf", "v_Zelo3", "pkonst", "fonts", "k_1280", "k_640", "k_800", "seiten",
                             "qzlog", "GRAFIKI/zelo34i.png", "GRAFIKI/null.cur", "GRAFIKI/erase.cur"}) {
        const QByteArray pfad = QFile::encodeName(programm + "/" + name);
        ASSERT_EQ(::mkfifo(pfad.constData(), 0600), 0) << name;
    }

    QTemporaryDir konfig;
    QProcess p;
    p.setProcessEnvironment(umgebung(konfig.path(), "yes"));
    p.start(programm + "/zelo", {"--screen", "1280x960"});
    ASSERT_TRUE(laeuftNoch(p, 3000)) << p.readAllStandardError().toStdString();
    // Only a program past its start answers the quit signal through its quit path.
    signal(p, SIGTERM);
    const bool beendet = p.waitForFinished(15000);
    if (!beendet) p.kill();
    ASSERT_TRUE(beendet) << "the start still waits on a pipe";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(ZeloStart, StaleTemporariesOfAKilledRunAreRemovedAtTheStart)
{
    // What a run killed while saving or exporting leaves: the safe writer's and the wave
    // export's temporary files in the settings, save and mix folders, last written long ago.
    QTemporaryDir baum;
    const QString programm = programmBaum(baum);
    ASSERT_FALSE(programm.isEmpty());
    QTemporaryDir konfig;
    struct Fall {
        QString pfad;
        bool entfernt;
    };
    const Fall faelle[] = {
        {konfig.path() + "/zelo/zelo.ini.tmpAb12Cd", true},
        {konfig.path() + "/zelo/b_zelo3/song.mix.tmpQx9z0K", true},
        {baum.path() + "/Zelo/EFFECSAV/.kette.wav.Zz81aB", true},
        {baum.path() + "/Zelo/MIXWAVES/.song.wav.a1B2c3", true},
        {baum.path() + "/Zelo/MIXWAVES/song.wav", false},
        {konfig.path() + "/zelo/notizen.tmp", false},
    };
    const QDateTime alt = QDateTime::currentDateTime().addDays(-1);
    for (const Fall& f : faelle) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f.pfad).path()));
        QFile datei(f.pfad);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write("halb geschrieben");
        datei.flush();
        ASSERT_TRUE(datei.setFileTime(alt, QFileDevice::FileModificationTime));
    }

    QProcess p;
    p.setProcessEnvironment(umgebung(konfig.path(), "yes"));
    p.start(programm + "/zelo", {"--screen", "1280x960"});
    ASSERT_TRUE(laeuftNoch(p, 3000)) << p.readAllStandardError().toStdString();
    for (const Fall& f : faelle) EXPECT_EQ(!QFileInfo::exists(f.pfad), f.entfernt) << f.pfad.toStdString();
    signal(p, SIGTERM);
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(ZeloStart, RunsInARealXWindow)
{
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir konfig;
    QProcessEnvironment env = umgebung(konfig.path(), "yes");
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess p;
    p.setProcessEnvironment(env);
    // The shell inside the X server starts zelo, lets it run, ends it and reports its code.
    p.start(xvfb, {"-a", "sh", "-c", "\"$0\" --window d & pid=$!; sleep 3; kill -0 $pid || exit 90; kill -TERM $pid; wait $pid",
                   kZelo});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace

// The start benchmark's end point: the main screen is drawn, the line is printed, the program
// ends by itself with 0, in every edition.
TEST(ZeloStart, ExitAfterFirstFrameEndsOnceTheMainScreenIsDrawn)
{
    for (const char* edition : {"Brixa Zelo3", "Calvo Zelo", "Zelo Special Edition2"}) {
        SCOPED_TRACE(edition);
        QTemporaryDir konfig;
        const Ergebnis e = laufe({"--title", edition, "--window", "--exit-after-first-frame", "d"}, umgebung(konfig.path(), ""));
        EXPECT_EQ(e.code, 0) << e.fehler.toStdString();
        EXPECT_EQ(e.aus.count("zelo: first frame"), 1) << e.aus.toStdString();
    }
}

// The whole program in this process on the built product tree: the real application object,
// its main window xZelo driven with mouse and key events, the screen drawn from the generated
// pictures, the library and the demo song loaded, playback through the engine's null device.
#include "e2e/programm_start.h"
#include "shell/application.h"
#include "arrangement/view/anordnung.h"
#include "controls/regler_steuerung.h"
#include "engine/engine_internal.h"
#include "playback/mix_befehle.h"
#include "screen/meldung_box.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sndfile.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>

namespace zelo {
namespace {

namespace fs = std::filesystem;

using e2e::alleBloecke;
using e2e::letzterTick;

// The program started as `zelo --window --screen 1280x960 d` (no intro) on the product tree,
// with a private user folder; the main loop is turned by `laufe`.
struct ProgrammTest : e2e::ProgrammFixture {
    // The generated picture of a scene's parameter line, read from the product tree.
    QImage szenenBild(int index, int zeile)
    {
        QImage bild(QString::fromStdString(b().ort.pfad(b().parameter.zeile(index, zeile))));
        return bild.convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(ProgrammTest, StartShowsTheArrangementWithTheSoundGroupsDrawnFromTheProductPictures)
{
    EXPECT_TRUE(b().z.Gestartet);
    EXPECT_FALSE(b().z.ersteAktivierungAusstehend);
    EXPECT_EQ(b().z.AktuelleSzene, szene::Hauptbild);
    EXPECT_EQ(b().z.AktiveSzenen, szene::Hauptbild | szene::Soundgruppen);

    const QImage fenster = fensterBild();
    ASSERT_EQ(fenster.size(), QSize(1280, 960));
    int hell = 0;
    for (int y = 0; y < fenster.height(); y += 8)
        for (int x = 0; x < fenster.width(); x += 8) hell += qGray(fenster.pixel(x, y)) > 16;
    EXPECT_GT(hell, 1000) << "the window is not black";

    // The matrix scene button is part of the arrangement's background picture.
    const QImage hintergrund = szenenBild(1, 0);
    ASSERT_FALSE(hintergrund.isNull());
    const QRect r = fensterRechteck(30);
    ASSERT_GT(r.width(), 0);
    const auto& k = b().objekt(30)->Koordinaten;
    EXPECT_EQ(fenster.copy(r), hintergrund.copy(k[ZielX], k[ZielY], k[Breite], k[Hoehe]));

    // The sound-group overlay frame shows its picture around the sample list the view draws
    // into it.
    const auto& f = b().objekt(917)->Koordinaten;
    ASSERT_GT(f[Breite], 0);
    const QImage overlay = szenenBild(2, 0);
    ASSERT_FALSE(overlay.isNull());
    const QImage rahmen = fenster.copy(fensterRechteck(917));
    const QImage soll = overlay.copy(f[AusschnittPassivX], f[AusschnittPassivY], f[Breite], f[Hoehe]);
    ASSERT_EQ(rahmen.size(), soll.size());
    int gleich = 0;
    for (int y = 0; y < rahmen.height(); ++y)
        for (int x = 0; x < rahmen.width(); ++x) gleich += rahmen.pixel(x, y) == soll.pixel(x, y);
    EXPECT_GT(gleich, rahmen.width() * rahmen.height() / 3);
    EXPECT_LT(gleich, rahmen.width() * rahmen.height()) << "the sample list is drawn into the overlay";

    // The demo song is the start mix and is loaded into the application's arrangement.
    const Anwendungszustand& d = app->daten();
    EXPECT_EQ(fs::path(d.mixZustand.AktuelleDatei).filename(), "Demo.mix");
    int bloecke = 0;
    for (int s = 0; s <= app->profil.SpurZahl; ++s) bloecke += d.song.spuren[s].Anzahl;
    EXPECT_GT(bloecke, 10);
}

TEST_F(ProgrammTest, SceneButtonSwitchesTheSceneAndLightsRollsOverAndFades)
{
    const QImage vorher = fensterBild();
    const QRect knopf = fensterRechteck(30);

    // Rollover: the pointer over the button.
    QTest::mouseMove(app->fenster.get(), knopf.center());
    laufe(50);
    EXPECT_EQ(b().z.Rollover, 30);

    klicke(30);
    laufe(800);  // the fades run out in the ticks
    EXPECT_EQ(b().z.AktuelleSzene, szene::Matrix);
    EXPECT_TRUE(b().SzeneAktiv(szene::Matrix));
    EXPECT_NE(b().zustand(30), 0) << "the scene button stays lit";
    const QImage danach = fensterBild();
    EXPECT_NE(danach, vorher);
    // Lit: the button shows its active look from the scene's source picture.
    EXPECT_NE(danach.copy(knopf), vorher.copy(knopf));
    const QImage matrixHintergrund = szenenBild(6, 0);
    if (!matrixHintergrund.isNull()) {
        const QRect mitte(400, 300, 200, 100);
        EXPECT_EQ(danach.copy(mitte), matrixHintergrund.copy(mitte)) << "the matrix background is drawn";
    }
}

TEST_F(ProgrammTest, PlayThenStopRunsTheDemoSongThroughTheEngine)
{
    Anwendungszustand& d = app->daten();
    klicke(61);
    laufe(600);
    EXPECT_TRUE(d.play.Spielt);
    EXPECT_TRUE(app->schleife.Spielt);
    EXPECT_NE(b().zustand(61), 0) << "the play button is lit";
    const std::int64_t nachStart = app->endstufe->position();
    laufe(400);
    const std::int64_t spaeter = app->endstufe->position();
    EXPECT_GT(spaeter, nachStart) << "the null device consumes the mix in real time";
    // 400 ms at 176400 bytes a second, with room for a slow machine.
    EXPECT_GT(spaeter - nachStart, 176400 / 10);

    klicke(59);
    laufe(100);
    EXPECT_FALSE(d.play.Spielt);
    EXPECT_FALSE(app->schleife.Spielt);
    EXPECT_EQ(b().zustand(61), 0) << "the play button goes out";

    // Space plays and stops as well.
    QTest::keyClick(app->fenster.get(), Qt::Key_Space);
    laufe(300);
    EXPECT_TRUE(d.play.Spielt);
    QTest::keyClick(app->fenster.get(), Qt::Key_Space);
    laufe(100);
    EXPECT_FALSE(d.play.Spielt);
}

TEST_F(ProgrammTest, EscapeWindowCloseAndSigtermAskTheQuitQuestionInTheSkinnedBox)
{
    const std::string frage = app->text(61);
    std::string gesehen;

    // Each way asks in the skinned box; "No" keeps the program.
    const std::function<void()> wege[] = {
        [&] { QTest::keyClick(app->fenster.get(), Qt::Key_Escape); },
        [&] { app->fenster->close(); },
        [&] {
            ::raise(SIGTERM);
            laufe(100);
        },
    };
    for (const auto& weg : wege) {
        gesehen.clear();
        QzBox* offen = nullptr;
        QTimer::singleShot(50, [&] {
            offen = dynamic_cast<QzBox*>(QApplication::activeModalWidget());
            if (!offen) {
                if (QWidget* w = QApplication::activeModalWidget()) w->close();
                return;
            }
            gesehen = offen->textlabel()->text().toStdString();
            QTest::keyClick(offen, Qt::Key_Escape);  // closes the box without Yes
        });
        weg();
        laufe(50);
        EXPECT_NE(offen, nullptr) << "the question is asked in the skinned box";
        EXPECT_EQ(gesehen, frage);
        EXPECT_FALSE(app->schleife.ProgrammEnde);
        EXPECT_TRUE(app->fenster->isVisible());
    }

    // Yes ends the program in order: the changed catalog (start counter) is written.
    QTimer::singleShot(50, [&] {
        auto* box = dynamic_cast<QzBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->Ergebnis = 0;
        QTest::keyClick(box, Qt::Key_Return);  // the default button is Yes
    });
    QTest::keyClick(app->fenster.get(), Qt::Key_Escape);
    laufe(50);
    EXPECT_TRUE(app->schleife.ProgrammEnde);
    EXPECT_TRUE(b().z.SofortEnde);
    EXPECT_TRUE(fs::exists(app->pfade.WindowsPfad + app->profil.InfDatei));
}

TEST_F(ProgrammTest, TheScreensPartsAreRegisteredInRankOrderAndLeaveWithTheirOwners)
{
    d();
    EXPECT_EQ(b().teile.raenge(),
              (std::vector<TeilRang>{TeilRang::Regler, TeilRang::Anordnung, TeilRang::MixBefehle, TeilRang::Import,
                                     TeilRang::Booster, TeilRang::Anzeige, TeilRang::Drums, TeilRang::Aufnahme,
                                     TeilRang::Wiedergabe, TeilRang::Effekte, TeilRang::Stretch, TeilRang::Animator,
                                     TeilRang::Anwendung}));
    // The controls, the arrangement view, the display, the import, the booster, the drum machine,
    // the recorder and the mix commands own their parts; the effects and the studios live as long
    // as the program.
    d().teileAbbauen();
    EXPECT_EQ(b().teile.raenge(), (std::vector<TeilRang>{TeilRang::Wiedergabe, TeilRang::Effekte,
                                                         TeilRang::Stretch, TeilRang::Animator, TeilRang::Anwendung}));
}

TEST_F(ProgrammTest, ExportOfTheDemoSongHasTheArrangementsLength)
{
    const Anwendungszustand& d = app->daten();
    const std::int64_t takte = (letzterTick(d, app->profil) + TicksProTakt - 1) / TicksProTakt;
    ASSERT_GT(takte, 0);
    const std::string aus = konfig.filePath("demo.wav").toStdString();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", konfig.filePath("export"));
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(ZELO_BINARY, {"--export", QString::fromStdString(d.mixZustand.AktuelleDatei), QString::fromStdString(aus)});
    ASSERT_TRUE(p.waitForFinished(120000));
    const std::string meldungen = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << meldungen;
    // Messages come out in the edition's words, not as text numbers.
    EXPECT_NE(meldungen.find("The song has been written as a wave file."), std::string::npos) << meldungen;
    EXPECT_EQ(meldungen.find("[text "), std::string::npos) << meldungen;

    SF_INFO info{};
    SNDFILE* f = sf_open(aus.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << aus;
    sf_close(f);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, takte * app->profil.TaktSamples);
}

// No block of the track covers [von, bis).
bool frei(const SpurDaten& spur, const KatalogLaengen& laengen, std::int32_t von, std::int32_t bis)
{
    for (int i = 0; i < spur.Anzahl; ++i) {
        const SpurEintrag& e = spur.Eintrag[static_cast<std::size_t>(i)];
        const std::int32_t ende = e.Position + laengen.Takte(e.SampleNr) * TicksProTakt;
        if (e.Position < bis && ende > von) return false;
    }
    return true;
}

TEST_F(ProgrammTest, TheArrangementViewDrawsTheDemoSongsBlocks)
{
    Anwendungszustand& d = app->daten();
    ASSERT_NE(d.anordnung, nullptr);
    Anordnung& an = *d.anordnung;
    const QImage fenster = fensterBild();
    const QImage hintergrund = szenenBild(1, 0);
    ASSERT_FALSE(hintergrund.isNull());
    const LayoutZustand& l = app->screen.layout;

    // Every block starting in the view: its pixels are the block picture, not the empty rows.
    int bloecke = 0, anders = 0, verglichen = 0, wieBlock = 0;
    for (int s = 0; s <= app->profil.SpurZahl; ++s) {
        const int y = an.ZeilenY(s);
        if (y < 0) continue;
        const SpurDaten& spur = d.song.spuren[s];
        for (int i = 0; i < spur.Anzahl; ++i) {
            const SpurEintrag& e = spur.Eintrag[static_cast<std::size_t>(i)];
            const int takt = e.Position / TicksProTakt;
            if (takt < an.v.ErsterTakt || takt >= an.v.ErsterTakt + SichtbareTakte - 1) continue;
            ++bloecke;
            const int x = static_cast<int>(e.Position * an.a.PixelProTick + an.a.Links - an.a.ErsterTick * an.a.PixelProTick + 0.5);
            const QImage& bild = an.SampleToHdc(e.SampleNr, e.Markiert != 0);
            for (int dx = 2; dx < std::min(an.a.PixelProTakt, bild.width()); dx += 2)
                for (int dy = 2; dy < an.a.ZeilenHoehe - 2; dy += 3) {
                    const QRgb p = fenster.pixel(l.OffsetX + x + dx, l.OffsetY + y + dy);
                    ++verglichen;
                    anders += p != hintergrund.pixel(x + dx, y + dy);
                    wieBlock += p == bild.pixel(dx, dy);
                }
        }
    }
    ASSERT_GT(bloecke, 0) << "the demo song has blocks in the first bars";
    EXPECT_GT(anders, verglichen / 2) << "the rows show more than the empty background";
    EXPECT_GT(wieBlock, verglichen / 2) << "the rows show the blocks' pictures";
}

TEST_F(ProgrammTest, DraggingASampleFromAnOpenSoundGroupOntoATrackAddsABlock)
{
    Anwendungszustand& d = app->daten();
    Anordnung& an = *d.anordnung;
    klicke(72);  // sound group 2
    laufe(300);
    ASSERT_EQ(an.l.ListeGruppe, 2);
    ASSERT_GT(an.l.ListeAnzahl, 0) << "the group's samples are laid out";
    const int sample = an.l.ListeSample[0];
    const std::int32_t laenge = std::max(1, d.laengen.Takte(sample)) * TicksProTakt;

    // A free place in the view: a shown track with no block from that bar on.
    int zielSpur = -1, zielTakt = -1;
    for (int s = 1; s <= app->profil.SpurZahl && zielSpur < 0; ++s) {
        if (an.ZeilenY(s) < 0 || s == an.DrumSpur()) continue;
        for (int t = an.v.ErsterTakt + 2; t < an.v.ErsterTakt + SichtbareTakte - 6; ++t)
            if (frei(d.song.spuren[s], d.laengen, t * TicksProTakt, t * TicksProTakt + laenge)) {
                zielSpur = s;
                zielTakt = t;
                break;
            }
    }
    ASSERT_GE(zielSpur, 0);
    const int vorher = alleBloecke(d, app->profil);
    const int vorherSpur = d.song.spuren[zielSpur].Anzahl;

    const LayoutZustand& l = app->screen.layout;
    const QPoint von(l.OffsetX + an.l.ListeX[0] + 5, l.OffsetY + an.l.ListeY[0] + 5);
    const QPoint nach(l.OffsetX + an.a.Links + (zielTakt - an.v.ErsterTakt) * an.a.PixelProTakt + 5,
                      l.OffsetY + an.ZeilenY(zielSpur) + 5);
    ziehe(von, nach);
    laufe(100);

    EXPECT_EQ(alleBloecke(d, app->profil), vorher + 1);
    ASSERT_EQ(d.song.spuren[zielSpur].Anzahl, vorherSpur + 1);
    const int slot = d.song.spuren.BlockGenau(zielSpur, zielTakt * TicksProTakt);
    ASSERT_GE(slot, 0) << "the block lies at the bar it was dropped on";
    EXPECT_EQ(d.song.spuren[zielSpur].Eintrag[static_cast<std::size_t>(slot)].SampleNr, sample);
    EXPECT_TRUE(d.song.spuren.MixGeaendert);
}

TEST_F(ProgrammTest, TheMixerFaderOfTrackOneSetsTheEnginesVolume)
{
    Anwendungszustand& d = app->daten();
    ReglerSteuerung& r = *d.regler;
    klicke(22);  // the mixer scene
    laufe(800);
    ASSERT_TRUE(b().SzeneAktiv(szene::Mixer));
    const SeitenObjekt* fader = b().objekt(813);
    ASSERT_NE(fader, nullptr);
    ASSERT_GT(fader->ReglerNummer, 0) << "the mixer's faders exist";
    const ReglerStruct& rs = r.RExtra.ReglerListe[std::size_t(fader->ReglerNummer - 1)];
    int kx = 0, ky = 0;
    Grafik_FX::KopfPosition(rs, kx, ky);
    const LayoutZustand& l = app->screen.layout;
    const QPoint kopf(l.OffsetX + kx + rs.RKopfBreite / 2, l.OffsetY + ky + rs.RKopfHoehe / 2);
    const int vorher = app->engine->impl().trackVolume[0];

    QWidget* w = app->fenster.get();
    QTest::mousePress(w, Qt::LeftButton, {}, kopf);
    for (int i = 1; i <= 4; ++i) {
        QTest::mouseMove(w, kopf - QPoint(0, 15 * i));
        laufe(10);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, kopf - QPoint(0, 60));
    laufe(50);

    const int wert = d.song.spuren.SpurVolumen[0];
    EXPECT_NE(app->engine->impl().trackVolume[0], vorher);
    EXPECT_EQ(app->engine->impl().trackVolume[0], wert) << "the engine has the fader's volume";
    EXPECT_EQ(fader->Zustand, wert);
}

TEST_F(ProgrammTest, SavingThroughTheMixCommandsWritesAFileThatLoadsBack)
{
    Anwendungszustand& d = app->daten();
    const int bloecke = alleBloecke(d, app->profil);
    ASSERT_GT(bloecke, 0);
    const std::string pfad = konfig.filePath("gespeichert.mix").toStdString();
    // The save dialog cannot be clicked offscreen: it answers with the file and the names.
    d.mixDienste.SpeicherDialog = [&](const SpeicherVorgabe&) -> std::optional<SpeicherWahl> {
        return SpeicherWahl{pfad, "Round Trip", "Tester", false};
    };
    ASSERT_TRUE(d.mixBefehle->MixSpeichernBefehl());
    EXPECT_TRUE(fs::is_regular_file(pfad));
    EXPECT_EQ(d.mixZustand.AktuelleDatei, pfad);
    EXPECT_EQ(d.mixZustand.MixName, "gespeichert.mix");

    // An empty arrangement, then the saved file through the load command's path.
    MixDatenLoeschen(d.song);
    ASSERT_EQ(alleBloecke(d, app->profil), 0);
    d.mixDienste.LadeDialog = [&](const std::string&) { return pfad; };
    ::setenv("ZELO_TEST_ANSWER", "yes", 1);
    d.mixBefehle->MixLadenBefehl();
    ::unsetenv("ZELO_TEST_ANSWER");
    laufe(100);
    EXPECT_EQ(alleBloecke(d, app->profil), bloecke);
    EXPECT_EQ(d.song.SongName, "Round Trip");
    EXPECT_EQ(d.mixZustand.AktuelleDatei, pfad);
}

struct SpecialEditionTest : ProgrammTest {
    void SetUp() override
    {
        ASSERT_TRUE(konfig.isValid());
        ::setenv("XDG_CONFIG_HOME", konfig.path().toLocal8Bit().constData(), 1);
        ::setenv("ZELO_AUDIO", "null", 1);
        // A question during the start would wait for a click: answered yes.
        ::setenv("ZELO_TEST_ANSWER", "yes", 1);
        ASSERT_NO_FATAL_FAILURE(e2e::starteProgramm(app, "Zelo Special Edition2"));
        laufe(300);
        ::unsetenv("ZELO_TEST_ANSWER");
    }
};

// In this edition the first 16 tracks have a left and a right speaker switch instead of a pan
// knob: a click on one reaches the engine's pan and lights its twin in the mixer.
TEST_F(SpecialEditionTest, SpeakerSwitchOfATrackPansItInTheEngine)
{
    ASSERT_TRUE(app->profil.IstSE2);
    Anwendungszustand& d = app->daten();
    ASSERT_TRUE(b().SzeneAktiv(szene::Hauptbild));
    const int spur = 12;  // a track the edition's demo song leaves centred
    const int links = 970 + spur, rechts = 987 + spur;
    ASSERT_EQ(b().zustand(links), 1) << "a centred track has both switches on";
    ASSERT_EQ(b().zustand(rechts), 1);
    klicke(links);
    laufe(50);
    EXPECT_EQ(b().zustand(links), 0);
    EXPECT_EQ(b().zustand(1051 + spur), 0) << "the mixer twin follows";
    EXPECT_EQ(d.song.spuren.SpurPan[spur], 255) << "only the right speaker";
    EXPECT_EQ(app->engine->impl().trackPan[spur], 255);
    klicke(links);
    klicke(rechts);
    laufe(50);
    EXPECT_EQ(app->engine->impl().trackPan[spur], 0) << "only the left speaker";
    EXPECT_TRUE(d.song.spuren.MixGeaendert);
}

}  // namespace
}  // namespace zelo

// The mix commands in the running program as a new user meets them: the question about an
// unsaved arrangement, the folder the save dialog starts in, the tempo slider after a load,
// a mix at its own tempo exported in the program and by `zelo --export`, and the drum matrix's
// lamps saved in a mix.
#include "e2e/programm_start.h"
#include "e2e/wellen.h"
#include "controls/regler_steuerung.h"
#include "arrangement/view/anordnung.h"
#include "playback/mix_anbindung.h"
#include "playback/mix_befehle.h"
#include "playback/timer_schritt.h"
#include "screen/dialoge.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelo {
namespace {

namespace fs = std::filesystem;

constexpr int kTempoRegler = 42;

struct MixImProgramm : e2e::ProgrammFixture {
    int bloecke() { return e2e::alleBloecke(d(), app->profil); }

    // Ctrl+S with the save dialog answered by `pfad` (it cannot be clicked offscreen).
    void speichern(const std::string& pfad)
    {
        d().mixDienste.SpeicherDialog = [pfad](const SpeicherVorgabe& v) -> std::optional<SpeicherWahl> {
            return SpeicherWahl{pfad, v.songName, v.komponist, false};
        };
        taste(Qt::Key_S, Qt::ControlModifier);
        laufe(100);
    }
    // Ctrl+O with the load dialog answered by `pfad`.
    void laden(const std::string& pfad)
    {
        d().mixDienste.LadeDialog = [pfad](const std::string&) { return pfad; };
        taste(Qt::Key_O, Qt::ControlModifier);
        laufe(200);
    }
    QImage objektBild(int n)
    {
        const auto& k = b().objekt(n)->Koordinaten;
        const LayoutZustand& l = app->screen.layout;
        const QRect r(l.OffsetX + k[ZielX], l.OffsetY + k[ZielY], k[Breite], k[Hoehe]);
        return app->fenster->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(r);
    }
};

// "The arrangement has changed and is not saved" is asked only when that is true: not right
// after the start, not right after a save. A real change is still asked about.
TEST_F(MixImProgramm, NewArrangementAsksOnlyAboutARealChange)
{
    // Every question is answered No: an asked question keeps the tracks.
    ::setenv("ZELO_TEST_ANSWER", "no", 1);
    const std::string demo = d().mixZustand.AktuelleDatei;
    const int demoBloecke = bloecke();
    ASSERT_GT(demoBloecke, 0);
    EXPECT_FALSE(d().song.spuren.MixGeaendert) << "the start changed nothing";
    taste(Qt::Key_N, Qt::ControlModifier);
    laufe(100);
    EXPECT_EQ(bloecke(), 0) << "right after the start nothing is asked";

    laden(demo);
    ASSERT_EQ(bloecke(), demoBloecke) << "an empty new arrangement is loaded over without a question";
    int spur = 0;
    while (d().song.spuren[spur].Anzahl == 0) ++spur;
    ASSERT_TRUE(d().song.spuren.BlockLoeschen(spur, 0));
    taste(Qt::Key_N, Qt::ControlModifier);
    laufe(100);
    EXPECT_EQ(bloecke(), demoBloecke - 1) << "a changed arrangement is asked about";

    speichern(konfig.filePath("geaendert.mix").toStdString());
    ASSERT_TRUE(fs::is_regular_file(konfig.filePath("geaendert.mix").toStdString()));
    EXPECT_FALSE(d().song.spuren.MixGeaendert) << "the save holds every change";
    taste(Qt::Key_N, Qt::ControlModifier);
    laufe(100);
    EXPECT_EQ(bloecke(), 0) << "right after a save nothing is asked";
}

// The save dialog opens on a folder that exists: on a fresh user folder the user's work folder
// is made for it, and a folder of an earlier save that has gone is not offered again.
TEST_F(MixImProgramm, SaveDialogOpensOnAFolderThatExists)
{
    const std::string arbeit = d().bibliothek.kopf.ArbeitsPfad;
    ASSERT_FALSE(arbeit.empty());
    EXPECT_EQ(arbeit.rfind(konfig.path().toStdString(), 0), 0u) << "the work folder is the user's";
    ASSERT_FALSE(fs::exists(arbeit)) << "a fresh user folder has no work folder yet";

    std::string gezeigt;
    int dialoge = 0;
    d().mixAnbindung->dialoge.zeigen = [&](QDialog& dialog) {
        ++dialoge;
        if (auto* datei = dynamic_cast<DateiDialog*>(&dialog)) gezeigt = datei->datei->directory().absolutePath().toStdString();
        return int(QDialog::Rejected);
    };
    const auto gleich = [](const std::string& a, const std::string& b) {
        return fs::weakly_canonical(a) == fs::weakly_canonical(b);
    };

    taste(Qt::Key_S, Qt::ControlModifier);
    laufe(100);
    ASSERT_EQ(dialoge, 1);
    EXPECT_TRUE(fs::is_directory(arbeit));
    EXPECT_TRUE(gleich(gezeigt, arbeit)) << gezeigt;

    // A save into a folder that is later removed.
    const std::string weg = konfig.filePath("weg").toStdString();
    fs::create_directories(weg);
    const auto dialogVorher = d().mixDienste.SpeicherDialog;
    speichern(weg + "/lied.mix");
    ASSERT_TRUE(fs::is_regular_file(weg + "/lied.mix"));
    fs::remove_all(weg);
    d().mixDienste.SpeicherDialog = dialogVorher;
    taste(Qt::Key_S, Qt::ControlModifier);
    laufe(100);
    ASSERT_EQ(dialoge, 2);
    EXPECT_TRUE(gleich(gezeigt, arbeit)) << gezeigt;
}

// After a load the tempo slider's knob stands at the mix's tempo, as the status field says.
TEST_F(MixImProgramm, TheTempoSliderFollowsALoadedMix)
{
    ::setenv("ZELO_TEST_ANSWER", "no", 1);  // a question would leave the mix unloaded
    ASSERT_TRUE(b().SzeneAktiv(szene::Hauptbild));
    const SeitenObjekt* regler = b().objekt(kTempoRegler);
    ASSERT_NE(regler, nullptr);
    ASSERT_GT(regler->ReglerNummer, 0) << "the arrangement scene shows the tempo slider";
    const ReglerSteuerung& steuerung = *d().regler;
    const auto knopf = [&] { return steuerung.RExtra.ReglerGetWert(regler->ReglerNummer - 1); };
    const int basis = app->profil.Tempo;
    EXPECT_EQ(knopf(), TempoAusMix(basis, basis).regler);
    const QImage beimStart = objektBild(kTempoRegler);

    for (const int tempo : {basis + 15, basis - 20, basis}) {
        SCOPED_TRACE(tempo);
        d().song.AktuellesTempo = tempo;
        const std::string mix = konfig.filePath(QString("tempo%1.mix").arg(tempo)).toStdString();
        speichern(mix);
        ASSERT_TRUE(fs::is_regular_file(mix));
        d().song.AktuellesTempo = basis + 5;  // what the slider would show without the load
        laden(mix);
        ASSERT_EQ(d().mixZustand.AktuelleDatei, mix);
        EXPECT_EQ(d().song.AktuellesTempo, tempo);
        const MixTempoWerte w = TempoAusMix(tempo, basis);
        EXPECT_EQ(d().play.PitchWert, w.pitch);
        EXPECT_EQ(regler->Zustand, w.regler);
        EXPECT_EQ(knopf(), w.regler) << "the knob stands at the loaded tempo";
        EXPECT_EQ(objektBild(kTempoRegler) == beimStart, tempo == basis) << "the drawn knob";
    }
}

// A mix saved at another tempo than the edition's: the export in the program and the headless
// export write the same wave, and it holds whole bars at the mix's tempo.
TEST_F(MixImProgramm, AMixAtItsOwnTempoExportsTheSameBothWays)
{
    const int tempo = app->profil.Tempo + 15;
    const std::int64_t takte = (e2e::letzterTick(d(), app->profil) + TicksProTakt - 1) / TicksProTakt;
    ASSERT_GT(takte, 0);
    d().song.AktuellesTempo = tempo;
    const std::string mix = konfig.filePath("schneller.mix").toStdString();
    speichern(mix);
    ASSERT_TRUE(fs::is_regular_file(mix));
    d().song.AktuellesTempo = app->profil.Tempo;
    laden(mix);
    ASSERT_EQ(d().song.AktuellesTempo, tempo);

    const std::string wav = konfig.filePath("programm.wav").toStdString();
    ::setenv("ZELO_TEST_ANSWER", "yes", 1);  // the message at the end of the export
    d().mixAnbindung->export_.Dialog = [&](std::int64_t, const std::string&) { return wav; };
    taste(Qt::Key_E, Qt::ControlModifier);
    for (int i = 0; i < 6000 && d().play.RenderModus; ++i) laufe(20);
    ASSERT_FALSE(d().play.RenderModus) << "the render ends";
    EXPECT_FALSE(d().play.Abgebrochen);
    const e2e::Welle imProgramm = e2e::liesWelle(wav);
    // Four beats of 60 / tempo seconds per bar.
    EXPECT_EQ(imProgramm.info.frames, std::int64_t(std::nearbyint(takte * 44100.0 * 240.0 / tempo)));
    EXPECT_GT(e2e::spitze(imProgramm), 1000) << "the wave is not silent";

    const std::string wavKonsole = konfig.filePath("konsole.wav").toStdString();
    const e2e::KonsolenExport k = e2e::konsolenExport(mix, wavKonsole, konfig.path());
    ASSERT_TRUE(k.beendet);
    EXPECT_EQ(k.exitCode, 0) << k.fehler;
    const e2e::Welle konsole = e2e::liesWelle(wavKonsole);
    EXPECT_EQ(konsole.info.frames, imProgramm.info.frames);
    const long long erster = e2e::ersterUnterschied(konsole, imProgramm);
    EXPECT_EQ(erster, -1) << "first difference at sample " << erster << " (frame " << erster / 2 << ")";
}

// Lamps of the drum matrix clicked and dragged on the marker's bar become that bar's drum
// pattern on the drum track; saved in a mix and loaded again it carries the same step words.
// The drum machine's bar table is the test's own here.
TEST_F(MixImProgramm, MatrixLampsClickedAndDraggedAreSavedAndLoadBackAsTheSameWords)
{
    std::vector<std::array<std::int16_t, 17>> tabelle(1000);
    d().anordnung->dienste.TaktMuster = tabelle;
    taste(Qt::Key_N, Qt::ControlModifier);
    laufe(100);
    ASSERT_EQ(bloecke(), 0);
    d().anordnung->SetRot(2);
    klicke(obj::B_Matrix);
    laufe(300);
    ASSERT_TRUE(b().SzeneAktiv(szene::Matrix));

    const LedMatrix& m = d().regler->RExtra.Matrix;
    auto mitte = [&](int r, int k) {
        const MatrixStruct& l = m.MatrixListe[static_cast<std::size_t>(r * 16 + k)];
        return QPoint(l.DrawX + l.KlickBreite / 2, l.DrawY + l.KlickHoehe / 2);
    };
    auto maus = [&](QEvent::Type typ, QPoint q, Qt::MouseButton knopf, Qt::MouseButtons knoepfe) {
        QMouseEvent e(typ, QPointF(q), QPointF(app->fenster->mapToGlobal(q)), knopf, knoepfe, Qt::NoModifier);
        QApplication::sendEvent(app->fenster.get(), &e);
    };
    auto klick = [&](QPoint q) {
        maus(QEvent::MouseButtonPress, q, Qt::LeftButton, Qt::LeftButton);
        maus(QEvent::MouseButtonRelease, q, Qt::LeftButton, Qt::NoButton);
    };
    const QImage vorher = fensterBild().copy(QRect(mitte(0, 0) - QPoint(20, 5), QSize(40, 10)));
    klick(mitte(0, 0));
    klick(mitte(0, 4));
    klick(mitte(3, 15));
    maus(QEvent::MouseButtonPress, mitte(1, 2), Qt::LeftButton, Qt::LeftButton);
    for (int k = 3; k <= 5; ++k) maus(QEvent::MouseMove, mitte(1, k), Qt::NoButton, Qt::LeftButton);
    maus(QEvent::MouseButtonRelease, mitte(1, 5), Qt::LeftButton, Qt::NoButton);
    laufe(100);
    EXPECT_NE(fensterBild().copy(QRect(mitte(0, 0) - QPoint(20, 5), QSize(40, 10))), vorher) << "the lamp lights";

    // The timer step's playing column: step 4 shows red, then green again when step 5 plays.
    auto rot = [&](QPoint q) {
        const QRgb f = fensterBild().pixel(q);
        return qRed(f) > qGreen(f);
    };
    EXPECT_FALSE(rot(mitte(0, 4)));
    d().timer->dienste.MatrixSpalte(-1, 4);
    laufe(20);
    EXPECT_TRUE(rot(mitte(0, 4)));
    d().timer->dienste.MatrixSpalte(4, 5);
    laufe(20);
    EXPECT_FALSE(rot(mitte(0, 4)));

    const std::array<std::int16_t, 16> worte = {0x11, 0x3C, 0, -32768};
    EXPECT_TRUE(std::equal(worte.begin(), worte.end(), tabelle[2].begin())) << "the bar's row holds the grid";
    const int drum = d().song.spuren.LetzteSpur();
    const int slot = d().song.spuren.BlockGenau(drum, 2 * 128);
    ASSERT_GE(slot, 0) << "the bar got its pattern block";
    const int muster = d().song.spuren[drum].Eintrag[static_cast<std::size_t>(slot)].SampleNr;
    EXPECT_EQ(muster, tabelle[2][16]);
    EXPECT_EQ(d().bibliothek.katalog[muster].DrumMuster, worte);

    // Another bar shows its own row, and the edited bar comes back.
    tabelle[5][7] = 0x0F00;
    d().anordnung->SetRot(5);
    EXPECT_EQ(m.MatrixGetLeds(), (std::array<std::int16_t, 16>{0, 0, 0, 0, 0, 0, 0, 0x0F00}));
    d().anordnung->SetRot(2);
    EXPECT_EQ(m.MatrixGetLeds(), worte);

    const std::string mix = konfig.filePath("matrix.mix").toStdString();
    speichern(mix);
    ASSERT_TRUE(fs::is_regular_file(mix));
    taste(Qt::Key_N, Qt::ControlModifier);
    laufe(100);
    ASSERT_EQ(d().song.spuren[drum].Anzahl, 0);
    laden(mix);
    const int geladen = d().song.spuren.BlockGenau(drum, 2 * 128);
    ASSERT_GE(geladen, 0) << "the pattern block is loaded at its bar";
    const int nr = d().song.spuren[drum].Eintrag[static_cast<std::size_t>(geladen)].SampleNr;
    EXPECT_EQ(d().bibliothek.katalog[nr].DrumMuster, worte);
}

}  // namespace
}  // namespace zelo

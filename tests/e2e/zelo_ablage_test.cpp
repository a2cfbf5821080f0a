// Sound files dragged from the desktop onto the running program: the block picture follows the
// pointer over the arrangement, a drop registers every file as a user sample of group 12 and
// places the first on the track and bar under the picture, and a drag never carries an earlier
// drag's files.
#include "e2e/programm_start.h"
#include "arrangement/view/anordnung.h"
#include "library/catalog.h"
#include "playback/mix_befehle.h"
#include "shell/anwendungszustand.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zelo {
namespace {

namespace fs = std::filesystem;

// Plays a desktop drag by sending Qt drag events straight to the window of a started program, then
// reads the result from the catalog, the song and the block picture. Each test writes its files
// into the fixture's folder, wraps their paths as drag data and sends enter, move, leave or drop
// at points computed from the current view. Results are judged against a state taken beforehand,
// since the program starts on a song of its own. Enter has to come before a drop that is meant to
// work, because a drop alone must bring in nothing.
void schreibeWelle(const std::string& pfad)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(pfad.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << pfad;
    std::vector<short> d(2 * 44100);
    // The integer division i / 2 gives both channels of a frame the same value: samples 6 and 7
    // are both frame 3, at phase 0.15.
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = short(6000 * std::sin(double(i / 2) * 0.05));
    // sf_writef_short counts frames, not shorts: 44100 stereo frames use up all 88200 values, one
    // second of sound.
    ASSERT_EQ(sf_writef_short(f, d.data(), 44100), 44100);
    sf_close(f);
}

struct AblageImProgramm : e2e::ProgrammFixture {
    std::string ordner;

    void SetUp() override
    {
        // A file that is not sound asks whether to choose another one: no.
        starte("no");
        // The folder lies inside the temporary user folder, so the test files go away with the
        // fixture.
        ordner = konfig.filePath("desktop").toStdString();
        fs::create_directories(ordner);
    }

    Anordnung& an() { return *d().anordnung; }

    // The window point over bar `takt` of the view's `spur`th shown row.
    QPoint ueber(int spur, int takt)
    {
        // Bars count from the left edge of the view, not from the start of the song; a test that
        // wants the song position has to add ErsterTick.
        const Ansicht& a = an().a;
        const int y = an().ZeilenY(spur);
        EXPECT_GE(y, 0) << "track " << spur << " is shown";
        // The picture is centred on the pointer: its left edge lies a few pixels into the bar.
        return QPoint(a.Links + takt * a.PixelProTakt + 55 + b().data.layout.OffsetX,
                      y + a.ZeilenHoehe / 2 + 2 + b().data.layout.OffsetY);
    }

    bool betritt(const QMimeData& daten, QPoint p)
    {
        // The event only points to the drag data, so the caller keeps ownership and must keep it
        // alive. sendEvent delivers at once, so the acceptance can be read on the next line
        // without turning the main loop.
        QDragEnterEvent e(p, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app->fenster.get(), &e);
        return e.isAccepted();
    }
    void bewege(const QMimeData& daten, QPoint p)
    {
        QDragMoveEvent e(p, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app->fenster.get(), &e);
    }
    void lassFallen(const QMimeData& daten, QPoint p)
    {
        QDropEvent e(QPointF(p), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app->fenster.get(), &e);
        laufe(50);
    }

    // The caller owns the result. The paths are not looked up on disk, which lets a test offer a
    // file that does not exist.
    static QMimeData* dateien(const std::vector<std::string>& pfade)
    {
        auto* m = new QMimeData;
        QList<QUrl> urls;
        for (const auto& p : pfade) urls << QUrl::fromLocalFile(QString::fromStdString(p));
        m->setUrls(urls);
        return m;
    }

    std::vector<int> gruppe12()
    {
        std::vector<int> v;
        const Katalog& k = d().bibliothek.katalog;
        // The numbers come out in ascending order, so two lists taken at different times can be
        // compared directly. The second bound keeps the loop within the catalog's size.
        for (int n = kNutzerVon; n <= kNutzerBis && n <= k.MaxSamples(); ++n)
            if (k[n].belegt() && k[n].Gruppe == 12) v.push_back(n);
        return v;
    }

    // Returns the number of blocks with this sample on all tracks, 0 to SpurZahl inclusive. `spur`
    // and `tick` receive the last hit and stay untouched when there is none, so they mean one
    // definite block only when the result is 1.
    int bloeckeMit(int sampleNr, int* spur = nullptr, std::int32_t* tick = nullptr)
    {
        int n = 0;
        for (int s = 0; s <= d().song.spuren.profil().SpurZahl; ++s) {
            const SpurDaten& sd = d().song.spuren[s];
            for (int i = 0; i < sd.Anzahl; ++i)
                if (sd.Eintrag[std::size_t(i)].SampleNr == sampleNr) {
                    ++n;
                    if (spur) *spur = s;
                    if (tick) *tick = sd.Eintrag[std::size_t(i)].Position;
                }
        }
        return n;
    }
};

TEST_F(AblageImProgramm, ThreeFilesAreRegisteredAndTheFirstLandsUnderThePicture)
{
    for (const char* n : {"kick.wav", "snare.wav", "hat.wav"})
        ASSERT_NO_FATAL_FAILURE(schreibeWelle(ordner + "/" + n));
    const auto vorher = gruppe12();
    std::unique_ptr<QMimeData> m(dateien({ordner + "/kick.wav", ordner + "/snare.wav", ordner + "/hat.wav"}));
    const int spur = 2;
    const std::int32_t takt = 3;

    // The drag enters at bar 1 and moves on to bar 3, so a picture that stayed where it first
    // appeared would fail the check below.
    ASSERT_TRUE(betritt(*m, ueber(spur, 1)));
    EXPECT_TRUE(an().Sampi.sichtbar) << "the block picture appears under the pointer";
    bewege(*m, ueber(spur, takt));
    // The picture's frame is in layout coordinates while ueber() gives window pixels, so the
    // layout offset is added before comparing.
    const QPoint mitte = an().Sampi.rahmen.center() + QPoint(b().data.layout.OffsetX, b().data.layout.OffsetY);
    EXPECT_LE((mitte - ueber(spur, takt)).manhattanLength(), 2) << "the picture follows the pointer";
    EXPECT_EQ(gruppe12().size(), vorher.size()) << "nothing is registered before the drop";

    lassFallen(*m, ueber(spur, takt));

    EXPECT_FALSE(an().Sampi.sichtbar);
    const auto danach = gruppe12();
    ASSERT_EQ(danach.size(), vorher.size() + 3);
    int erste = 0;
    for (int n : danach) {
        const SampleInfo& s = d().bibliothek.katalog[n];
        if (s.Name == "kick.wav") erste = n;
        EXPECT_EQ(s.Datei, ordner + "/" + s.Name) << "a dropped file is used where it lies";
    }
    ASSERT_GT(erste, 0);
    int spurDa = -1;
    std::int32_t tickDa = -1;
    EXPECT_EQ(bloeckeMit(erste, &spurDa, &tickDa), 1) << "the first file is placed once";
    EXPECT_EQ(spurDa, spur);
    // A bar has 128 ticks: bar 3 of the view is 384 ticks after its first visible tick.
    EXPECT_EQ(tickDa, std::int32_t(an().a.ErsterTick) + takt * 128);
    for (int n : danach)
        if (n != erste) {
            EXPECT_EQ(bloeckeMit(n), 0) << "only the first file is placed";
        }
    EXPECT_TRUE(d().song.spuren.MixGeaendert);
}

TEST_F(AblageImProgramm, WhatADropCannotUseRegistersAndPlacesNothing)
{
    ASSERT_NO_FATAL_FAILURE(schreibeWelle(ordner + "/a.wav"));
    fs::create_directories(ordner + "/ein-ordner");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // drop. Its name ends like a sound file's; only the content is wrong.
    std::ofstream(ordner + "/text.wav") << "words, not sound";
    const auto vorher = gruppe12();
    struct Fall {
        const char* was;
        std::unique_ptr<QMimeData> daten;
    };
    std::vector<Fall> faelle;
    faelle.push_back({"a folder", std::unique_ptr<QMimeData>(dateien({ordner + "/ein-ordner"}))});
    faelle.push_back({"not audio", std::unique_ptr<QMimeData>(dateien({ordner + "/text.wav"}))});
    faelle.push_back({"a missing file", std::unique_ptr<QMimeData>(dateien({ordner + "/weg.wav"}))});
    auto text = std::make_unique<QMimeData>();
    text->setText("just some words");
    faelle.push_back({"plain text", std::move(text)});
    auto relativ = std::make_unique<QMimeData>();
    // A file of this name does exist in the test folder, but the text gives no folder to find it
    // in.
    relativ->setText("a.wav");
    faelle.push_back({"a relative name", std::move(relativ)});
    for (const Fall& f : faelle) {
        // As in a real drag, the drop follows only an accepted enter. Either answer will do here;
        // what counts is that the catalog and the picture stay as they were.
        if (betritt(*f.daten, ueber(1, 2))) lassFallen(*f.daten, ueber(1, 2));
        EXPECT_EQ(gruppe12(), vorher) << f.was;
        EXPECT_FALSE(an().Sampi.sichtbar) << f.was;
    }

    // Outside the arrangement scene the window refuses the drag.
    std::unique_ptr<QMimeData> gut(dateien({ordner + "/a.wav"}));
    klicke(obj::B_Pads);
    laufe(100);
    ASSERT_FALSE(b().SzeneAktiv(szene::Hauptbild));
    EXPECT_FALSE(betritt(*gut, QPoint(300, 300)));
    // The drop is sent despite the refusal, to show that it registers nothing even then.
    lassFallen(*gut, QPoint(300, 300));
    EXPECT_EQ(gruppe12(), vorher);
}

TEST_F(AblageImProgramm, ADragLeavingTheWindowTakesThePictureAndItsFilesAway)
{
    ASSERT_NO_FATAL_FAILURE(schreibeWelle(ordner + "/a.wav"));
    const auto vorher = gruppe12();
    std::unique_ptr<QMimeData> m(dateien({ordner + "/a.wav"}));
    ASSERT_TRUE(betritt(*m, ueber(1, 2)));
    QDragLeaveEvent weg;
    QCoreApplication::sendEvent(app->fenster.get(), &weg);
    EXPECT_FALSE(an().Sampi.sichtbar);
    // A drop without a new drag start brings nothing of the old drag back.
    lassFallen(*m, ueber(1, 2));
    EXPECT_EQ(gruppe12(), vorher);
}

TEST_F(AblageImProgramm, AMixDroppedOnTheWindowIsOpenedInAnyScene)
{
    const std::string demo = d().mixZustand.AktuelleDatei;
    ASSERT_FALSE(demo.empty()) << "the program starts on its demo song";
    // The blank and the upper-case ending check that neither keeps a mix from being recognised.
    const std::string kopie = ordner + "/Unser Lied.MIX";
    fs::copy_file(demo, kopie);
    const auto bloecke = [this] {
        int n = 0;
        for (int s = 0; s <= d().song.spuren.profil().SpurZahl; ++s) n += d().song.spuren[s].Anzahl;
        return n;
    };
    const int vorher = bloecke();
    ASSERT_GT(vorher, 0);
    MixDatenLoeschen(d().song);
    // The emptied song is marked unchanged, so the drop meets an arrangement with nothing to save.
    d().song.spuren.MixGeaendert = false;
    ASSERT_EQ(bloecke(), 0);
    const auto vorherSamples = gruppe12();

    // Leaves the arrangement for the scene in which a sound file is refused; a mix has to be
    // accepted here.
    klicke(obj::B_Pads);
    laufe(100);
    std::unique_ptr<QMimeData> m(dateien({kopie}));
    ASSERT_TRUE(betritt(*m, QPoint(400, 400)));
    EXPECT_FALSE(an().Sampi.sichtbar) << "a mix shows no block picture";
    bewege(*m, QPoint(420, 420));
    lassFallen(*m, QPoint(420, 420));

    EXPECT_EQ(d().mixZustand.AktuelleDatei, kopie);
    EXPECT_EQ(bloecke(), vorher) << "the dropped mix is loaded";
    EXPECT_EQ(gruppe12(), vorherSamples) << "a mix is not a sound";
}

// A file manager starts the program with the mix to open as its argument.
TEST_F(AblageImProgramm, AMixNamedOnTheCommandLineIsOpenedAndABrokenOneFallsBackToTheUsualMix)
{
    const std::string demo = d().mixZustand.AktuelleDatei;
    const std::string lied = ordner + "/Unser Lied.mix";
    fs::copy_file(demo, lied);
    std::ofstream(ordner + "/kaputt.mix") << "words, not a mix";
    const struct {
        std::string argument, erwartet;
    } faelle[] = {{lied, lied}, {ordner + "/kaputt.mix", demo}, {ordner + "/fehlt.mix", demo}};
    for (const auto& f : faelle) {
        // The old program must be gone first: starteProgramm builds the new one before it replaces
        // the pointer, so two would otherwise exist at once.
        app.reset();
        // Called directly instead of through starte(), this keeps the user folder, null audio
        // device and answer "no" that SetUp put in the environment.
        ASSERT_NO_FATAL_FAILURE(e2e::starteProgramm(app, {}, ZELO_PROGRAM_DIR, {f.argument}));
        laufe(100);
        EXPECT_EQ(d().mixZustand.AktuelleDatei, f.erwartet) << f.argument;
        int bloecke = 0;
        for (int s = 0; s <= d().song.spuren.profil().SpurZahl; ++s) bloecke += d().song.spuren[s].Anzahl;
        EXPECT_GT(bloecke, 0) << f.argument;
    }
}

}  // namespace
}  // namespace zelo

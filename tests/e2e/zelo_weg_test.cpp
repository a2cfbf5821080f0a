// The user's whole road in one run, through the real parts: the program starts on its demo
// song, plays it on the null device with Space while the cursor and the time move, stops,
// saves it under a new name and quits; a second start loads the saved mix, exports it to a
// wave file, and the built program's headless export of the same mix writes the same wave.
#include "e2e/programm_start.h"
#include "e2e/wellen.h"
#include "playback/mix_anbindung.h"
#include "playback/wiedergabe_anzeige.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zelo {
namespace {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

constexpr double kBytesProSekunde = 44100.0 * 4;  // 16-bit stereo: what the output stage counts
constexpr int kStatusFeld = 38;                   // time display while playing
constexpr int kMixFeld = 69;                      // name of the mix

using Bloecke = std::vector<std::vector<SpurEintrag>>;

// Every track's blocks in slot order.
Bloecke bloeckeVon(const Anwendungszustand& d, const EditionProfile& p)
{
    Bloecke alle;
    for (int s = 0; s <= p.SpurZahl; ++s) {
        const SpurDaten& spur = d.song.spuren[s];
        alle.emplace_back(spur.Eintrag.begin(), spur.Eintrag.begin() + spur.Anzahl);
    }
    return alle;
}

// The composer as the user typed it: a name read from a file carries the kit marker after a NUL.
std::string komponistVon(const Song& song) { return song.Komponist.substr(0, song.Komponist.find('\0')); }

QImage fensterBild(ZeloApp& app)
{
    return app.fenster->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

using e2e::fensterRechteck;

// Window columns over the whole height of the track rows that are plain white: the play
// cursor is such a column.
std::set<int> weisseSpalten(ZeloApp& app, const QImage& bild)
{
    const CursorGeometrie g = GeometrieAusObjekten(app.bildschirm->data);
    const LayoutZustand& l = app.screen.layout;
    const int oben = l.OffsetY + g.Oben;
    const int unten = std::min(bild.height(), oben + 15 * (g.ZeilenHoehe + g.ZeilenAbstand) + g.ZeilenHoehe);
    std::set<int> spalten;
    for (int x = l.OffsetX + g.Links; x < std::min(bild.width(), l.OffsetX + g.Links + 22 * g.PixelProTakt); ++x) {
        bool weiss = unten > oben;
        for (int y = oben; y < unten && weiss; ++y) weiss = bild.pixel(x, y) == qRgb(255, 255, 255);
        if (weiss) spalten.insert(x);
    }
    return spalten;
}

// The white columns of `bild` that the picture before playing did not have.
std::set<int> neueSpalten(const std::set<int>& jetzt, const std::set<int>& vorher)
{
    std::set<int> neu;
    for (int x : jetzt)
        if (!vorher.count(x)) neu.insert(x);
    return neu;
}

using e2e::liesWelle;
using e2e::spitze;
using e2e::Welle;

struct ZeloWeg : ::testing::Test {
    QTemporaryDir konfig;
    std::unique_ptr<ZeloApp> app;

    void SetUp() override
    {
        ASSERT_TRUE(konfig.isValid());
        ::setenv("XDG_CONFIG_HOME", konfig.path().toLocal8Bit().constData(), 1);
        ::setenv("ZELO_AUDIO", "null", 1);
        ::unsetenv("ZELO_TEST_ANSWER");
    }
    void TearDown() override
    {
        app.reset();
        ::unsetenv("ZELO_TEST_ANSWER");
    }

    void laufe(int ms) { e2e::laufe(*app, ms); }
    // Main-loop passes until `fertig` holds or `ms` milliseconds passed.
    bool laufeBis(const std::function<bool()>& fertig, int ms)
    {
        const auto ende = Uhr::now() + std::chrono::milliseconds(ms);
        while (!fertig() && Uhr::now() < ende) e2e::laufe(*app, 20);
        return fertig();
    }
    void taste(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) { QTest::keyClick(app->fenster.get(), k, mod); }
};

TEST_F(ZeloWeg, PlaySaveQuitStartAgainLoadAndExportTheDemoSong)
{
    // 1. The start finds the demo song loaded and names it in the mix field.
    ASSERT_NO_FATAL_FAILURE(e2e::starteProgramm(app));
    laufe(300);
    {
        const Anwendungszustand& d = app->daten();
        EXPECT_EQ(fs::path(d.mixZustand.AktuelleDatei).filename(), "Demo.mix");
        EXPECT_EQ(d.mixZustand.MixName, "Demo.mix");
        ASSERT_GT(e2e::alleBloecke(d, app->profil), 10);
    }
    const Bloecke demo = bloeckeVon(app->daten(), app->profil);
    const QImage start = fensterBild(*app);
    ASSERT_EQ(start.size(), QSize(1280, 960));
    const std::set<int> spaltenVorher = weisseSpalten(*app, start);

    // 2. Space plays: the null device takes the mix in real time, the cursor runs to the
    // right over the tracks and the time display counts.
    Anwendungszustand& d1 = app->daten();
    taste(Qt::Key_Space);
    laufe(400);
    ASSERT_TRUE(d1.play.Spielt);
    const auto t1 = Uhr::now();
    const std::int64_t p1 = app->endstufe->position();
    const QImage bild1 = fensterBild(*app);
    laufe(1100);
    const auto t2 = Uhr::now();
    const std::int64_t p2 = app->endstufe->position();
    const QImage bild2 = fensterBild(*app);
    EXPECT_TRUE(d1.play.Spielt);
    const double sekunden = std::chrono::duration<double>(t2 - t1).count();
    const double tempo = (p2 - p1) / kBytesProSekunde / sekunden;
    EXPECT_GT(tempo, 0.5) << "output " << p2 - p1 << " bytes in " << sekunden << " s";
    EXPECT_LT(tempo, 1.5) << "output " << p2 - p1 << " bytes in " << sekunden << " s";

    const std::set<int> cursor1 = neueSpalten(weisseSpalten(*app, bild1), spaltenVorher);
    const std::set<int> cursor2 = neueSpalten(weisseSpalten(*app, bild2), spaltenVorher);
    ASSERT_EQ(cursor1.size(), 1u) << "one cursor line over the tracks";
    ASSERT_EQ(cursor2.size(), 1u) << "one cursor line over the tracks";
    EXPECT_GT(*cursor2.begin(), *cursor1.begin()) << "the cursor moves to the right";
    const QRect zeit = fensterRechteck(*app, kStatusFeld);
    EXPECT_NE(bild1.copy(zeit), bild2.copy(zeit)) << "the time display counts";

    // 3. Space again stops.
    taste(Qt::Key_Space);
    laufe(100);
    EXPECT_FALSE(d1.play.Spielt);
    EXPECT_FALSE(app->schleife.Spielt);

    // 4. Ctrl+S saves under a new name with the song and composer names of the save dialog,
    // which cannot be clicked offscreen.
    const std::string mix = konfig.filePath("Strassenlied.mix").toStdString();
    std::optional<SpeicherVorgabe> vorgabe;
    d1.mixDienste.SpeicherDialog = [&](const SpeicherVorgabe& v) -> std::optional<SpeicherWahl> {
        vorgabe = v;
        return SpeicherWahl{mix, "Road Song", "Weg Tester", false};
    };
    const QRect mixFeld = fensterRechteck(*app, kMixFeld);
    const QImage mixVorher = fensterBild(*app).copy(mixFeld);
    taste(Qt::Key_S, Qt::ControlModifier);
    laufe(100);
    ASSERT_TRUE(vorgabe.has_value()) << "the save dialog was asked";
    EXPECT_EQ(vorgabe->dateiName, "Demo.mix");
    ASSERT_TRUE(fs::is_regular_file(mix));
    EXPECT_EQ(d1.mixZustand.AktuelleDatei, mix);
    EXPECT_EQ(d1.mixZustand.MixName, "Strassenlied.mix");
    EXPECT_NE(fensterBild(*app).copy(mixFeld), mixVorher) << "the mix field shows the new name";
    EXPECT_EQ(bloeckeVon(d1, app->profil), demo) << "saving leaves the arrangement as it was";

    // 5. Escape asks the quit question; yes ends the program in order.
    ::setenv("ZELO_TEST_ANSWER", "yes", 1);
    taste(Qt::Key_Escape);
    laufe(100);
    EXPECT_TRUE(app->schleife.ProgrammEnde);
    app.reset();

    // 6. Started again with the same user folder, the program opens the mix saved last. A new
    // arrangement (Ctrl+N) empties the tracks, and Ctrl+O loads the saved file back.
    ASSERT_NO_FATAL_FAILURE(e2e::starteProgramm(app));
    laufe(300);
    Anwendungszustand& d2 = app->daten();
    EXPECT_EQ(d2.mixZustand.AktuelleDatei, mix) << "the start reopens the mix saved last";
    // A new arrangement asks about a changed one first: No keeps the tracks, Yes empties them.
    ASSERT_GT(e2e::alleBloecke(d2, app->profil), 0);
    int spur = 0;
    while (d2.song.spuren[spur].Anzahl == 0) ++spur;
    ASSERT_TRUE(d2.song.spuren.BlockLoeschen(spur, 0));
    ASSERT_TRUE(d2.song.spuren.MixGeaendert);
    const int geladen = e2e::alleBloecke(d2, app->profil);
    ::setenv("ZELO_TEST_ANSWER", "no", 1);
    taste(Qt::Key_N, Qt::ControlModifier);
    laufe(100);
    EXPECT_EQ(e2e::alleBloecke(d2, app->profil), geladen) << "No keeps the arrangement";
    ::setenv("ZELO_TEST_ANSWER", "yes", 1);
    taste(Qt::Key_N, Qt::ControlModifier);
    laufe(100);
    ASSERT_EQ(e2e::alleBloecke(d2, app->profil), 0) << "a new arrangement has no blocks";
    int ladeDialoge = 0;
    d2.mixDienste.LadeDialog = [&](const std::string&) {
        ++ladeDialoge;
        return mix;
    };
    taste(Qt::Key_O, Qt::ControlModifier);
    laufe(300);
    EXPECT_EQ(ladeDialoge, 1);
    EXPECT_EQ(d2.mixZustand.AktuelleDatei, mix);
    EXPECT_EQ(d2.mixZustand.MixName, "Strassenlied.mix");
    EXPECT_EQ(d2.song.SongName, "Road Song");
    EXPECT_EQ(komponistVon(d2.song), "Weg Tester");
    EXPECT_EQ(bloeckeVon(d2, app->profil), demo) << "every track holds the blocks that were saved";

    // 7. Ctrl+E exports through the wave export dialog; the render runs in the main-loop
    // ticks. The wave covers the arrangement's bars, has sound and does not clip.
    const std::int64_t takte = (e2e::letzterTick(d2, app->profil) + TicksProTakt - 1) / TicksProTakt;
    ASSERT_GT(takte, 0);
    const std::string wav = konfig.filePath("weg.wav").toStdString();
    int exportDialoge = 0;
    ASSERT_NE(d2.mixAnbindung, nullptr);
    d2.mixAnbindung->export_.Dialog = [&](std::int64_t, const std::string&) {
        ++exportDialoge;
        return wav;
    };
    taste(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(exportDialoge, 1);
    EXPECT_TRUE(laufeBis([&] { return !d2.play.RenderModus; }, 120000)) << "the render ends";
    EXPECT_FALSE(d2.play.Abgebrochen);
    const Welle imProgramm = liesWelle(wav);
    ASSERT_GT(imProgramm.info.frames, 0) << wav;
    EXPECT_EQ(imProgramm.info.samplerate, 44100);
    EXPECT_EQ(imProgramm.info.channels, 2);
    EXPECT_EQ(imProgramm.info.frames, takte * app->profil.TaktSamples);
    EXPECT_GT(spitze(imProgramm), 1000) << "the wave is not silent";
    EXPECT_LT(spitze(imProgramm), 32767) << "the wave stays below full scale";

    // 8. The built program's headless export of the saved mix renders the same wave.
    const std::string wavKonsole = konfig.filePath("konsole.wav").toStdString();
    const e2e::KonsolenExport k = e2e::konsolenExport(mix, wavKonsole, konfig.path());
    ASSERT_TRUE(k.beendet);
    EXPECT_EQ(k.exitCode, 0) << k.fehler;
    const Welle konsole = liesWelle(wavKonsole);
    EXPECT_EQ(konsole.info.frames, imProgramm.info.frames);
    EXPECT_EQ(konsole.info.channels, imProgramm.info.channels);
    ASSERT_EQ(konsole.samples.size(), imProgramm.samples.size());
    const long long erster = e2e::ersterUnterschied(konsole, imProgramm);
    EXPECT_EQ(erster, -1) << "first difference at sample " << erster << " (frame " << erster / 2 << ")";
}

}  // namespace
}  // namespace zelo

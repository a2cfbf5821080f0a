// The animator and the video export in the started program: takes recorded with the scene's
// key buttons while the song plays, merged into one take file; a video of a two-bar song read
// back with FFmpeg; a wave beside the video and an older video survive; a render that cannot
// start fails at once with its message.
#include "e2e/nutzer_schritte.h"
#include "e2e/programm_start.h"
#include "library/catalog.h"
#include "base/platform.h"
#include "playback/mix_befehle.h"
#include "screen/objekte.h"
#include "studios/studios.h"
#include "studios/video_lesen.h"

#include <fstream>
#include <unistd.h>

namespace zelo {
namespace {

namespace fs = std::filesystem;

// An unopened file yields an empty string, so comparing the result with a non-empty text also
// shows that the file still exists.
std::string inhalt(const std::string& pfad)
{
    std::ifstream ein(pfad, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(ein)), {});
}

// Collects the program's messages instead of showing them, and gives each test a mix name and file
// stem built from the process id. The tests drive the program through its buttons and then judge
// the files it leaves.
struct ZeloAnimator : e2e::ProgrammFixture {
    std::vector<std::string> meldungen;
    std::string stamm;  // the take files of this test's mix name

    void SetUp() override
    {
        // A fatal failure inside a helper only returns from that helper; the macro also stops
        // SetUp, which goes on to use app.
        ASSERT_NO_FATAL_FAILURE(starte(nullptr, 200));
        // Returns at once with the answer 1, so no message box waits for a click during a test.
        // Messages raised while the program starts come before this hook and are not collected.
        app->Meldung = [this](const std::string& t, int, const std::string&) {
            meldungen.push_back(t);
            return 1;
        };
        // A mix name of this process: the take files land in the product's animator folder.
        d().mixZustand.MixName = "animtest" + std::to_string(::getpid()) + ".mix";
        // A stem without an ending: the tests append ".qza" for the merged take file and "2" or
        // "3" for the files beside it.
        stamm = AnimDateien(d().mixZustand.AnimatorPfad, d().mixZustand.MixName).first;
    }
    void TearDown() override
    {
        // Removing a file that does not exist is no error here, so tests that record nothing can
        // share this cleanup.
        for (const char* s : {".qza", "2", "3"}) fs::remove(stamm + s);
        e2e::ProgrammFixture::TearDown();
    }
    studios::Studios& studios()
    {
        auto* s = dynamic_cast<studios::Studios*>(app->subsysteme.studios);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // A new arrangement holding nothing, or one block of two bars on track 0.
    void neuesLied(bool mitBlock)
    {
        ::setenv("ZELO_TEST_ANSWER", "yes", 1);
        taste(Qt::Key_N, Qt::ControlModifier);
        laufe(100);
        ::unsetenv("ZELO_TEST_ANSWER");
        // The name is set again after the new-song command so that it still matches the stem
        // computed in SetUp; otherwise the tests could look for the take files under the wrong
        // name.
        d().mixZustand.MixName = "animtest" + std::to_string(::getpid()) + ".mix";
        if (!mitBlock) return;
        const std::string welle = konfig.filePath("zwei.wav").toStdString();
        ASSERT_NO_FATAL_FAILURE(e2e::nutzerWelleSchreiben(welle, app->profil));
        const int nr = SampleAnmelden(d().bibliothek, welle, "Zwei", "Takte", 0, 12);
        ASSERT_GT(nr, 0);
        ASSERT_GE(d().song.spuren.BlockSetzen(0, 0, nr), 0);
    }
    // Record switch on, play, the key buttons pressed while it plays, stop.
    void take(std::initializer_list<int> knoepfe)
    {
        // Recording is armed before playback starts, and stopping playback is what ends it: the
        // flag is checked on after the first click and off after the stop. Callers read the take
        // file only after this returns.
        klicke(obj::B_AnimAufnahme);
        laufe(50);
        EXPECT_TRUE(studios().szene()->AnimatorAufnahme);
        klicke(obj::B_Play);
        laufe(300);
        for (int k : knoepfe) {
            klicke(k);
            // The pause separates the key presses in time; the test that compares the first and
            // last key's milliseconds relies on it.
            laufe(200);
        }
        klicke(obj::B_Stop);
        laufe(200);
        EXPECT_FALSE(studios().szene()->AnimatorAufnahme);
    }
    bool gemeldet(int slot) const
    {
        // The text is looked up by its slot number and searched for as a part of each message, so
        // a message may carry more than the slot's words.
        const std::string text = app->bildschirm->data.text(slot);
        for (const auto& m : meldungen)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
};

std::vector<int> tasten(const studios::Take& t)
{
    // Keeps the stored order, so comparing the result with a fixed list checks the order of the
    // keys as well as their values.
    std::vector<int> v;
    for (const auto& e : t) v.push_back(e.wert);
    return v;
}

TEST_F(ZeloAnimator, TwoTakesWithKeyButtonsLeaveOneMergedTakeFile)
{
    ASSERT_NO_FATAL_FAILURE(neuesLied(true));
    klicke(obj::B_Animator);
    laufe(200);
    ASSERT_TRUE(b().SzeneAktiv(szene::Animator));
    ASSERT_NE(studios().szene()->fenster(), nullptr);
    EXPECT_TRUE(studios().szene()->fenster()->isVisible()) << "the animator's window lies over its area";

    ASSERT_NO_FATAL_FAILURE(take({obj::B_AnimTaste1, obj::B_AnimTaste8, obj::B_AnimTaste16}));
    const studios::TakeGelesen erste = studios::TakeLesen(stamm + ".qza");
    ASSERT_TRUE(erste.ok) << erste.fehler;
    EXPECT_EQ(tasten(erste.take), (std::vector<int>{'W', 'C', '3'})) << "a key of each row";
    EXPECT_LT(erste.take.front().ms, erste.take.back().ms) << "each key at its time in the song";
    EXPECT_EQ(b().zustand(obj::A_AnimLampe), 2) << "the lamp shows a take exists";

    ASSERT_NO_FATAL_FAILURE(take({obj::B_AnimTaste2, obj::B_AnimTaste9}));
    const studios::TakeGelesen beide = studios::TakeLesen(stamm + ".qza");
    ASSERT_TRUE(beide.ok) << beide.fehler;
    ASSERT_EQ(beide.take.size(), 5u);
    std::vector<int> alle = tasten(beide.take);
    // How the keys of two takes interleave depends on when each was pressed, so only the set of
    // values is compared, in character order. The time order is checked separately below.
    std::sort(alle.begin(), alle.end());
    EXPECT_EQ(alle, (std::vector<int>{'3', 'C', 'E', 'V', 'W'})) << "both takes are in the one file";
    EXPECT_TRUE(std::is_sorted(beide.take.begin(), beide.take.end(),
                               [](const auto& a, const auto& b) { return a.ms < b.ms; }));
    EXPECT_FALSE(fs::exists(stamm + "2"));
    EXPECT_FALSE(fs::exists(stamm + "3"));

    // Playing the animation while a take records ends the take like a stop: it is merged too.
    klicke(obj::B_AnimAufnahme);
    laufe(50);
    klicke(obj::B_Play);
    laufe(300);
    klicke(obj::B_AnimTaste3);
    laufe(200);
    klicke(obj::B_AnimPlay);
    laufe(100);
    klicke(obj::B_Stop);
    laufe(200);
    const studios::TakeGelesen drei = studios::TakeLesen(stamm + ".qza");
    ASSERT_TRUE(drei.ok) << drei.fehler;
    // Five events from the first two takes plus the one key pressed here make six, so the earlier
    // takes are kept.
    EXPECT_EQ(drei.take.size(), 6u);
    EXPECT_FALSE(fs::exists(stamm + "2"));
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(ZeloAnimator, VideoOfATwoBarSongBesideAWaveOfTheSameName)
{
    ASSERT_NO_FATAL_FAILURE(neuesLied(true));
    const std::string ziel = konfig.filePath("video.avi").toStdString();
    const std::string welle = konfig.filePath("video.wav").toStdString();
    // This wave shares the video's folder and base name, so an export that wrote its sound to
    // "video.wav" would overwrite it; the content is compared after the render.
    std::ofstream(welle, std::ios::binary) << "the user's own wave";
    int dialoge = 0;
    // Stands in for the export dialog and asks for 64 by 48 pixels at 5 pictures a second. It
    // captures locals by reference, so it may only be called while this test runs.
    studios().video()->dienste().Dialog = [&](const studios::VideoVorgabe& v) {
        ++dialoge;
        EXPECT_FALSE(v.format.empty());
        return std::optional<studios::VideoWunsch>({ziel, 64, 48, 5});
    };
    app->subsysteme.studios->AviExport();
    EXPECT_EQ(dialoge, 1);
    EXPECT_TRUE(gemeldet(10)) << (meldungen.empty() ? std::string("no message") : meldungen.front());
    EXPECT_FALSE(gemeldet(37));
    EXPECT_EQ(inhalt(welle), "the user's own wave");
    // Searching from position 0 finds only names that begin with "video", so other files in the
    // temporary folder do not disturb the check.
    for (const auto& e : fs::directory_iterator(privaterTempOrdner()))
        EXPECT_EQ(e.path().filename().string().rfind("video", 0), std::string::npos) << e.path() << " is left";

    const test::GelesenesVideo v = test::liesVideo(ziel);
    ASSERT_TRUE(v.ok) << v.fehler;
    EXPECT_EQ(v.breite, 64);
    EXPECT_EQ(v.hoehe, 48);
    EXPECT_DOUBLE_EQ(v.fps, 5.0);
    // One stereo frame of 16-bit samples takes 4 bytes. A song of 176400 frames, for example,
    // lasts 4 seconds at 44100 Hz and should give 20 pictures at 5 a second.
    const double songFrames = double(d().play.ExportBytes / 4);
    EXPECT_NEAR(double(v.bilder), songFrames / 44100 * 5, 1.0);
    ASSERT_TRUE(v.ton);
    EXPECT_EQ(v.rate, 44100);
    EXPECT_EQ(v.kanaele, 2);
    // The sound may differ from the song by the length of one picture, 44100 / 5 = 8820 frames.
    EXPECT_NEAR(double(v.samples), songFrames, 44100.0 / 5);
    EXPECT_GT(v.spitze, 1000) << "the song sounds in the video";
    EXPECT_NE(v.erstesBild, v.letztesBild);
    EXPECT_FALSE(d().play.RenderModus);
    EXPECT_FALSE(d().play.VideoModus);
}

TEST_F(ZeloAnimator, AVideoThatCannotBeMadeFailsAtOnceAndKeepsTheOldVideo)
{
    const std::string alt = konfig.filePath("alt.avi").toStdString();
    std::ofstream(alt, std::ios::binary) << "the old video";
    struct Fall {
        const char* name;
        bool mitBlock;
        std::string ziel;
    };
    // The first case has an empty song and aims at the existing old video; the second has a song
    // to render but a target in a missing folder.
    const Fall faelle[] = {
        {"nothing to render", false, alt},
        {"no such folder", true, konfig.filePath("fehlt/neu.avi").toStdString()},
    };
    for (const Fall& f : faelle) {
        ASSERT_NO_FATAL_FAILURE(neuesLied(f.mitBlock));
        // Cleared after the new song is set up, so the count of exactly one message below covers
        // the export alone.
        meldungen.clear();
        studios().video()->dienste().Dialog = [&](const studios::VideoVorgabe&) {
            return std::optional<studios::VideoWunsch>({f.ziel, 64, 48, 5});
        };
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(studios().video()->AviExport(), studios::VideoErgebnis::Fehler) << f.name;
        // The time is taken after the call returns, so this catches an export that waits long
        // before giving up.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << f.name;
        EXPECT_EQ(meldungen.size(), 1u) << f.name;
        EXPECT_TRUE(gemeldet(37)) << f.name;
        EXPECT_EQ(inhalt(alt), "the old video") << f.name;
        // A failed export must not create the missing folder either.
        EXPECT_FALSE(fs::exists(konfig.filePath("fehlt").toStdString())) << f.name;
    }
    // Frames 0 end the command without a word.
    meldungen.clear();
    // The target and size are usable here, so the zero picture rate alone leads to the result
    // Ungueltig, which is distinct from Fehler and brings no message.
    studios().video()->dienste().Dialog = [&](const studios::VideoVorgabe&) {
        return std::optional<studios::VideoWunsch>({alt, 64, 48, 0});
    };
    EXPECT_EQ(studios().video()->AviExport(), studios::VideoErgebnis::Ungueltig);
    EXPECT_TRUE(meldungen.empty());
}

}  // namespace
}  // namespace zelo

// The video encoder: frame k is drawn at k / fps, the file read back with FFmpeg has the size,
// rate, frame count and sound of the song, and a failed or cancelled encoding leaves an older
// video as it was.
#include "studios/video/video_kodierer.h"
#include "studios/animator/animator_maler.h"
#include "studios/video_lesen.h"
#include "support/stereo_welle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <mutex>

namespace zelo::studios {
namespace {

// Writes a 220 Hz tone of the given number of frames, the same in both channels. Its peak of 8000
// is what the loudness check on the finished video relies on.
std::string sinusWelle(const QTemporaryDir& dir, long frames)
{
    std::vector<short> pcm(std::size_t(frames) * 2);
    for (long i = 0; i < frames; ++i)
        pcm[std::size_t(2 * i)] = pcm[std::size_t(2 * i + 1)] = short(8000 * std::sin(i * 2 * 3.14159265 * 220 / 44100));
    const std::string pfad = dir.filePath("song.wav").toStdString();
    EXPECT_TRUE(test::schreibeStereoWelle(pfad, pcm));
    return pfad;
}

std::string inhalt(const std::string& pfad)
{
    std::ifstream ein(pfad, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(ein)), {});
}

TEST(VideoKodierer, FrameKIsDrawnAtKOverFps)
{
    QTemporaryDir dir;
    const long frames = 44100 * 2;  // two seconds
    const std::string wave = sinusWelle(dir, frames);
    for (int fps : {1, 3, 5, 25}) {
        std::vector<std::uint32_t> zeiten;
        VideoKodierer k;
        // The picture function draws nothing and only notes the time it is asked for. The list is
        // read after beenden has returned, so all frames are in it.
        VideoAuftrag a{dir.filePath("v.avi").toStdString(), wave, 32, 24, fps,
                       [&zeiten](QImage&, std::uint32_t ms) { zeiten.push_back(ms); }};
        ASSERT_TRUE(k.starten(a)) << k.fehler();
        ASSERT_TRUE(k.beenden()) << k.fehler();
        ASSERT_EQ(std::int64_t(zeiten.size()), BildAnzahl(frames, fps)) << fps;
        EXPECT_EQ(std::int64_t(zeiten.size()), 2 * fps) << fps;
        // Each time is worked out from the frame's index and cut to whole milliseconds, so
        // rounding does not add up: at 3 frames per second the times are 0, 333, 666, 1000, 1333
        // and 1666.
        for (std::size_t i = 0; i < zeiten.size(); ++i) EXPECT_EQ(zeiten[i], i * 1000 / unsigned(fps)) << fps << " frame " << i;
    }
}

TEST(VideoKodierer, ReadBackHasSizeRateFramesAndTheSongsSound)
{
    int argc = 1;
    char name[] = "t";
    char* argv[] = {name, nullptr};
    // argc and argv are declared before app, which keeps references to them and must not outlive
    // them.
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    // Two bars at 140 beats per minute.
    const long frames = 2L * 4 * 60 * 44100 / 140;
    const std::string wave = sinusWelle(dir, frames);
    const std::string ziel = dir.filePath("zwei.avi").toStdString();
    // The animator's pictures: a take that changes the figure and style on the way.
    const Take take = {{0, Ereignis::Taste, 'Q'}, {1500, Ereignis::Taste, 'R'}, {1500, Ereignis::Taste, 'C'}};
    // The picture function holds its own share of the painter, so the painter lives as long as the
    // function does.
    auto maler = std::make_shared<AnimatorMaler>(AnimatorBilder{});
    VideoKodierer k;
    VideoAuftrag a{ziel, wave, 64, 48, 5, [maler, take](QImage& bild, std::uint32_t ms) {
                       // The state is asked for from the whole take at each frame's time, so a
                       // frame does not depend on the one drawn before it.
                       maler->malen(bild, ZustandBei(take, ms, {}), ms);
                   }};
    ASSERT_TRUE(k.starten(a)) << k.fehler();
    ASSERT_TRUE(k.beenden()) << k.fehler();
    EXPECT_EQ(k.fortschritt(), 1000);
    const test::GelesenesVideo v = test::liesVideo(ziel);
    ASSERT_TRUE(v.ok) << v.fehler;
    EXPECT_EQ(v.breite, 64);
    EXPECT_EQ(v.hoehe, 48);
    EXPECT_DOUBLE_EQ(v.fps, 5.0);
    // 151200 / 44100 * 5 = 17.14 pictures; the tolerance of 1 accepts 17 or 18.
    const double erwartet = double(frames) / 44100 * 5;
    EXPECT_NEAR(double(v.bilder), erwartet, 1.0);
    ASSERT_TRUE(v.ton);
    EXPECT_EQ(v.rate, 44100);
    EXPECT_EQ(v.kanaele, 2);
    EXPECT_NEAR(double(v.samples), double(frames), 44100.0 / 5) << "the sound is the song's length within a frame";
    // Below the tone's peak of 8000, which leaves room for what a lossy sound codec changes, but
    // far above silence.
    EXPECT_GT(v.spitze, 7000) << "the song's samples, not silence";
    EXPECT_NE(v.erstesBild, v.letztesBild) << "frames at different times differ";
    // Nothing but the video is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << QDir(dir.path()).entryList(QDir::Files).join(",").toStdString();
}

TEST(VideoKodierer, AnEncodingThatCannotStartFailsAtOnce)
{
    QTemporaryDir dir;
    const std::string wave = sinusWelle(dir, 44100);
    auto bild = [](QImage&, std::uint32_t) {};
    struct Fall {
        const char* name;
        VideoAuftrag a;
    };
    // Each row spoils one part of an otherwise valid order: the target's folder, the wave, the
    // rate or the width.
    const Fall faelle[] = {
        {"missing folder", {dir.filePath("fehlt/v.avi").toStdString(), wave, 64, 48, 5, bild}},
        {"missing wave", {dir.filePath("v.avi").toStdString(), dir.filePath("fehlt.wav").toStdString(), 64, 48, 5, bild}},
        {"no frame rate", {dir.filePath("v.avi").toStdString(), wave, 64, 48, 0, bild}},
        {"too small", {dir.filePath("v.avi").toStdString(), wave, 1, 48, 5, bild}},
    };
    for (const Fall& f : faelle) {
        VideoKodierer k;
        EXPECT_FALSE(k.starten(f.a)) << f.name;
        EXPECT_FALSE(k.laeuft()) << f.name;
        EXPECT_FALSE(k.fehler().empty()) << f.name;
        // Asking for the end of an encoding that did not start must return at once and report
        // failure too.
        EXPECT_FALSE(k.beenden()) << f.name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"song.wav"}) << "no file is left behind";
}

TEST(VideoKodierer, ACancelledEncodingLeavesTheOldVideo)
{
    QTemporaryDir dir;
    const std::string wave = sinusWelle(dir, 44100 * 4);
    const std::string ziel = dir.filePath("alt.avi").toStdString();
    std::ofstream(ziel, std::ios::binary) << "the old video";
    VideoKodierer k;
    std::mutex m;
    // Counted under the lock and used to cancel at the third of about 100 pictures (4 seconds at
    // 25 per second), long before the end.
    int gezeichnet = 0;
    VideoAuftrag a{ziel, wave, 64, 48, 25, [&](QImage&, std::uint32_t) {
                       std::lock_guard l(m);
                       // The cancel comes from inside the drawing function, so abbrechen must not
                       // wait for the encoding to end: the encoding is itself waiting for this
                       // function to return.
                       if (++gezeichnet == 3) k.abbrechen();
                   }};
    ASSERT_TRUE(k.starten(a)) << k.fehler();
    EXPECT_FALSE(k.beenden());
    EXPECT_LT(k.fortschritt(), 1000);
    // The old file must keep its content until a new video is complete.
    EXPECT_EQ(inhalt(ziel), "the old video");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "the temporary file is gone";
}

}  // namespace
}  // namespace zelo::studios

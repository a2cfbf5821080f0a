// The realtime path: the null device consumes the mix at real-time pace on the audio thread.
#include "engine_test_util.h"

#include "engine/units.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace zelo {
using namespace zelo::test;

namespace {
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

TEST(OutputStageDevice, NullDeviceConsumesTheMixAtRealTimePace)
{
    Rig rig;
    Engine& e = *rig.engine;
    OutputStage& s = *rig.stage;
    ASSERT_EQ(e.AInit(0), 0);
    writeSound(rig.folder.file("c.wav"), constantSound(10 * 44100, 0.5f, 0.25f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    e.AStop();
    rig.play(rig.folder.file("c.wav"), 0, 0, 0);
    ASSERT_TRUE(e.waitForDecodes(10000));
    e.AStart(0);
    // The output pump of the play loop.
    ASSERT_EQ(e.REffekt("GetPlayStatus", 0), 1);
    e.REffekt("SetPlayTime", 0);
    s.setQuarterChunk(56700);
    e.REffekt("PlaySimmulation", 0);
    s.reset();
    s.setTempo(500);
    const auto begin = std::chrono::steady_clock::now();
    s.start();
    EXPECT_TRUE(s.isStarted());
    sleepMs(600);
    const std::int64_t position = s.position();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_GT(position, std::int64_t(0.3 * 176400));
    EXPECT_LT(position, std::int64_t((seconds + 0.1) * 176400));
    s.updateLevels();
    EXPECT_NEAR(s.levelLeft(), 500, 1);
    EXPECT_NEAR(s.levelRight(), 250, 1);
    EXPECT_GT(e.AGetTime(0), 0);
    // Every played chunk raises PlaybackBufferFinished; the stage pulls the mix itself.
    sleepMs(1000);
    EXPECT_GE(s.takeFinishedChunks(), 1);
    s.playChunk(reinterpret_cast<const void*>(std::intptr_t(e.REffekt("GetPlayBuffer", 0))));
    // AllStop: stop, switches off, reset; then the engine.
    s.stop();
    s.setCompressorOn(false);
    s.setEqualizerOn(false);
    s.setStereoWideOn(false);
    s.reset();
    const int status = e.AStop();
    EXPECT_EQ(status & ~kStatusDropouts, 0);
    const std::int64_t after = s.position();
    sleepMs(100);
    EXPECT_EQ(s.position(), after);
}

TEST(OutputStageDevice, ParametersReachTheAudioThreadWhilePlaying)
{
    Rig rig;
    Engine& e = *rig.engine;
    OutputStage& s = *rig.stage;
    e.AInit(0);
    writeSound(rig.folder.file("c.wav"), constantSound(10 * 44100, 0.5f, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    rig.play(rig.folder.file("c.wav"), 0, 0, 0);
    ASSERT_TRUE(e.waitForDecodes(10000));
    e.AStart(0);
    s.start();
    sleepMs(150);
    e.AMitte(0, 0);         // hard left
    e.RWaveParam(60, 16384);
    sleepMs(150);
    s.updateLevels();       // forget the levels before the change
    sleepMs(150);
    s.updateLevels();
    EXPECT_NEAR(s.levelLeft(), int(500 * 1.41421356 * 16384 / 32767 + 0.5), 2);
    EXPECT_EQ(s.levelRight(), 0);
    // Requests handed over while the audio thread plays sound where they belong.
    e.AStop();
    s.reset();
    rig.play(rig.folder.file("c.wav"), 7, framesToBytes(44100 * 100), framesToBytes(1000));
    EXPECT_EQ(e.activeVoices(), 1);
    e.AStart(0);
    s.start();
    sleepMs(100);
    s.stop();
    e.AStop();
    e.DPlayUpdate();
    EXPECT_EQ(e.activeVoices(), 0);
}

TEST(OutputStageDevice, FilePlayerPlaysOneFileOnANumberedVoice)
{
    Rig rig;
    Engine& e = *rig.engine;
    e.AInit(0);
    writeSound(rig.folder.file("pad.wav"), constantSound(4410, 0.5f, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(e.DPlayFile(rig.folder.file("pad.wav"), 0, 12), 1);
    EXPECT_EQ(e.DPlayFileCheck(12), 1);
    sleepMs(500);  // 0.1 s of sound
    e.DPlayUpdate();
    EXPECT_EQ(e.DPlayFileCheck(12), 0);
    EXPECT_EQ(e.DPlayFile(rig.folder.file("pad.wav"), 0, 13), 1);
    e.DPlayFileClose(13);
    sleepMs(100);
    EXPECT_EQ(e.DPlayFileCheck(13), 0);
    EXPECT_EQ(e.DPlayFile(rig.folder.file("missing.wav"), 0, 13), 0);
}

TEST(OutputStageDevice, FileModeWritesOnlyACompleteFile)
{
    Rig rig;
    Engine& e = *rig.engine;
    OutputStage& s = *rig.stage;
    std::string target = rig.folder.file("song.wav");
    writeBytes(target, std::vector<char>{'o', 'l', 'd'});
    // A render switched on and abandoned before the first chunk leaves the old file alone, and
    // the next start plays to the device again.
    ASSERT_TRUE(s.writeToFile(target, true));
    e.AStop();
    s.stop();
    s.reset();  // the play start after member 26 (wave export) keeps file mode
    EXPECT_TRUE(s.isWritingFile());
    s.start();  // a real playback start gives the file up
    EXPECT_FALSE(s.isWritingFile());
    s.stop();
    EXPECT_EQ(readBytes(target).size(), 3u);
    // A render that wrote sound replaces the file at the stop that ends it.
    writeSound(rig.folder.file("c.wav"), constantSound(2000, 0.5f, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_TRUE(s.writeToFile(target, true));
    rig.play(rig.folder.file("c.wav"), 0, 0, 0);
    e.AStart(framesToBytes(3000));
    std::int64_t rendered = 0;
    pumpProduced(e, s, rendered);
    EXPECT_EQ(readBytes(target).size(), 3u);  // still the old file while writing
    EXPECT_EQ(s.position(), framesToBytes(3000));
    s.stop();
    s.reset();
    EXPECT_FALSE(s.isWritingFile());
    EXPECT_EQ(readSound(target).frames(), 3000);
    // The finished file is the user's ordinary file, not a private temporary one.
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::others_read);
    // An unwritable target fails and changes nothing.
    std::string bad = rig.folder.file("no/such/folder/x.wav");
    EXPECT_FALSE(s.writeToFile(bad, true));
    EXPECT_FALSE(s.writeChunk(nullptr, 100));
}

}  // namespace zelo

// The engine calls as start-up, playback, export and the library make them.
#include "engine_test_util.h"

#include "engine/units.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace zelo {
using namespace zelo::test;

TEST(EngineCalls, StartUpSequenceOnTheNullDevice)
{
    // ZELO_AUDIO=null is a deliberate choice: AInit reports no missing output.
    ::setenv("ZELO_AUDIO", "null", 1);
    TempFolder folder;
    EngineOptions options;
    options.tempDir = folder.path().string();
    Engine e(options);
    EXPECT_EQ(e.ATyp(4), 4);
    EXPECT_EQ(e.ADevice(0), 0);
    EXPECT_EQ(e.AInit(0) & kStatusNoOutput, 0);
    EXPECT_TRUE(e.usingNullDevice());
    e.ASelectMic();
    e.ASetPfad(folder.path().string());
    EXPECT_EQ(e.AStop(), 0);
    e.ADSoff();
    OutputStage stage(e);
    stage.reset();
    e.AMitte(0, 128);
    e.RWaveParam(60, 26214);
    e.ASetFader(0, 0);
    EXPECT_EQ(e.ALautGet(0), 32767);
    e.ALautSet(6000);
    EXPECT_EQ(e.ALautGet(0), 6000);
    e.ALautSet(99999);
    EXPECT_EQ(e.ALautGet(0), 32767);
    // Shutdown.
    stage.reset();
    e.AStop();
    e.ADSoff();
    e.AExit();
    e.AEnd();
}

TEST(EngineCalls, MissingDeviceWithoutAChoiceIsReportedAndPlaysOnTheNullDevice)
{
    // PortAudio's default device: on a machine without one, AInit sets status bit 0 and the engine
    // goes on with the null device; with a device, no bit and no null device.
    EngineOptions options;
    options.audio = AudioMode::PortAudio;
    Engine e(options);
    const int status = e.AInit(0);
    EXPECT_EQ((status & kStatusNoOutput) != 0, e.usingNullDevice());
    OutputStage stage(e);
    stage.start();  // plays either way
    EXPECT_TRUE(stage.isStarted());
    stage.stop();
}

TEST(EngineCalls, EngineFileNamesLieInTheTemporaryFolder)
{
    TempFolder folder;
    EngineOptions options;
    options.tempDir = folder.path().string();
    Engine e(options);
    std::set<std::string> names;
    for (int i = 0; i < 19; ++i) {
        const std::string name = e.AGetString(i);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(name.rfind(folder.path().string(), 0), 0u) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 19u);
    // The effect studio derives "zsf33" and "zsf34" companions from the second name.
    EXPECT_NE(e.AGetString(1).find("zsf32"), std::string::npos);
    EXPECT_EQ(e.AGetString(-1), "");
    Engine defaults;
    EXPECT_FALSE(defaults.AGetString(0).empty());
}

TEST(EngineCalls, SorterReturnsInputPositionsInSortedOrder)
{
    Engine e;
    e.ASortInit();
    for (const char* k : {"0001000002", "0000500001", "0001000001", "0000000009"}) e.ASortIn(k);
    e.ASortStart();
    e.ASortInit();  // group lists: init again before reading out
    EXPECT_EQ(e.ASortOut(), 3);
    EXPECT_EQ(e.ASortOut(), 1);
    EXPECT_EQ(e.ASortOut(), 2);
    EXPECT_EQ(e.ASortOut(), 0);
    EXPECT_EQ(e.ASortOut(), -1);
    // Names ignore case and keep equal keys in input order.
    e.ASortInit();
    for (const char* k : {"beat", "Acid", "acid", "Zap"}) e.ASortIn(k);
    e.ASortStart();
    e.ASortInit();
    EXPECT_EQ(e.ASortOut(), 1);
    EXPECT_EQ(e.ASortOut(), 2);
    EXPECT_EQ(e.ASortOut(), 0);
    EXPECT_EQ(e.ASortOut(), 3);
    // ASortStart2: numbers inside the names compare as numbers.
    e.ASortInit();
    for (const char* k : {"loop10", "Loop9", "loop100"}) e.ASortIn(k);
    e.ASortStart2();
    e.ASortInit();
    EXPECT_EQ(e.ASortOut(), 1);
    EXPECT_EQ(e.ASortOut(), 0);
    EXPECT_EQ(e.ASortOut(), 2);
    // An empty batch.
    e.ASortInit();
    e.ASortStart();
    e.ASortInit();
    EXPECT_EQ(e.ASortOut(), -1);
}

TEST(EngineCalls, DrivesReportFreeAndTotalMegabytes)
{
    TempFolder folder;
    Engine e;
    e.ASetPfad(folder.path().string());
    EXPECT_GT(e.AGetFree(2), 0);
    EXPECT_GE(e.AGetFull(2), e.AGetFree(2));
    EXPECT_GT(Engine::AGetFree(folder.file("not/yet/there.wav")), 0);
    EXPECT_EQ(Engine::AGetFree(""), 0);
}

TEST(EngineCalls, PlayStatusAndBufferForTheOutputPump)
{
    Rig rig;
    Engine& e = *rig.engine;
    EXPECT_EQ(e.REffekt("GetPlayStatus", 0), 0);
    e.AStart(0);
    EXPECT_EQ(e.REffekt("GetPlayStatus", 0), 1);  // once, when the output has just started
    EXPECT_EQ(e.REffekt("GetPlayStatus", 0), 0);
    EXPECT_NE(e.REffekt("GetPlayBuffer", 0), 0);
    EXPECT_EQ(e.REffekt("GetPlayBufferBreite", 0), 4 * 226800);
    e.AStop();
    e.ATyp(210);  // "Norvik Style Zelo" plays chunks of 235200 bytes
    e.ATyp(4);    // sent next at start-up for every edition
    EXPECT_EQ(e.REffekt("GetPlayBufferBreite", 0), 4 * 235200);
    EXPECT_EQ(e.REffekt("PlaySimmulation", 0), 0);
}

TEST(EngineCalls, MixingNeverRunsPastTheHandedOverLimit)
{
    Rig rig;
    Engine& e = *rig.engine;
    e.AStart(0);
    EXPECT_EQ(e.REffekt("GetPlayFertig", 0), 0);
    e.APos(framesToBytes(1000));
    EXPECT_EQ(e.REffekt("GetPlayFertig", 0), framesToBytes(1000));
    e.APos(framesToBytes(500));  // never lowered
    EXPECT_EQ(e.REffekt("GetPlayFertig", 0), framesToBytes(1000));
    e.APos(framesToBytes(5000));
    EXPECT_EQ(e.REffekt("GetPlayFertig", 0), framesToBytes(5000));
    EXPECT_EQ(e.AGetTime(0), framesToBytes(5000));
    // Production stays within the four chunks the consumer has not taken yet.
    e.APos(std::int64_t(1) << 40);
    EXPECT_EQ(e.REffekt("GetPlayFertig", 0), 4 * 226800);
    e.REffekt("SetPlayTime", 226800);
    EXPECT_EQ(e.REffekt("GetPlayFertig", 0), 5 * 226800);
    EXPECT_EQ(e.REffekt("GetPlayTime", 0), 226800);
    e.AStop();
    EXPECT_EQ(e.REffekt("GetPlayFertig", 0), 0);
}

TEST(EngineCalls, LaterFeaturesAnswerAsAnIdleEngine)
{
    Engine e;
    for (const char* k : {"RecMode", "DrumMute", "KonvertMode", "StretchMode", "StretchRegler", "LoopMode",
                          "MetroStart", "MetroStop", "SomethingUnknown"})
        EXPECT_EQ(e.REffekt(k, 1), 0) << k;
    for (const char* k : {"DrumPlayStart", "DrumPlayStop", "DrumPreload", "DrumDoppel", "DrumPan", "DrumVolume",
                          "DrumPitch", "Reverse", "LautSprecher", "Loop", "LoopLinks", "AnfangsTakt", "StartTakt",
                          "DVolume", "DSwing", "DCutOff", "DResonance", "DEchoTime", "DFeedback", "DDistortion",
                          "DFilterLed", "DEchoLed", "DDistortionLed", "GetAnzeige"})
        EXPECT_EQ(e.RDrum(k, 5, 1), 0) << k;
    EXPECT_EQ(e.RpDrum("Adrum", nullptr, 0), 0);
    EXPECT_EQ(e.RTimer(), 0);
    EXPECT_EQ(e.ARecTimer(), 0);
    EXPECT_EQ(e.ARecStop(), 0);
    EXPECT_EQ(e.ARecPegel(1), 0);
    EXPECT_EQ(e.AGetTime(3), 0);
    EXPECT_EQ(e.DPlayFileCheck(9), 0);
    EXPECT_EQ(e.DPlayFile("/nowhere.wav", 0, 9), 0);  // no output opened, no such file
    e.DPlayFileClose(9);
    e.DPlayUpdate();
    e.RWaveStop();
    e.ASetCur(1);
}

TEST(EngineCalls, BadArgumentsAreIgnored)
{
    Rig rig;
    Engine& e = *rig.engine;
    e.AMitte(-1, 0);
    e.AMitte(500, 0);
    e.RWaveParam(60 + 200, 5);
    e.RWaveParam(60, -100);
    e.ASetPitch(-1000000);
    e.ASetFader(1, 99999);
    writeSound(rig.folder.file("c.wav"), constantSound(1000, 0.5f, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    rig.play(rig.folder.file("c.wav"), -3, 0, 0);
    rig.play(rig.folder.file("c.wav"), 999, 0, 0);
    rig.play(rig.folder.file("c.wav"), 1, framesToBytes(100), -50);  // to the end of the sample
    rig.play(rig.folder.file("c.wav"), 2, framesToBytes(100), 0, framesToBytes(5000));  // offset past the end
    const Sound out = rig.render(framesToBytes(3000));
    for (float x : out.samples) ASSERT_TRUE(std::isfinite(x));
    EXPECT_GT(lastNonZero(out), 100);
}

}  // namespace zelo

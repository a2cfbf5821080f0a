// The time stretch: the offline render through the engine's keyword commands (exact length,
// pitch and level kept) and the live stretch voice (bypass bit for bit at the neutral ratio,
// ratio changes while playing without a click, loop and silent load).
#include "base/arith.h"
#include "engine/stretch_render.h"
#include "engine/stretch_stimme.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <memory>
#include <vector>

namespace zelo::test {
namespace {

constexpr std::int64_t kZweiTakte90 = 2 * 4 * 60 * 44100 / 90;  // 235200 frames

// Frequency of channel 0 from its rising zero crossings between two frames.
double frequenz(const Sound& s, std::int64_t von, std::int64_t bis)
{
    std::int64_t erste = -1, letzte = -1, zahl = 0;
    for (std::int64_t i = von + 1; i < bis; ++i) {
        if (s.at(i - 1, 0) < 0.0f && s.at(i, 0) >= 0.0f) {
            if (erste < 0) erste = i;
            letzte = i;
            ++zahl;
        }
    }
    if (zahl < 2) return 0.0;
    return double(zahl - 1) * 44100.0 / double(letzte - erste);
}

double dB(double a, double b) { return 20.0 * std::log10(a / b); }

struct OfflineFall {
    int ziel;                 // target tempo of a two-bar loop at 90 BPM
    std::int64_t frames;      // expected length
};

class StretchOffline : public ::testing::TestWithParam<OfflineFall> {};

TEST_P(StretchOffline, ATwoBarSineLoopAt90KeepsItsPitchAndLevelAndBecomesTwoBarsAtTheTarget)
{
    const OfflineFall f = GetParam();
    TempFolder folder;
    EngineOptions o;
    o.tempDir = folder.path().string();
    o.audio = AudioMode::Manual;
    Engine engine(o);
    const Sound quelle = sineSound(kZweiTakte90, 440.0, 0.5);
    writeSound(folder.file("loop.wav"), quelle, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    // As the studio saves: a silent load, the ratio of the two tempos, then the render.
    engine.REffekt("StretchMode", 1);
    engine.REffekt("KonvertMode", 3);
    SampleSource s;
    s.path = folder.file("loop.wav");
    ASSERT_EQ(engine.RWaveLaden(s, 0), 1);
    engine.REffekt("KonvertMode", 0);
    engine.REffekt("StretchRegler", roundEven(90.0 * 16384 / f.ziel));
    engine.REffekt("StretchTempi", 90 * 65536 + f.ziel);
    const std::string ziel = folder.file("time001.wav");
    ASSERT_EQ(engine.REffekt(ziel, -123), 1);

    const Sound aus = readSound(ziel);
    EXPECT_NEAR(double(aus.frames()), double(f.frames), 2.0);
    const std::int64_t rand = 4410;  // the ends ramp in and out
    EXPECT_NEAR(frequenz(aus, rand, aus.frames() - rand), 440.0, 2.0);
    EXPECT_NEAR(dB(rms(aus, 0, rand, aus.frames() - rand), rms(quelle, 0, rand, quelle.frames() - rand)), 0.0, 1.0);
}

// 140 BPM: the edition's tempo; 280: the dialog's upper limit (a typed 300 becomes 280).
INSTANTIATE_TEST_SUITE_P(Tempi, StretchOffline,
                         ::testing::Values(OfflineFall{140, 151200}, OfflineFall{280, 75600}, OfflineFall{60, 352800}));

TEST(StretchOffline, TheNeutralRatioCopiesTheSoundAndAStepOfTheSliderStaysOnItsOwnRatio)
{
    const Sound quelle = rampSound(10000);
    const std::vector<float> gleich = stretchBerechnen(quelle.samples.data(), 10000, 1.0);
    EXPECT_EQ(gleich, quelle.samples);
    // Without the tempos the slider's value is the ratio: 10533 / 16384.
    EXPECT_EQ(stretchLaenge(kZweiTakte90, 10533.0 / 16384.0), 151206);
}

// ---- the live voice --------------------------------------------------------------------------

std::vector<float> spiele(StretchStimme& v, int bloecke, int frames = 512)
{
    std::vector<float> aus;
    std::vector<float> buf(size_t(2 * frames));
    for (int b = 0; b < bloecke; ++b) {
        std::fill(buf.begin(), buf.end(), 0.0f);
        v.process(buf.data(), frames);
        aus.insert(aus.end(), buf.begin(), buf.end());
    }
    return aus;
}

std::shared_ptr<const std::vector<float>> teilen(const Sound& s)
{
    return std::make_shared<const std::vector<float>>(s.samples);
}

TEST(StretchStimme, TheNeutralRatioPlaysTheSoundBitForBitAndEndsWithoutLoop)
{
    for (double neutral : {1.0, 0.0}) {
        StretchStimme v(false);
        const Sound quelle = noiseSound(6000, 0.5, 7);
        v.setVerhaeltnis(neutral);
        v.laden(teilen(quelle), true);
        const std::vector<float> aus = spiele(v, 16);
        ASSERT_GE(aus.size(), quelle.samples.size());
        EXPECT_TRUE(std::equal(quelle.samples.begin(), quelle.samples.end(), aus.begin())) << neutral;
        for (size_t i = quelle.samples.size(); i < aus.size(); ++i) ASSERT_EQ(aus[i], 0.0f) << i;
        EXPECT_FALSE(v.spielt());
    }
}

TEST(StretchStimme, RatioChangesWhilePlayingDoNotClick)
{
    // 441 Hz fits the two bars a whole number of times, so the loop itself joins smoothly.
    StretchStimme v(false);
    const Sound quelle = sineSound(kZweiTakte90, 441.0, 0.5);
    v.setSchleife(true);
    v.laden(teilen(quelle), true);
    std::vector<float> aus;
    for (double r : {1.0, 0.8, 90.0 / 140.0, 1.0, 1.4, 0.0, 1.25}) {
        v.setVerhaeltnis(r);
        const std::vector<float> teil = spiele(v, 60);
        aus.insert(aus.end(), teil.begin(), teil.end());
    }
    // A sine of amplitude 0.5 moves at most 0.031 from frame to frame; a click jumps far more.
    float groessterSchritt = 0.0f;
    for (size_t i = 2; i < aus.size(); i += 2) groessterSchritt = std::max(groessterSchritt, std::abs(aus[i] - aus[i - 2]));
    EXPECT_LT(groessterSchritt, 0.06f);
    // And it sounds all along: no block of silence.
    for (size_t b = 0; b + 1024 <= aus.size(); b += 1024) {
        float spitze = 0.0f;
        for (size_t i = b; i < b + 1024; ++i) spitze = std::max(spitze, std::abs(aus[i]));
        ASSERT_GT(spitze, 0.2f) << "silent at frame " << b / 2;
    }
    EXPECT_TRUE(v.spielt());
}

TEST(StretchStimme, ItsOwnWorkerStretchesForTheSoundPath)
{
    StretchStimme v(true);
    v.setSchleife(true);
    v.setVerhaeltnis(1.5);
    v.laden(teilen(sineSound(44100, 441.0, 0.5)), true);
    // The sound path only takes what the worker has made: wait (bounded) until it sounds.
    float spitze = 0.0f;
    for (int i = 0; i < 400 && spitze < 0.2f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (float x : spiele(v, 1)) spitze = std::max(spitze, std::abs(x));
    }
    EXPECT_GT(spitze, 0.2f);
    v.stoppen();
    spiele(v, 1);
    for (float x : spiele(v, 4)) ASSERT_EQ(x, 0.0f);
}

TEST(StretchStimme, TheEngineLoadsSilentlyInABatchStepAndPlaysOtherwise)
{
    TempFolder folder;
    EngineOptions o;
    o.tempDir = folder.path().string();
    o.audio = AudioMode::Manual;
    Engine engine(o);
    writeSound(folder.file("loop.wav"), sineSound(44100, 441.0, 0.5), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SampleSource s;
    s.path = folder.file("loop.wav");
    engine.REffekt("StretchMode", 1);
    std::vector<std::int16_t> out(2 * 512);
    auto spitze = [&] {
        int p = 0;
        for (int b = 0; b < 8; ++b) {
            engine.processAudioBlock(out.data(), 512);
            for (std::int16_t x : out) p = std::max(p, std::abs(int(x)));
        }
        return p;
    };
    struct Fall {
        int konvertMode;
        bool klingt;
    };
    for (Fall f : {Fall{3, false}, Fall{4, false}, Fall{0, true}}) {
        engine.REffekt("KonvertMode", f.konvertMode);
        ASSERT_EQ(engine.RWaveLaden(s, 0), 1);
        EXPECT_EQ(spitze() > 10000, f.klingt) << f.konvertMode;
    }
    engine.RWaveStop();
    spitze();
    EXPECT_EQ(spitze(), 0);
    // Mode 123 without a file plays the loaded wave again.
    EXPECT_EQ(engine.RWaveLaden(SampleSource{}, 123), 1);
    EXPECT_GT(spitze(), 10000);
}

}  // namespace
}  // namespace zelo::test

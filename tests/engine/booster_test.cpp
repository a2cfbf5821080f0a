// The output stage as booster: rendered through the real engine and output stage.
#include "engine_test_util.h"

#include "engine/booster.h"
#include "engine/units.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

namespace zelo {
using namespace zelo::test;

namespace {
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

double db(double ratio) { return 20.0 * std::log10(ratio); }

// Renders `sound` alone through the stage after `configure` has set the booster.
template <typename F>
Sound renderThrough(const Sound& sound, F configure, std::int64_t frames = -1)
{
    Rig rig;
    writeSound(rig.folder.file("in.wav"), sound, kWav16);
    configure(*rig.stage);
    rig.play(rig.folder.file("in.wav"), 0, 0, 0);
    return rig.render(framesToBytes(frames < 0 ? sound.frames() : frames));
}

int maxDifferenceLsb(const Sound& a, const Sound& b)
{
    int worst = 0;
    for (std::int64_t i = 0; i < std::min(a.frames(), b.frames()); ++i)
        for (int c = 0; c < 2; ++c) worst = std::max(worst, std::abs(toInt16(a.at(i, c)) - toInt16(b.at(i, c))));
    return worst;
}
}  // namespace

TEST(OutputStageBooster, NeutralSettingsPassTheSignalUnchanged)
{
    const Sound noise = noiseSound(44100, 0.8, 11);
    const Sound off = renderThrough(noise, [](OutputStage&) {});
    ASSERT_EQ(off.frames(), noise.frames());
    EXPECT_EQ(maxDifferenceLsb(off, noise), 0);

    // Equalizer on with every band at its middle, widening on at width 500: still unchanged.
    const Sound flat = renderThrough(noise, [](OutputStage& s) {
        for (int b = 0; b < 10; ++b) s.setEqualizerBand(b, 0.5f);
        s.setEqualizerOn(true);
        s.setStereoWidth(500);
        s.setStereoWideOn(true);
    });
    EXPECT_LE(maxDifferenceLsb(flat, noise), 1);
}

TEST(OutputStageBooster, EqualizerBoostsASineAtABandCentreByTheSetAmount)
{
    struct Case {
        int band;
        float level;
        double expectDb;
    };
    for (const Case c : {Case{5, 0.75f, 6.0}, Case{2, 0.25f, -6.0}, Case{8, 1.0f, 12.0}, Case{0, 0.0f, -12.0}}) {
        const double hz = Booster::kBandHz[c.band];
        const Sound sine = sineSound(3 * 44100, hz, 0.1);
        const Sound out = renderThrough(sine, [&](OutputStage& s) {
            s.setEqualizerBand(c.band, c.level);
            s.setEqualizerOn(true);
        });
        const std::int64_t from = 44100, to = 3 * 44100 - 100;  // settled
        const double gain = db(rms(out, 0, from, to) / rms(sine, 0, from, to));
        EXPECT_NEAR(gain, c.expectDb, 0.1) << "band " << c.band;
        EXPECT_NEAR(db(rms(out, 1, from, to) / rms(sine, 1, from, to)), c.expectDb, 0.1) << "band " << c.band;
    }
}

TEST(OutputStageBooster, EqualizerBandLeavesFarFrequenciesAlone)
{
    const Sound sine = sineSound(2 * 44100, 8000.0, 0.1);
    const Sound out = renderThrough(sine, [](OutputStage& s) {
        s.setEqualizerBand(1, 1.0f);  // +12 dB at 62.5 Hz
        s.setEqualizerOn(true);
    });
    EXPECT_NEAR(db(rms(out, 0, 44100, 88000) / rms(sine, 0, 44100, 88000)), 0.0, 0.05);
}

TEST(OutputStageBooster, CompressorNarrowsTheDynamics)
{
    auto gainFor = [](double amplitude) {
        const Sound sine = sineSound(2 * 44100, 1000.0, amplitude);
        const Sound out = renderThrough(sine, [](OutputStage& s) {
            s.setCompressorDrive(800);
            s.setCompressorSpeed(700);
            s.setCompressorGain(500);
            s.setCompressorOn(true);
        });
        for (float x : out.samples) EXPECT_TRUE(std::isfinite(x));
        return db(rms(out, 0, 44100, 88000) / rms(sine, 0, 44100, 88000));
    };
    const double loud = gainFor(0.9), quiet = gainFor(0.005);
    EXPECT_LT(loud, quiet - 10.0);  // loud parts are turned down against quiet ones
    EXPECT_LT(loud, 0.0);
}

TEST(OutputStageBooster, StereoWidthZeroGivesMono)
{
    Sound s = constantSound(20000, 0.5f, 0.1f);
    const Sound out = renderThrough(s, [](OutputStage& st) {
        st.setStereoWidth(0);
        st.setStereoWideOn(true);
    });
    EXPECT_NEAR(out.at(10000, 0), 0.3f, 1.0f / 32768);
    EXPECT_NEAR(out.at(10000, 1), 0.3f, 1.0f / 32768);
}

TEST(OutputStageBooster, SwitchingWhilePlayingDoesNotClick)
{
    Rig rig;
    const Sound sine = sineSound(6 * 44100, 440.0, 0.05);  // never clips, even at +12 dB and make-up
    writeSound(rig.folder.file("in.wav"), sine, kWav16);
    rig.play(rig.folder.file("in.wav"), 0, 0, 0);
    std::string path = rig.folder.file("sw.wav");
    ASSERT_TRUE(rig.stage->writeToFile(path, true));
    OutputStage& s = *rig.stage;
    Engine& e = *rig.engine;
    for (int b = 0; b < 10; ++b) s.setEqualizerBand(b, b % 2 ? 1.0f : 0.0f);
    s.setStereoWidth(1000);
    s.setCompressorDrive(1000);
    s.setCompressorSpeed(1000);
    std::int64_t rendered = 0;
    for (int step = 0; step < 24; ++step) {
        e.AStart(framesToBytes((step + 1) * 11025));
        pumpProduced(e, s, rendered);
        // Switch something at every quarter second, mid-signal.
        switch (step % 6) {
        case 0: s.setEqualizerOn(true); break;
        case 1: s.setCompressorOn(true); break;
        case 2: s.setStereoWideOn(true); break;
        case 3: s.setEqualizerOn(false); break;
        case 4: s.setCompressorOn(false); s.setEqualizerBand(4, 1.0f); s.setEqualizerOn(true); break;
        case 5: s.setStereoWideOn(false); s.setEqualizerOn(false); break;
        }
    }
    ASSERT_TRUE(s.writeToFile(path, false));
    const Sound out = readSound(path);
    ASSERT_EQ(out.frames(), 24 * 11025);
    // A click is a corner in the waveform: its second difference is about as large as the jump,
    // while a 440 Hz sine of amplitude A has at most A (2 pi 440 / 44100)^2 (below 0.001 here).
    // Switching without the crossfades gives corners of 0.04 with these settings.
    double worst = 0;
    for (std::int64_t i = 1; i + 1 < out.frames(); ++i)
        for (int c = 0; c < 2; ++c)
            worst = std::max(worst, double(std::fabs(out.at(i + 1, c) - 2 * out.at(i, c) + out.at(i - 1, c))));
    EXPECT_LT(worst, 0.005) << "largest corner " << worst;
}

TEST(OutputStageBooster, LevelsFollowTheSignal)
{
    Rig rig;
    writeSound(rig.folder.file("in.wav"), constantSound(20000, 0.5f, -0.25f), kWav16);
    rig.play(rig.folder.file("in.wav"), 0, 0, 0);
    rig.render(framesToBytes(10000));
    rig.stage->updateLevels();
    EXPECT_EQ(rig.stage->levelLeft(), 500);
    EXPECT_EQ(rig.stage->levelRight(), 250);
    rig.stage->updateLevels();
    EXPECT_EQ(rig.stage->levelLeft(), 0);
}

TEST(OutputStageBooster, BadSettingsAreHarmless)
{
    const Sound sine = sineSound(20000, 1000.0, 0.5);
    const Sound out = renderThrough(sine, [](OutputStage& s) {
        s.setEqualizerBand(-1, 1.0f);
        s.setEqualizerBand(10, 1.0f);
        s.setEqualizerBand(3, std::nanf(""));
        s.setEqualizerBand(4, 7.0f);  // beyond 1: +12 dB
        s.setCompressorDrive(-5);
        s.setCompressorSpeed(99999);
        s.setStereoWidth(123456);
        s.setEqualizerOn(true);
        s.setCompressorOn(true);
        s.setStereoWideOn(true);
    });
    for (float x : out.samples) ASSERT_TRUE(std::isfinite(x));
    EXPECT_GT(rms(out, 0, 10000, 19000), 0.01);
}

namespace {
// Runs `sound` through a booster in blocks of 256 frames, in place.
void durch(Booster& b, std::vector<float>& sound, std::int64_t from = 0, std::int64_t to = -1)
{
    const std::int64_t frames = std::int64_t(sound.size()) / 2;
    if (to < 0) to = frames;
    for (std::int64_t at = from; at < to; at += 256) b.process(sound.data() + 2 * at, int(std::min<std::int64_t>(256, to - at)));
}

double rmsOf(const std::vector<float>& v, std::int64_t from, std::int64_t to)
{
    double sum = 0;
    for (std::int64_t i = from; i < to; ++i) sum += double(v[size_t(2 * i)]) * v[size_t(2 * i)];
    return std::sqrt(sum / double(to - from));
}
}  // namespace

// A change while playing is heard within 20 ms: the settings reach the sound path as atomics,
// read at every 64 frames, and the band glides there in a few milliseconds.
TEST(OutputStageBooster, ABandMovedWhilePlayingIsHeardWithinTwentyMilliseconds)
{
    struct Fall {
        int band;
        float vorher, nachher;
        double erwartetDb;
    };
    for (const Fall f : {Fall{5, 0.5f, 1.0f, 12.0}, Fall{3, 1.0f, 0.25f, -6.0}, Fall{8, 0.0f, 0.75f, 6.0}}) {
        const Sound sine = sineSound(44100, Booster::kBandHz[f.band], 0.05);
        std::vector<float> out = sine.samples;
        Booster b;
        b.setBand(f.band, f.vorher);
        b.setEqualizerOn(true);
        const std::int64_t wechsel = 22050;
        durch(b, out, 0, wechsel);
        b.setBand(f.band, f.nachher);
        durch(b, out, wechsel);
        const std::int64_t ab = wechsel + 882, bis = ab + 4410;  // from 20 ms after the move
        EXPECT_NEAR(db(rmsOf(out, ab, bis) / rmsOf(sine.samples, ab, bis)), f.erwartetDb, 0.3) << "band " << f.band;
    }
}

// After a reset the booster takes its settings at once: what was played before (another band,
// the switch on or off) leaves no trace, so an export after playing gives the same samples as
// an export by a booster that never played.
TEST(OutputStageBooster, EqualSettingsGiveEqualSamplesAfterAResetWhateverCameBefore)
{
    const Sound noise = noiseSound(44100, 0.3, 5);
    const auto setzen = [](Booster& b) {
        for (int i = 0; i < 10; ++i) b.setBand(i, i == 2 ? 0.9f : i == 7 ? 0.2f : 0.5f);
        b.setCompressorDrive(700);
        b.setStereoWidth(800);
        b.setEqualizerOn(true);
        b.setCompressorOn(true);
        b.setStereoWideOn(true);
    };
    Booster frisch;
    setzen(frisch);
    std::vector<float> erwartet = noise.samples;
    durch(frisch, erwartet);

    struct Vorgeschichte {
        const char* name;
        void (*vorher)(Booster&);
    };
    const Vorgeschichte faelle[] = {
        {"other bands, all on", [](Booster& b) {
             for (int i = 0; i < 10; ++i) b.setBand(i, 1.0f);
             b.setEqualizerOn(true);
             b.setCompressorOn(true);
             b.setStereoWideOn(true);
         }},
        {"all off", [](Booster& b) {
             b.setEqualizerOn(false);
             b.setCompressorOn(false);
             b.setStereoWideOn(false);
         }},
    };
    for (const Vorgeschichte& f : faelle) {
        Booster b;
        f.vorher(b);
        std::vector<float> gespielt = noise.samples;
        durch(b, gespielt);
        // Stopping everything: the functions go off, the stage is reset, then the next start
        // sends the same settings again.
        b.setEqualizerOn(false);
        b.setCompressorOn(false);
        b.setStereoWideOn(false);
        b.resetState();
        setzen(b);
        std::vector<float> out = noise.samples;
        durch(b, out);
        std::int64_t erster = -1;
        for (std::size_t i = 0; i < out.size() && erster < 0; ++i)
            if (out[i] != erwartet[i]) erster = std::int64_t(i);
        EXPECT_EQ(erster, -1) << f.name << ": first difference at value " << erster;
    }
}

}  // namespace zelo

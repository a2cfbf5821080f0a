// The scratch voice: the needle reads the record at the platter's speed, forwards and backwards,
// with speed and level glided so that a change of direction does not click; a recorded take
// rendered offline sounds as the live voice played it; through the engine the record is decoded
// into memory, sounds at the deck's level and fades out when taken off.
#include "engine_test_util.h"

#include "engine/engine_scratch.h"
#include "engine/scratch_stimme.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace zelo {
using namespace zelo::test;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> sinus(std::int64_t frames, double hz, double amplitude)
{
    std::vector<float> s(std::size_t(2 * frames));
    for (std::int64_t i = 0; i < frames; ++i)
        s[std::size_t(2 * i)] = s[std::size_t(2 * i + 1)] =
            float(amplitude * std::sin(2 * kPi * hz * double(i) / 44100.0));
    return s;
}

// Renders `frames` frames of the live voice in blocks of `block`, the speed set before each
// block from `take` (points at block starts).
std::vector<float> live(ScratchStimme& v, const std::vector<ScratchPunkt>& take, std::int64_t frames, int block)
{
    std::vector<float> aus(std::size_t(2 * frames), 0.0f);
    std::size_t p = 0;
    for (std::int64_t f = 0; f < frames; f += block) {
        while (p < take.size() && take[p].frame <= f) v.tempo(take[p++].promille);
        v.render(aus.data() + 2 * f, int(std::min<std::int64_t>(block, frames - f)));
    }
    return aus;
}

int nulldurchgaenge(const std::vector<float>& s, std::int64_t von, std::int64_t bis)
{
    int n = 0;
    for (std::int64_t i = von + 1; i < bis; ++i)
        if ((s[std::size_t(2 * (i - 1))] < 0) != (s[std::size_t(2 * i)] < 0)) ++n;
    return n;
}

// The largest second difference |y[n+1] - 2 y[n] + y[n-1]| of the left channel: a kink or a
// jump of the wave shows as a spike far above a smooth wave's.
double knick(const std::vector<float>& s, std::int64_t von, std::int64_t bis)
{
    double m = 0;
    for (std::int64_t i = von + 1; i + 1 < bis; ++i)
        m = std::max(m, std::fabs(double(s[std::size_t(2 * (i + 1))]) - 2.0 * s[std::size_t(2 * i)] +
                                  s[std::size_t(2 * (i - 1))]));
    return m;
}

}  // namespace

TEST(ScratchStimme, AtNormalSpeedTheRecordSoundsAsItIsAfterTheFadeIn)
{
    const std::vector<float> ton = sinus(20000, 440, 0.5);
    ScratchStimme v;
    v.auflegen(ton.data(), 20000, 1);
    const std::vector<float> aus = live(v, {{0, 1000}}, 4000, 512);
    // The speed glides up from standstill by 2/441 a frame (half of a full turn-round); from
    // then on the needle runs at normal speed a fixed distance behind, so the output is the
    // record shifted by that distance: frame i reads i - 220 + the sum of 2k/441 for k = 1..220.
    const double rest = 220.0 - 220.0 * 221.0 / 441.0;
    double fehler = 0;
    for (std::int64_t i = 1000; i < 4000; ++i) {
        const double soll = 0.5 * std::sin(2 * kPi * 440 * (double(i) - rest) / 44100.0);
        fehler = std::max(fehler, std::fabs(aus[std::size_t(2 * i)] - soll));
    }
    EXPECT_LT(fehler, 0.01);
    EXPECT_NEAR(double(v.position()), 4000 - rest, 2.0);
}

TEST(ScratchStimme, TheSpeedSetsThePitchForwardsAndBackwards)
{
    struct Fall {
        int promille;
        double hz;  // heard frequency of a 1000 Hz record
    } faelle[] = {{1000, 1000}, {500, 500}, {2000, 2000}, {-1000, 1000}, {-500, 500}};
    const std::vector<float> ton = sinus(5 * 44100, 1000, 0.5);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.promille);
        ScratchStimme v;
        v.auflegen(ton.data(), 5 * 44100, 1);
        // Backwards from the middle of the record: first run forwards there at high speed.
        std::vector<ScratchPunkt> take;
        if (f.promille < 0) take = {{0, 4000}, {22050, f.promille}};
        else take = {{0, f.promille}};
        const std::vector<float> aus = live(v, take, 2 * 44100, 512);
        // One second after the last change: 2 crossings per period.
        const int n = nulldurchgaenge(aus, 44100, 2 * 44100);
        EXPECT_NEAR(double(n) / 2.0, f.hz, f.hz * 0.01);
    }
}

TEST(ScratchStimme, AChangeOfDirectionGlidesThroughStandstillWithoutAClick)
{
    // A 200 Hz wave: its own second difference is at most A (2 pi f / 44100)^2.
    const double a = 0.5, glatt = a * std::pow(2 * kPi * 200 / 44100.0, 2);
    const std::vector<float> ton = sinus(3 * 44100, 200, a);
    for (int umkehr : {4000, 4037, 8000}) {  // reversals at different phases of the wave
        SCOPED_TRACE(umkehr);
        ScratchStimme v;
        v.auflegen(ton.data(), 3 * 44100, 1);
        const std::vector<float> aus = live(v, {{0, 1000}, {umkehr, -1000}, {umkehr + 3000, 1000}}, umkehr + 6000, 64);
        // Across both reversals no kink beyond a few times the wave's own curvature; an
        // instant reversal on the wave's slope would give 2 x 0.014, about 70 times as much.
        EXPECT_LT(knick(aus, umkehr - 100, umkehr + 6000), 4 * glatt);
        // The reversal happened: the needle came back near where it turned first.
        EXPECT_LT(double(v.position()), double(umkehr) + 100);
    }
}

TEST(ScratchStimme, TakingTheRecordOffFadesOutWithin10ms)
{
    const std::vector<float> ton = sinus(44100, 440, 0.5);
    ScratchStimme v;
    v.auflegen(ton.data(), 44100, 1);
    live(v, {{0, 1000}}, 2048, 512);
    EXPECT_TRUE(v.aufgelegt());
    v.abnehmen();
    EXPECT_FALSE(v.aufgelegt());
    std::vector<float> aus(2 * 1024, 0.0f);
    v.render(aus.data(), 1024);
    double davor = 0, danach = 0;
    for (int i = 0; i < 441; ++i) davor = std::max(davor, double(std::fabs(aus[std::size_t(2 * i)])));
    for (int i = 442; i < 1024; ++i) danach = std::max(danach, double(std::fabs(aus[std::size_t(2 * i)])));
    EXPECT_GT(davor, 0.05);
    EXPECT_EQ(danach, 0.0);
    EXPECT_LT(knick(aus, 0, 1024), 0.02) << "the fade has no step";
}

TEST(ScratchStimme, ATakeRenderedOfflineEqualsTheLiveVoice)
{
    const std::vector<float> ton = sinus(3 * 44100, 330, 0.5);
    const std::vector<ScratchPunkt> take = {{0, 1000}, {5120, -700}, {9216, 0}, {11264, 1500}, {20480, 1000}};
    ScratchStimme v;
    v.auflegen(ton.data(), 3 * 44100, 1);
    const std::int64_t laenge = 30000;
    const std::vector<float> lebend = live(v, take, laenge, 512);
    const std::vector<float> offline = scratchRendern(ton.data(), 3 * 44100, take, laenge);
    ASSERT_EQ(offline.size(), lebend.size());
    // Equal up to the offline take's fade-out at its end.
    double d = 0;
    for (std::int64_t i = 0; i < 2 * (laenge - ScratchNadel::kBlendFrames); ++i)
        d = std::max(d, double(std::fabs(offline[std::size_t(i)] - lebend[std::size_t(i)])));
    EXPECT_LT(d, 1e-5);
    EXPECT_EQ(offline[offline.size() - 1], 0.0f) << "the take ends faded out";
}

TEST(ScratchStimme, TheEnginePlaysTheDecodedRecordAtTheDecksLevel)
{
    TempFolder folder;
    const std::string datei = folder.file("platte.wav");
    writeSound(datei, sineSound(3 * 44100, 440, 0.5), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EngineOptions o;
    o.tempDir = folder.path().string();
    o.audio = AudioMode::Manual;
    Engine e(o);
    e.AInit(0);
    std::vector<std::int16_t> out(2 * 512);
    const auto spitze = [&](int bloecke) {
        int s = 0;
        for (int b = 0; b < bloecke; ++b) {
            e.processAudioBlock(out.data(), 512);
            for (std::int16_t x : out) s = std::max(s, std::abs(int(x)));
        }
        return s;
    };
    EXPECT_EQ(ScratchLaden(e, folder.file("fehlt.wav")), nullptr);
    const auto platte = ScratchLaden(e, datei);
    ASSERT_NE(platte, nullptr);
    EXPECT_EQ(platte->size(), std::size_t(2 * 3 * 44100)) << "the whole record in memory";
    EXPECT_TRUE(ScratchAufgelegt(e));
    EXPECT_LT(spitze(4), 200) << "the record stands until the platter turns";
    ScratchTempo(e, 1000);
    spitze(4);
    const int voll = spitze(8);
    EXPECT_NEAR(voll, 0.5 * 32768, 0.02 * 32768);
    EXPECT_GT(ScratchPosition(e), 4 * 512);
    ScratchPegel(e, 500);
    spitze(2);
    EXPECT_NEAR(spitze(8), voll / 2, 0.02 * 32768);
    ScratchAbnehmen(e);
    spitze(2);
    EXPECT_EQ(spitze(4), 0);
}

}  // namespace zelo

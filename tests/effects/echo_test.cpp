// The echo: repeats at 240 / (tempo x division) seconds, each the feedback times the one before.
#include "klang.h"

#include <gtest/gtest.h>

using namespace zelo::effects;
using namespace zelo::effects::test;

namespace {

// One case per row. At 44100 frames a second, division 32 gives 240 / (140 x 32) x 44100 = 2362.5,
// so the distance is a double: a repeat can fall between two frames.
struct EchoFall {
    int typ;
    int teilung;
    double frames;  // expected distance of the repeats at 140 BPM
};

class EchoWiederholung : public ::testing::TestWithParam<EchoFall> {};

// Sum of both channels and their centre of mass around `bei`.
void spitze(const std::vector<float>& v, double bei, double& summe, double& mitte)
{
    summe = 0;
    double moment = 0;
    // The window covers 81 frames, and the caller must ensure that all of them lie inside the
    // buffer.
    const std::int64_t von = std::int64_t(bei) - 40, bis = std::int64_t(bei) + 40;
    for (std::int64_t i = von; i <= bis; ++i) {
        const double s = double(v[size_t(2 * i)]) + double(v[size_t(2 * i + 1)]);
        summe += s;
        moment += s * double(i);
    }
    // Equal halves at frames 2362 and 2363 give 2362.5, which a search for the loudest frame could
    // not. A silent window gives 0 / 0, a NaN that fails the caller's EXPECT_NEAR.
    mitte = moment / summe;
}

TEST_P(EchoWiederholung, RepeatsAtTheDivisionsDistanceWithTheSetDecay)
{
    const EchoFall f = GetParam();
    EffektEinstellungen e;
    e.echo = true;
    e.echoTyp = f.typ;
    e.echoTempo = 140;
    e.echoTeilung = f.teilung;
    e.echoFeedback = 500;  // 0.45 per repeat
    e.echoVolume = 1000;
    const auto aus = rendern(e, impuls(std::int64_t(3 * f.frames) + 1000));
    // Stops before `spitze` reads up to 40 frames past the second repeat.
    ASSERT_GT(aus.size() / 2, size_t(2 * f.frames + 100));
    double s1, m1, s2, m2;
    spitze(aus, f.frames, s1, m1);
    spitze(aus, 2 * f.frames, s2, m2);
    EXPECT_NEAR(m1, f.frames, 0.01);
    EXPECT_NEAR(m2, 2 * f.frames, 0.01);
    EXPECT_GT(s1, 0.99);
    EXPECT_NEAR(s2 / s1, 0.45, 0.001);
    // Nothing between the dry impulse and the first repeat.
    double zwischen = 0;
    // Stops short of the repeat because one at 2362.5 may already sound in frame 2362.
    for (std::int64_t i = 10; i < std::int64_t(f.frames) - 2; ++i) zwischen += std::fabs(aus[size_t(2 * i)]);
    EXPECT_EQ(zwischen, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Teilungen, EchoWiederholung,
                         ::testing::Values(EchoFall{1, 32, 2362.5}, EchoFall{1, 16, 4725}, EchoFall{1, 4, 18900},
                                           EchoFall{1, 2, 37800}, EchoFall{1, 1, 75600},
                                           EchoFall{2, 16, 4725},         // ping-pong
                                           EchoFall{3, 16, 4725 * 1.5},   // dotted
                                           EchoFall{4, 16, 4725 * 2 / 3.0}));  // triplet

TEST(EchoTeilung, TheTimeFaderSelectsTheDivision)
{
    // The pairs straddle each change of division, such as 83 and 84, so a limit moved by one
    // fails.
    const std::pair<int, int> faelle[] = {{0, 32}, {83, 32}, {84, 16}, {249, 16}, {250, 4}, {624, 4},
                                          {625, 2}, {874, 2}, {875, 1}, {1000, 1}};
    for (auto [regler, teilung] : faelle) EXPECT_EQ(echoTeilungAusRegler(regler), teilung) << regler;
}

}  // namespace

namespace {

TEST(EchoMultiTap, TapsAtAThirdAndTwoThirdsBeforeTheFullRepeat)
{
    EffektEinstellungen e;
    e.echo = true;
    e.echoTyp = 5;
    e.echoTempo = 140;
    // 4725 divides by three, so the taps hit whole frames and the rest can be compared with exact
    // zero.
    e.echoTeilung = 16;  // 4725 frames: taps at 1575 and 3150
    e.echoFeedback = 0;
    e.echoVolume = 1000;
    const auto aus = rendern(e, impuls(6000));
    const std::pair<std::int64_t, float> taps[] = {{1575, 0.4f}, {3150, 0.7f}, {4725, 1.0f}};
    for (auto [bei, pegel] : taps) EXPECT_NEAR(aus[size_t(2 * bei)], pegel, 1e-6f) << bei;
    double sonst = 0;
    // Starts at 1 to leave out the dry impulse in frame 0.
    for (std::int64_t i = 1; i < 6000; ++i)
        if (i != 1575 && i != 3150 && i != 4725) sonst += std::fabs(aus[size_t(2 * i)]);
    EXPECT_EQ(sonst, 0.0);
}

}  // namespace

// The offline render grows the sound by the effects' tail until it falls below -60 dB, at most
// 10 s; and settings from outside are clamped to their ranges before the chain uses them.
#include "klang.h"

#include "effects/effekt_kette.h"
#include "effects/effekt_uebergabe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace zelo::effects;
using namespace zelo::effects::test;

namespace {

// Whole sounds are rendered offline and judged by their length and by their peak from a given
// frame on, which this helper returns over both channels. The tail tests compare output and input
// length for one effect at a time. The later tests cover how settings reach the chain: geklemmt()
// brings raw values into range, EffektKette applies the same rule when settings are set, and
// EffektUebergabe hands the newest set to a reader.
float spitzeAb(const std::vector<float>& v, std::int64_t von)
{
    float s = 0;
    for (size_t i = size_t(2 * von); i < v.size(); ++i) s = std::max(s, std::fabs(v[i]));
    return s;
}

struct TailFall {
    const char* name;
    // Switches on the effect under test in otherwise default settings.
    std::function<void(EffektEinstellungen&)> an;
    std::int64_t mindestens, hoechstens;  // tail frames after the input
};

class RenderTail : public ::testing::TestWithParam<TailFall> {};

TEST_P(RenderTail, EndsWhereTheTailFallsBelowMinusSixtyDecibels)
{
    const TailFall& f = GetParam();
    EffektEinstellungen e;
    f.an(e);
    const std::int64_t frames = 22050;
    const auto aus = rendern(e, sinus(220.0, frames, 0.8f));
    // Samples are interleaved stereo, so half the sample count is the number of frames; what
    // exceeds the input is the tail.
    const std::int64_t tail = std::int64_t(aus.size() / 2) - frames;
    EXPECT_GE(tail, f.mindestens);
    EXPECT_LE(tail, f.hoechstens);
    // The check of the last frame applies only to a tail that ended by itself. Without a tail the
    // last frame is just the end of the input, and at the cap the sound is cut off wherever it
    // happens to be.
    if (tail > 0 && tail < kTailHoechstens) {
        // The last frame is the last one at or above -60 dB.
        EXPECT_GE(std::max(std::fabs(aus[aus.size() - 2]), std::fabs(aus[aus.size() - 1])), kTailSchwelle);
    }
}

// Equal limits demand an exact length: no tail without an effect, and exactly the cap for the long
// echo. For the plain echo, 0.8 * 0.45^8 is about 0.0013 and one repeat more about 0.0006, so the
// level crosses 0.001 near the ninth repeat; the limits of 7 and 10 repeats leave room on both
// sides. The reverb's limits are 0.25 s and 1.5 s.
INSTANTIATE_TEST_SUITE_P(
    Effekte, RenderTail,
    ::testing::Values(
        TailFall{"NoEffect", [](EffektEinstellungen&) {}, 0, 0},
        TailFall{"Overdrive", [](EffektEinstellungen& e) { e.over = true; }, 0, 16},  // its low-pass rings out
        // 0.45 per repeat from 0.8 to 0.001 takes about nine repeats of 4725 frames (overlapping
        // repeats of the sine add up by their phases).
        TailFall{"Echo", [](EffektEinstellungen& e) { e.echo = true; e.echoTeilung = 16; e.echoVolume = 1000; }, 7 * 4725, 10 * 4725},
        // 0.9 per repeat every 1.7 s: never below -60 dB within 10 s.
        TailFall{"EchoCapped", [](EffektEinstellungen& e) { e.echo = true; e.echoTeilung = 1; e.echoFeedback = 1000; e.echoVolume = 1000; }, kTailHoechstens, kTailHoechstens},
        TailFall{"Reverb", [](EffektEinstellungen& e) { e.hall = true; e.hallZeit = 91; e.hallVolume = 1000; }, 11025, 66150}),
    [](const auto& fall) { return std::string(fall.param.name); });

TEST(RenderTail, TheTransposedSoundStartsWithTheInput)
{
    EffektEinstellungen e;
    e.transposition = transpositionFuerHalbtoene(12);
    std::vector<float> ein(2 * 44100, 0.0f);
    const auto ton = sinus(440.0, 22050, 0.5f);
    // The tone starts a quarter of a second into the input, with silence before and after it, so a
    // shift in either direction would show.
    std::copy(ton.begin(), ton.end(), ein.begin() + 2 * 11025);
    const auto aus = rendern(e, ein);
    // The iterators below reach up to frame 13000 of the output, so a shorter result has to stop
    // the test here.
    ASSERT_GE(aus.size(), ein.size());
    // The tone enters at frame 11025. The output must still be quiet up to frame 9000 and loud
    // between 11500 and 13000, so the transposer's own delay must not show up as a late start;
    // about 2000 frames are allowed for a soft onset.
    EXPECT_LT(spitzeAb(std::vector<float>(aus.begin(), aus.begin() + 2 * 9000), 0), 0.01f);
    EXPECT_GT(spitzeAb(std::vector<float>(aus.begin(), aus.begin() + 2 * 13000), 11500), 0.3f);
}

struct KlemmFall {
    const char* name;
    // Puts one raw value into default settings; the predicate below then looks at that same field
    // after clamping.
    std::function<void(EffektEinstellungen&)> roh;
    std::function<bool(const EffektEinstellungen&)> erwartet;
};

class Klemmen : public ::testing::TestWithParam<KlemmFall> {};

TEST_P(Klemmen, OutsideValuesComeToTheirRange)
{
    EffektEinstellungen e;
    GetParam().roh(e);
    EXPECT_TRUE(GetParam().erwartet(e.geklemmt()));
}

// Two rules are covered. Amounts go to the nearest end of their range, such as a pre-delay of
// 32767 to 8000 or a band of -5 to 0. Values that choose something fall back to a fixed one: echo
// type 6 becomes 1 and not 5, reverb type 5 becomes 0 and not 4, and a tempo of 0 becomes 140. A
// division of 3 becomes 4. The valid types 5 and 4 check that the upper limits themselves are
// kept.
INSTANTIATE_TEST_SUITE_P(
    Werte, Klemmen,
    ::testing::Values(
        KlemmFall{"EchoTypeZero", [](auto& e) { e.echoTyp = 0; }, [](const auto& e) { return e.echoTyp == 1; }},
        KlemmFall{"EchoTypeSix", [](auto& e) { e.echoTyp = 6; }, [](const auto& e) { return e.echoTyp == 1; }},
        KlemmFall{"EchoTypeFive", [](auto& e) { e.echoTyp = 5; }, [](const auto& e) { return e.echoTyp == 5; }},
        KlemmFall{"ReverbTypeNegative", [](auto& e) { e.hallTyp = -1; }, [](const auto& e) { return e.hallTyp == 0; }},
        KlemmFall{"ReverbTypeFive", [](auto& e) { e.hallTyp = 5; }, [](const auto& e) { return e.hallTyp == 0; }},
        KlemmFall{"ReverbTypeFour", [](auto& e) { e.hallTyp = 4; }, [](const auto& e) { return e.hallTyp == 4; }},
        KlemmFall{"PreDelayHigh", [](auto& e) { e.hallPre = 32767; }, [](const auto& e) { return e.hallPre == 8000; }},
        KlemmFall{"ReverbTimeHigh", [](auto& e) { e.hallZeit = 1000; }, [](const auto& e) { return e.hallZeit == 800; }},
        KlemmFall{"BandNegative", [](auto& e) { e.eqBaender[4] = -5; }, [](const auto& e) { return e.eqBaender[4] == 0; }},
        KlemmFall{"VolumeHigh", [](auto& e) { e.effektVolume = 32767; }, [](const auto& e) { return e.effektVolume == 1000; }},
        KlemmFall{"TempoZero", [](auto& e) { e.echoTempo = 0; }, [](const auto& e) { return e.echoTempo == 140; }},
        KlemmFall{"DivisionThree", [](auto& e) { e.echoTeilung = 3; }, [](const auto& e) { return e.echoTeilung == 4; }}),
    [](const auto& fall) { return std::string(fall.param.name); });

TEST(Klemmen, TheChainWorksWithTheClampedValues)
{
    EffektKette kette;
    kette.vorbereiten(64);
    EffektEinstellungen e;
    e.echoTyp = 9;
    e.hallPre = -4;
    // The caller passes raw values and does not call geklemmt(); the chain has to do the clamping
    // itself, as reading its settings back shows.
    kette.setzen(e);
    EXPECT_EQ(kette.einstellungen().echoTyp, 1);
    EXPECT_EQ(kette.einstellungen().hallPre, 0);
}

}  // namespace

namespace {

TEST(EffektUebergabe, TheReaderTakesTheNewestSetOnce)
{
    EffektUebergabe post;
    EffektEinstellungen e;
    // Before the first write there is nothing to fetch, and holen() reports that with false.
    EXPECT_FALSE(post.holen(e));
    // Three writes without a read in between: the sets do not queue up, so the reader gets 300 and
    // never sees 100 or 200.
    for (int v : {100, 200, 300}) {
        EffektEinstellungen neu;
        neu.effektVolume = v;
        post.schreiben(neu);
    }
    ASSERT_TRUE(post.holen(e));
    EXPECT_EQ(e.effektVolume, 300);
    // A set is handed out once; asking again without a new write gives false.
    EXPECT_FALSE(post.holen(e));
    EffektEinstellungen neu;
    neu.echo = true;
    post.schreiben(neu);
    ASSERT_TRUE(post.holen(e));
    EXPECT_TRUE(e.echo);
    // A write replaces the whole set and is not merged with the last one: the volume is back at
    // the default of 500, not the 300 fetched before.
    EXPECT_EQ(e.effektVolume, 500);
}

}  // namespace

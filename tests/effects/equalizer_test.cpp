// The equalizer of the effect chain: each band at its centre frequency gives +12 dB at the top of
// its range and 0 dB in the middle; with every band in the middle the sound passes bit for bit.
#include "klang.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zelo::effects;
using namespace zelo::effects::test;

namespace {

struct BandFall {
    int band;
    double hz;
};

class EqualizerBand : public ::testing::TestWithParam<BandFall> {};

double bandGewinn(const BandFall& f, int pegel)
{
    EffektEinstellungen e;
    e.eq = true;
    e.eqBaender[size_t(f.band)] = pegel;
    const std::int64_t frames = 88200;
    const auto ein = sinus(f.hz, frames, 0.2f);
    const auto aus = rendern(e, ein);
    return dB(amplitude(aus, f.hz, 44100, frames) / amplitude(ein, f.hz, 44100, frames));
}

TEST_P(EqualizerBand, TopGivesTwelveDecibelsAtTheCentre)
{
    EXPECT_NEAR(bandGewinn(GetParam(), 1000), 12.0, 0.3);
}

TEST_P(EqualizerBand, MiddleGivesZeroDecibelsAtTheCentre)
{
    EXPECT_NEAR(bandGewinn(GetParam(), 500), 0.0, 0.01);
}

TEST_P(EqualizerBand, BottomGivesMinusTwelveDecibelsAtTheCentre)
{
    EXPECT_NEAR(bandGewinn(GetParam(), 0), -12.0, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Baender, EqualizerBand,
                         ::testing::Values(BandFall{0, 31.25}, BandFall{1, 62.5}, BandFall{2, 125}, BandFall{3, 250},
                                           BandFall{4, 500}, BandFall{5, 1000}, BandFall{6, 2000}, BandFall{7, 4000},
                                           BandFall{8, 8000}, BandFall{9, 16000}));

TEST(Equalizer, EveryBandInTheMiddlePassesBitForBit)
{
    // A sound with every frequency: a few sines and a ramp.
    std::vector<float> ein = sinus(97.0, 44100, 0.3f);
    const auto hoch = sinus(5011.0, 44100, 0.2f);
    for (size_t i = 0; i < ein.size(); ++i) ein[i] += hoch[i] + float(i % 977) * 1e-4f;
    for (bool an : {false, true}) {
        EffektEinstellungen e;
        e.eq = an;
        const auto aus = rendern(e, ein);
        ASSERT_EQ(aus.size(), ein.size()) << "eq " << an;
        EXPECT_EQ(std::memcmp(aus.data(), ein.data(), ein.size() * sizeof(float)), 0) << "eq " << an;
    }
}

}  // namespace

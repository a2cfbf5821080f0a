// The transposition: a 440 Hz sine moved by -2 and +12 semitones sounds at 392 and 880 Hz, and
// its length stays.
#include "klang.h"

#include <gtest/gtest.h>

using namespace zelo::effects;
using namespace zelo::effects::test;

namespace {

struct TonFall {
    int halbtoene;
    double hz;
};

class Transposition : public ::testing::TestWithParam<TonFall> {};

// Frequency from the rising zero crossings of the left channel in [von, bis).
double frequenz(const std::vector<float>& v, std::int64_t von, std::int64_t bis)
{
    double erste = -1, letzte = -1;
    int zahl = 0;
    for (std::int64_t i = von; i + 1 < bis; ++i) {
        const float a = v[size_t(2 * i)], b = v[size_t(2 * i + 2)];
        if (a < 0 && b >= 0) {
            const double t = double(i) + double(a / (a - b));
            if (erste < 0) erste = t;
            letzte = t;
            ++zahl;
        }
    }
    return (zahl - 1) * kRate / (letzte - erste);
}

// Frames from the first to the last 512-frame window whose level is at least half the level in
// the middle of the sound.
std::int64_t klingendeLaenge(const std::vector<float>& v)
{
    const std::int64_t n = std::int64_t(v.size() / 2), fenster = 512;
    auto pegel = [&](std::int64_t von) {
        double s = 0;
        for (std::int64_t i = von; i < von + fenster && i < n; ++i) s += double(v[size_t(2 * i)]) * v[size_t(2 * i)];
        return std::sqrt(s / fenster);
    };
    const double mitte = pegel(n / 3);
    std::int64_t erster = -1, letzter = -1;
    for (std::int64_t von = 0; von + fenster <= n; von += 64) {
        if (pegel(von) >= 0.5 * mitte) {
            if (erster < 0) erster = von;
            letzter = von + fenster;
        }
    }
    return letzter - erster;
}

TEST_P(Transposition, ShiftsThePitchAndKeepsTheLength)
{
    const TonFall f = GetParam();
    EffektEinstellungen e;
    e.transposition = transpositionFuerHalbtoene(f.halbtoene);
    ASSERT_EQ(halbtoene(e.transposition), f.halbtoene);
    const std::int64_t frames = 88200;
    const auto ein = sinus(440.0, frames, 0.5f);
    const auto aus = rendern(e, ein);
    EXPECT_NEAR(frequenz(aus, 22050, 66150), f.hz, f.hz * 0.005);
    EXPECT_NEAR(double(klingendeLaenge(aus)), double(klingendeLaenge(ein)), frames * 0.005);
}

INSTANTIATE_TEST_SUITE_P(Halbtoene, Transposition,
                         ::testing::Values(TonFall{-2, 392.0}, TonFall{12, 880.0}, TonFall{-12, 220.0},
                                           TonFall{7, 659.26}));

TEST(TranspositionWert, TheRangeMapsToMinusTwelveToTwelveSemitones)
{
    const std::pair<int, int> faelle[] = {{0, -12}, {40, -12}, {80, -11}, {480, -1}, {500, 0},
                                          {520, 0}, {560, 1}, {960, 11}, {1000, 12}};
    for (auto [wert, ton] : faelle) EXPECT_EQ(halbtoene(wert), ton) << wert;
    for (int s = -12; s <= 12; ++s) EXPECT_EQ(halbtoene(transpositionFuerHalbtoene(s)), s) << s;
}

}  // namespace

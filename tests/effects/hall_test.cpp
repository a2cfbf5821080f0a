// The reverb: its sound falls by 60 dB in the set decay time (within 20 %), in every colour.
#include "klang.h"

#include <gtest/gtest.h>

#include <random>

using namespace zelo::effects;
using namespace zelo::effects::test;

namespace {

// A short noise burst is rendered through the reverb, and the decay time is worked out from the
// energy left after the burst. That time is compared with hallSekunden() for the same setting,
// across colours and times. Two further tests pin the ends of the time range and the silence
// before a delayed reverb.
struct HallFall {
    int farbe;
    int zeit;  // 0..800
};

class HallAbklingen : public ::testing::TestWithParam<HallFall> {};

constexpr size_t kStoss = 4410;  // a 0.1 s noise burst excites the room

std::vector<float> stoss()
{
    std::vector<float> v(2 * kStoss, 0.0f);
    // The fixed seed gives the same burst on every run, so a measured time does not vary between
    // runs.
    std::mt19937 zufall(3);
    std::uniform_real_distribution<float> rauschen(-1.0f, 1.0f);
    for (float& s : v) s = rauschen(zufall);
    return v;
}

// Decay to -60 dB from the backward-integrated energy after the burst (its fall from -5 to
// -25 dB, times three).
double abklingzeit(const std::vector<float>& aus)
{
    const size_t n = aus.size() / 2;
    // The extra last element stays 0, so the sum can start at frame n - 1 and read rest[i + 1]
    // without a special case.
    std::vector<double> rest(n + 1, 0.0);
    // The sum runs backwards and stops at the burst's end, which keeps the dry noise out of the
    // measurement.
    for (size_t i = n; i-- > kStoss;) {
        const double s = double(aus[2 * i]) + double(aus[2 * i + 1]);
        rest[i] = rest[i + 1] + s * s;
    }
    const double gesamt = rest[kStoss];
    // Zero can mean "not found yet" because the search starts at frame 4410.
    size_t t5 = 0, t25 = 0;
    for (size_t i = kStoss; i < n; ++i) {
        const double d = 10.0 * std::log10(rest[i] / gesamt);
        if (!t5 && d <= -5.0) t5 = i;
        if (!t25 && d <= -25.0) t25 = i;
    }
    // The fall from -5 to -25 dB is 20 dB, a third of 60. If it takes 29400 frames, the result is
    // 3 * 29400 / 44100 = 2 s.
    return 3.0 * double(t25 - t5) / kRate;
}

TEST_P(HallAbklingen, FallsBySixtyDecibelsInTheSetTime)
{
    const HallFall f = GetParam();
    EffektEinstellungen e;
    e.hall = true;
    e.hallTyp = f.farbe;
    e.hallZeit = f.zeit;
    e.hallVolume = 1000;
    const auto aus = rendern(e, stoss());
    const double soll = hallSekunden(f.zeit);
    const double ist = abklingzeit(aus);
    EXPECT_NEAR(ist, soll, 0.2 * soll) << "colour " << f.farbe;
}

INSTANTIATE_TEST_SUITE_P(FarbenUndZeiten, HallAbklingen, ::testing::ValuesIn([] {
                             std::vector<HallFall> faelle;
                             for (int farbe = 0; farbe < 5; ++farbe)
                                 for (int zeit : {30, 91, 192, 395, 800}) faelle.push_back({farbe, zeit});
                             return faelle;
                         }()));

TEST(HallZeit, TheRangeGivesATenthToEightSeconds)
{
    EXPECT_DOUBLE_EQ(hallSekunden(0), 0.1);
    EXPECT_DOUBLE_EQ(hallSekunden(800), 8.0);
}

TEST(HallVorverzoegerung, TheReverbStartsAfterThePreDelay)
{
    EffektEinstellungen e;
    e.hall = true;
    e.hallPre = 8000;
    e.hallVolume = 1000;
    const auto aus = rendern(e, impuls(100));
    double vorher = 0;
    // Frame 0 is left out because it carries the dry impulse. From there to frame 7999 the output
    // must be exactly zero, which makes hallPre a delay in frames.
    for (size_t i = 1; i < 8000; ++i) vorher += std::fabs(aus[2 * i]) + std::fabs(aus[2 * i + 1]);
    EXPECT_EQ(vorher, 0.0);
    double nachher = 0;
    for (size_t i = 8000; i < 8000 + 4000; ++i) nachher += std::fabs(aus[2 * i]) + std::fabs(aus[2 * i + 1]);
    EXPECT_GT(nachher, 0.1);
}

}  // namespace

// The overdrive adds harmonics and stays below full scale, however hard it is driven.
#include "klang.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zelo::effects;
using namespace zelo::effects::test;

namespace {

// A pure sine goes through the overdrive, and the strength of its harmonics is measured against
// the fundamental. One test requires a minimum of added third harmonic and a peak below 1.0; the
// other compares the same drive with the low-pass at both ends of its range.
struct DriveFall {
    int drive;
    float amplitude;
    double mindestOberton;  // third harmonic over the fundamental, dB
};

class Overdrive : public ::testing::TestWithParam<DriveFall> {};

TEST_P(Overdrive, AddsHarmonicsAndStaysBelowFullScale)
{
    const DriveFall f = GetParam();
    EffektEinstellungen e;
    e.over = true;
    e.overDrive = f.drive;
    e.overFilter = 1000;
    const std::int64_t frames = 44100;
    // A period of 441 Hz is exactly 100 frames. The window from 4400 to 44100 skips the start and
    // holds 397 whole periods, so the fundamental does not leak into the harmonic's measurement.
    const auto ein = sinus(441.0, frames, f.amplitude);
    const auto aus = rendern(e, ein);
    const double grund = amplitude(aus, 441.0, 4400, frames);
    const double oberton = amplitude(aus, 1323.0, 4400, frames);
    // The input itself must be free of the third harmonic, or the next check would prove nothing
    // about the overdrive.
    EXPECT_LT(dB(amplitude(ein, 1323.0, 4400, frames) / amplitude(ein, 441.0, 4400, frames)), -100.0);
    EXPECT_GT(dB(oberton / grund), f.mindestOberton);
    float spitze = 0;
    for (float s : aus) spitze = std::max(spitze, std::fabs(s));
    EXPECT_LT(spitze, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Antrieb, Overdrive,
                         ::testing::Values(DriveFall{0, 0.5f, -40.0}, DriveFall{500, 0.5f, -20.0},
                                           DriveFall{1000, 0.5f, -15.0}, DriveFall{1000, 1.0f, -15.0}));

TEST(OverdriveFilter, TheLowPassTakesTheHarmonicsDown)
{
    EffektEinstellungen e;
    e.over = true;
    e.overDrive = 1000;
    const auto ein = sinus(441.0, 44100, 0.5f);
    e.overFilter = 1000;
    const auto offen = rendern(e, ein);
    e.overFilter = 0;
    const auto zu = rendern(e, ein);
    // 3087 Hz is the seventh harmonic. Dividing by the fundamental cancels any change of overall
    // level, so only the filter's effect on the balance counts.
    const double offenOberton = amplitude(offen, 3087.0, 4400, 44100) / amplitude(offen, 441.0, 4400, 44100);
    const double zuOberton = amplitude(zu, 3087.0, 4400, 44100) / amplitude(zu, 441.0, 4400, 44100);
    EXPECT_LT(dB(zuOberton / offenOberton), -12.0);
}

}  // namespace

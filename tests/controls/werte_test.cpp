// The value mappings of the routed sliders.
#include "controls/regler_werte.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

TEST(ReglerWerte, TempoSpansTheRangeInWholeBpm)
{
    struct Fall {
        int basis, wert, bpm, pitch;
    };
    // The pitch follows from the rounded tempo, bpm * 44100 / basis - 37800. For base 90 and 77
    // BPM that is 37730 - 37800 = -70, so values slightly below 0 and above 12600 are valid.
    const Fall faelle[] = {
        {140, 0, 120, 0}, {140, 32767, 160, 12600}, {140, 16384, 140, 6300},
        // Base 90: the ends snap to the nearest whole BPM, 77 and 103.
        {90, 0, 77, -70}, {90, 32767, 103, 12670}, {90, 16384, 90, 6300},
    };
    for (const Fall& f : faelle) {
        const TempoWerte t = tempoAusWert(f.wert, f.basis);
        EXPECT_EQ(t.bpm, f.bpm) << f.basis << " " << f.wert;
        EXPECT_EQ(t.PitchWert, f.pitch) << f.basis << " " << f.wert;
    }
    // 429 and 571 are 500 * 6/7 and 500 * 8/7, rounded: the same ratios as 120 and 160 to the base
    // 140.
    EXPECT_EQ(tempoAusWert(0, 140).stufe, 429);
    EXPECT_EQ(tempoAusWert(32767, 140).stufe, 571);
    for (int basis : {140, 90}) {
        int vorher = 0;
        // 32767 is 7 * 4681, so the loop also tests the top end. One pitch step is 140 / 44100,
        // about 0.003 BPM, and the tolerance below allows less than two.
        for (int wert = 0; wert <= 32767; wert += 7) {
            const TempoWerte t = tempoAusWert(wert, basis);
            // The pitch sent makes the engine play exactly the whole tempo shown.
            EXPECT_NEAR(basis * (t.PitchWert + 37800.0) / 44100, t.bpm, 0.006) << basis << " " << wert;
            EXPECT_GE(t.bpm, vorher);
            vorher = t.bpm;
        }
    }
}

TEST(ReglerWerte, TrackRowScroll)
{
    EXPECT_EQ(spurOffsetAusWert(32767, 16), 0);
    EXPECT_EQ(spurOffsetAusWert(0, 16), 16);
    EXPECT_EQ(spurOffsetAusWert(32767, 32), 0);
    EXPECT_EQ(spurOffsetAusWert(0, 32), 32);
    // The exact result is slightly under 8, so it has to be rounded; cutting off the fraction
    // would give 7.
    EXPECT_EQ(spurOffsetAusWert(16384, 16), 8);
    int vorher = 16;
    for (int w = 0; w <= 32767; w += 31) {
        const int o = spurOffsetAusWert(w, 16);
        EXPECT_LE(o, vorher);
        EXPECT_GE(o, 0);
        vorher = o;
    }
}

// The knob value is scaled by 255 and rounded, then held between 2 and 255.
TEST(ReglerWerte, PanKnobClampsAtTwo)
{
    EXPECT_EQ(panAusKnopf(0.0), 2);
    EXPECT_EQ(panAusKnopf(1.0 / 255), 2);
    EXPECT_EQ(panAusKnopf(2.0 / 255), 2);
    EXPECT_EQ(panAusKnopf(3.0 / 255), 3);
    EXPECT_EQ(panAusKnopf(0.5), 128);
    EXPECT_EQ(panAusKnopf(1.0), 255);
    EXPECT_EQ(panAusKnopf(7.0), 255);
}

TEST(ReglerWerte, DrumAndStretchMappings)
{
    EXPECT_EQ(drumMasterAusWert(26914), 16384);
    EXPECT_EQ(drumMasterAusWert(32767), 32766);
    EXPECT_EQ(drumMasterAusWert(0), 0);
    EXPECT_EQ(padPitchAusWert(0), -12);
    EXPECT_EQ(padPitchAusWert(16384), 0);
    EXPECT_EQ(padPitchAusWert(32767), 12);
    // The slider's middle is the base tempo, the ends double and half of it. A straight line from
    // 280 to 70 would give 175 in the middle.
    EXPECT_EQ(stretchTempoAusWert(0, 140), 280);
    EXPECT_EQ(stretchTempoAusWert(16384, 140), 140);
    EXPECT_EQ(stretchTempoAusWert(32767, 140), 70);
    EXPECT_EQ(ersteZeileAusWert(0, 4), 0);
    EXPECT_EQ(ersteZeileAusWert(0, 23), 20);
    EXPECT_EQ(ersteZeileAusWert(32767, 23), 0);
    // Runs opposite to ersteZeileAusWert: here the highest slider value gives the last position,
    // there the first.
    EXPECT_EQ(ersterTaktAusWert(32767, 977), 977);
}

}  // namespace
}  // namespace zelo

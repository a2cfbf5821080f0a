/*
 * Checks how a program title turns into a complete edition profile and how the tempo turns into
 * bar lengths. profileForTitle picks the edition and fills in its file names, track counts and
 * tempo. barLengthsForTempo is tested on its own first, and its results then serve as the expected
 * values for SetSpeed, which recomputes a profile's tempo and lengths from the style number.
 */
#include "base/edition.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

struct TitleCase {
    const char* title;
    Edition edition;
    const char* language;
    const char* library;
    int tempo;
    int tracks;
    int usable;
    int maxSamples;
    int kennung;
};

TEST(EditionProfile, TitleSelectsEditionIgnoringCase)
{
    // Titles must match in full apart from case. An unknown or empty title, or one with a trailing
    // blank, falls back to Brixa3.
    const TitleCase cases[] = {
        {"Calvo Zelo", Edition::Calvo, "v_Zelo3", "volta30", 140, 32, 31, 21500, 9586},
        {"CALVO ZELO", Edition::Calvo, "v_Zelo3", "volta30", 140, 32, 31, 21500, 9586},
        {"brixa zelo4", Edition::Brixa4, "b_Zelo4", "brixa40", 140, 64, 64, 25000, 11585},
        {"Norvik Style Zelo", Edition::Norvik, "k_Zelo3", "krumo30", 90, 32, 32, 21500, 9587},
        {"Zelo Special Edition2", Edition::SE2, "p_Zelo2", "szelo20", 140, 32, 31, 21500, 10586},
        {"Brixa Zelo3", Edition::Brixa3, "b_Zelo3", "brixa30", 140, 32, 32, 21500, 9585},
        {"Something Else", Edition::Brixa3, "b_Zelo3", "brixa30", 140, 32, 32, 21500, 9585},
        {"", Edition::Brixa3, "b_Zelo3", "brixa30", 140, 32, 32, 21500, 9585},
        {"Calvo Zelo ", Edition::Brixa3, "b_Zelo3", "brixa30", 140, 32, 32, 21500, 9585},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const EditionProfile p = profileForTitle(c.title);
        EXPECT_EQ(p.edition, c.edition);
        EXPECT_EQ(p.SprachDatei, c.language);
        EXPECT_EQ(p.BibliotheksKuerzel, c.library);
        EXPECT_EQ(p.InfDatei, std::string(c.language) + ".inf");
        EXPECT_EQ(p.Tempo, c.tempo);
        EXPECT_EQ(p.SpurZahl, c.tracks);
        // The last track follows the full count, not the usable one: Calvo has 32 tracks and 31
        // usable, and LetzteSpur is 32.
        EXPECT_EQ(p.LetzteSpur, c.tracks);
        EXPECT_EQ(p.SpurZahlNutzbar, c.usable);
        EXPECT_EQ(p.MaxSamples, c.maxSamples);
        EXPECT_EQ(p.MixKennung, c.kennung);
        const int flags = p.IstBrixa3 + p.IstBrixa4 + p.IstCalvo + p.IstNorvik + p.IstSE2;
        EXPECT_EQ(flags, 1) << "exactly one edition flag";
    }
}

TEST(EditionProfile, BarLengthsFollowTempo)
{
    struct Case {
        int tempo;
        BarLengths expected;
    };
    // Four bars take 42336000 / tempo samples, so 140 gives 302400 and one bar is a quarter of
    // that, 75600. The bar in milliseconds is 302400 / 176.4 + 0.5 = 1714.79, rounded to 1715; the
    // hundredth part is 3024.
    const Case cases[] = {
        {140, {302400, 75600, 1715, 3024}},
        {90, {470400, 117600, 2667, 4704}},
        // 338688 / 176.4 = 1920 exactly, so 1920.5 rounds to the even neighbour.
        {125, {338688, 84672, 1920, 3387}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tempo);
        const BarLengths b = barLengthsForTempo(c.tempo);
        EXPECT_EQ(b.VierTaktSamples, c.expected.VierTaktSamples);
        EXPECT_EQ(b.TaktSamples, c.expected.TaktSamples);
        EXPECT_EQ(b.TaktMillisekunden, c.expected.TaktMillisekunden);
        EXPECT_EQ(b.TaktHundertstel, c.expected.TaktHundertstel);
    }
}

TEST(EditionProfile, SetSpeedFollowsStyleOnlyInSE2)
{
    EditionProfile se2 = profileForTitle("Zelo Special Edition2");
    EXPECT_EQ(se2.StilNummer, 1);
    // Styles count from 1, so index 0 is only a filler.
    const int expected[] = {0, 140, 90, 140, 125, 90};
    for (int style = 1; style <= 5; ++style) {
        se2.StilNummer = style;
        se2.SetSpeed();
        EXPECT_EQ(se2.Tempo, expected[style]) << "style " << style;
        EXPECT_EQ(se2.VierTaktSamples, barLengthsForTempo(expected[style]).VierTaktSamples);
    }

    EditionProfile norvik = profileForTitle("Norvik Style Zelo");
    // Style 4 means tempo 125 in SE2; here the tempo must stay at the edition's own 90.
    norvik.StilNummer = 4;
    norvik.SetSpeed();
    EXPECT_EQ(norvik.Tempo, 90);
    EXPECT_EQ(norvik.VierTaktSamples, 470400);
    EXPECT_EQ(norvik.AnimatorBildVersatz, 1);
}

}  // namespace
}  // namespace zelo

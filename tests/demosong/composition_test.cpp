// Choosing samples and composing the demo from a catalog built by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arrangement/song.h"
#include "composition.h"
#include "library/catalog.h"
#include "sample_pick.h"

namespace zelo::demosong {
namespace {

// Setting Quelle makes the entry a used one; pickSample passes over free entries. Takte is the
// loop length in bars that is compared with the span to fill.
void Eintrag(Katalog& k, int nr, int gruppe, const std::string& name, int takte)
{
    SampleInfo& s = k[nr];
    s.Quelle = kQuelleBibliothek;
    s.Name = name;
    s.Gruppe = static_cast<std::int16_t>(gruppe);
    s.Takte = takte;
}

TEST(PickSample, TakesTheNamedSampleWithTheLongestLoopThatDividesTheSpan)
{
    Katalog k;
    Eintrag(k, 5, 3, "Rolling Bass 01", 1);
    Eintrag(k, 6, 3, "Octave Bass 01", 4);
    Eintrag(k, 7, 3, "rolling bass 02", 2);
    Eintrag(k, 8, 3, "Rolling Bass 03", 4);
    Eintrag(k, 9, 3, "Rolling Bass 04", 2);
    // Entries 5, 7, 8 and 9 carry the name, with 1, 2, 4 and 2 bars, and all of them divide 8, so
    // the 4-bar loop wins. Entry 6 is as long but has another name.
    EXPECT_EQ(pickSample(k, 3, "Rolling Bass", 8), 8);
    // Entry 7 is written in lower case and still found, so the name comparison ignores case.
    EXPECT_EQ(pickSample(k, 3, "Rolling Bass", 6), 7) << "4 does not divide 6; the lower of the 2-bar loops";
    EXPECT_EQ(pickSample(k, 3, "Rolling Bass", 3), 5);
    EXPECT_EQ(pickSample(k, 3, "Octave Bass", 16), 6);
}

TEST(PickSample, FallsBackToTheGroupAndSkipsWhatDoesNotFit)
{
    Katalog k;
    Eintrag(k, 10, 5, "Warm Pad 01", 4);
    Eintrag(k, 11, 6, "High Vox 01", 2);
    Eintrag(k, 12, 5, "Chord Pulse 01", 2);
    Eintrag(k, 2100, 5, "Warm Pad 99", 8);  // outside the library range
    // A copy of the fitting pad, made free and given 8 bars: if free entries counted, it would
    // beat entry 10 for the 8-bar span, as would number 2100.
    k[13] = k[10];
    k[13].Quelle = kQuelleFrei;  // a free entry is never used
    k[13].Takte = 8;
    // No name matches, so the whole group 5 is searched: entries 10 and 12 both divide 8, and the
    // longer one, with 4 bars, is taken.
    EXPECT_EQ(pickSample(k, 5, "Strings", 8), 10);
    EXPECT_EQ(pickSample(k, 5, "Warm Pad", 2), 12) << "the named loop is too long for two bars";
    // The shortest usable loop of the group has 2 bars, so nothing fits into one bar and the
    // result is 0, which stands for no sample.
    EXPECT_EQ(pickSample(k, 5, "Warm Pad", 1), 0);
    EXPECT_EQ(pickSample(k, 7, "Vox Chop", 8), 0);
    // An empty span needs its own answer, because 0 leaves no remainder for any loop length and
    // would otherwise fit every sample.
    EXPECT_EQ(pickSample(k, 5, "Warm Pad", 0), 0);
}

// A catalog with one 1-bar sample per group the plan asks for.
Katalog EinfacherKatalog()
{
    Katalog k;
    int nr = 1;
    // The search runs on the catalog as filled so far, so parts with the same group and name share
    // one entry, and nr moves on only when an entry is added. Loops of 1 bar divide any span, so
    // no part has to fall back.
    for (const Part& p : demoParts())
        if (pickNamedSample(k, p.gruppe, p.name, p.bisTakt - p.vonTakt) == 0) Eintrag(k, nr++, p.gruppe, p.name, 1);
    return k;
}

TEST(ComposeDemo, FillsEveryPartWithWholeLoopsAndSetsTheMixer)
{
    const EditionProfile profil = profileForTitle("Brixa Zelo3");
    Katalog k = EinfacherKatalog();
    Song song(profil);
    std::string fehler;
    ASSERT_TRUE(composeDemo(k, song, fehler)) << fehler;
    EXPECT_EQ(song.SongName, "Demo");

    int erwartet = 0;
    for (const Part& p : demoParts()) {
        erwartet += p.bisTakt - p.vonTakt;
        for (int takt = p.vonTakt; takt < p.bisTakt; ++takt) {
            // Asks for a block that starts exactly on the bar's first tick; a block merely
            // reaching into the bar would not prove that each bar has its own loop.
            const int slot = song.spuren.BlockGenau(p.spur, takt * TicksProTakt);
            ASSERT_GE(slot, 0) << p.name << " bar " << takt;
            const int nr = song.spuren[p.spur].Eintrag[static_cast<std::size_t>(slot)].SampleNr;
            EXPECT_EQ(k[nr].Gruppe, p.gruppe) << p.name;
        }
    }
    int bloecke = 0;
    for (int t = 0; t <= profil.SpurZahlNutzbar; ++t) bloecke += song.spuren[t].Anzahl;
    // The loop above proves that no bar is empty, and this total proves that there are no surplus
    // blocks.
    EXPECT_EQ(bloecke, erwartet) << "one block per bar of 1-bar loops, no part overlapping another";
    // Composing sets up the mixer but must not leave the mix marked as changed.
    EXPECT_FALSE(song.spuren.MixGeaendert);

    // The sections cover the song without gaps and every part lies inside it.
    const auto& s = demoSections();
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s.front().vonTakt, 0);
    for (std::size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s[i].vonTakt, s[i - 1].bisTakt);
    EXPECT_GE(s.back().bisTakt, 32);
    EXPECT_LE(s.back().bisTakt, 64);
    for (const Part& p : demoParts()) {
        EXPECT_LE(p.bisTakt, s.back().bisTakt) << p.name;
        EXPECT_NE(p.spur, profil.LetzteSpur) << p.name;
    }
}

TEST(ComposeDemo, IsTheSameOnEveryRun)
{
    const EditionProfile profil = profileForTitle("Brixa Zelo3");
    Katalog k = EinfacherKatalog();
    Song a(profil), b(profil);
    std::string fehler;
    ASSERT_TRUE(composeDemo(k, a, fehler));
    ASSERT_TRUE(composeDemo(k, b, fehler));
    // b is composed twice and a once; leftovers of the first run would show as a higher block
    // count on some track.
    ASSERT_TRUE(composeDemo(k, b, fehler)) << "composing again replaces, never adds";
    for (int t = 0; t <= profil.SpurZahl; ++t) {
        ASSERT_EQ(a.spuren[t].Anzahl, b.spuren[t].Anzahl) << "track " << t;
        // Entries up to Anzahl are the blocks in use; the slots behind them are not compared.
        for (int i = 0; i < a.spuren[t].Anzahl; ++i)
            EXPECT_EQ(a.spuren[t].Eintrag[static_cast<std::size_t>(i)], b.spuren[t].Eintrag[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(a.spuren.SpurVolumen, b.spuren.SpurVolumen);
    EXPECT_EQ(a.spuren.SpurPan, b.spuren.SpurPan);
}

TEST(ComposeDemo, SaysWhenAPartTakesAnotherSampleOfItsGroup)
{
    const EditionProfile profil = profileForTitle("Brixa Zelo3");
    Katalog k = EinfacherKatalog();
    std::vector<std::string> hinweise;
    std::string fehler;
    Song song(profil);
    ASSERT_TRUE(composeDemo(k, song, fehler, &hinweise)) << fehler;
    // The named samples are present at first, so no hint may appear; the single hint further down
    // therefore comes from the second run.
    EXPECT_TRUE(hinweise.empty());

    // The samples keep their group but lose the name the plan asks for, which forces the choice by
    // group. The hint has to name the sample that was taken instead.
    for (int n = 1; n <= kBibliothekBis; ++n)
        if (k[n].Gruppe == 9) k[n].Name = "Organ";
    ASSERT_TRUE(composeDemo(k, song, fehler, &hinweise)) << fehler;
    ASSERT_EQ(hinweise.size(), 1u);
    EXPECT_NE(hinweise[0].find("Organ"), std::string::npos) << hinweise[0];
}

TEST(ComposeDemo, RefusesACatalogThatLacksAGroup)
{
    const EditionProfile profil = profileForTitle("Brixa Zelo3");
    Katalog k = EinfacherKatalog();
    // Freed entries keep name and group, so the refusal must come from Quelle. With no usable
    // sample in the group there is no fallback left, and the message tells which group is lacking.
    for (int n = 1; n <= kBibliothekBis; ++n)
        if (k[n].Gruppe == 9) k[n].Quelle = kQuelleFrei;
    Song song(profil);
    std::string fehler;
    EXPECT_FALSE(composeDemo(k, song, fehler));
    EXPECT_NE(fehler.find("group 9"), std::string::npos) << fehler;
}

}  // namespace
}  // namespace zelo::demosong

// The track data model: placing, removing, selecting and finding blocks.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "arrangement/meldung.h"
#include "arrangement/tracks.h"

namespace zelo {
namespace {

// Gives every sample not listed in `takte` a length of one bar, so a test names only the lengths
// it depends on.
class FesteLaengen : public SampleLaengen {
public:
    std::int32_t Takte(int sampleNr) const override
    {
        auto it = takte.find(sampleNr);
        return it == takte.end() ? 1 : it->second;
    }
    std::map<int, std::int32_t> takte;
};

// Answers each message with OK at once and keeps it, so that a test can check number and content
// without a window.
class MerkendeMeldungen : public Meldungen {
public:
    int Zeigen(const Meldung& m) override
    {
        gezeigt.push_back(m);
        return kMeldungOk;
    }
    std::vector<Meldung> gezeigt;
};

// One call on an empty track. A negative `erwartetePosition` also switches the test to its checks
// for a refused call.
struct SetzFall {
    const char* name;
    std::int32_t tick;
    int erwarteteSlotZahl;  // blocks afterwards
    std::int32_t erwartetePosition;  // -1: refused
};

// The grid is 8 ticks and the nearest line wins: 13 / 8 = 1.6 goes to 16, 11 / 8 = 1.4 to 8, and
// -3 still reaches 0 while -5 would land on -8. The upper limit applies to the tick as given:
// 127873 is refused although it lies only one tick from the valid 127872.
TEST(TracksBlockSetzen, SnapsAndChecksRangeAsTabled)
{
    const SetzFall faelle[] = {
        {"last tick", 127872, 1, 127872},
        {"one past the end", 127873, 0, -1},
        {"snaps up to the last tick", 127869, 1, 127872},
        {"slightly negative snaps to zero", -3, 1, 0},
        {"too far left", -5, 0, -1},
        {"13 snaps to 16", 13, 1, 16},
        {"11 snaps to 8", 11, 1, 8},
        {"exact sixteenth", 24, 1, 24},
    };
    const EditionProfile p = profileForTitle("Brixa Zelo3");
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Spuren s(p);
        const int slot = s.BlockSetzen(3, f.tick, 17);
        EXPECT_EQ(s[3].Anzahl, f.erwarteteSlotZahl);
        if (f.erwartetePosition < 0) {
            EXPECT_EQ(slot, -1);
            // A refusal must not mark the song as changed.
            EXPECT_FALSE(s.MixGeaendert);
        } else {
            ASSERT_EQ(slot, 0);
            EXPECT_EQ(s[3].Eintrag[0].Position, f.erwartetePosition);
            EXPECT_EQ(s[3].Eintrag[0].SampleNr, 17);
            EXPECT_EQ(s[3].Eintrag[1].Position, -1) << "end mark";
            EXPECT_TRUE(s.MixGeaendert);
            // -1 is the set state of this flag, as in `Markiert`; 0 means not set. `DrumSpurLesen`
            // stays false because track 3 is not the drum track.
            EXPECT_EQ(s.SpurNeu[3], -1);
            EXPECT_FALSE(s.DrumSpurLesen);
        }
    }
}

// The blocks arrive out of order, and each returned slot is the place after sorting: 256 takes
// slot 0, then 0 pushes it to slot 1, 128 goes between them and 512 to the end.
TEST(TracksBlockSetzen, KeepsTheTrackSortedAndReplacesAtAnOccupiedTick)
{
    const EditionProfile p = profileForTitle("Brixa Zelo3");
    Spuren s(p);
    EXPECT_EQ(s.BlockSetzen(0, 256, 5), 0);
    EXPECT_EQ(s.BlockSetzen(0, 0, 6), 0);
    EXPECT_EQ(s.BlockSetzen(0, 128, 7), 1);
    EXPECT_EQ(s.BlockSetzen(0, 512, 8), 3);
    ASSERT_EQ(s[0].Anzahl, 4);
    const std::int32_t erwartet[] = {0, 128, 256, 512, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s[0].Eintrag[i].Position, erwartet[i]);

    // A reference into the slot, read again after the call. The replacement keeps the slot and
    // changes only the sample number; offsets, volume and selection survive.
    auto& b = s[0].Eintrag[1];
    b.AnfangsOffset = 10;
    b.EndOffset = 20;
    b.Volume = -300;
    b.Markiert = -1;
    EXPECT_EQ(s.BlockSetzen(0, 130, 99), 1) << "130 snaps to the occupied tick 128";
    EXPECT_EQ(s[0].Anzahl, 4);
    EXPECT_EQ(b, (SpurEintrag{128, 99, 10, 20, -300, -1}));
}

// With `MaxBloecke` blocks at 0, 8, 16 and so on, tick 16 belongs to slot 2. Setting a block there
// would need no room, yet it is refused as well and the old sample stays.
TEST(TracksBlockSetzen, FullTrackRefusesEveryInsertAlsoAtAnOccupiedTick)
{
    const EditionProfile p = profileForTitle("Brixa Zelo3");
    Spuren s(p);
    for (int i = 0; i < MaxBloecke; ++i) ASSERT_EQ(s.BlockSetzen(1, i * 8, 3), i);
    s.MixGeaendert = false;
    EXPECT_EQ(s.BlockSetzen(1, 8 * 2500, 3), -1);
    EXPECT_EQ(s.BlockSetzen(1, 16, 4), -1);
    EXPECT_EQ(s[1].Eintrag[2].SampleNr, 3);
    EXPECT_EQ(s[1].Anzahl, MaxBloecke);
    // The end mark of a full track sits at index `MaxBloecke`, so the array has to hold one entry
    // more than the track holds blocks.
    EXPECT_EQ(s[1].Eintrag[MaxBloecke].Position, -1);
    EXPECT_FALSE(s.MixGeaendert);
    // Searches on a full track stay inside it.
    EXPECT_EQ(s.BlockGenau(1, 8 * 2499), 2499);
    EXPECT_EQ(s.BlockGenau(1, 8 * 2500), -1);
    EXPECT_EQ(s.ErsterNach(1, 8 * 2499), -1);
    EXPECT_EQ(s.BlockVor(1, LetzterTick), 2499);
}

// Both ends of the pattern range are refused on an ordinary track, so the range includes them. A
// refusal only leaves `DrumHinweisOffen` set, and the box comes later from `DrumHinweisZeigen`.
// Two refusals before that call therefore make one box.
TEST(TracksBlockSetzen, DrumRuleRefusesAndLeavesOneNotice)
{
    const EditionProfile p = profileForTitle("Brixa Zelo3");
    Spuren s(p);
    MerkendeMeldungen meldungen;
    EXPECT_EQ(s.BlockSetzen(0, 0, DrumMusterVon), -1);
    EXPECT_EQ(s[0].Anzahl, 0);
    EXPECT_TRUE(s.DrumHinweisOffen);
    EXPECT_EQ(s.BlockSetzen(0, 128, DrumMusterBis), -1);
    EXPECT_TRUE(DrumHinweisZeigen(s, meldungen, true));
    EXPECT_FALSE(DrumHinweisZeigen(s, meldungen, true)) << "shown once";
    ASSERT_EQ(meldungen.gezeigt.size(), 1u);
    EXPECT_EQ(meldungen.gezeigt[0].prompt, std::vector<MeldungsTeil>{MeldungsTeil::Text(216)});
    EXPECT_EQ(meldungen.gezeigt[0].titelSlot, 213);

    // A normal sample on the drum track: refused without a notice.
    EXPECT_EQ(s.BlockSetzen(32, 0, 17), -1);
    EXPECT_FALSE(s.DrumHinweisOffen);
    // A pattern on the drum track is placed and flags the drum track for reading.
    EXPECT_EQ(s.BlockSetzen(32, 128, DrumMusterVon + 4), 0);
    EXPECT_TRUE(s.DrumSpurLesen);
    EXPECT_EQ(s.SpurNeu[32], -1);

    // Outside the arrangement scene the notice is dropped without a box.
    s.BlockSetzen(5, 0, DrumMusterVon);
    EXPECT_FALSE(DrumHinweisZeigen(s, meldungen, false));
    EXPECT_FALSE(s.DrumHinweisOffen);
    EXPECT_EQ(meldungen.gezeigt.size(), 1u);
}

// Expected track layout of one edition. `drumSpur` is an index and exists even where
// `drumSpurSpielt` is false; the track is then only reserved.
struct EditionsFall {
    const char* titel;
    int nutzbar;
    int drumSpur;
    bool drumSpurSpielt;
};

// The usable count alone does not tell which tracks take blocks: track 31 accepts a sample even in
// the editions that report 31, and refuses patterns in all of them.
TEST(TracksSpuren, TrackCountsPerEdition)
{
    const EditionsFall faelle[] = {
        {"Brixa Zelo3", 32, 32, true},   {"Norvik Style Zelo", 32, 32, true},
        {"Calvo Zelo", 31, 32, false},   {"Zelo Special Edition2", 31, 32, false},
        {"Brixa Zelo4", 64, 64, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.titel);
        const EditionProfile p = profileForTitle(f.titel);
        Spuren s(p);
        EXPECT_EQ(s.SpurZahlNutzbar(), f.nutzbar);
        EXPECT_EQ(s.LetzteSpur(), f.drumSpur);
        // Track 31 is an ordinary track everywhere.
        EXPECT_EQ(s.BlockSetzen(31, 0, 17), 0);
        EXPECT_EQ(s.BlockSetzen(31, 128, DrumMusterVon), -1);
        // The drum track takes patterns only where it plays.
        EXPECT_EQ(s.BlockSetzen(f.drumSpur, 0, DrumMusterVon) >= 0, f.drumSpurSpielt);
        if (!f.drumSpurSpielt) {
            // Clearing leaves the reserved drum track untouched.
            s[f.drumSpur].Anzahl = 1;
            // Written straight into the slot, because `BlockSetzen` refuses the reserved track and
            // could not prepare this state.
            s[f.drumSpur].Eintrag[0] = SpurEintrag{0, static_cast<std::int16_t>(DrumMusterVon), 0, 0, 0, 0};
            s.SpurenLeeren();
            EXPECT_EQ(s[f.drumSpur].Anzahl, 1);
            EXPECT_EQ(s[31].Anzahl, 0);
        }
    }
}

// Covers the slot just behind the last block, slots outside the array on both sides and tracks
// that do not exist. Each must return false and leave both flags alone, which is why they are
// reset first.
TEST(TracksBlockLoeschen, RemovesOnlyExistingSlotsAndFlagsOnlyRealChanges)
{
    const EditionProfile p = profileForTitle("Brixa Zelo3");
    Spuren s(p);
    for (int i = 0; i < 3; ++i) s.BlockSetzen(2, i * 128, 10 + i);
    s.MixGeaendert = false;
    s.SpurNeu[2] = 0;
    EXPECT_FALSE(s.BlockLoeschen(2, 3)) << "the end mark is no block";
    EXPECT_FALSE(s.BlockLoeschen(2, -1));
    EXPECT_FALSE(s.BlockLoeschen(2, 2500));
    EXPECT_FALSE(s.BlockLoeschen(-1, 0));
    EXPECT_FALSE(s.BlockLoeschen(99, 0));
    EXPECT_FALSE(s.MixGeaendert);
    EXPECT_EQ(s.SpurNeu[2], 0);

    // Removing the middle one of the samples 10, 11 and 12 closes the gap: 12 moves to slot 1 and
    // the end mark to slot 2.
    EXPECT_TRUE(s.BlockLoeschen(2, 1));
    EXPECT_TRUE(s.MixGeaendert);
    ASSERT_EQ(s[2].Anzahl, 2);
    EXPECT_EQ(s[2].Eintrag[0].SampleNr, 10);
    EXPECT_EQ(s[2].Eintrag[1].SampleNr, 12);
    EXPECT_EQ(s[2].Eintrag[2].Position, -1);
}

// Removing a block moves its successor into the same slot, so a loop that then steps on would skip
// every second block of a run. Track 4 is one run of 40. On track 5 the slots 3 and 7 are spared,
// so ticks 24 and 56 remain.
TEST(TracksMarkierteLoeschen, EmptiesRunsOfSelectedBlocksAndKeepsTheRest)
{
    const EditionProfile p = profileForTitle("Brixa Zelo3");
    Spuren s(p);
    for (int i = 0; i < 40; ++i) s.BlockSetzen(4, i * 8, 3);
    for (int i = 0; i < 10; ++i) s.BlockSetzen(5, i * 8, 3);
    s.AlleMarkieren();
    s[5].Eintrag[3].Markiert = 0;
    s[5].Eintrag[7].Markiert = 0;
    s.MixGeaendert = false;
    s.MarkierteLoeschen();
    EXPECT_EQ(s[4].Anzahl, 0);
    EXPECT_EQ(s[4].Eintrag[0].Position, -1);
    ASSERT_EQ(s[5].Anzahl, 2);
    EXPECT_EQ(s[5].Eintrag[0].Position, 24);
    EXPECT_EQ(s[5].Eintrag[1].Position, 56);
    EXPECT_EQ(s[5].Eintrag[2].Position, -1);
    EXPECT_TRUE(s.MixGeaendert);
}

// `AlleDemarkieren` returns whether anything was selected, so the first call, with no selection,
// gives false. Deselecting track 0 flags only that track; the drum block is still selected and
// makes the second call return true and set `DrumSpurLesen`.
TEST(TracksMarkieren, DeselectReportsChangesAndFlagsTheDrumTrack)
{
    const EditionProfile p = profileForTitle("Brixa Zelo3");
    Spuren s(p);
    s.BlockSetzen(0, 0, 3);
    s.BlockSetzen(32, 0, DrumMusterVon);
    s.DrumSpurLesen = false;
    s.SpurNeu.assign(s.SpurNeu.size(), 0);
    EXPECT_FALSE(s.AlleDemarkieren());
    s.AlleMarkieren();
    EXPECT_EQ(s[0].Eintrag[0].Markiert, -1);
    EXPECT_EQ(s[32].Eintrag[0].Markiert, -1);
    s.SpurDemarkieren(0);
    EXPECT_EQ(s.SpurNeu[0], -1);
    EXPECT_FALSE(s.DrumSpurLesen);
    EXPECT_TRUE(s.AlleDemarkieren());
    EXPECT_EQ(s[32].Eintrag[0].Markiert, 0);
    EXPECT_TRUE(s.DrumSpurLesen);
}

// A block covers its start and its end tick. At a shared boundary two blocks match and the later
// one wins; behind the last block only the end itself counts, so 1280 finds block 4 and 1281
// nothing.
TEST(TracksBlockAnPosition, FindsTheLaterBlockAtABoundaryAndUsesBarsNotWidth)
{
    const EditionProfile p = profileForTitle("Brixa Zelo3");
    Spuren s(p);
    FesteLaengen l;
    l.takte[20] = 2;  // 256 ticks
    for (int i = 0; i < 5; ++i) s.BlockSetzen(0, i * 256, 20);
    EXPECT_EQ(s.BlockAnPosition(0, 3 * 256 + 10, l), 3);
    EXPECT_EQ(s.BlockAnPosition(0, 4 * 256, l), 4) << "block 3 ends where block 4 begins";
    EXPECT_EQ(s.BlockAnPosition(0, 5 * 256, l), 4) << "end inclusive";
    EXPECT_EQ(s.BlockAnPosition(0, 5 * 256 + 1, l), -1);
    EXPECT_EQ(s.BlockAnPosition(-1, 0, l), -1);
    // Offsets shorten the audible extent; the next block cuts a long one short.
    s[0].Eintrag[4].EndOffset = 100;
    // Both offsets are taken off the length: 256 - 100 - 28 = 128 ticks remain, so block 4, which
    // starts at 1024, now ends at 1152.
    s[0].Eintrag[4].AnfangsOffset = 28;
    EXPECT_EQ(s.BlockAnPosition(0, 4 * 256 + 128, l), 4);
    EXPECT_EQ(s.BlockAnPosition(0, 4 * 256 + 129, l), -1);
    // Sixteen bars are 2048 ticks, far beyond the second block at 128. The first one nevertheless
    // ends there.
    l.takte[21] = 16;
    s.BlockSetzen(1, 0, 21);
    s.BlockSetzen(1, 128, 21);
    EXPECT_EQ(s.BlockAnPosition(1, 127, l), 0);
    EXPECT_EQ(s.BlockAnPosition(1, 129, l), 1);
}

// Any search may stand behind BlockGenau, BlockVor and ErsterNach as long as the answers
// agree with a plain walk over the slots.
TEST(TracksSuche, AgreesWithALinearWalkForEveryFillLevel)
{
    const EditionProfile p = profileForTitle("Brixa Zelo3");
    // A fixed seed, so a failure comes back with the same positions on the next run.
    std::mt19937 zufall(7);
    // The counts lie close to powers of two, where halving searches tend to go wrong, plus the
    // empty, the almost full and the full track.
    for (int anzahl : {0, 1, 2, 3, 4, 5, 7, 8, 9, 31, 100, 2499, 2500}) {
        SCOPED_TRACE(anzahl);
        Spuren s(p);
        std::int32_t tick = 0;
        for (int i = 0; i < anzahl; ++i) {
            tick += 8 * static_cast<std::int32_t>(1 + zufall() % 5);
            // The positions grow by 8 to 40 ticks, all on the grid, so no block replaces another
            // and slot i is the expected answer. The bound keeps eight ticks free for each block
            // still to come.
            ASSERT_EQ(s.BlockSetzen(6, std::min(tick, LetzterTick - 8 * (anzahl - i)), 3), i);
        }
        const SpurDaten& d = s[6];
        // Steps of 4 probe the grid lines and the midpoints between them, from before tick 0 to
        // beyond the last block.
        for (std::int32_t t = -8; t <= (anzahl ? d.Eintrag[anzahl - 1].Position + 16 : 16); t += 4) {
            // `vor` starts at 0, unlike the other two: `BlockVor` answers 0 when no block lies at
            // or before the tick, and also on an empty track. Callers cannot take its result as
            // proof of a block.
            int genau = -1, nach = -1, vor = 0;
            for (int i = 0; i < d.Anzahl; ++i) {
                if (d.Eintrag[i].Position == t) genau = i;
                if (nach < 0 && d.Eintrag[i].Position > t) nach = i;
                if (d.Eintrag[i].Position <= t) vor = i;
            }
            ASSERT_EQ(s.BlockGenau(6, t), genau) << t;
            ASSERT_EQ(s.ErsterNach(6, t), nach) << t;
            ASSERT_EQ(s.BlockVor(6, t), vor) << t;
        }
    }
}

// Two blocks are the smallest track on which a halving search must still choose a side, and both
// sides are asked for.
TEST(TracksSuche, FindsSlotZeroOfATwoBlockTrack)
{
    const EditionProfile p = profileForTitle("Brixa Zelo3");
    Spuren s(p);
    s.BlockSetzen(0, 64, 3);
    s.BlockSetzen(0, 512, 3);
    EXPECT_EQ(s.BlockGenau(0, 64), 0);
    EXPECT_EQ(s.BlockGenau(0, 512), 1);
    EXPECT_EQ(s.BlockVor(0, 100), 0);
    EXPECT_EQ(s.BlockVor(0, 600), 1);
}

TEST(TracksMixDauer, LastBlockEndAtTheCurrentTempo)
{
    const EditionProfile p = profileForTitle("Brixa Zelo3");  // 140 BPM, 75600 frames a bar
    Spuren s(p);
    FesteLaengen l;
    l.takte[3] = 4;
    EXPECT_EQ(s.MixDauer(l, 140), 0);
    s.BlockSetzen(0, 0, 3);           // ends at bar 4
    s.BlockSetzen(7, 128 * 10, 3);    // ends at bar 14
    s.BlockSetzen(7, 128 * 12, 3);    // cuts the previous one; ends at bar 16
    // 16 bars x 75600 / 44100 = 27.43 s
    EXPECT_EQ(s.MixDauer(l, 140), 27);
    EXPECT_EQ(s.MixDauer(l, 70), 55);
    // 256 ticks are two bars, so the mix shrinks from 16 to 14 bars: 14 x 75600 / 44100 = 24.
    s[7].Eintrag[1].EndOffset = 256;  // now ends at bar 14
    EXPECT_EQ(s.MixDauer(l, 140), 24);
}

TEST(TracksSpurenLeeren, EmptiesEveryUsableTrackAndResetsTheFlags)
{
    const EditionProfile p = profileForTitle("Brixa Zelo4");
    Spuren s(p);
    for (int t = 0; t <= 63; ++t) s.BlockSetzen(t, 0, 3);
    s.BlockSetzen(64, 0, DrumMusterVon);
    // Cleared beforehand, so that the check below proves that `SpurenLeeren` itself sets it.
    s.DrumSpurLesen = false;
    s.SpurenLeeren();
    for (int t = 0; t <= 64; ++t) {
        EXPECT_EQ(s[t].Anzahl, 0);
        EXPECT_EQ(s[t].Eintrag[0].Position, -1);
        EXPECT_EQ(s.SpurNeu[t], -1);
    }
    // An emptied arrangement counts as unchanged, although each track is flagged as new.
    EXPECT_FALSE(s.MixGeaendert);
    EXPECT_TRUE(s.DrumSpurLesen);
    s.SpurNeu.assign(s.SpurNeu.size(), 0);
    s.AlleSpurenNeu();
    EXPECT_EQ(s.SpurNeu[64], -1);
}

}  // namespace
}  // namespace zelo

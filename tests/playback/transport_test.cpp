// Scheduling of the play loop: which requests reach the engine, at which byte positions, with
// loop ranges, repeats, solo and the end of the arrangement. The output position is simulated.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "engine/engine.h"
#include "engine/output_stage.h"
#include "playback/fest.h"
#include "playback/transport.h"
#include "support/dienst_doubles.h"

namespace zelo {
namespace {

// A length table the tests fill themselves. A sample number that is not in the map has 0 bars, so
// a block is only usable with a number entered there.
class FesteLaengen : public SampleLaengen {
public:
    std::map<int, int> takte;
    std::int32_t Takte(int nr) const override
    {
        auto it = takte.find(nr);
        return it == takte.end() ? 0 : it->second;
    }
};

// Every sample number gets the same path, whose file does not exist. The tests judge the requests
// handed over, not any sound, so the source only has to be named.
class JedeQuelle : public SampleQuellen {
public:
    bool QuelleFuer(int, SampleSource& q) const override
    {
        q.path = "/nonexistent/zelo-test.wav";
        return true;
    }
};

// Members are initialised in the order they are declared, and w is built from nearly all the
// others, so w must stay below them. The hooks capture this, so a Rig must not be copied or moved
// once built.
struct Rig {
    EditionProfile profil = profileForTitle("Brixa Zelo3");
    Spuren spuren{profil};
    FesteLaengen laengen;
    JedeQuelle quellen;
    Engine engine{[] {
        EngineOptions o;
        o.audio = AudioMode::Manual;
        return o;
    }()};
    OutputStage stufe{engine};
    PlayZustand z;
    StilleMeldungen meldungen;
    Wiedergabe w{profil, spuren, laengen, quellen, engine, stufe, z, meldungen};
    std::vector<PlayRequest> anfragen;
    int mixNameGezeigt = 0;

    Rig()
    {
        // The hook returns at once, so a pause asked for by the play loop takes no test time.
        w.hooks.Pause = [](int) {};
        w.hooks.AnfrageGesendet = [this](const PlayRequest& r) { anfragen.push_back(r); };
        w.hooks.StatusMixName = [this] { ++mixNameGezeigt; };
        // Samples 1, 2 and 4 last as many bars as their number. Sample 3 has no entry and would
        // count as 0 bars.
        laengen.takte = {{1, 1}, {2, 2}, {4, 4}};
    }
    void block(int spur, std::int32_t tick, int sample, std::int32_t anfang = 0, std::int32_t ende = 0)
    {
        // BlockSetzen returns the slot or a negative number, which must not be used as an index
        // below. The ASSERT leaves only this helper: the calling test is marked as failed but runs
        // on.
        const int slot = spuren.BlockSetzen(spur, tick, sample);
        ASSERT_GE(slot, 0);
        spuren[spur].Eintrag[static_cast<std::size_t>(slot)].AnfangsOffset = anfang;
        spuren[spur].Eintrag[static_cast<std::size_t>(slot)].EndOffset = ende;
    }
    // Advances the simulated output position and runs one scheduling step.
    void bis(std::int64_t bytes)
    {
        // The position has to be set before PlayUpdate, because the step plans ahead from it.
        // Tests call this with rising values, as an output would deliver them.
        z.PumpenPosition = bytes;
        w.PlayUpdate(0);
    }
};

// A bar has 128 ticks, so one tick is 302400 / 128 = 2362.5 bytes. Because of the half byte,
// expected values below are written as ticks x 2362 plus half the ticks.
constexpr std::int64_t kTakt = 302400;  // bytes of a bar at 140 BPM

TEST(PlayLoop, StopAndStartReachTheDrumMachineEffectsAndStudiosThroughTheirServices)
{
    struct Fall {
        const char* ausloeser;
        std::function<void(Rig&)> tun;
        const char* wer;
        const char* ruf;
    };
    auto stop = [](Rig& r) { r.w.AllStop("Normal"); };
    // A start needs at least one block, since an empty arrangement ends PlayInit before anything
    // plays.
    auto start = [](Rig& r) {
        r.block(0, 0, 2);
        r.w.PlayInit();
    };
    const Fall faelle[] = {
        {"AllStop", stop, "drums", "DrumStop"},
        {"AllStop", stop, "effekte", "Effektstop immer"},
        {"AllStop", stop, "studios", "AnimatorStop"},
        {"PlayInit", start, "drums", "DrumStop"},
        {"PlayInit", start, "effekte", "Effektstop immer"},
    };
    for (const Fall& f : faelle) {
        // Each case gets a new Rig and new doubles, so a call recorded for one case can't satisfy
        // the next.
        Rig r;
        test::AlleDoubles d;
        r.w.subsysteme = d.zeiger();
        f.tun(r);
        EXPECT_TRUE(d.von(f.wer).hat(f.ruf)) << f.ausloeser << ": " << f.ruf;
    }
}

TEST(PlayLoop, TheScratchFaderScalesTheRequestsAndWithoutStudiosTheyStayWhole)
{
    Rig ohne;
    ohne.block(0, 0, 2);
    ohne.w.PlayInit();
    EXPECT_EQ(ohne.z.LautstaerkeProMille, 1000);

    Rig mit;
    test::StudioDouble studios;
    // The factor is in thousandths: 500 halves the volume, and 1000 is what the Rig without
    // studios keeps.
    studios.faktor = 500;
    mit.w.subsysteme.studios = &studios;
    mit.block(0, 0, 2);
    mit.w.PlayInit();
    EXPECT_EQ(mit.z.LautstaerkeProMille, 500);
    ASSERT_EQ(ohne.anfragen.size(), 1u);
    ASSERT_EQ(mit.anfragen.size(), 1u);
    // Only the direction is checked, so the test doesn't depend on how the request's volume is
    // computed from the per-mille value.
    EXPECT_LT(mit.anfragen[0].volume, ohne.anfragen[0].volume);

    ohne.w.AllStop("Normal");  // no drum machine, effects or studios: the stop runs all the same
    EXPECT_FALSE(ohne.z.Spielt);
}

TEST(PlayLoop, EmptyArrangementStartsNothingAndShowsTheMixName)
{
    Rig r;
    r.w.PlayInit();
    EXPECT_FALSE(r.z.Spielt);
    EXPECT_TRUE(r.anfragen.empty());
    EXPECT_EQ(r.mixNameGezeigt, 1);
}

TEST(PlayLoop, MarkerBeyondTheEndStartsAtBarZero)
{
    Rig r;
    r.block(0, 0, 2);
    // The only block ends at bar 2, so bar 50 lies behind the arrangement. The marker itself is
    // set back to 0, and the block then goes out whole from its first byte.
    r.z.RotTakt = 50;
    r.w.PlayInit();
    EXPECT_TRUE(r.z.Spielt);
    EXPECT_EQ(r.z.RotTakt, 0);
    ASSERT_EQ(r.anfragen.size(), 1u);
    EXPECT_EQ(r.anfragen[0].position, 0);
    EXPECT_EQ(r.anfragen[0].duration, 2 * kTakt);
}

TEST(PlayLoop, BlockIsCutAtTheNextAndTheLastPlaysItsTrimmedLength)
{
    Rig r;
    r.block(3, 0, 4);                 // four bars, cut by the next block after 1.5 bars
    r.block(3, 192, 2, 16, 32);       // two bars less 48 ticks of trims
    r.w.PlayInit();
    ASSERT_EQ(r.anfragen.size(), 2u);
    EXPECT_EQ(r.anfragen[0].track, 3);
    // 192 x 2362 + 96 = 453600 bytes, exactly 1.5 bars. The cut comes from the position of the
    // next block on the same track, not from the four bars of the sample.
    EXPECT_EQ(r.anfragen[0].duration, 192 * 2362 + 96);  // 192 ticks of 2362.5 bytes
    EXPECT_EQ(r.anfragen[1].position, 453600);
    // 256 ticks less 48 are 208 ticks, or 491400 bytes. Both trims shorten the block, but only the
    // start trim of 16 ticks moves the offset into the sample, to 37800 bytes.
    EXPECT_EQ(r.anfragen[1].duration, 2 * kTakt - 48 * 2362 - 24);
    EXPECT_EQ(r.anfragen[1].offset, 16 * 2362 + 8);
    // They meet exactly: no gap and no overlap in bytes.
    EXPECT_EQ(r.anfragen[0].position + r.anfragen[0].duration, r.anfragen[1].position);
}

TEST(PlayLoop, StartInsideABlockSkipsThePlayedPartAndKeepsTheStartTrim)
{
    Rig r;
    r.block(0, 0, 4, 64, 0);
    // The marker counts bars from 0, so playing starts one bar into the block.
    r.z.RotTakt = 1;
    r.w.PlayInit();
    ASSERT_EQ(r.anfragen.size(), 1u);
    // Positions count from the start of the output, not from the start of the arrangement, so a
    // block already running at the marker begins at 0. Its offset is the skipped bar plus the trim
    // of 64 ticks: 302400 + 151200 = 453600. What remains of the 1209600 bytes is 756000.
    EXPECT_EQ(r.anfragen[0].position, 0);
    EXPECT_EQ(r.anfragen[0].offset, kTakt + 151200);
    EXPECT_EQ(r.anfragen[0].duration, 4 * kTakt - 151200 - kTakt);
}

TEST(PlayLoop, OnlyBlocksWithinFiveBarsAheadGoOut)
{
    Rig r;
    for (int t = 0; t < 20; ++t) r.block(0, t * 128, 1);
    r.w.PlayInit();
    EXPECT_EQ(r.anfragen.size(), 6u);  // bars 0..5: the horizon is 640 ticks, inclusive
    // With the output at bar 3 the horizon is 3 x 128 + 640 = 1024 ticks, which is bar 8. Bars 6,
    // 7 and 8 are added, and those sent earlier are not sent again.
    r.bis(3 * kTakt);
    EXPECT_EQ(r.anfragen.size(), 9u);
    for (std::size_t i = 0; i < r.anfragen.size(); ++i) EXPECT_EQ(r.anfragen[i].position, std::int64_t(i) * kTakt);
    EXPECT_GE(r.z.PosGrenze, 3 * kTakt);
}

TEST(PlayLoop, LoopRangeRepeatsItsBarsAndNeverPlaysOutsideThem)
{
    Rig r;
    for (int t = 0; t < 12; ++t) r.block(t % 2, t * 128, 1);
    // The loop bounds are bar numbers from 1 with the end included, while the marker counts from
    // 0. 5 to 8 therefore means bars 4 to 7, and playing begins at bar 4.
    r.z.LoopAnfang = 5;
    r.z.LoopEnde = 8;
    r.z.LoopAn = true;
    r.w.PlayInit();
    EXPECT_EQ(r.z.RotTakt, 4);
    // Half-bar steps keep the planning well ahead of the output through more than three repeats of
    // the four-bar range.
    for (std::int64_t p = 0; p <= 14 * kTakt; p += kTakt / 2) r.bis(p);
    ASSERT_GE(r.anfragen.size(), 16u);
    // Blocks lie alternately on two tracks, so the order in which requests are sent need not be
    // the order of their positions. The index check below needs them sorted by position.
    std::sort(r.anfragen.begin(), r.anfragen.end(),
              [](const PlayRequest& a, const PlayRequest& b) { return a.position < b.position; });
    for (std::size_t i = 0; i < r.anfragen.size(); ++i) {
        // Request i is bar 4 + i % 4 of repeat i / 4, back to back from the start.
        EXPECT_EQ(r.anfragen[i].position, std::int64_t(i) * kTakt) << i;
        EXPECT_EQ(r.anfragen[i].duration, kTakt) << i;
        EXPECT_EQ(r.anfragen[i].track, int((4 + i % 4) % 2)) << i;
    }
    EXPECT_TRUE(r.z.Spielt);
    // The plan position jumps back with each repeat: it stays below tick 1024, the end of bar 7,
    // although the output has gone on to bar 14.
    EXPECT_EQ(r.z.PlanPos[0] < 8 * 128, true);
}

TEST(PlayLoop, LoopSwitchWithoutRangeRepeatsTheWholeArrangement)
{
    Rig r;
    // Both blocks end at bar 2, so a pass is two bars long. Track 0 must start at 0, 604800,
    // 1209600 and so on.
    r.block(0, 0, 2);
    r.block(1, 128, 1);
    r.z.LoopAn = true;
    r.w.PlayInit();
    for (std::int64_t p = 0; p <= 7 * kTakt; p += kTakt / 2) r.bis(p);
    std::vector<std::int64_t> starts0;
    for (const PlayRequest& q : r.anfragen)
        if (q.track == 0) starts0.push_back(q.position);
    ASSERT_GE(starts0.size(), 4u);
    for (std::size_t i = 0; i < starts0.size(); ++i) EXPECT_EQ(starts0[i], std::int64_t(i) * 2 * kTakt);
    EXPECT_TRUE(r.z.Spielt);
    EXPECT_GE(r.z.LeseIndex, 2);
}

TEST(PlayLoop, WithoutLoopTheEndStopsAndLeavesTheMarkerAtTheEndBar)
{
    Rig r;
    r.block(0, 0, 2);
    r.block(2, 128, 2);
    r.w.PlayInit();
    // The second block starts at bar 1 and lasts two, so the arrangement ends at bar 3. At bar 2
    // the first block is over but playing must go on; 100 bytes past bar 3 it must have stopped.
    r.bis(2 * kTakt);
    EXPECT_TRUE(r.z.Spielt);
    r.bis(3 * kTakt + 100);
    EXPECT_FALSE(r.z.Spielt);
    EXPECT_EQ(r.z.RotTakt, 3);
    EXPECT_EQ(r.anfragen.size(), 2u) << "nothing was handed twice";
}

TEST(PlayLoop, SoloSilencesOtherTracksAndMuteSilencesItsTrack)
{
    struct Fall {
        std::vector<int> solo, stumm;
        std::vector<int> erwartet;
    };
    // Each row gives the soloed tracks, the muted tracks and the tracks expected to play. In the
    // last row track 2 is both soloed and muted and nothing plays: mute beats solo, and the solo
    // still silences the others.
    const std::vector<Fall> faelle = {
        {{}, {}, {0, 1, 2}},
        {{1}, {}, {1}},
        {{0, 2}, {}, {0, 2}},
        {{}, {1}, {0, 2}},
        {{2}, {2}, {}},
    };
    for (const Fall& f : faelle) {
        Rig r;
        for (int s = 0; s < 3; ++s) r.block(s, 0, 1);
        for (int s : f.solo) r.spuren.SpurSolo[static_cast<std::size_t>(s)] = 1;
        for (int s : f.stumm) r.spuren.SpurStumm[static_cast<std::size_t>(s)] = 1;
        r.w.PlayInit();
        std::vector<int> spuren;
        for (const PlayRequest& q : r.anfragen) spuren.push_back(q.track);
        // The comparison includes the order, so the requests must also come in rising track order.
        EXPECT_EQ(spuren, f.erwartet);
    }
}

TEST(PlayLoop, DrumTrackIsNeverRequestedWhereItTakesPart)
{
    Rig r;  // Brixa Zelo3: track 32 is the drum track (placing there belongs to the drum machine)
    // The entry is written straight into the track, so the count has to be set by hand as well.
    // Sample 1 has a length and a source, so only the role of the track can keep it from being
    // requested.
    r.spuren[32].Eintrag[0].Position = 0;
    r.spuren[32].Eintrag[0].SampleNr = 1;
    r.spuren[32].Anzahl = 1;
    r.block(5, 0, 1);
    r.w.PlayInit();
    ASSERT_EQ(r.anfragen.size(), 1u);
    EXPECT_EQ(r.anfragen[0].track, 5);

    // "Calvo Zelo": track 31 is an ordinary track and plays.
    EditionProfile calvo = profileForTitle("Calvo Zelo");
    Spuren spuren(calvo);
    spuren.BlockSetzen(31, 0, 1);
    PlayZustand z;
    // The second play loop has its own tracks and state but borrows the lengths, sources, engine
    // and output stage of the Rig, which therefore must outlive it.
    Wiedergabe w(calvo, spuren, r.laengen, r.quellen, r.engine, r.stufe, z, r.meldungen);
    std::vector<int> gespielt;
    w.hooks.AnfrageGesendet = [&](const PlayRequest& q) { gespielt.push_back(q.track); };
    w.PlayInit();
    EXPECT_EQ(gespielt, std::vector<int>{31});
}

TEST(PlayLoop, MarkerMoveRestartsAfterTheCountdown)
{
    Rig r;
    r.block(0, 0, 4);
    r.w.PlayInit();
    // The move stops playing at once and sets the counter to 1. It takes 36 calls of
    // NeustartSchritt to start again: after 35 nothing plays yet.
    r.w.RotPlayRestart(2);
    EXPECT_FALSE(r.z.Spielt);
    EXPECT_EQ(r.z.NeustartZaehler, 1);
    for (int i = 0; i < 35; ++i) r.w.NeustartSchritt();
    EXPECT_FALSE(r.z.Spielt);
    r.w.NeustartSchritt();
    EXPECT_TRUE(r.z.Spielt);
    EXPECT_EQ(r.z.NeustartZaehler, 0);
    EXPECT_EQ(r.z.RotTakt, 2);
    // StartVersatz is the place in the arrangement where the output began, here 604800 bytes. It
    // is a fixed-point value, so it is rounded before the comparison.
    EXPECT_EQ(FestRunden(r.z.StartVersatz), 2 * kTakt) << "the restart plays from the new marker";
    // The marker put back on the bar under the cursor changes nothing.
    r.w.RotPlayRestart(2);
    EXPECT_TRUE(r.z.Spielt);
}

// The screen holds the marker and the loop the user set: every start takes them, also the
// delayed restart.
TEST(PlayLoop, EveryStartTakesMarkerAndLoopFromTheScreen)
{
    Rig r;
    r.block(0, 0, 4);
    r.block(0, 4 * 128, 4);
    struct Bildschirmwerte {
        std::int32_t rot;
        bool loopAn;
        std::int16_t anfang, ende;
    } werte{3, true, 2, 3};
    // The hook reads werte by reference at every start, so changing the variable later acts like
    // the user changing the screen.
    r.w.hooks.StartWerte = [&](PlayZustand& z) {
        z.RotTakt = werte.rot;
        z.LoopAn = werte.loopAn;
        z.LoopAnfang = werte.anfang;
        z.LoopEnde = werte.ende;
    };
    r.w.PlayInit();
    ASSERT_TRUE(r.z.Spielt);
    EXPECT_TRUE(r.z.LoopBereichAktiv());
    // The loop 2 to 3 covers bars 1 and 2 counted from 0. Marker 3 lies behind them and is moved
    // to bar 1.
    EXPECT_EQ(r.z.RotTakt, 1) << "a marker past the range starts at its first bar";
    // The values must change here too: the hook runs again at the delayed start and would
    // otherwise put marker 3 and the loop back.
    werte = {5, false, 0, 0};
    r.w.RotPlayRestart(5);
    // The limit of 40 steps is above the 36 the countdown needs, so a restart that never comes
    // fails the test instead of hanging it.
    for (int i = 0; i < 40 && !r.z.Spielt; ++i) r.w.NeustartSchritt();
    ASSERT_TRUE(r.z.Spielt);
    EXPECT_FALSE(r.z.LoopAn);
    EXPECT_EQ(FestRunden(r.z.StartVersatz), 5 * kTakt);
}

}  // namespace
}  // namespace zelo

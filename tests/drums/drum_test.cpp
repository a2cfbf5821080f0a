// The drum machine's state through its own parts: the bar table read from the drum track, the
// pad keys, what a start sends, the drum fader, the recorded step and the values of a mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/regler_werte.h"
#include "drums/drum_buehne.h"
#include "drums/drum_werte.h"
#include "screen/objekte.h"

namespace zelo {
namespace {

using test::DrumBuehne;
using Muster = std::array<std::int16_t, 16>;

// Catalogue numbers inside the drum pattern range. The blocks placed below use them, and word 16
// of a bar's row is expected to hold the same number.
constexpr int kMusterA = DrumMusterVon + 1;
constexpr int kMusterB = DrumMusterVon + 2;

// Builds a pattern in which only pad 1 plays. Word 0 belongs to pad 1 and word 15 to pad 16, and
// bit s of a word is step s, so 0x1111 strikes pad 1 on steps 0, 4, 8 and 12.
Muster muster(std::int16_t pad1)
{
    Muster m{};
    m[0] = pad1;
    return m;
}

// The address is taken before the preview and compared after the track has been read again, so a
// reallocation by either call would show here. Code that fills the table must write into the rows
// in place.
TEST(DrumTaktMuster, TheTableHoldsThePreviewRowAndStaysAtOneAddress)
{
    DrumBuehne s;
    const auto* vorher = s.m.TaktMuster().data();
    ASSERT_EQ(s.m.TaktMuster().size(), 1003u);
    // The pattern has to be in the catalogue before its number is previewed or placed, because
    // both calls get nothing but the number.
    s.u.Muster(kMusterA, "Beat", muster(0x1111));
    s.m.DrumVorschau(kMusterA);
    // Row 1002 is the last of the 1003 rows and lies beyond bars 0 to 999, so a preview does not
    // overwrite a bar of the arrangement.
    EXPECT_EQ(s.m.TaktMuster()[1002][0], 0x1111);
    EXPECT_TRUE(s.m.DrumDoppel) << "the preview plays";
    s.song.spuren.BlockSetzen(s.song.spuren.LetzteSpur(), 0, kMusterA);
    s.m.ReadDrumSpur();
    EXPECT_EQ(s.m.TaktMuster().data(), vorher);
}

// Each case: blocks (tick, pattern) on the drum track, a row the matrix filled before, and the
// rows expected afterwards (bar, word 0, word 16).
struct SpurFall {
    // In `erwartet` word 0 is pad 1's steps and word 16 the number of the pattern that filled the
    // row, or 0 when no pattern did.
    const char* name;
    std::vector<std::pair<int, int>> bloecke;
    int matrixZeile;  // -1: none
    std::vector<std::array<int, 3>> erwartet;
};

// A bar has 128 ticks, and a block lying up to 32 ticks before a bar line counts for the bar after
// it: 96 + 32 = 128 gives bar 1, while 95 + 32 = 127 still gives bar 0. Tick 384 is bar 3 exactly.
// Blocks with a number outside the patterns, or past the last bar, leave their rows at zero.
TEST(DrumTaktMuster, ReadDrumSpurPlacesEachPatternOnItsBarAndClearsOnlyPatternRows)
{
    const SpurFall faelle[] = {
        {"tick 96 counts for bar 1", {{96, kMusterA}}, -1, {{1, 0x00ff, kMusterA}, {0, 0, 0}}},
        {"tick 95 counts for bar 0", {{95, kMusterA}}, -1, {{0, 0x00ff, kMusterA}, {1, 0, 0}}},
        {"a matrix row without pattern survives", {{0, kMusterA}, {384, kMusterB}}, 2,
         {{0, 0x00ff, kMusterA}, {2, 0x7000, 0}, {3, 0x0f00, kMusterB}}},
        {"a block that is no pattern is skipped", {{128, 3}}, -1, {{1, 0, 0}}},
        {"a block beyond bar 999 is skipped", {{1000 * 128, kMusterA}}, -1, {{999, 0, 0}}},
    };
    for (const SpurFall& f : faelle) {
        SCOPED_TRACE(f.name);
        DrumBuehne s;
        s.u.Muster(kMusterA, "A", muster(0x00ff));
        s.u.Muster(kMusterB, "B", muster(0x0f00));
        const int spur = s.song.spuren.LetzteSpur();
        // Only word 0 is written and word 16 stays 0. That is what tells a row set by hand in the
        // matrix from one filled by a pattern, and why the reading must leave 0x7000 alone.
        if (f.matrixZeile >= 0) s.m.TaktMuster()[static_cast<std::size_t>(f.matrixZeile)][0] = 0x7000;
        for (const auto& [tick, nr] : f.bloecke) {
            // The entries go straight into the track's array, so the count has to be raised by
            // hand after each one; it is also the index of the next free entry.
            SpurDaten& d = s.song.spuren[spur];
            d.Eintrag[static_cast<std::size_t>(d.Anzahl)] = SpurEintrag{tick, static_cast<std::int16_t>(nr)};
            ++d.Anzahl;
        }
        // The flag asks for a new reading of the drum track. ReadDrumSpur has to take it back, or
        // the request would still stand after it was met.
        s.song.spuren.DrumSpurLesen = true;
        s.m.ReadDrumSpur();
        EXPECT_FALSE(s.song.spuren.DrumSpurLesen);
        for (const auto& [bar, wort0, wort16] : f.erwartet) {
            EXPECT_EQ(s.m.TaktMuster()[static_cast<std::size_t>(bar)][0], wort0) << "bar " << bar;
            EXPECT_EQ(s.m.TaktMuster()[static_cast<std::size_t>(bar)][16], wort16) << "bar " << bar;
        }
    }
}

// Clearing depends on word 16: the first reading leaves the pattern's number in row 5, and the
// second finds that number without a block to match and empties the row. Row 0 still has its block
// and is filled as before.
TEST(DrumTaktMuster, ARemovedPatternBlockClearsItsRowAtTheNextReading)
{
    DrumBuehne s;
    s.u.Muster(kMusterA, "A", muster(0x0101));
    const int spur = s.song.spuren.LetzteSpur();
    ASSERT_GE(s.song.spuren.BlockSetzen(spur, 0, kMusterA), 0);
    ASSERT_GE(s.song.spuren.BlockSetzen(spur, 5 * 128, kMusterA), 0);
    s.m.ReadDrumSpur();
    ASSERT_EQ(s.m.TaktMuster()[5][0], 0x0101);
    // Block indices count from 0 in track order, so 1 is the block at bar 5 and the one at bar 0
    // stays.
    ASSERT_TRUE(s.song.spuren.BlockLoeschen(spur, 1));
    s.m.ReadDrumSpur();
    EXPECT_EQ(s.m.TaktMuster()[5][0], 0);
    EXPECT_EQ(s.m.TaktMuster()[5][16], 0);
    EXPECT_EQ(s.m.TaktMuster()[0][0], 0x0101);
}

// ---- keys ---------------------------------------------------------------------------------

TEST(DrumTasten, KeyEventsBecomeOneStrikeAndOneReleaseEach)
{
    // Each step: keys going down (+) or up (-) before the poll, and the poll's answer.
    struct Schritt {
        // The answer is the pad number for a strike, the negative pad number for a release and 0
        // when nothing is waiting. A poll hands out one event, so two keys pressed in the same
        // tick need two polls.
        std::vector<int> runter, hoch;
        int antwort;
    };
    struct Fall {
        const char* name;
        std::vector<Schritt> schritte;
    };
    // The keys map to pads as E to 7, 1 to 1 and 0 to 16. A key that goes down and up between two
    // polls yields both events, 16 and then -16, so a quick tap is not lost.
    const Fall faelle[] = {
        {"holding a key strikes once", {{{'E'}, {}, 1}, {{}, {}, 0}, {{}, {}, 0}, {{}, {'E'}, -1}, {{}, {}, 0}}},
        {"pressing again strikes again", {{{'E'}, {}, 1}, {{}, {'E'}, -1}, {{'E'}, {}, 1}}},
        {"E and 1 in one tick: pad 7 first, pad 1 next", {{{'E', '1'}, {}, 7}, {{}, {}, 1}, {{}, {}, 0}}},
        {"a press released before the poll still strikes", {{{'0'}, {'0'}, 16}, {{}, {}, -16}}},
        {"other keys are no pads", {{{'Q', 'Z'}, {}, 0}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        drums::DrumTasten t;
        int n = 0;
        for (const Schritt& s : f.schritte) {
            // Presses are fed in before releases, so a step that names the same key in both lists
            // is a tap and not a release followed by a new press.
            for (int k : s.runter) t.runter(k);
            for (int k : s.hoch) t.hoch(k);
            EXPECT_EQ(t.TastenAbfrage(), s.antwort) << "poll " << n++;
        }
    }
}

// C is already up again when the events are cleared, so nothing of it is left to report. V is
// still down at that moment, and the next poll reports it as a strike of pad 6.
TEST(DrumTasten, ClearTastenForgetsPressesButNotHeldKeys)
{
    drums::DrumTasten t;
    t.runter('C');
    t.hoch('C');
    t.ClearTasten();
    EXPECT_EQ(t.TastenAbfrage(), 0);
    t.runter('V');
    t.ClearTasten();
    EXPECT_EQ(t.TastenAbfrage(), 6);
}

// ---- what a start sends ---------------------------------------------------------------------

TEST(DrumStart, SmallPanValuesFoldToBothSpeakersOnlyInTheEditionWithSpeakerSwitches)
{
    // In the edition with speaker switches the pan values 1 and 2 are sent as 0, while 200 passes
    // unchanged. The other edition sends 1, 2 and 128 as they are.
    struct Fall {
        const char* titel;
        int pan, gesendet;
    };
    const Fall faelle[] = {
        {"Brixa Zelo3", 2, 2},  {"Brixa Zelo3", 1, 1},   {"Brixa Zelo3", 128, 128},
        {"Zelo Special Edition2", 1, 0}, {"Zelo Special Edition2", 2, 0}, {"Zelo Special Edition2", 200, 200},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.titel) + " pan " + std::to_string(f.pan));
        DrumBuehne s(f.titel);
        // The pads in the song are numbered from 1 to 16. Entry 17 is the drag entry and gets no
        // pan of its own, which is why exactly 16 values are expected below.
        for (int p = 1; p <= 16; ++p) s.song.DrumPads[static_cast<std::size_t>(p)].Pan = static_cast<std::int16_t>(f.pan);
        s.m.SetDrumRegler();
        const std::vector<std::int64_t> pans = s.gesendet("LautSprecher");
        ASSERT_EQ(pans.size(), 16u);
        for (std::int64_t w : pans) EXPECT_EQ(w, f.gesendet);
    }
}

TEST(DrumStart, StartSendsTheTableOnceAndThePadsAndTheMasterVolume)
{
    DrumBuehne s;
    s.song.DrumMaster.Volume = 12345;
    s.m.DrumPlay("normal");
    EXPECT_TRUE(s.m.DrumSpielt());
    EXPECT_EQ(s.gesendet("DrumPlayStart").size(), 1u);
    // The last value is the one that counts, since a start may send the volume more than once on
    // its way.
    EXPECT_EQ(s.gesendet("DVolume").back(), 12345);
    s.m.DrumStop();
    EXPECT_FALSE(s.m.DrumSpielt());
    EXPECT_EQ(s.gesendet("DrumPlayStop").size(), 1u);
}

// ---- the drum fader -----------------------------------------------------------------------------

TEST(DrumFader, TheFaderShowsTheVolumeSoThatAStillClickKeepsIt)
{
    // The values crowd around 16384 because the fader's behaviour changes there: up to and
    // including it a volume comes back exactly, above it the whole-number fader position may cost
    // up to 2.
    for (int d : {0, 1, 100, 9967, 16000, 16383, 16384, 16385, 20000, 30000, 32766, 32767}) {
        SCOPED_TRACE(d);
        const int wert = drums::DrumFaderWert(d);
        // The mixer's own routing reads the shown value.
        const int gelesen = drumMasterAusWert(wert);
        EXPECT_LE(std::abs(gelesen - d), 2);
        if (d <= 16384) {
            EXPECT_EQ(gelesen, d);
        }
        // Once read, the volume stays where it is.
        EXPECT_EQ(drumMasterAusWert(drums::DrumFaderWert(gelesen)), gelesen);
    }
}

TEST(DrumFader, ZeigeDrumsPutsTheFaderWhereTheRoutingReadsTheVolume)
{
    DrumBuehne s;
    for (int d : {16384, 9967, 24000}) {
        s.song.DrumMaster.Volume = static_cast<std::int16_t>(d);
        s.m.ZeigeDrums();
        const int wert = s.b.zustand(obj::R_DrumMaster);
        // Both positions are compared by the volume they read as, not by their raw numbers, so
        // neighbouring positions with the same volume count as equal.
        EXPECT_EQ(drumMasterAusWert(wert), drumMasterAusWert(drums::DrumFaderWert(d))) << d;
        EXPECT_LE(std::abs(drumMasterAusWert(wert) - d), 2) << d;
    }
    s.song.DrumMaster.Volume = 16384;
    s.m.ZeigeDrums();
    // A fixed number ties down the scale itself. The checks above go there and back, so they would
    // still pass if showing and reading were both changed in the same way.
    EXPECT_EQ(s.b.zustand(obj::R_DrumMaster), 26914);
}

// ---- the recorded step ----------------------------------------------------------------------------

TEST(DrumAufnahme, AStrikeLandsOnTheNearestSixteenthOfTheHeardBar)
{
    // Positions are in bytes, at 4 bytes a frame: a bar is 75600 frames or 302400 bytes, and a
    // step is 18900 bytes.
    const std::int64_t takt = 302400;  // one bar at 140 BPM
    const std::int64_t schritt = takt / 16;
    struct Fall {
        const char* name;
        std::int64_t bytes, start, erwartet;
    };
    // The nearest step wins and the exact middle goes to the later one: 75600 - 9450 = 66150 bytes
    // is 3.5 steps and gives 4. 85932 bytes is about 4.55 steps and gives 5, 83286 is about 4.41
    // and gives 4. `start` is added to the position, so 3 steps after a start at bar 3 is step 51.
    // A position of 10 bytes is under 5 ms and gives -1.
    const Fall faelle[] = {
        {"one thirty-second before step 4 is step 4", 4 * schritt - takt / 32, 0, 4},
        {"just after half-way goes to the later step", 4 * schritt + schritt / 2 + 882, 0, 5},
        {"just before half-way stays", 4 * schritt + schritt / 2 - 882 * 2, 0, 4},
        {"bar 2 step 0, from the engine's bytes", 2 * takt, 0, 32},
        {"playback started at bar 3", schritt * 3, 3 * takt, 3 * 16 + 3},
        {"before the first 5 ms nothing", 10, 0, -1},
        {"beyond the recording buffer nothing", 10, 1001 * takt, -1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(drums::AufnahmeSchritt(f.bytes, f.start, takt), f.erwartet);
    }
}

TEST(DrumAufnahme, StrikesAreKeptPerBarAndStepAndJoinTheBarTableWhenRecordingStops)
{
    DrumBuehne s;
    // Collects the bars reported when the recording stops, together with the mode passed along.
    std::vector<std::pair<int, int>> gespeichert;
    s.m.haken.GetTaktLeds = [&](int takt, int modus) { gespeichert.emplace_back(takt, modus); };
    // The bar already has step 0 before the recording, so the end of the test can tell adding from
    // overwriting.
    s.m.TaktMuster()[2][0] = 0x0001;
    s.m.SchlagEintragen(2 * 16 + 4, 1);   // nothing before the recording starts
    s.m.AufnahmeModus = 1;
    s.m.DrumRec(0);
    EXPECT_EQ(s.m.AufnahmeMuster()[2][0], 0);
    struct Schlag {
        std::int64_t e;
        int pad;
    };
    // The first number counts steps from the start of the song, 16 to a bar: 2 * 16 + 15 is bar 2,
    // step 15. That strike comes twice and must set its bit only once, and the one in bar 1001
    // must not turn up among the saved bars.
    for (const Schlag& x : {Schlag{2 * 16 + 4, 1}, Schlag{2 * 16 + 15, 1}, Schlag{2 * 16 + 15, 1}, Schlag{7 * 16, 16},
                            Schlag{1001 * 16, 3}})
        s.m.SchlagEintragen(x.e, x.pad);
    EXPECT_EQ(static_cast<std::uint16_t>(s.m.AufnahmeMuster()[2][0]), 0x8010) << "step 15 sets the sign bit once";
    EXPECT_EQ(s.m.AufnahmeMuster()[7][15], 1);
    s.m.DrumRec(17);
    // The recorded bits are joined with the row by a bitwise or: 0x0001 with 0x8010 gives 0x8011.
    EXPECT_EQ(static_cast<std::uint16_t>(s.m.TaktMuster()[2][0]), 0x8011) << "added to what the bar had";
    EXPECT_EQ(s.m.TaktMuster()[7][15], 1);
    // Only the two bars that received strikes are reported, once each and in rising order.
    EXPECT_EQ(gespeichert, (std::vector<std::pair<int, int>>{{2, 1}, {7, 1}}));
}

// The arrangement's drum track plays at the mix's drum volume, also after a half-volume preview.
TEST(DrumStart, PreloadSendsTheMixesDrumVolume)
{
    DrumBuehne s;
    s.song.DrumMaster.Volume = 12345;
    s.u.Muster(kMusterA, "Beat", muster(0x1111));
    s.m.DrumVorschau(kMusterA);
    s.m.DrumPreload();
    // The preview sends its own volume first, so the whole list says little; the last value is
    // what the engine is left with.
    EXPECT_EQ(s.gesendet("DVolume").back(), 12345);
}

// ---- the step lamp, the pad names under a drag, the matrix and block auditions ----------------

// Stopping the drum machine in the matrix scene puts out the lit step lamp; elsewhere there is
// none to put out.
TEST(DrumStop, InTheMatrixSceneTheLitStepLampGoesOut)
{
    DrumBuehne s;
    int aus = 0;
    s.m.haken.SchrittLampeAus = [&] { ++aus; };
    // The stop runs before any scene is active, and the hook must stay silent even though it is
    // set.
    s.m.DrumStop();
    EXPECT_EQ(aus, 0);
    s.b.setZustand(obj::B_Matrix, 1);
    s.b.SzeneAktivieren("Matrixbild", 0);
    ASSERT_TRUE(s.b.SzeneAktiv(szene::Matrix));
    s.m.DrumStop();
    EXPECT_EQ(aus, 1);
}

// A sample dragged from the list over a pad of the pad scene shows its name there: the drag
// entry (pad 17) takes the sample; moving on to another pad takes it along.
TEST(DrumPadNamen, ADraggedSampleFillsTheDragEntryOverAPad)
{
    DrumBuehne s;
    SampleInfo& e = s.u.bib.katalog[1];
    e.Name = "Kick-";
    e.Name2 = "7";
    // The pair is the pad under the pointer and the sample being dragged. The hook captures it by
    // reference, so assigning a new pair moves the drag.
    std::pair<int, int> ziel{99, 1};
    s.m.haken.ZiehPad = [&] { return ziel; };
    ziel = {3, 1};
    s.m.PadNamenSchritt();
    EXPECT_EQ(s.song.DrumPads[17].SampleNr, 0) << "only in the pad scene";
    s.b.setZustand(obj::B_Pads, 1);
    s.b.SzeneAktivieren("Padbild", 0);
    ASSERT_TRUE(s.b.SzeneAktiv(szene::Drumpads));
    s.m.PadNamenSchritt();
    EXPECT_EQ(s.song.DrumPads[17].SampleNr, 1);
    // The name is joined from its two parts without the dash that ends the first: "Kick-" and "7"
    // become "Kick7".
    EXPECT_EQ(s.song.DrumPads[17].Name, "Kick7");
    EXPECT_EQ(s.song.DrumPads[17].Datei, e.Datei);
    EXPECT_EQ(s.song.DrumPads[3].SampleNr, 0) << "the pad itself changes only at the drop";
    // Pad and sample both change here, and the drag entry has to follow the new sample instead of
    // keeping its first one.
    ziel = {5, 2};
    s.m.PadNamenSchritt();
    EXPECT_EQ(s.song.DrumPads[17].SampleNr, 2);
}

// A press on a lamp plays the pattern from the matrix unless the drum machine or the
// arrangement already plays; a pattern block pressed in the matrix scene with the loop on is
// auditioned by the drum machine.
TEST(DrumMatrix, ALampPressPlaysThePatternAndAPatternBlockIsAuditioned)
{
    DrumBuehne s;
    bool spielt = true;
    // The hook reads the variable by reference, so the arrangement can be stopped below without
    // setting the hook again.
    s.m.haken.ArrangementSpielt = [&] { return spielt; };
    s.m.MatrixGedrueckt();
    EXPECT_FALSE(s.m.DrumSpielt()) << "the arrangement plays the drums itself";
    spielt = false;
    s.m.MatrixGedrueckt();
    EXPECT_TRUE(s.m.DrumSpielt());
    EXPECT_EQ(s.gesendet("DrumPlayStart").size(), 1u);
    s.m.MatrixGedrueckt();
    EXPECT_EQ(s.gesendet("DrumPlayStart").size(), 1u) << "once";

    s.u.Muster(kMusterA, "Beat", muster(0x0101));
    // A pattern number alone is not enough: the same call is answered with true only after the
    // matrix scene is active and the loop button is on.
    EXPECT_FALSE(s.m.DrumDoppelTest(kMusterA));
    s.b.setZustand(obj::B_Matrix, 1);
    s.b.SzeneAktivieren("Matrixbild", 0);
    s.b.setZustand(obj::B_DrumLoop, 1);
    EXPECT_TRUE(s.m.DrumDoppelTest(kMusterA));
    EXPECT_FALSE(s.m.DrumDoppelTest(1)) << "a sample is pre-listened as usual";
}

// ---- the drum buttons -------------------------------------------------------------------------

TEST(DrumKnoepfe, TheLoopButtonStartsAndStopsTheDrumMachine)
{
    DrumBuehne s;
    int gestoppt = 0;
    s.m.haken.AllStop = [&] { ++gestoppt; };
    // Befehl receives only the button's number and reads the new state from the stage, so the
    // state has to be set before the call.
    s.b.setZustand(obj::B_DrumLoop, 1);
    ASSERT_TRUE(s.m.Befehl(obj::B_DrumLoop));
    EXPECT_TRUE(s.m.DrumSpielt());
    EXPECT_TRUE(s.m.DrumLoop);
    // The whole list is compared, so a further send, or a 0 before the button is released, would
    // fail here.
    EXPECT_EQ(s.gesendet("Loop"), (std::vector<std::int64_t>{1, 1}));
    s.b.setZustand(obj::B_DrumLoop, 0);
    ASSERT_TRUE(s.m.Befehl(obj::B_DrumLoop));
    EXPECT_FALSE(s.m.DrumSpielt());
    EXPECT_FALSE(s.m.DrumLoop);
    EXPECT_EQ(gestoppt, 1) << "the arrangement does not play: the general stop";
}

TEST(DrumKnoepfe, TheDrumSwitchesSetTheMasterAndMarkThePadsForRendering)
{
    struct Fall {
        int onr;
        const char* led;
    };
    for (const Fall& f : {Fall{obj::B_DFilter, "DFilterLed"}, Fall{obj::B_DEcho, "DEchoLed"},
                          Fall{obj::B_DDistortion, "DDistortionLed"}}) {
        SCOPED_TRACE(f.led);
        DrumBuehne s;
        s.m.LetzterPad = 3;
        // All pads start out marked as rendered (-1). Without that, a 0 in pad 3 could simply be
        // its starting value.
        for (DrumPad& p : s.song.DrumPads) p.Berechnet = -1;
        s.b.setZustand(f.onr, 1);
        ASSERT_TRUE(s.m.Befehl(f.onr));
        EXPECT_EQ(s.gesendet(f.led).size(), 1u);
        EXPECT_EQ(s.song.DrumPads[3].Berechnet, 0) << "the pad struck last renders at once";
        // The other pads are told apart by a flag of their own, Neuberechnen, which puts their
        // rendering off until they are needed.
        EXPECT_EQ(s.song.DrumPads[4].Neuberechnen, -1) << "the others when next played";
    }
    DrumBuehne s;
    s.b.setZustand(obj::B_DSwing, 1);
    ASSERT_TRUE(s.m.Befehl(obj::B_DSwing));
    EXPECT_TRUE(s.m.Swing());
    EXPECT_EQ(s.gesendet("DSwing"), (std::vector<std::int64_t>{1}));
}

// The switch beside a pad's matrix row reverses the pad: sent to the engine, rendered again,
// and shown again from the pad when the drums are shown.
TEST(DrumKnoepfe, TheRowSwitchReversesItsPad)
{
    DrumBuehne s;
    for (DrumPad& p : s.song.DrumPads) p.Berechnet = -1;
    for (const int an : {1, 0}) {
        SCOPED_TRACE(an);
        // Rows count from 0 and pads from 1, so the switch at offset 4 belongs to pad 5.
        s.b.setZustand(obj::B_MatrixZeile0 + 4, an);
        ASSERT_TRUE(s.m.Befehl(obj::B_MatrixZeile0 + 4));
        EXPECT_EQ(s.song.DrumPads[5].Reverse, an ? -1 : 0);
        EXPECT_EQ(s.song.DrumPads[5].Berechnet, 0);
        EXPECT_EQ(s.song.DrumPads[4].Berechnet, -1) << "only its own pad";
        ASSERT_FALSE(s.gesendet("Reverse").empty());
        EXPECT_EQ(s.gesendet("Reverse").back(), an ? -1 : 0);
    }
    // The pad is changed behind the switch's back, and showing the drums must bring the switch in
    // line. The next row's switch, for pad 6, stays off.
    s.song.DrumPads[5].Reverse = -1;
    s.m.ZeigeDrums();
    EXPECT_EQ(s.b.zustand(obj::B_MatrixZeile0 + 4), 1);
    EXPECT_EQ(s.b.zustand(obj::B_MatrixZeile0 + 5), 0);
}

// ---- values from a mix file -------------------------------------------------------------------------

TEST(DrumMixWerte, EveryPadAndMasterValueOfALoadedMixIsHeldToItsRange)
{
    DrumBuehne s;
    // A reference into the song: DrumAnzeigen corrects the pads in place, so the checks below see
    // the corrected values directly.
    DrumPad& p = s.song.DrumPads[3];
    p.Pitch = 99;
    p.Pan = 300;
    p.Volume = -5;
    p.SampleNr = -7;
    p.Reverse = 5;
    // The file fields and the mark that claims a finished rendering are dropped together. If the
    // mark stayed at -1 with the paths emptied, the pad would count as rendered with no file to
    // play.
    p.TempDatei = "/etc/passwd";
    p.SpielDatei = "/etc/passwd";
    p.Berechnet = -1;
    s.song.DrumPads[4].Pitch = -40;
    s.song.DrumMaster.Volume = -1;
    s.song.DrumMaster.Swing = 7;
    s.m.DrumAnzeigen();
    // Numbers are held to the nearer end of their range: pitch 99 becomes 12 and -40 becomes -12,
    // pan 300 becomes 255, negative volumes and sample numbers become 0. The switches differ: a
    // Reverse of 5 counts as on and becomes -1, while a Swing of 7 falls back to 0.
    EXPECT_EQ(p.Pitch, 12);
    EXPECT_EQ(p.Pan, 255);
    EXPECT_EQ(p.Volume, 0);
    EXPECT_EQ(p.SampleNr, 0);
    EXPECT_EQ(p.Reverse, -1);
    EXPECT_TRUE(p.TempDatei.empty());
    EXPECT_TRUE(p.SpielDatei.empty());
    EXPECT_EQ(p.Berechnet, 0);
    EXPECT_EQ(s.song.DrumPads[4].Pitch, -12);
    EXPECT_EQ(s.song.DrumMaster.Volume, 0);
    EXPECT_EQ(s.song.DrumMaster.Swing, 0);
}

}  // namespace
}  // namespace zelo

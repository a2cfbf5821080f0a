// The scratch studio's working part: the crossfader law, the hand and motor giving the platter's
// speed, and a recorded take rendered into a wave file, through a real engine (no device).
#include "scratch_platz.h"

#include "studios/scratch/scratch_deck.h"
#include "studios/scratch/scratch_zustand.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

namespace zelo::studios {
namespace {

// Reads as two straight lines that meet in the middle: up to 50 the deck gains 20 per step (25
// gives 500, 40 gives 800) while the arrangement stays at 1000; above 50 the deck stays full and
// the arrangement loses 20 per step (75 leaves 500, 99 leaves 20). A position past the end, such
// as 130, counts as 100.
TEST(ScratchFader, TheLawOfTheCrossfader)
{
    struct Fall {
        int l, arrangement, deck;
    } faelle[] = {{0, 1000, 0},    {25, 1000, 500}, {40, 1000, 800}, {50, 1000, 1000},
                  {75, 500, 1000}, {99, 20, 1000},  {100, 0, 1000},  {130, 0, 1000}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.l);
        EXPECT_EQ(FaderFaktorFuer(f.l), f.arrangement);
        EXPECT_EQ(DeckPegelFuer(f.l), f.deck);
    }
}

struct DeckPlatz : ::testing::Test {
    QTemporaryDir ordner;
    // Declared after ordner, so it is destroyed first, while the folder it was given as tempDir
    // still exists.
    std::unique_ptr<Engine> engine;
    std::string platte;
    static constexpr std::int64_t kFrames = 3 * 44100;

    void SetUp() override
    {
        ASSERT_TRUE(ordner.isValid());
        engine = test::manuelleEngine(ordner.path().toStdString());
        platte = ordner.filePath("platte.wav").toStdString();
        std::vector<float> s(std::size_t(2 * kFrames));
        // At 441 Hz and 44100 frames per second one period is exactly 100 frames. Both channels
        // carry the same value, so counting in the left one is enough.
        for (std::int64_t i = 0; i < kFrames; ++i)
            s[std::size_t(2 * i)] = s[std::size_t(2 * i + 1)] =
                float(0.5 * std::sin(2 * M_PI * 441.0 * double(i) / 44100.0));
        ASSERT_NO_FATAL_FAILURE(test::platteSchreiben(platte, s));
    }
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a failed decode the caller goes on with whatever samples came back.
    std::vector<float> lies(const std::string& pfad)
    {
        DecodeResult r = decodeSample(SampleSource{pfad, 0, 0});
        EXPECT_TRUE(r.ok) << r.error;
        return r.samples;
    }
    // Counts sign changes of the left channel between neighbouring frames from von up to, but not
    // including, bis. Zero counts as positive. A sine crosses twice per period, so 441 Hz gives
    // 882 per second. The caller must pass a range that lies inside s.
    static int durchgaenge(const std::vector<float>& s, std::int64_t von, std::int64_t bis)
    {
        int n = 0;
        for (std::int64_t i = von + 1; i < bis; ++i)
            if ((s[std::size_t(2 * (i - 1))] < 0) != (s[std::size_t(2 * i)] < 0)) ++n;
        return n;
    }
};

TEST_F(DeckPlatz, HandAndMotorGiveThePlattersSpeed)
{
    ScratchDeck d(*engine);
    EXPECT_FALSE(d.laden(ordner.filePath("fehlt.wav").toStdString()));
    ASSERT_TRUE(d.laden(platte));
    EXPECT_EQ(d.frames(), kFrames);
    EXPECT_EQ(d.tempo(), 0) << "the record stands until the motor or a hand turns it";
    d.motor(true, 0);
    EXPECT_EQ(d.tempo(), 1000);
    // Speed 1000 is one turn in 1.8 seconds: 0.01 turn in 18 ms. Half a turn in 18 ms would be
    // 50000 and is cut to 4000, with the sign of the direction kept.
    struct Schritt {
        double umdrehungen;  // since the last move
        std::int64_t ms;     // after the last move
        int tempo;
    } schritte[] = {
        {0.01, 18, 1000},                     // a hundredth of a turn in 18 ms: normal speed
        {-0.01, 18, -1000},                   // the same backwards
        {0.005, 18, 500},   {0.5, 18, 4000},  // far too fast: limited
        {-0.5, 18, -4000},
    };
    std::int64_t ms = 100;
    d.handAuf(ms);
    EXPECT_EQ(d.tempo(), 0) << "the hand holds the record";
    for (const Schritt& s : schritte) {
        // The clock adds up over the rows, so each move is timed from the one before it and the
        // first from the moment the hand went on.
        ms += s.ms;
        d.handBewegt(s.umdrehungen, ms);
        EXPECT_EQ(d.tempo(), s.tempo) << s.umdrehungen;
    }
    // Without a new move the last speed holds until kRuheMs have passed; the two calls check the
    // last millisecond before the limit and the limit itself.
    d.schritt(ms + ScratchDeck::kRuheMs - 1);
    EXPECT_EQ(d.tempo(), -4000) << "not rested yet";
    d.schritt(ms + ScratchDeck::kRuheMs);
    EXPECT_EQ(d.tempo(), 0) << "a resting hand holds the record";
    // The motor has been on since the start of the test, so letting go returns to its speed and
    // not to the last speed of the hand.
    d.handAb(ms + 50);
    EXPECT_EQ(d.tempo(), 1000) << "the motor takes over";
    d.pitch(1200, ms + 60);
    EXPECT_EQ(d.tempo(), 1200);
    d.motor(false, ms + 70);
    EXPECT_EQ(d.tempo(), 0);
}

TEST_F(DeckPlatz, ARecordedTakeIsRenderedAsItWasPlayed)
{
    // All times are passed in as milliseconds, so nothing waits: the take runs from 1000 to 2000
    // and must come out as 44100 frames.
    ScratchDeck d(*engine);
    ASSERT_TRUE(d.laden(platte));
    d.aufnahme(true, 1000);
    d.motor(true, 1000);  // 500 ms at normal speed
    d.handAuf(1500);      // 250 ms held
    d.handAb(1750);       // 250 ms at normal speed again
    d.aufnahme(false, 2000);
    EXPECT_TRUE(d.hatTake());
    const std::string ziel = ordner.filePath("take.wav").toStdString();
    ASSERT_TRUE(d.takeSchreiben(ziel));
    const std::vector<float> t = lies(ziel);
    ASSERT_EQ(std::int64_t(t.size() / 2), 44100) << "one second of take";
    // 441 Hz: about 2 x 441 x 0.45 crossings in the first 450 ms, none while held.
    EXPECT_NEAR(durchgaenge(t, 441, 20286), 2 * 441 * 0.45, 4);
    // The hold covers frames 22050 to 33075. The three windows stay clear of these borders, where
    // the speed changes; the last one spans 9000 frames, or 90 periods and 180 crossings.
    EXPECT_EQ(durchgaenge(t, 22500, 33000), 0);
    EXPECT_NEAR(durchgaenge(t, 34000, 43000), 2 * 441 * 9000 / 44100.0, 4);
}

TEST_F(DeckPlatz, WithoutATakeTheRecordIsSavedOnceAtNormalSpeed)
{
    ScratchDeck d(*engine);
    const std::string ziel = ordner.filePath("ganz.wav").toStdString();
    EXPECT_FALSE(d.takeSchreiben(ziel)) << "nothing on the turntable";
    ASSERT_TRUE(d.laden(platte));
    EXPECT_FALSE(d.hatTake());
    ASSERT_TRUE(d.takeSchreiben(ziel));
    const std::vector<float> t = lies(ziel);
    // The saved file is longer than the record by exactly kGleitFrames.
    EXPECT_EQ(std::int64_t(t.size() / 2), kFrames + ScratchNadel::kGleitFrames);
    EXPECT_NEAR(durchgaenge(t, 44100, 2 * 44100), 2 * 441, 2);
}

}  // namespace
}  // namespace zelo::studios

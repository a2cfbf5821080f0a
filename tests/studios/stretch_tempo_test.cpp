// The time stretch's numbers: the tempo a length suggests (in frames), the slider values of a
// tempo within 0..32767, the ratio for the engine, and a tempo typed in the dialog.
#include "studios/stretch/tempo.h"
#include "studios/stretch/tempo_dialog.h"

#include "screen/texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

namespace zelo::studios {
namespace {

// One row of the length table; was is printed when the row fails.
struct LaengenFall {
    const char* was;
    int edition;             // the edition's tempo
    std::int64_t frames;
    int tempo;               // the estimate
};

class TempoAusLaengeTest : public ::testing::TestWithParam<LaengenFall> {};

TEST_P(TempoAusLaengeTest, EstimatesTheTempoFromTheLengthInFrames)
{
    const LaengenFall f = GetParam();
    EXPECT_EQ(TempoAusLaenge(f.frames, f.edition), f.tempo) << f.was;
}

// A bar is four beats, so tempo = 4 * 60 * 44100 / frames: 75600 frames give 140. Taken as one
// bar, 235200 frames give 45; halved once to 117600 they give 90. The same 151200 frames are two
// bars for the 140 edition but one bar at 70 for the 90 edition. A length under one bar of the
// edition, or too short to read, gives the edition's tempo.
INSTANTIATE_TEST_SUITE_P(
    Laengen, TempoAusLaengeTest,
    ::testing::Values(LaengenFall{"one bar at the edition's tempo", 140, 75600, 140},
                      LaengenFall{"two bars at 90, halved once", 140, 235200, 90},
                      LaengenFall{"0.8 bar: shorter than a bar", 140, 60480, 140},
                      LaengenFall{"two bars at 140", 140, 151200, 140},
                      LaengenFall{"within 600 below two bars", 140, 151200 - 599, 140},
                      LaengenFall{"four bars at 100, halved twice", 140, 4 * 105840, 100},
                      LaengenFall{"too short to read", 140, 99, 140},
                      LaengenFall{"one bar at 90 in the 90 edition", 90, 117600, 90},
                      LaengenFall{"two bars at 140 in the 90 edition", 90, 151200, 70}));

// For edition 140 the range is 70 to 280, so 60 is raised and 300 lowered; for edition 90 it
// starts at 45.
TEST(StretchTempo, TheSourceTempoIsKeptBetweenHalfAndTwiceTheEditionsTempo)
{
    EXPECT_EQ(QuellTempoBegrenzt(60, 140), 70);
    EXPECT_EQ(QuellTempoBegrenzt(90, 140), 90);
    EXPECT_EQ(QuellTempoBegrenzt(300, 140), 280);
    EXPECT_EQ(QuellTempoBegrenzt(40, 90), 45);
}

struct ReglerFall {
    int tempo, edition, wert;
};

// The slider runs backwards: twice the edition's tempo is 0, the edition's own 16383, half of it
// 32767. Below the edition's tempo the value is linear: 70 in 90 lies 20/45 of the way down, 16383
// + 16384 * 20 / 45 = 23665. Tempos beyond either end stay at that end.
TEST(StretchTempo, SliderValuesOfATempoStayWithin0To32767)
{
    for (const ReglerFall f : {ReglerFall{140, 140, 16383}, ReglerFall{280, 140, 0}, ReglerFall{70, 140, 32767},
                               ReglerFall{180, 90, 0}, ReglerFall{280, 90, 0}, ReglerFall{45, 90, 32767},
                               ReglerFall{70, 90, 23665}, ReglerFall{300, 140, 0}})
        EXPECT_EQ(ReglerWertAusTempo(f.tempo, f.edition), f.wert) << f.tempo << " in " << f.edition;
    // The same scale with the target tempo as the middle: 90 against 140 is 16383 + 16384 * 50 /
    // 70 = 28086.
    EXPECT_EQ(QuellReglerWert(90, 140), 28086);
    EXPECT_EQ(QuellReglerWert(280, 70), 0);
    EXPECT_EQ(QuellReglerWert(45, 280), 32767);
}

TEST(StretchTempo, TheRatioIsSourceOverTargetIn16384ths)
{
    // 16384 * 90 / 140 = 10532.57, rounded to 10533; equal tempos give exactly 16384. A target of
    // 0 gives 0 instead of a division by zero.
    EXPECT_EQ(StretchRegler(90, 140), 10533);
    EXPECT_EQ(StretchRegler(140, 140), 16384);
    EXPECT_EQ(StretchRegler(140, 0), 0);
}

struct DialogFall {
    const char* getippt;
    int tempo;
};

// Blanks before the number and letters after it are ignored, and 95.5 is rounded up to 96. Text
// without a number, an empty box and a negative number all end at the lower limit.
TEST(StretchTempo, ATypedTempoIsReadAndLimitedTo70To280)
{
    for (const DialogFall f : {DialogFall{"300", 280}, DialogFall{"140", 140}, DialogFall{"50", 70},
                               DialogFall{" 95.5x", 96}, DialogFall{"abc", 70}, DialogFall{"1234567", 280},
                               DialogFall{"-90", 70}, DialogFall{"", 70}})
        EXPECT_EQ(DialogTempo(f.getippt), f.tempo) << '"' << f.getippt << '"';
}

// QApplication keeps references to argc and argv, so these are static. The application is made on
// the first call and not deleted, so it outlives the dialogs.
QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "studios_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

TEST(TempoDialog, OkTakesBothBoxesLimitedAndCancelChangesNothing)
{
    qtApp();
    TextTabellen texte;
    int quelle = 90, ziel = 140;
    // Builds the function that takes the user's place: it fills both boxes of the dialog it is
    // given and returns the button's answer.
    auto tippen = [](const char* q, const char* z, int antwort) {
        return [=](QDialog& d) {
            auto& t = static_cast<TempoDialog&>(d);
            t.QuellBPM->setText(q);
            t.ZielBPM->setText(z);
            return antwort;
        };
    };
    // Cancelled with two valid tempos that differ from the old ones, so unchanged values prove
    // that the boxes were not taken over.
    EXPECT_FALSE(TempoDialogZeigen(texte, quelle, ziel, tippen("100", "120", QDialog::Rejected)));
    EXPECT_EQ(quelle, 90);
    EXPECT_EQ(ziel, 140);
    EXPECT_TRUE(TempoDialogZeigen(texte, quelle, ziel, tippen("60", "300", QDialog::Accepted)));
    EXPECT_EQ(quelle, 70);
    EXPECT_EQ(ziel, 280);
}

}  // namespace
}  // namespace zelo::studios

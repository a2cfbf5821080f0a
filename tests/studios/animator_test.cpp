// The animator's state follows its takes, and its picture is a function of the state and the
// time: the same moment gives the same picture, other moments other pictures.
#include "studios/animator/animator.h"
#include "studios/animator/animator_maler.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

namespace zelo::studios {
namespace {

TEST(Animator, KeysSetTheirRowAndTheTakeReplaysThem)
{
    struct Fall {
        int code;
        int reihe, nummer;
    };
    // U belongs to no row and gives 0, 0. The key 0 follows the 9 and so counts as number 10.
    const Fall faelle[] = {{'Q', 1, 1}, {'D', 1, 7}, {'X', 2, 1}, {'-', 2, 7}, {'1', 3, 1}, {'0', 3, 10}, {'U', 0, 0}};
    for (const Fall& f : faelle) {
        const TastenWahl w = Tastenreihe(f.code);
        EXPECT_EQ(w.reihe, f.reihe) << char(f.code);
        EXPECT_EQ(w.nummer, f.nummer) << char(f.code);
    }
    const Take take = {{100, Ereignis::Taste, 'E'}, {200, Ereignis::Taste, 'V'}, {300, Ereignis::Wert1, 900},
                       {400, Ereignis::Taste, 'F'}, {500, Ereignis::Taste, 113}};
    const std::set<int> bilder{113};
    // An event counts from its own millisecond on: at 99 the E is still to come, at 100 it gives
    // row 1 its number 3.
    EXPECT_EQ(ZustandBei(take, 99, bilder).reihe1, 0);
    EXPECT_EQ(ZustandBei(take, 100, bilder).reihe1, 3);
    EXPECT_EQ(ZustandBei(take, 250, bilder).reihe2, 3);
    EXPECT_EQ(ZustandBei(take, 300, bilder).wert1, 900);
    EXPECT_EQ(ZustandBei(take, 450, bilder).freeze, 1);
    EXPECT_EQ(ZustandBei(take, 500, bilder).bild, 113);
    EXPECT_EQ(ZustandBei(take, 500, {}).bild, 0) << "a code without a picture shows none";
}

TEST(Animator, RecordsKeysAtThePlayPositionAndMirrorsATake)
{
    QTemporaryDir dir;
    const std::string stamm = dir.filePath("lied").toStdString();
    Animator a;
    a.Aufnehmen(stamm);
    a.Position(1000);
    a.Taste('W');
    a.Position(2500);
    a.Wert(7, 250);
    a.Stoppen();
    const TakeGelesen t = TakeLesen(stamm + ".qza");
    ASSERT_TRUE(t.ok) << t.fehler;
    ASSERT_EQ(t.take.size(), 2u);
    // Only a lower bound, which leaves room for time that passes between Position and Taste.
    EXPECT_GE(t.take[0].ms, 1000u);
    EXPECT_EQ(t.take[0].wert, 'W');
    EXPECT_GE(t.take[1].ms, 2500u);
    EXPECT_EQ(t.take[1].art, Ereignis::Wert1);
    EXPECT_TRUE(a.AnimationDa(stamm));

    // Played back: the read-back reports the take's changes once.
    Animator b;
    b.DateiSetzen(stamm);
    b.Position(500);
    // Before the first event, at about 1000, the state is still the empty one of the start, so
    // there is nothing to report.
    EXPECT_FALSE(b.WerteDa());
    b.Position(3000);
    EXPECT_TRUE(b.WerteDa());
    EXPECT_EQ(b.Reihe1(), 2);
    EXPECT_EQ(b.Wert1(), 250);
    // Reading WerteDa clears it; without a new change a second call gives false.
    EXPECT_FALSE(b.WerteDa());
    b.Position(0);
    EXPECT_TRUE(b.WerteDa()) << "back in time the state is the take's again";
    EXPECT_EQ(b.Reihe1(), 0);
}

TEST(Animator, ThePictureDependsOnTheMomentOnly)
{
    int argc = 1;
    char name[] = "t";
    char* argv[] = {name, nullptr};
    // QGuiApplication keeps referring to argc and argv, so both must stay alive as long as it
    // does.
    QGuiApplication app(argc, argv);
    AnimatorMaler m1(AnimatorBilder{}), m2(AnimatorBilder{});
    AnimatorZustand z;
    z.reihe1 = 4;
    // QImage leaves its pixels uninitialised here, so a and b can be relied on to match only if
    // malen fills the whole picture.
    QImage a(64, 48, QImage::Format_RGB32), b(64, 48, QImage::Format_RGB32), c(64, 48, QImage::Format_RGB32);
    m1.malen(a, z, 1200);
    m2.malen(b, z, 1200);
    m1.malen(c, z, 2400);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    z.freeze = 1;
    // Held since 1200, the moment of a, so the later time 2400 must not change the picture.
    z.freezeSeit = 1200;
    m1.malen(c, z, 2400);
    EXPECT_EQ(a, c) << "held motion shows the moment it was held";
}

}  // namespace
}  // namespace zelo::studios

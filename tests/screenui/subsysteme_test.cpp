// The screen reaches the drum machine, the effects and the studios through their service
// interfaces: every trigger below lands on its call, and with null pointers the same triggers
// run without them while the controls' pan knobs still get their commands.
#include "screen/bildschirm.h"

#include <QApplication>

#include <gtest/gtest.h>

#include "support/qt_app.h"

#include <functional>
#include <memory>
#include <string>

#include "support/dienst_doubles.h"

namespace zelo {
namespace {

// The screen is built on data, so data is declared before b and is destroyed after it.
struct Schirm {
    ScreenData data;
    std::unique_ptr<Bildschirm> b;
    std::vector<std::string> pan;

    Schirm()
    {
        test::app();
        data.layout = LayoutZustand{};
        b = std::make_unique<Bildschirm>(data, BildOrt{"/nirgends/", 'I'}, BildschirmEdition{}, [] { return 100000u; });
        // The hook captures this, so a Schirm has to stay at the address where it was built.
        b->hooks.PanKnoepfe = [this](const std::string& c) { pan.push_back(c); };
        // No page file is read here, so the highest object number is set by hand; it must cover
        // the numbers the cases click, up to 933.
        data.objekte.HoechsteObjektnummer = 2000;
        b->z.AktiveSzenen = szene::Hauptbild | szene::Soundgruppen;
        b->z.Gestartet = true;
    }
};

// One row of the trigger table. antworten prepares the doubles, tun fires the trigger on the
// screen, and ruf is the exact text that the double named by wer must have recorded.
struct Fall {
    const char* ausloeser;
    std::function<void(test::AlleDoubles&)> antworten;  // what the doubles answer first
    std::function<void(Bildschirm&)> tun;
    const char* wer;
    std::string ruf;
};

const std::vector<Fall>& faelle()
{
    // These helpers capture nothing and are copied into the std::function members, so the static
    // vector does not depend on locals that end with the first call.
    auto nichts = [](test::AlleDoubles&) {};
    auto scratch = [](test::AlleDoubles& d) { d.studios.scratch = true; };
    static const std::vector<Fall> f = {
        {"scene change away from the effect scene", nichts, [](Bildschirm& b) { b.SzeneAktivieren("Hauptbild", 0); },
         "effekte", "Effektstop effekt"},
        {"full-screen drum pads", nichts, [](Bildschirm& b) { b.SzeneAktivieren("Padbild", 0); }, "effekte",
         "Effektstop immer"},
        {"scene change outside the matrix while nothing plays", nichts,
         [](Bildschirm& b) { b.SzeneAktivieren("Hauptbild", 0); }, "drums", "DrumStop"},
        {"scene change: the wave editor window closes", nichts,
         [](Bildschirm& b) { b.SzeneAktivieren("Hauptbild", 0); }, "effekte", "StudioFenster Editor off"},
        {"scene change: the pan commands reach the studio windows too", nichts,
         [](Bildschirm& b) { b.SzeneAktivieren("Hauptbild", 0); }, "effekte", "StudioFenster main ja"},
        {"mixer button", nichts, [](Bildschirm& b) { b.OKlick(22, Klick{}); }, "effekte", "StudioFenster archiv off"},
        {"time-stretch close button", nichts, [](Bildschirm& b) { b.OKlick(933, Klick{}); }, "effekte",
         "Effektstop immer"},
        {"explorer group button", nichts, [](Bildschirm& b) { b.OKlick(83, Klick{}); }, "effekte",
         "StudioFenster ex on"},
        {"effect scene button while scratching", scratch, [](Bildschirm& b) { b.OKlick(24, Klick{}); }, "effekte",
         "StudioFenster Scratch off"},
        {"a key while scratching", scratch, [](Bildschirm& b) { b.tasteDown(Qt::Key_X, 0); }, "studios",
         "ScratchTaste " + std::to_string(Qt::Key_X)},
        {"Escape while scratching", scratch, [](Bildschirm& b) { b.tasteDown(Qt::Key_Escape, 0); }, "effekte",
         "StudioFenster Scratch off"},
        {"Escape in the groove generator", [](test::AlleDoubles& d) { d.studios.hyper = true; },
         [](Bildschirm& b) { b.tasteDown(Qt::Key_Escape, 0); }, "effekte", "StudioFenster Hyper off"},
    };
    return f;
}

TEST(ScreenSubsysteme, EveryTriggerReachesItsService)
{
    // Screen and doubles are made anew for each row. A call recorded by an earlier row therefore
    // cannot satisfy a later one, although several rows fire the same scene change.
    for (const Fall& f : faelle()) {
        Schirm s;
        test::AlleDoubles d;
        // The answers are set before the trigger runs because the screen decides by them: with
        // scratch true, a key goes to the studio and Escape closes it.
        f.antworten(d);
        s.b->subsysteme = d.zeiger();
        f.tun(*s.b);
        EXPECT_TRUE(d.von(f.wer).hat(f.ruf)) << f.ausloeser << ": " << f.ruf;
    }
}

// The same key and button as in the table, but with scratch left at its initial value. Together
// with those rows this shows that the calls depend on the studio's answer and not on the trigger
// alone.
TEST(ScreenSubsysteme, NoScratchKeyAndNoScratchOffWhileTheStudioIsClosed)
{
    Schirm s;
    test::AlleDoubles d;
    s.b->subsysteme = d.zeiger();
    s.b->tasteDown(Qt::Key_X, 0);
    s.b->OKlick(24, Klick{});
    EXPECT_FALSE(d.studios.hat("ScratchTaste " + std::to_string(Qt::Key_X)));
    EXPECT_FALSE(d.effekte.hat("StudioFenster Scratch off"));
}

TEST(ScreenSubsysteme, WithoutTheSubsystemsEveryTriggerStillRuns)
{
    for (const Fall& f : faelle()) {
        Schirm s;
        // This confirms that the pointers start out null. The loop then has no expectation of its
        // own: a trigger that used a null service would end the test program.
        ASSERT_EQ(s.b->subsysteme.drums, nullptr);
        f.tun(*s.b);
    }
    Schirm s;
    s.b->SzeneAktivieren("Hauptbild", 0);
    EXPECT_NE(std::find(s.pan.begin(), s.pan.end(), "main ja"), s.pan.end()) << "the pan knobs need no studio";
}

}  // namespace
}  // namespace zelo

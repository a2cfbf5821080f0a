/*
 * Drives the main loop and its tick with recording callbacks and compares the recorded steps with
 * the expected order. Schleifendurchgang makes one pass: it handles messages, waits or yields, and
 * runs the tick when the state allows it; HauptschleifenSchritt is that tick alone. Both work on a
 * HauptschleifenZustand that the test prepares and that the calls, or a callback, change on the
 * way. Tests that need a special reaction replace single callbacks before the call.
 */
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelo {
namespace {

// Records every step the loop and the tick call, in order.
struct Protokoll {
    // Shared by the tick and the loop callbacks, so one list shows how the steps of both
    // interleave.
    std::vector<std::string> schritte;
    // What the fake ARecTimer hands back. It is read at call time, so a test can set it before or
    // after calling tick().
    std::uint32_t recStatus = 0;
    HauptschleifenZustand* zustand = nullptr;

    // The callbacks hold this, so the Protokoll must outlive them and must not move. Each call
    // builds a fresh set that writes to the same list.
    TickSchritte tick()
    {
        TickSchritte s;
        // Makes a callback that logs a fixed name. Only the pointer n is copied, which is enough
        // because the names passed in are string literals.
        auto merke = [this](const char* n) { return [this, n] { schritte.emplace_back(n); }; };
        s.ReadDrumSpur = merke("ReadDrumSpur");
        s.TastenAbfrage = merke("TastenAbfrage");
        // The argument becomes part of the entry, so the expected lists also pin the duration:
        // schlafen(4) is logged as "schlafen 4".
        s.schlafen = [this](int ms) { schritte.push_back("schlafen " + std::to_string(ms)); };
        s.SpielSchleife = merke("SpielSchleife");
        s.DPlayUpdate = merke("DPlayUpdate");
        s.TimerUpdate = merke("TimerUpdate");
        s.PlayUpdate = [this](int a) { schritte.push_back("PlayUpdate " + std::to_string(a)); };
        s.ARecTimer = [this] {
            schritte.emplace_back("ARecTimer");
            return recStatus;
        };
        s.AllStop = [this](std::string_view m) { schritte.push_back("AllStop " + std::string(m)); };
        s.Warnung = [this](int t, int ti) {
            schritte.push_back("Warnung " + std::to_string(t) + "/" + std::to_string(ti));
        };
        s.Blender = merke("Blender");
        s.HyperMainLoop = merke("HyperMainLoop");
        s.ScratchMainLoop = merke("ScratchMainLoop");
        return s;
    }
    SchleifenSchritte schleife()
    {
        SchleifenSchritte l;
        l.MausNormal = [this] { schritte.emplace_back("MausNormal"); };
        l.HilfeBildNachOben = [this] { schritte.emplace_back("HilfeBildNachOben"); };
        l.NachrichtenVerarbeiten = [this] { schritte.emplace_back("Nachrichten"); };
        l.AufNachrichtWarten = [this](int ms) { schritte.push_back("Warten " + std::to_string(ms)); };
        l.Abgeben = [this] { schritte.emplace_back("Abgeben"); };
        return l;
    }
};

using V = std::vector<std::string>;

TEST(MainLoopTick, NothingBeforeTheEngineIsReady)
{
    Protokoll p;
    HauptschleifenZustand z;
    // All these flags ask for work while EngineBereit is left unset, so the empty log shows that
    // they cannot start a tick by themselves.
    z.Spielt = z.Aufnahme = z.DrumSpurLesen = z.HyperAktiv = z.ScratchAktiv = true;
    HauptschleifenSchritt(z, p.tick());
    EXPECT_EQ(p.schritte, V{});

    // A loop pass still processes messages.
    EXPECT_TRUE(Schleifendurchgang(z, p.schleife(), p.tick()));
    EXPECT_EQ(p.schritte, (V{"HilfeBildNachOben", "Nachrichten"}));
}

TEST(MainLoopTick, StepsInOrder)
{
    struct Fall {
        const char* name;
        bool spielt, aufnahme, drum, hyper, scratch;
        V erwartet;
    } faelle[] = {
        {"idle", false, false, false, false, false,
         {"TastenAbfrage", "schlafen 4", "SpielSchleife", "DPlayUpdate", "TimerUpdate", "Blender"}},
        {"playing: no sleep", true, false, false, false, false,
         {"TastenAbfrage", "SpielSchleife", "DPlayUpdate", "TimerUpdate", "PlayUpdate 0", "Blender"}},
        {"everything", true, true, true, true, true,
         {"ReadDrumSpur", "TastenAbfrage", "SpielSchleife", "DPlayUpdate", "TimerUpdate", "PlayUpdate 0",
          "ARecTimer", "Blender", "HyperMainLoop", "ScratchMainLoop"}},
        {"recording while idle", false, true, false, false, true,
         {"TastenAbfrage", "schlafen 4", "SpielSchleife", "DPlayUpdate", "TimerUpdate", "ARecTimer", "Blender",
          "ScratchMainLoop"}},
    };
    // Each case gets its own recorder and state, so no flag or log entry carries over to the next
    // one.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Protokoll p;
        HauptschleifenZustand z;
        z.EngineBereit = true;
        z.Spielt = f.spielt;
        z.Aufnahme = f.aufnahme;
        z.DrumSpurLesen = f.drum;
        z.HyperAktiv = f.hyper;
        z.ScratchAktiv = f.scratch;
        HauptschleifenSchritt(z, p.tick());
        EXPECT_EQ(p.schritte, f.erwartet);
    }
}

TEST(MainLoopTick, ShutdownDuringTheTickStopsAfterTheTimerStep)
{
    Protokoll p;
    HauptschleifenZustand z;
    z.EngineBereit = z.Spielt = z.Aufnahme = z.HyperAktiv = true;
    TickSchritte s = p.tick();
    // Replaces the recorder, so it has to log the name itself. It clears EngineBereit in the same
    // z the running tick works on, which imitates a shutdown from inside a step.
    s.TimerUpdate = [&] {
        p.schritte.emplace_back("TimerUpdate");
        z.EngineBereit = false;
    };
    HauptschleifenSchritt(z, s);
    // Spielt, Aufnahme and HyperAktiv are still set, yet PlayUpdate, ARecTimer, Blender and
    // HyperMainLoop are missing: the tick looks at EngineBereit again after TimerUpdate.
    EXPECT_EQ(p.schritte, (V{"TastenAbfrage", "SpielSchleife", "DPlayUpdate", "TimerUpdate"}));
}

TEST(MainLoopTick, RecordingErrorIsReportedOnce)
{
    Protokoll p;
    HauptschleifenZustand z;
    z.EngineBereit = z.Spielt = z.Aufnahme = true;
    // Gives 0x11: the error bit 0x10 plus another bit. The whole value must arrive in
    // EngineStatus, while 0x01 alone, used further down, counts as no error.
    p.recStatus = 0x10 | 0x01;
    HauptschleifenSchritt(z, p.tick());
    EXPECT_EQ(p.schritte, (V{"TastenAbfrage", "SpielSchleife", "DPlayUpdate", "TimerUpdate", "PlayUpdate 0",
                             "ARecTimer", "AllStop Normal", "Warnung 14/15", "Blender"}));
    EXPECT_EQ(z.AufnahmeFehlerGemeldet, 14);
    // With Aufnahme cleared the next tick does not call ARecTimer, which keeps the warning from
    // coming up on every tick.
    EXPECT_FALSE(z.Aufnahme);
    EXPECT_EQ(z.EngineStatus, 0x11u);

    // recStatus still holds 0x11, so a second tick that asked ARecTimer again would get the same
    // error again.
    p.schritte.clear();
    HauptschleifenSchritt(z, p.tick());
    EXPECT_EQ(std::count(p.schritte.begin(), p.schritte.end(), "Warnung 14/15"), 0);
    EXPECT_EQ(std::count(p.schritte.begin(), p.schritte.end(), "ARecTimer"), 0);

    // A status without the error bit reports nothing.
    Protokoll q;
    HauptschleifenZustand y;
    y.EngineBereit = y.Aufnahme = true;
    q.recStatus = 0x01;
    HauptschleifenSchritt(y, q.tick());
    EXPECT_EQ(std::count(q.schritte.begin(), q.schritte.end(), "AllStop Normal"), 0);
    EXPECT_TRUE(y.Aufnahme);
    EXPECT_EQ(y.AufnahmeFehlerGemeldet, 0);
}

TEST(MainLoopTick, AFailingStepDoesNotStopTheTick)
{
    Protokoll p;
    HauptschleifenZustand z;
    z.EngineBereit = true;
    TickSchritte s = p.tick();
    // The exception must be caught around the single step: TimerUpdate and Blender still have to
    // run after it. Neither this step nor the empty one below leaves a log entry.
    s.SpielSchleife = [] { throw std::runtime_error("broken"); };
    s.DPlayUpdate = nullptr;  // a subsystem that is not there
    HauptschleifenSchritt(z, s);
    EXPECT_EQ(p.schritte, (V{"TastenAbfrage", "schlafen 4", "TimerUpdate", "Blender"}));
}

TEST(MainLoop, ArrowPointerAfterExactly100Passes)
{
    Protokoll p;
    HauptschleifenZustand z;
    int normal = 0;
    SchleifenSchritte l = p.schleife();
    // Counts the calls instead of logging them; the other loop steps keep their recorders.
    l.MausNormal = [&] { ++normal; };
    // ASSERT ends the test at the first pass that returns false, since the counts below would then
    // mean nothing.
    for (int i = 0; i < 99; ++i) ASSERT_TRUE(Schleifendurchgang(z, l, p.tick()));
    EXPECT_EQ(normal, 0);
    EXPECT_EQ(z.StartZaehler, 99);
    Schleifendurchgang(z, l, p.tick());
    EXPECT_EQ(normal, 1);
    for (int i = 0; i < 50; ++i) Schleifendurchgang(z, l, p.tick());
    EXPECT_EQ(normal, 1);
    // The counter stops at 100 instead of running on to 150, so the pointer is set only once.
    EXPECT_EQ(z.StartZaehler, 100);
}

TEST(MainLoop, SleepCounterYieldsInsteadOfProcessingMessages)
{
    Protokoll p;
    HauptschleifenZustand z;
    // Starts with the pass count already at 100, so MausNormal does not show up in the log.
    z.StartZaehler = 100;
    z.SchlafZaehler = 2;
    for (int i = 0; i < 3; ++i) Schleifendurchgang(z, p.schleife(), p.tick());
    // SchlafZaehler goes 2, 1, 0: the first two passes each yield and take one off, and the third
    // finds 0 and processes messages. No tick steps appear because EngineBereit is not set.
    EXPECT_EQ(p.schritte, (V{"HilfeBildNachOben", "Abgeben", "HilfeBildNachOben", "Abgeben", "HilfeBildNachOben",
                             "Nachrichten"}));
    EXPECT_EQ(z.SchlafZaehler, 0);
}

TEST(MainLoop, PlayingWaitsForTheNextMessageWhereIdleSleepsInTheTick)
{
    // Neither state spins: idle, the tick sleeps; playing, the pass waits for a message at most
    // one short step, so the tick still runs at least every few milliseconds.
    struct Fall {
        const char* name;
        bool spielt;
        V erwartet;
    } faelle[] = {
        {"idle", false,
         {"HilfeBildNachOben", "Nachrichten", "TastenAbfrage", "schlafen 4", "SpielSchleife", "DPlayUpdate",
          "TimerUpdate", "Blender"}},
        {"playing", true,
         {"HilfeBildNachOben", "Warten 5", "TastenAbfrage", "SpielSchleife", "DPlayUpdate", "TimerUpdate",
          "PlayUpdate 0", "Blender"}},
    };
    for (const Fall& f : faelle) {
        Protokoll p;
        HauptschleifenZustand z;
        z.StartZaehler = 100;
        z.EngineBereit = true;
        z.Spielt = f.spielt;
        EXPECT_TRUE(Schleifendurchgang(z, p.schleife(), p.tick()));
        // The two lists differ in where the pause sits: "Warten 5" takes the place of
        // "Nachrichten" when playing, and "schlafen 4" is there only when idle.
        EXPECT_EQ(p.schritte, f.erwartet) << f.name;
    }
}

TEST(MainLoop, ProgramEndLeavesBeforeAndAfterMessages)
{
    Protokoll p;
    HauptschleifenZustand z;
    z.StartZaehler = 100;
    z.EngineBereit = true;
    z.ProgrammEnde = true;
    EXPECT_FALSE(Schleifendurchgang(z, p.schleife(), p.tick()));
    // The flag is checked before the first step, so not even HilfeBildNachOben runs.
    EXPECT_EQ(p.schritte, V{});

    // The quit is confirmed while messages are processed: no tick follows.
    z.ProgrammEnde = false;
    SchleifenSchritte l = p.schleife();
    // Sets the flag in the middle of the pass and logs nothing itself, which leaves
    // HilfeBildNachOben as the only entry. EngineBereit is still set, so a tick would show up.
    l.NachrichtenVerarbeiten = [&] { z.ProgrammEnde = true; };
    EXPECT_FALSE(Schleifendurchgang(z, l, p.tick()));
    EXPECT_EQ(p.schritte, V{"HilfeBildNachOben"});
}

}  // namespace
}  // namespace zelo

// The registered parts of the screen: the order in which they see a command, a release, a key
// and a scene change, the first part that takes an event stops the rest, and a part whose
// connection is gone sees nothing, also when it goes during an event or after the screen.
#include "screen/bildschirm.h"

#include "support/qt_app.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelo {
namespace {

// A screen on an empty object table, started, showing the arrangement.
struct LeererSchirm {
    // Declared before `b`, so it is destroyed after the screen that was built on it.
    ScreenData data;
    std::unique_ptr<Bildschirm> b;

    LeererSchirm()
    {
        test::app();
        data.layout = LayoutZustand{};
        data.objekte.HoechsteObjektnummer = 2000;
        // The clock is a constant, so no time passes in any test that uses this screen.
        b = std::make_unique<Bildschirm>(data, BildOrt{"/nirgends/", 'I'}, BildschirmEdition{},
                                         [] { return std::uint32_t{100000}; });
        b->z.AktiveSzenen = szene::Hauptbild | szene::Soundgruppen;
        b->z.Gestartet = true;
    }
};

// Notes its name in `spur` for every event it sees; takes commands, releases and keys when
// `nimmt` says so. `danach` runs after it noted a command.
struct Zeuge : BildschirmTeil {
    // `spur` is bound by reference, so the test's vector must outlive the witness. Inside the
    // initialiser `nimmt(nimmt)` the outer name is the member and the inner one the parameter.
    Zeuge(std::string n, std::vector<std::string>& s, bool nimmt = false) : name(std::move(n)), spur(s), nimmt(nimmt) {}

    bool befehl(Teil, int, const Klick&) override
    {
        spur.push_back(name);
        // Runs after the name is noted and before `nimmt` is read. A callback may therefore take
        // the witness off the screen, but the object must still exist when it returns.
        if (danach) danach();
        return nimmt;
    }
    bool upBefehl(Teil, int, const Klick&) override
    {
        spur.push_back(name);
        return nimmt;
    }
    bool taste(TastenAktion) override
    {
        spur.push_back(name);
        return nimmt;
    }
    // There is no result to give here, so `nimmt` has no influence on a scene change.
    void vorSzenenwechsel() override { spur.push_back(name); }

    std::string name;
    std::vector<std::string>& spur;
    bool nimmt;
    std::function<void()> danach;
};

// One registration in a test case: the rank to register at, the name to note and whether the part
// takes the event.
struct Anmeldung {
    TeilRang rang;
    const char* name;
    bool nimmt;
};

// The screen's own entry points for each kind of event a part answers.
enum class Ereignis { Befehl, Loslassen, Taste };

// Hands one event of the kind to the parts through the screen; true when a part took it.
bool ausloesen(Bildschirm& b, Ereignis e)
{
    // Only the release passes on what the screen answered. The other two return false even when a
    // part took the event, so for them the order in `spur` is the only evidence.
    switch (e) {
    case Ereignis::Befehl: b.OKlick(65, {}); return false;  // the end button: the arrangement's
    case Ereignis::Loslassen: return b.OUpKlick(57, {});    // a scroll button's release
    case Ereignis::Taste: b.tastePress(14); return false;   // Ctrl+N
    }
    return false;
}

TEST(ScreenParts, RankOrderAndTheFirstPartThatTakesStopsTheRest)
{
    // Each case gives the registrations, the names expected in `spur` and whether a part is
    // expected to take the event. The registration order differs from the rank order on purpose,
    // so that a plain list in order of arrival would fail.
    const struct {
        const char* fall;
        std::vector<Anmeldung> anmeldungen;  // in the order they register
        std::vector<std::string> gesehen;    // in the order they see the event
        bool genommen;
    } faelle[] = {
        {"nobody takes: every part by rank, whatever the order of registration",
         {{TeilRang::Wiedergabe, "transport", false},
          {TeilRang::Regler, "controls", false},
          {TeilRang::Anwendung, "application", false},
          {TeilRang::MixBefehle, "mix", false},
          {TeilRang::Anordnung, "arrangement", false}},
         {"controls", "arrangement", "mix", "transport", "application"},
         false},
        {"the first that takes stops the later ranks",
         {{TeilRang::Anwendung, "application", true},
          {TeilRang::Anordnung, "arrangement", true},
          {TeilRang::Regler, "controls", false}},
         {"controls", "arrangement"},
         true},
        {"a part that passes on after acting lets the next see it",
         {{TeilRang::Regler, "controls", false}, {TeilRang::Anzeige, "display", true}, {TeilRang::Wiedergabe, "transport", true}},
         {"controls", "display"},
         true},
        {"within one rank the part registered last comes first",
         {{TeilRang::Anordnung, "older", false}, {TeilRang::Anordnung, "newer", false}},
         {"newer", "older"},
         false},
        {"no parts", {}, {}, false},
    };
    // Every case runs once per kind of event, 5 cases by 3 kinds, each on a fresh screen so that
    // no registration carries over.
    for (const Ereignis e : {Ereignis::Befehl, Ereignis::Loslassen, Ereignis::Taste}) {
        for (const auto& f : faelle) {
            LeererSchirm s;
            std::vector<std::string> spur;
            // The order of these locals matters at the end of the round: the connections go first,
            // then the witnesses, then the trace they write to and last the screen.
            std::vector<std::unique_ptr<Zeuge>> teile;
            std::vector<TeilVerbindung> verbindungen;
            for (const Anmeldung& a : f.anmeldungen) {
                // The screen is given a reference to the witness, so its address must stay the
                // same while the vector grows. Holding it by pointer guarantees that.
                teile.push_back(std::make_unique<Zeuge>(a.name, spur, a.nimmt));
                // The connection has to be kept. Dropping it would end the registration before the
                // event is sent.
                verbindungen.push_back(s.b->teile.anmelden(a.rang, *teile.back()));
            }
            const bool genommen = ausloesen(*s.b, e);
            EXPECT_EQ(spur, f.gesehen) << f.fall << " (event " << int(e) << ")";
            // `genommen` has a meaning for the release only, because `ausloesen` returns a fixed
            // false for the other two.
            if (e == Ereignis::Loslassen) {
                EXPECT_EQ(genommen, f.genommen) << f.fall;
            }
        }
    }
}

TEST(ScreenParts, TheDirectCallsSayWhetherAPartTookTheEvent)
{
    LeererSchirm s;
    std::vector<std::string> spur;
    Zeuge weiter("passes", spur, false), nimmt("takes", spur, true);
    // With only the passing part registered, all three calls have to report false.
    const TeilVerbindung v1 = s.b->teile.anmelden(TeilRang::Regler, weiter);
    EXPECT_FALSE(s.b->teile.befehl(Teil::Anordnung, 4, {}));
    EXPECT_FALSE(s.b->teile.upBefehl(Teil::Anordnung, 0, {}));
    EXPECT_FALSE(s.b->teile.taste(TastenAktion::Hoch));
    // The taking part joins at a later rank, so the passing one still sees each event first and
    // the answer turns to true.
    const TeilVerbindung v2 = s.b->teile.anmelden(TeilRang::Anwendung, nimmt);
    EXPECT_TRUE(s.b->teile.befehl(Teil::Anordnung, 4, {}));
    EXPECT_TRUE(s.b->teile.upBefehl(Teil::Anordnung, 0, {}));
    EXPECT_TRUE(s.b->teile.taste(TastenAktion::Hoch));
    // The first three calls leave one "passes" each, the next three leave "passes" and "takes"
    // each, which makes 3 + 6 = 9 entries.
    EXPECT_EQ(spur, (std::vector<std::string>{"passes", "passes", "passes", "passes", "takes", "passes", "takes",
                                              "passes", "takes"}));
}

TEST(ScreenParts, EveryPartHearsASceneChangeInRankOrder)
{
    LeererSchirm s;
    std::vector<std::string> spur;
    // All three are set to take events, which would stop a command at the first one. A scene
    // change must reach them all the same.
    Zeuge transport("transport", spur, true), display("display", spur, true), controls("controls", spur, true);
    const TeilVerbindung v1 = s.b->teile.anmelden(TeilRang::Wiedergabe, transport);
    const TeilVerbindung v2 = s.b->teile.anmelden(TeilRang::Anzeige, display);
    const TeilVerbindung v3 = s.b->teile.anmelden(TeilRang::Regler, controls);
    s.b->SzeneAktivieren("Mixerbild", 0);
    EXPECT_EQ(spur, (std::vector<std::string>{"controls", "display", "transport"}));
}

TEST(ScreenParts, AKeyAfterARankReachesOnlyTheLaterRanks)
{
    LeererSchirm s;
    std::vector<std::string> spur;
    Zeuge controls("controls", spur), mix("mix", spur), transport("transport", spur), application("application", spur);
    const TeilVerbindung v1 = s.b->teile.anmelden(TeilRang::Regler, controls);
    const TeilVerbindung v2 = s.b->teile.anmelden(TeilRang::MixBefehle, mix);
    const TeilVerbindung v3 = s.b->teile.anmelden(TeilRang::Wiedergabe, transport);
    const TeilVerbindung v4 = s.b->teile.anmelden(TeilRang::Anwendung, application);
    // The rank passed in is itself excluded: neither the controls nor the mix part at `MixBefehle`
    // sees the key, only what ranks after it.
    EXPECT_FALSE(s.b->teile.taste(TastenAktion::Import, TeilRang::MixBefehle));
    EXPECT_EQ(spur, (std::vector<std::string>{"transport", "application"}));
}

TEST(ScreenParts, APartWhoseConnectionIsGoneSeesNothing)
{
    LeererSchirm s;
    std::vector<std::string> spur;
    Zeuge bleibt("stays", spur), geht("goes", spur), gewandert("moved", spur);
    const TeilVerbindung v = s.b->teile.anmelden(TeilRang::Anwendung, bleibt);
    {
        // The connection ends with this block while the witness `geht` lives on, so its silence
        // later can only come from the lost connection.
        const TeilVerbindung kurz = s.b->teile.anmelden(TeilRang::Regler, geht);
        EXPECT_TRUE(kurz.verbunden());
    }
    TeilVerbindung ziel;
    {
        TeilVerbindung quelle = s.b->teile.anmelden(TeilRang::Anordnung, gewandert);
        // After the move `quelle` is destroyed at the brace. If it still held the registration,
        // that would take the part off the screen.
        ziel = std::move(quelle);
    }  // the moved-from connection leaves the registration to its new owner
    EXPECT_TRUE(ziel.verbunden());
    // The short-lived registration at `Regler` has left no entry behind, and the moved one is
    // listed once.
    EXPECT_EQ(s.b->teile.raenge(), (std::vector<TeilRang>{TeilRang::Anordnung, TeilRang::Anwendung}));
    s.b->OKlick(65, {});
    EXPECT_EQ(spur, (std::vector<std::string>{"moved", "stays"}));

    spur.clear();
    // Assigning an empty connection over a live one ends the registration it held, just as
    // destruction does.
    ziel = TeilVerbindung{};
    EXPECT_FALSE(ziel.verbunden());
    s.b->OKlick(65, {});
    EXPECT_EQ(spur, (std::vector<std::string>{"stays"}));
}

TEST(ScreenParts, APartUnregisteredDuringACommandIsSkippedAndAnOwnedPartOutlivesItsOwnCall)
{
    LeererSchirm s;
    std::vector<std::string> spur;
    bool eigenerGeloescht = false;
    // Reports its own destruction through a flag that belongs to the test, since the object cannot
    // be asked once it is gone.
    struct Eigener : Zeuge {
        Eigener(std::vector<std::string>& spur, bool& geloescht) : Zeuge("owned", spur), geloescht(geloescht) {}
        ~Eigener() override { geloescht = true; }
        bool& geloescht;
    };
    Zeuge erster("first", spur), spaeter("later", spur), letzter("last", spur);
    const TeilVerbindung vLetzter = s.b->teile.anmelden(TeilRang::Anwendung, letzter);
    TeilVerbindung vSpaeter = s.b->teile.anmelden(TeilRang::Wiedergabe, spaeter);
    auto eigener = std::make_unique<Eigener>(spur, eigenerGeloescht);
    // The raw pointer is needed because ownership goes to the screen in the next step. It must not
    // be used after the command below, which frees the object.
    Eigener* e = eigener.get();
    TeilVerbindung vEigener = s.b->teile.anmelden(TeilRang::Anordnung, std::move(eigener));
    const TeilVerbindung vErster = s.b->teile.anmelden(TeilRang::Regler, erster);

    // The first part takes a later one off; the owned part takes itself off (which would
    // delete it) and still runs to its end.
    erster.danach = [&] { vSpaeter.trennen(); };
    // Everything after `trennen` still touches the part, its callback and its `spur`, so the parts
    // list has to put off the deletion until the command has been handed out.
    e->danach = [&] {
        vEigener.trennen();
        EXPECT_FALSE(eigenerGeloescht) << "deleted while its own command runs";
        e->spur.push_back("owned still runs");
    };
    // By rank: "first" removes "later", "owned" removes itself, "later" is passed over although it
    // was registered when the command began, and "last" is still reached.
    EXPECT_FALSE(s.b->teile.befehl(Teil::Anordnung, 65, {}));
    EXPECT_EQ(spur, (std::vector<std::string>{"first", "owned", "owned still runs", "last"}));
    EXPECT_TRUE(eigenerGeloescht) << "freed once the command was handed out";
    EXPECT_EQ(s.b->teile.raenge(), (std::vector<TeilRang>{TeilRang::Regler, TeilRang::Anwendung}));
}

TEST(ScreenParts, ConnectionsOutliveTheScreen)
{
    std::vector<std::string> spur;
    Zeuge teil("part", spur);
    bool geloescht = false;
    struct Eigener : BildschirmTeil {
        explicit Eigener(bool& g) : g(g) {}
        ~Eigener() override { g = true; }
        bool& g;
    };
    // Declared outside the block so that both connections are still there when the screen and its
    // parts list are destroyed.
    TeilVerbindung v, eigen;
    {
        LeererSchirm s;
        v = s.b->teile.anmelden(TeilRang::Regler, teil);
        // Handing over a `unique_ptr` gives the part to the screen, whereas the reference in the
        // call before leaves `teil` with the test.
        eigen = s.b->teile.anmelden(TeilRang::Anordnung, std::make_unique<Eigener>(geloescht));
        EXPECT_TRUE(v.verbunden());
    }
    EXPECT_FALSE(v.verbunden());
    EXPECT_TRUE(geloescht) << "the screen's parts list frees the parts it keeps";
    // Ending a connection whose screen is gone must do nothing, both by an explicit call and by
    // the assignment that follows.
    v.trennen();
    eigen = TeilVerbindung{};
}

}  // namespace
}  // namespace zelo

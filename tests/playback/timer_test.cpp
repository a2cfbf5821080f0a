// The timer step on the generated screen: the blinking group button drawn on the surface, the
// drum matrix lamps, the 20 ms throttle, the delayed sample editor, the busy pointer and the
// order of the view, list and help steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "playback/timer_schritt.h"
#include "playback/buehne.h"
#include "playback/sample_quellen.h"
#include "support/dienst_doubles.h"

namespace zelo {
namespace {

using test::Buehne;

// The stage and a timer step whose window started at time 0 of the stage's clock.
struct TimerBuehne : Buehne {
    TimerBuehne() { uhr = 0; }
    TimerSchritt t{b, w, 0};

    // Cuts an object's rectangle out of the drawn surface, with the layout offset added to its
    // target position. QImage::copy makes a deep copy, so a picture taken earlier does not change
    // with later drawing and can be compared.
    QImage objektBild(int n)
    {
        const auto& k = data.objekt(n)->Koordinaten;
        return b.flaeche.bild().copy(k[ZielX] + data.layout.OffsetX, k[ZielY] + data.layout.OffsetY, k[Breite],
                                     k[Hoehe]);
    }
    // Timer steps 20 ms apart.
    void schritte(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the call, so each pass is a full interval after the last one
            // and gets through the throttle.
            uhr += kTimerAbstand;
            t();
        }
    }
};

TEST(TimerSchritt, TheSelectedGroupButtonBlinksAndAHoveredOneTakesOver)
{
    TimerBuehne s;
    ASSERT_TRUE(s.b.SzeneAktiv(szene::Soundgruppen));
    s.b.AktiviereGruppe(73, false, "");
    s.b.blenden.BlendFertig();
    // Both buttons are drawn dark before their pictures are taken, because the comparisons below
    // use these two as the unlit state.
    s.b.blenden.PlotpassivSchnell(73);
    s.b.blenden.PlotpassivSchnell(76);
    const QImage passiv = s.objektBild(73);
    const QImage passiv76 = s.objektBild(76);

    s.uhr = 100;  // lit phase
    s.t();
    EXPECT_EQ(s.t.BlinkKnopf(), 73);
    const QImage an = s.objektBild(73);
    EXPECT_NE(an, passiv) << "the button is drawn lit";

    s.uhr = 700;  // dark phase
    s.t();
    EXPECT_EQ(s.t.BlinkKnopf(), 0);
    EXPECT_EQ(s.objektBild(73), passiv);

    s.uhr = 1300;  // lit again in the next period
    s.t();
    EXPECT_EQ(s.t.BlinkKnopf(), 73);

    // A user sample dragged over another group button lights that one, even in the dark phase.
    int gezogen = 76;
    // Reads gezogen by reference, so setting it to 0 later ends the drag without a new callback.
    s.t.dienste.GezogeneGruppe = [&] { return gezogen; };
    s.uhr = 1900;
    s.t();
    EXPECT_EQ(s.t.BlinkKnopf(), 76);
    EXPECT_EQ(s.objektBild(73), passiv) << "the previous button went dark";
    EXPECT_NE(s.objektBild(76), passiv76);
    gezogen = 0;
    // Still in the dark phase, so with the drag over neither button may stay lit.
    s.uhr = 1950;
    s.t();
    EXPECT_EQ(s.t.BlinkKnopf(), 0);
    EXPECT_EQ(s.objektBild(76), passiv76);
}

TEST(TimerSchritt, BlinkingLeavesTheUpperHalfAloneInHelpModeAndReselectsAMissingGroup)
{
    TimerBuehne s;
    // Clears the thirteen buttons 71 to 83, so that no group counts as selected and only the
    // remembered 74 can bring one back.
    for (int n = 71; n <= 83; ++n) s.b.setZustand(n, 0);
    s.b.z.aktuelleSoundgruppe = 74;
    bool hilfe = true;
    s.t.dienste.QuickHilfe = [&] { return hilfe; };
    s.b.z.MausY = 10;
    s.uhr = 100;
    s.t();
    EXPECT_EQ(s.b.zustand(74), 0) << "help mode, pointer in the upper half: nothing happens";
    EXPECT_EQ(s.t.BlinkKnopf(), 0);

    hilfe = false;
    s.uhr = 120;
    s.t();
    EXPECT_EQ(s.b.zustand(74), 1) << "no button selected: the remembered group is selected again";
    // It takes two calls: the first selects the button again, and the next one finds it selected
    // and lights it.
    s.uhr = 140;
    s.t();
    EXPECT_EQ(s.t.BlinkKnopf(), 74);
}

// The quotient is rounded to the nearest step and wraps at 16. Position 107 gives 749 / 750 and so
// step 1, and 1715 gives 16.007, which wraps to 0. For Norvik, 84 gives 0.504 and so step 1, but
// with swing the odd step starts later and 84 still belongs to step 0. The last row, 2766, gives
// 16.6, rounds to 17 and wraps to 1.
TEST(TimerSchritt, DrumLampStepFollowsTheEditionsRule)
{
    struct Fall {
        std::int64_t position;
        bool norvik, swing;
        int schritt;
    };
    // Other editions: position × 7 / 750; Norvik: position × 3 / 500, swing delays odd steps.
    const Fall faelle[] = {
        {0, false, false, 0},      {107, false, false, 1},     {161, false, false, 2},
        {750 * 16 / 7 + 1, false, false, 0},
        {250, false, false, 2},    {0, true, false, 0},        {84, true, false, 1},
        {84, true, true, 0},       {170, true, true, 1},       {333, true, true, 2},
        {500 * 16 / 3 + 100, true, false, 1},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(DrumLampenSchritt(f.position, f.norvik, f.swing), f.schritt)
            << f.position << (f.norvik ? " norvik" : "") << (f.swing ? " swing" : "");
}

// The clock stays at 0 throughout, so the lamps have to follow on calls that the 20 ms throttle
// holds back.
TEST(TimerSchritt, DrumLampsLightInTheMatrixSceneOnlyWhileSomethingPlays)
{
    TimerBuehne s;
    std::vector<std::pair<int, int>> spalten;
    s.t.dienste.MatrixSpalte = [&](int alt, int neu) { spalten.emplace_back(alt, neu); };
    test::DrumDouble drums;
    bool& drum = drums.spielt;
    s.t.subsysteme.drums = &drums;
    s.b.setZustand(30, 1);  // the matrix scene button, pressed
    s.b.SzeneAktivieren("Matrixbild", 0);
    ASSERT_TRUE(s.b.SzeneAktiv(szene::Matrix));
    const QImage aus = s.objektBild(kErsteLampe);

    s.t();
    EXPECT_TRUE(spalten.empty()) << "nothing plays";
    drum = true;
    s.t();
    ASSERT_EQ(spalten.size(), 1u);
    // The callback gets the old and the new column, and -1 means that none was lit before.
    EXPECT_EQ(spalten[0], std::make_pair(-1, 0));
    EXPECT_EQ(s.t.LeuchtenderSchritt(), 0);
    EXPECT_NE(s.objektBild(kErsteLampe), aus) << "lamp of step 0 lit";
    s.t();
    EXPECT_EQ(spalten.size(), 1u) << "an unchanged step draws nothing";
}

// Counts calls by name over 120 steps: those made on each step come to 120, and the pad rendering,
// due on every 12th, to 10. The second stage has no services and must still count the same number
// of steps.
TEST(TimerSchritt, StepsOfTheDrumMachineAndTheStudiosReachTheirServices)
{
    struct Fall {
        const char* wer;
        const char* ruf;
        int mal;  // calls in 120 throttled steps
    };
    const Fall faelle[] = {
        {"studios", "GrooveAuftrag", 120}, {"studios", "MetronomVorbereiten", 1}, {"studios", "KonvertAbfrage", 120},
        {"drums", "AllDrumSet", 10},       {"drums", "PadNamenSchritt", 120},
    };
    TimerBuehne s;
    test::AlleDoubles d;
    s.t.subsysteme = d.zeiger();
    s.schritte(120);
    for (const Fall& f : faelle) {
        const auto& rufe = d.von(f.wer).rufe;
        EXPECT_EQ(std::count(rufe.begin(), rufe.end(), f.ruf), f.mal) << f.ruf;
    }

    TimerBuehne ohne;  // without them the same steps run
    ohne.schritte(120);
    EXPECT_EQ(ohne.t.Schritte(), s.t.Schritte());
}

TEST(TimerSchritt, TheThrottledPartRunsEvery20MsAndTheEditorOpensAfter15Steps)
{
    TimerBuehne s;
    int oeffnungen = 0;
    // Only registers the opening. The counter is captured by reference, so it shows when the timer
    // really runs the callback.
    s.t.EditorVormerken([&] { ++oeffnungen; });
    s.uhr = 5;
    for (int i = 0; i < 50; ++i) s.t();  // one moment: the throttled part runs once
    EXPECT_EQ(s.t.Schritte(), 1);
    // The single step at time 5 counts too: 1 + 13 makes 14, and the next one is the 15th.
    s.schritte(13);
    EXPECT_EQ(oeffnungen, 0);
    s.schritte(1);
    EXPECT_EQ(oeffnungen, 1) << "after 15 steps";
    EXPECT_FALSE(s.t.EditorAusstehend());

    // Pre-listening cancels a pending opening.
    s.t.EditorVormerken([&] { ++oeffnungen; });
    s.schritte(5);
    s.t.EditorAbbrechen();
    // Twenty more steps are well past the 15 at which the cancelled opening would have come.
    s.schritte(20);
    EXPECT_EQ(oeffnungen, 1);

    // While the arrangement plays it opens at once.
    s.play.Spielt = true;
    // No timer step follows before the check, so the callback must run inside EditorVormerken
    // itself.
    s.t.EditorVormerken([&] { ++oeffnungen; });
    EXPECT_EQ(oeffnungen, 2);
}

TEST(TimerSchritt, BusyPointerShowsUntilItsTimeAndThenTheNormalOne)
{
    TimerBuehne s;
    std::uint32_t bisZeit = 0;
    std::vector<std::string> zeiger;
    // The timer gets a pointer because it also writes: it sets the time back to 0 once it has
    // passed, so the normal pointer is shown only once.
    s.t.dienste.MausBisZeit = &bisZeit;
    s.t.dienste.zeiger = [&](const std::string& f) { zeiger.push_back(f); };
    s.schritte(4);
    EXPECT_TRUE(zeiger.empty());
    // Six steps cover 120 of the 200 ms, so the busy pointer stays. Ten more reach 320 ms and
    // bring the normal one back.
    bisZeit = s.uhr + 200;
    s.schritte(6);
    EXPECT_EQ(zeiger, std::vector<std::string>{"warten"}) << "shown once, not on every step";
    s.schritte(10);
    EXPECT_EQ(zeiger, (std::vector<std::string>{"warten", "normal"}));
    EXPECT_EQ(bisZeit, 0u);
}

TEST(TimerSchritt, ListViewAndHelpStepsRunInOrderAndOnlyWhenTheViewIsSettled)
{
    TimerBuehne s;
    std::vector<std::string> log;
    bool listeScrollt = false, amZiel = true, hilfe = false;
    TimerDienste& d = s.t.dienste;
    d.ListeScrollt = [&] { return listeScrollt; };
    d.ListeUebernehmen = [&] { log.push_back("liste"); };
    d.AnsichtAmZiel = [&] { return amZiel; };
    d.AnsichtUebernehmen = [&] { log.push_back("ansicht"); };
    d.AnsichtSchritt = [&] { log.push_back("ziehen"); };
    d.DrumHinweis = [&] { log.push_back("hinweis"); };
    d.QuickHilfe = [&] { return hilfe; };
    d.HilfeSchritt = [&] { log.push_back("hilfe"); };
    int pads = 0, meter = 0;
    // A local struct cannot capture the test's variables, so it reaches the log and the counter
    // through pointers. They must be set before the first step, since both methods use them
    // unchecked.
    struct Pads : test::DrumDouble {
        std::vector<std::string>* log = nullptr;
        int* gerendert = nullptr;
        void PadNamenSchritt() override { log->push_back("pads"); }
        void AllDrumSet() override { ++*gerendert; }
    } drums;
    drums.log = &log;
    drums.gerendert = &pads;
    s.t.subsysteme.drums = &drums;
    d.VolBars = [&] { ++meter; };

    s.schritte(1);
    EXPECT_EQ(log, (std::vector<std::string>{"ziehen", "hinweis", "pads"}));
    log.clear();
    hilfe = true;
    s.schritte(1);
    EXPECT_EQ(log, (std::vector<std::string>{"ziehen", "hinweis", "hilfe", "pads"}));
    log.clear();
    amZiel = false;
    s.schritte(1);
    // While the view is still moving, the step ends after taking it over: help is on, yet neither
    // it nor the drum steps run.
    EXPECT_EQ(log, std::vector<std::string>{"ansicht"});
    log.clear();
    listeScrollt = true;
    s.schritte(1);
    // A scrolling list comes before the view. amZiel is still false here, but the view is not
    // taken over.
    EXPECT_EQ(log, std::vector<std::string>{"liste"});

    listeScrollt = false;
    amZiel = true;
    // The four steps above were counted too, so both counters start again. Any 24 steps in a row
    // hold two multiples of 12 and twelve of 2, wherever the count stands.
    pads = meter = 0;
    s.schritte(24);
    EXPECT_EQ(pads, 2) << "every 12th step";
    EXPECT_EQ(meter, 12) << "every 2nd step";
}

TEST(TimerSchritt, TheDelayedRestartCountsTimerStepsNotLoopPasses)
{
    TimerBuehne s;
    // Any value above 0 means a restart is pending and is counted up. 0 means there is none.
    s.play.NeustartZaehler = 1;
    for (int i = 0; i < 100; ++i) s.t();  // many loop passes within one 20 ms
    EXPECT_EQ(s.play.NeustartZaehler, 2);
    // Starts from 2, so this many steps bring the counter exactly to kNeustartTicks. The restart
    // runs on the step after that.
    s.schritte(kNeustartTicks - 2);
    EXPECT_EQ(s.play.NeustartZaehler, kNeustartTicks);
    s.schritte(1);
    EXPECT_EQ(s.play.NeustartZaehler, 0) << "the restart ran (nothing to play: it ends at once)";
    EXPECT_FALSE(s.play.Spielt);
}

TEST(TimerSchritt, PlaybackCountsItsStepsForTheSpaceKey)
{
    TimerBuehne s;
    s.play.Spielt = true;
    s.play.SpielSchritte = 0;
    s.schritte(3);
    EXPECT_EQ(s.play.SpielSchritte, 3);
    s.play.Spielt = false;
    s.schritte(3);
    // Stopping leaves the count as it is; the timer does not reset it.
    EXPECT_EQ(s.play.SpielSchritte, 3) << "counts only while playing";
}

}  // namespace
}  // namespace zelo

namespace zelo {
namespace {

TEST(TimerSchritt, SamplesTheEngineCannotPlayAreNamedOnceAfterThePlayback)
{
    TimerBuehne s;
    const std::string fehlt = "/nonexistent/zelo/verloren.wav";
    PlayRequest r;
    r.source = SampleSource{fehlt, 0, 0};
    r.duration = 40000;
    s.play.Spielt = true;
    s.engine.APlay(r);
    // Decoding runs in the background, so the failure has to be in before the steps. Otherwise the
    // checks could pass or fail by chance.
    ASSERT_TRUE(s.engine.waitForDecodes(10000));
    s.schritte(3);
    EXPECT_TRUE(s.u.meldungen.gezeigt.empty()) << "not while it plays";
    s.play.Spielt = false;
    s.schritte(3);
    ASSERT_EQ(s.u.meldungen.gezeigt.size(), 1u);
    const std::string text = s.u.meldungen.gezeigt[0].prompt.at(0).text;
    EXPECT_NE(text.find(fehlt), std::string::npos) << text;
    // Played again: nothing new to say.
    s.engine.APlay(r);
    ASSERT_TRUE(s.engine.waitForDecodes(10000));
    s.schritte(3);
    EXPECT_EQ(s.u.meldungen.gezeigt.size(), 1u);

    // A library sample whose archive is missing: the archive is named, once.
    const std::string archiv = s.u.ordner / "fehlendes-archiv";
    ArchivSatz archive;
    archive.ArchiveOeffnen("", archiv, KatalogKopf{}, s.u.profil, "");
    // Position and length make sample 3 an archive entry, so playing it has to read from the
    // archive file that does not exist.
    s.u.bib.katalog[3].ArchivPos = 0;
    s.u.bib.katalog[3].ArchivLaenge = 4000;
    KatalogQuellen quellen(s.u.bib.katalog, archive);
    // A second playback and timer use the catalogue sources in place of the stage's own, but share
    // its engine, play state and messages. archive and quellen are declared first because w reads
    // through them and they have to outlive it.
    Wiedergabe w{s.u.profil, s.song.spuren, s.laengen, quellen, s.engine, s.stufe, s.play, s.u.meldungen};
    TimerSchritt t{s.b, w, 0};
    // The second pass fails on the same archive and must add nothing: one message from the first
    // half plus one here makes 2.
    for (int mal = 0; mal < 2; ++mal) {
        w.PlaySample(3, 0, 0, 40000, 0, 0);
        s.uhr += kTimerAbstand;
        t();
    }
    ASSERT_EQ(s.u.meldungen.gezeigt.size(), 2u);
    const std::string archivText = s.u.meldungen.gezeigt[1].prompt.at(0).text;
    EXPECT_NE(archivText.find(archiv + " is missing"), std::string::npos) << archivText;
    // Looking for the archive must not create it as an empty file.
    EXPECT_FALSE(std::filesystem::exists(archiv));
}

}  // namespace
}  // namespace zelo

// The screen on a small hand-made object table: hit test edges, dispatch order, fades,
// scene commands, track switch mirrors, transpose pairs, text shortening.
#include "screen/bildschirm.h"

#include "support/qt_app.h"

#include <QApplication>

#include <gtest/gtest.h>

#include "support/dienst_doubles.h"

namespace zelo {
namespace {

// A part of the screen that notes every object command handed on.
struct BefehlsZeuge final : BildschirmTeil {
    // The commands in the order they arrived, each as the part of the screen it was meant for and
    // the object number.
    std::vector<std::pair<Teil, int>> befehle;
    bool befehl(Teil t, int onr, const Klick&) override
    {
        befehle.push_back({t, onr});
        // Takes each command it sees, so no later part would get it.
        return true;
    }
};

struct Screen {
    ScreenData data;
    // The screen's clock, moved by hand with `s.uhr += ...`. The lambda given to the screen reads
    // this member through `this`, so a `Screen` has to stay where it was built.
    std::uint32_t uhr = 100000;
    std::unique_ptr<Bildschirm> b;
    BefehlsZeuge zeuge;
    // An alias into the witness, so that a test can write `s.befehle`.
    std::vector<std::pair<Teil, int>>& befehle = zeuge.befehle;
    // Declared last and so destroyed first: the registration ends before the witness and the
    // screen go.
    TeilVerbindung zeugeVerbindung;

    Screen()
    {
        test::app();
        data.layout = LayoutZustand{};
        b = std::make_unique<Bildschirm>(data, BildOrt{"/nirgends/", 'I'}, BildschirmEdition{}, [this] { return uhr; });
        zeugeVerbindung = b->teile.anmelden(TeilRang::Anwendung, zeuge);
        data.objekte.HoechsteObjektnummer = 2000;
        b->z.AktiveSzenen = szene::Hauptbild | szene::Soundgruppen;
        b->z.Gestartet = true;
    }
    // Fills object `n` with a target rectangle and its cutouts in the source picture. The passive
    // cutout lies at the same place as the target, the active one 100 rows lower and the second
    // active one 200 rows lower. An object at y 10 thus reads from rows 10, 110 and 210, which are
    // red, green and blue in the picture made by `quelle`.
    SeitenObjekt& obj(int n, int typ, int x, int y, int w, int h, int szenen = szene::Hauptbild)
    {
        SeitenObjekt& o = *data.objekt(n);
        o.Typ = static_cast<std::int16_t>(typ);
        o.Szenen = static_cast<std::uint16_t>(szenen);
        o.Koordinaten = {};
        o.Koordinaten[ZielX] = static_cast<std::int16_t>(x);
        o.Koordinaten[ZielY] = static_cast<std::int16_t>(y);
        o.Koordinaten[AusschnittPassivX] = static_cast<std::int16_t>(x);
        o.Koordinaten[AusschnittPassivY] = static_cast<std::int16_t>(y);
        o.Koordinaten[AusschnittAktivX] = static_cast<std::int16_t>(x);
        o.Koordinaten[AusschnittAktivY] = static_cast<std::int16_t>(y + 100);
        o.Koordinaten[AusschnittAktiv2X] = static_cast<std::int16_t>(x);
        o.Koordinaten[AusschnittAktiv2Y] = static_cast<std::int16_t>(y + 200);
        o.Koordinaten[Breite] = static_cast<std::int16_t>(w);
        o.Koordinaten[Hoehe] = static_cast<std::int16_t>(h);
        return o;
    }
    // Source picture 0: passive band red, active band green, second active band blue.
    void quelle()
    {
        // Three bands of 100 rows. An object shows pure colours only while y + h stays within 100
        // and x + w within 400, otherwise a cutout would run into the next band or off the
        // picture.
        QImage q(400, 300, QImage::Format_RGB32);
        q.fill(Qt::red);
        for (int y = 100; y < 200; ++y)
            for (int x = 0; x < 400; ++x) q.setPixel(x, y, qRgb(0, 255, 0));
        for (int y = 200; y < 300; ++y)
            for (int x = 0; x < 400; ++x) q.setPixel(x, y, qRgb(0, 0, 255));
        b->quellen[0] = b->bilder.aufnehmen(q);
    }
    QRgb pixel(int x, int y) const { return b->flaeche.bild().pixel(x, y); }
};

TEST(ScreenHitTest, BottomRowInsideRightColumnOutside)
{
    Screen s;
    // Covers x 100 to 119 and y 50 to 60. The right edge x + w = 120 is outside, while the bottom
    // edge y + h = 60 still counts as inside.
    s.obj(61, 9, 100, 50, 20, 10);
    const struct {
        int x, y;
        bool trifft;
    } faelle[] = {{100, 50, true}, {119, 60, true}, {120, 55, false}, {99, 55, false}, {110, 49, false}, {110, 61, false}};
    for (const auto& f : faelle) {
        EXPECT_EQ(s.b->trifft(61, f.x, f.y), f.trifft) << f.x << "," << f.y;
        // A hit in the round before left the button lit and a command noted, so both are reset
        // before the press.
        s.b->setZustand(61, 0);
        s.befehle.clear();
        EXPECT_EQ(s.b->MausDownObj({1, 0, f.x, f.y}), f.trifft);
        EXPECT_EQ(s.b->zustand(61), f.trifft ? 1 : 0) << "a button press lights the button";
    }
}

TEST(ScreenDispatch, TypeOneUnderButtonBothCommandsLowerFirst)
{
    Screen s;
    s.obj(4, 1, 0, 0, 200, 200);     // special area (bar ruler), lower number
    s.obj(20, 9, 50, 50, 20, 20);    // button over it
    s.obj(1300, 1, 0, 0, 200, 200);  // a higher special area is not reached: the button took the press
    // The point 55, 55 lies inside all three objects, so only the dispatch rule decides which of
    // them get a command.
    EXPECT_TRUE(s.b->MausDownObj({1, 0, 55, 55}));
    ASSERT_EQ(s.befehle.size(), 2u);
    EXPECT_EQ(s.befehle[0].second, 4);
    EXPECT_EQ(s.befehle[1].second, 20);
    // The pressed object that is remembered is the button, not the special area that got its
    // command first.
    EXPECT_EQ(s.b->z.MausObjekt, 20);
}

TEST(ScreenDispatch, ObjectFourAloneReachesTheArrangement)
{
    Screen s;
    s.obj(4, 1, 0, 0, 500, 20);
    int anordnung = 0;
    // The ruler hook answers true, and the press must still go on to the arrangement's handler.
    s.b->hooks.taktLineal = [](const Klick&) { return true; };
    s.b->hooks.anordnungDown = [&](const Klick&, bool) { ++anordnung; };
    s.b->FMouseDown({1, 0, 30, 10});
    EXPECT_EQ(anordnung, 1);
    ASSERT_EQ(s.befehle.size(), 1u);
    EXPECT_EQ(s.befehle[0], std::make_pair(Teil::Anordnung, 4));
}

TEST(ScreenDispatch, MatrixUpperThirdMissDoesNothingAndIntroPressSilences)
{
    Screen s;
    s.b->z.AktiveSzenen = szene::Matrix | szene::Soundgruppen;
    int anordnung = 0;
    s.b->hooks.anordnungDown = [&](const Klick&, bool) { ++anordnung; };
    s.b->hooks.matrixDown = [](const Klick&) { return 0x8000; };
    // With the matrix shown, the height of the press decides: at y 100 the arrangement's handler
    // is not called, at y 700 it is.
    s.b->FMouseDown({1, 0, 30, 100});
    EXPECT_EQ(anordnung, 0);
    s.b->FMouseDown({1, 0, 30, 700});
    EXPECT_EQ(anordnung, 1);
    int stumm = 0;
    s.b->hooks.logoStumm = [&] { ++stumm; };
    s.b->z.LogoTon = true;
    // The same press that reached the arrangement a moment ago now only silences the intro sound,
    // so the count stays at 1.
    s.b->FMouseDown({1, 0, 30, 700});
    EXPECT_EQ(stumm, 1);
    EXPECT_EQ(anordnung, 1);
}

TEST(ScreenFades, PassiveAfterActiveRestartsFromPassiveSide)
{
    Screen s;
    s.quelle();
    s.obj(61, 9, 10, 10, 20, 20);
    s.b->blenden.Plotaktiv(61);
    s.uhr += 40;
    s.b->blenden.Plotpassiv(61);
    // Turning round reuses the object's entry in the list, so there is one fade and not two that
    // draw against each other.
    ASSERT_EQ(s.b->blenden.Blendenliste().size(), 1u);
    s.uhr += 40;
    s.b->blenden.Blender();
    // The weight counts from the turn, not from the first `Plotaktiv`: 40 clock units after
    // `Plotpassiv` it stands at 10.
    EXPECT_EQ(s.b->blenden.blende(61).LetzterWert, 10);
    // 10 % passive (red) over 90 % active (green).
    const QRgb p = s.pixel(15, 15);
    // 10 % of 255 is 25.5 for red and 90 % is 229.5 for green. The tolerance of 2 leaves room for
    // rounding in the blend.
    EXPECT_NEAR(qRed(p), 26, 2);
    EXPECT_NEAR(qGreen(p), 229, 2);
    s.uhr += 400;
    s.b->blenden.Blender();
    // 440 units after the turn the fade is over: it leaves the list and the pure passive picture
    // stays.
    EXPECT_TRUE(s.b->blenden.Blendenliste().empty());
    EXPECT_EQ(s.pixel(15, 15), qRgb(255, 0, 0));
}

TEST(ScreenFades, AnImmediateLookEndsTheFadeOfItsObject)
{
    // A press fades the stop button towards active; the stop it commands draws it passive at
    // once. The fade must not carry on and light the button again.
    Screen s;
    s.quelle();
    s.obj(59, 9, 10, 10, 20, 20);
    s.obj(61, 9, 40, 10, 20, 20);
    s.b->blenden.Plotaktiv(59);
    s.b->blenden.Plotaktiv(61);
    s.uhr += 20;
    s.b->blenden.PlotpassivSchnell(59);
    // The immediate look has removed only its own object from the list. The fade of 61 is
    // untouched.
    EXPECT_EQ(s.b->blenden.Blendenliste(), std::vector<int>{61});
    s.uhr += 400;
    s.b->blenden.BlendFertig();
    // Object 59 covers x 10 to 29 and object 61 starts at x 40, so the two sample points cannot be
    // mixed up.
    EXPECT_EQ(s.pixel(15, 15), qRgb(255, 0, 0)) << "the stop button stays passive";
    EXPECT_EQ(s.pixel(45, 15), qRgb(0, 255, 0)) << "another object's fade goes on";
}

TEST(ScreenFades, SuperschnellAndRoundRobin)
{
    Screen s;
    s.quelle();
    s.obj(5, 9, 0, 0, 10, 10);
    s.obj(6, 9, 20, 0, 10, 10);
    s.obj(7, 9, 40, 0, 10, 10);
    s.b->blenden.Plotaktiv2superschnell(5);
    // The clock has not moved since the call before, so the finished look cannot come from elapsed
    // time.
    s.b->blenden.Blender();
    EXPECT_EQ(s.pixel(2, 2), qRgb(0, 0, 255)) << "finished second active look on the next tick";
    EXPECT_TRUE(s.b->blenden.Blendenliste().empty());

    for (int n : {5, 6, 7}) s.b->blenden.Plotaktiv(n);
    std::vector<int> gezeichnet;
    // Six ticks of 5 units make 30 in all, too short for a fade to end, so the three objects stay
    // in the list throughout.
    for (int tick = 0; tick < 6; ++tick) {
        s.uhr += 5;
        // Empties the invalid region first, so that what is read after `Blender` was drawn by this
        // tick alone.
        s.b->flaeche.nimmUngueltig();
        s.b->blenden.Blender();
        // The left edge tells which object was drawn, since the three start at x 0, 20 and 40.
        gezeichnet.push_back(s.b->flaeche.nimmUngueltig().boundingRect().x());
    }
    EXPECT_EQ(s.b->blenden.Blendenliste().size(), 3u);
    // A tick draws the same object as the tick three places later, while the neighbours compared
    // below differ: the turn goes round the list.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gezeichnet[static_cast<std::size_t>(i)], gezeichnet[static_cast<std::size_t>(i + 3)]);
    EXPECT_NE(gezeichnet[0], gezeichnet[1]);
    EXPECT_NE(gezeichnet[1], gezeichnet[2]);
    // Brings the waiting fades to their end at once, without any further move of the clock.
    s.b->blenden.BlendFertig();
    EXPECT_TRUE(s.b->blenden.Blendenliste().empty());
    EXPECT_EQ(s.pixel(42, 2), qRgb(0, 255, 0));
    // Nothing is drawn for object 0 or a negative weight.
    s.b->flaeche.nimmUngueltig();
    s.b->blenden.BlendZeichne(0, 50, 1);
    s.b->blenden.BlendZeichne(5, -1, 1);
    // `ungueltig` only looks at the region, unlike `nimmUngueltig`, which also empties it.
    EXPECT_TRUE(s.b->flaeche.ungueltig().isEmpty());
}

TEST(ScreenScenes, CommandEdgeCases)
{
    Screen s;
    test::EffektDouble effekte;
    s.b->subsysteme.effekte = &effekte;
    s.b->SzeneAktivieren("Hauptbild", 0);
    // Asking for the scene already shown leaves the set of scenes as it was.
    EXPECT_EQ(s.b->z.AktiveSzenen, szene::Hauptbild | szene::Soundgruppen);

    // The matrix button twice returns to the arrangement with the sound groups.
    s.b->setZustand(30, 1);
    // The state of button 30 gives the direction: with 1 the matrix opens, with 0 the same command
    // leads back. The test sets the state by hand because no mouse press does it here.
    s.b->SzeneAktivieren("Matrixbild", 0);
    EXPECT_EQ(s.b->z.AktiveSzenen, szene::Matrix | szene::Soundgruppen);
    EXPECT_EQ(s.b->z.AktuelleSzene, szene::Matrix);
    s.b->setZustand(30, 0);
    s.b->SzeneAktivieren("Matrixbild", 0);
    EXPECT_EQ(s.b->z.AktiveSzenen, szene::Hauptbild | szene::Soundgruppen);

    // Matrix to pads: the matrix button goes to 0.
    s.b->setZustand(30, 1);
    s.b->SzeneAktivieren("Matrixbild", 0);
    s.b->setZustand(28, 1);
    s.b->SzeneAktivieren("Padbild", 0);
    EXPECT_EQ(s.b->zustand(30), 0);
    EXPECT_EQ(s.b->z.AktuelleSzene, szene::Drumpads);
    // Back to the arrangement, so that the booster steps below do not start from the pads.
    s.b->SzeneAktivieren("Hauptbild", 0);

    // The mixer closes the booster and draws its button passive.
    s.obj(26, 5, 880, 10, 80, 40, 1);
    s.b->setZustand(26, 1);
    s.b->SzeneAktivieren("Boostbild", 0);
    // The booster takes the place of the sound groups next to the arrangement, and the mixer then
    // takes the place of the booster.
    EXPECT_EQ(s.b->z.AktiveSzenen, szene::Hauptbild | szene::Booster);
    s.b->setZustand(22, 1);
    s.b->SzeneAktivieren("Mixerbild", 0);
    EXPECT_EQ(s.b->z.AktiveSzenen, szene::Hauptbild | szene::Mixer);
    EXPECT_EQ(s.b->zustand(26), 0);
    EXPECT_FALSE(s.b->blenden.blende(26).ZumAktiven) << "booster button fades passive";

    // Mixerbild with 2 closes the mixer although its button is on; the sound groups return.
    s.b->SzeneAktivieren("Mixerbild", 2);
    // Button 22 still stands at 1 from the step before, so the close comes from the argument 2.
    // The command also has to put the button back to 0.
    EXPECT_EQ(s.b->z.AktiveSzenen, szene::Hauptbild | szene::Soundgruppen);
    EXPECT_EQ(s.b->zustand(22), 0);
    const std::vector<std::string> studio = effekte.fenster();
    // Only the presence of the mixer's closing note is asked for. Other notes and their order are
    // left open.
    EXPECT_NE(std::find(studio.begin(), studio.end(), "mixer nein"), studio.end());
}

TEST(ScreenScenes, SavedGroupIsNotResorted)
{
    Screen s;
    std::vector<std::pair<int, bool>> gezeigt;
    // Records the group shown and whether it is to be sorted.
    s.b->hooks.gruppeZeigen = [&](int g, bool sort) { gezeigt.push_back({g, sort}); };
    // Button 73 leads to group 2 and button 419 to group 14.
    s.b->AktiviereGruppe(73, false, "");
    s.b->AktiviereGruppe(73, false, "save");
    s.b->AktiviereGruppe(419, false, "save");
    ASSERT_EQ(gezeigt.size(), 3u);
    EXPECT_EQ(gezeigt[0], std::make_pair(2, true));
    EXPECT_EQ(gezeigt[1], std::make_pair(2, false));
    // The word "save" alone does not suppress the sorting: it does so for group 2, which was
    // already shown, but not for the change to group 14.
    EXPECT_EQ(gezeigt[2], std::make_pair(14, true));
    EXPECT_EQ(s.b->zustand(419), 1);
    EXPECT_EQ(s.b->zustand(73), 0);
}

TEST(ScreenCommands, SoloMirrorTransposeAndPlay)
{
    Screen s;
    // The visible rows start at track 10, so row 3 stands for track 10 + 3 = 13. Its solo button
    // in the mixer is 859.
    s.b->z.SpurOffset = 10;
    s.b->setZustand(216, 1);  // visible row 3
    s.b->OKlick(216, {});
    EXPECT_EQ(s.b->z.SpurSolo[13], 1);
    EXPECT_EQ(s.b->zustand(859), 1);
    // 64-track edition: rows beyond track 31 have no mixer mirror.
    s.b->z.SpurOffset = 40;
    s.b->setZustand(880 + 6, 0);
    s.b->setZustand(244, 1);
    s.b->OKlick(244, {});
    EXPECT_EQ(s.b->z.SpurStumm[40], 1);
    // The mixer's mute buttons are numbered 879 + track, which for track 40 would give 919, an
    // object of another kind that must stay untouched.
    EXPECT_EQ(s.b->zustand(879 + 40), 0) << "object 919 is not a mute button";
    // Mixer mute of track 2 while rows 0..15 are visible mirrors to row 2.
    s.b->z.SpurOffset = 0;
    s.b->setZustand(881, 1);
    // The other direction: 881 is 879 + 2, so track 2. The arrangement's mute buttons go up by two
    // per row from 244, so row 2 is 244 + 2 x 2 = 248.
    s.b->OKlick(881, {});
    EXPECT_EQ(s.b->zustand(248), 1);

    int gesetzt = 0;
    s.b->hooks.WertSetzen = [&](const std::string& k, int v) { EXPECT_EQ(k, "K_EFFECTTRANSPOSE"); gesetzt = v; };
    // Another transpose key is lit beforehand, to show that choosing a new one puts it out.
    s.b->setZustand(1520, 1);
    s.b->OKlick(1507, {});
    // 4 x 32767 / 25 is 5242.72, so the expected 5243 also settles that the value is rounded and
    // not cut off.
    EXPECT_EQ(gesetzt, 5243) << "key 3 of 25: (3 + 1) x 32767 / 25";
    // A transpose key consists of two objects, and pressing one of them lights both.
    EXPECT_EQ(s.b->zustand(1506), 1);
    EXPECT_EQ(s.b->zustand(1507), 1);
    EXPECT_EQ(s.b->zustand(1520), 0);
    // Object 347 keeps the transpose value itself as its state.
    EXPECT_EQ(s.b->zustand(347), 5243);

    bool spielt = true;
    std::vector<std::string> stop, play;
    s.b->hooks.spielt = [&] { return spielt; };
    // Clearing `spielt` here makes the stop visible to the screen, so that the second press on 61
    // starts playing instead of stopping again.
    s.b->hooks.AllStop = [&](const std::string& m) { stop.push_back(m); spielt = false; };
    s.b->hooks.PlayInit = [&](const std::string& m) { play.push_back(m); };
    s.b->setZustand(61, 1);
    s.b->OKlick(61, {});
    EXPECT_EQ(s.b->zustand(61), 0);
    EXPECT_EQ(stop.size(), 1u);
    s.b->z.LoopAn = true;
    s.b->OKlick(61, {});
    EXPECT_EQ(s.b->zustand(61), 1);
    // Starting with the play button also switches the loop off.
    EXPECT_FALSE(s.b->z.LoopAn);
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0], "Normal");
}

// The drum solo button solos the drum track where it plays; where it does not (31 usable
// tracks), track 31 is an ordinary track and the button must leave it alone.
TEST(ScreenCommands, DrumSoloOnlyWhereTheDrumTrackPlays)
{
    // Where fewer tracks are usable than exist, 31 of 32, the button solos nothing. Where the two
    // counts agree, it solos the last one, 32 or 64. The -1 matches no track, so every entry must
    // then be 0.
    const struct {
        const char* titel;
        int nutzbar, spurZahl, soloSpur;
    } faelle[] = {
        {"Brixa Zelo3", 32, 32, 32},
        {"Calvo Zelo", 31, 32, -1},
        {"Zelo Special Edition2", 31, 32, -1},
        {"Brixa Zelo4", 64, 64, 64},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.titel);
        Screen s;
        // The edition is changed after the screen was built, so the command has to read these
        // counts when it runs.
        s.b->edition.SpurZahlNutzbar = f.nutzbar;
        s.b->edition.SpurZahl = f.spurZahl;
        s.b->setZustand(242, 1);
        s.b->OKlick(242, {});
        // Checks all entries from 0 to 64, so a solo set on a neighbouring track would show up
        // too.
        for (int t = 0; t <= 64; ++t) EXPECT_EQ(s.b->z.SpurSolo[static_cast<std::size_t>(t)], t == f.soloSpur ? 1 : 0) << t;
    }
}

// The speaker switches of the arrangement and the mixer reach their owner; the numbers between
// the two rows of the arrangement are not switches.
TEST(ScreenCommands, SpeakerSwitchesGoToTheirOwner)
{
    Screen s;
    // Probes both ends of four runs of 16 numbers, 970 to 985, 987 to 1002, 1051 to 1066 and 1067
    // to 1082, and the numbers 986, 1003 and 1083 just outside them.
    const struct {
        int onr;
        bool schalter;
    } faelle[] = {{970, true}, {985, true}, {986, false}, {987, true}, {1002, true},
                  {1003, false}, {1051, true}, {1066, true}, {1067, true}, {1082, true}, {1083, false}};
    for (const auto& f : faelle) {
        s.befehle.clear();
        s.b->OKlick(f.onr, {});
        if (!f.schalter) {
            EXPECT_TRUE(s.befehle.empty()) << f.onr;
            continue;
        }
        ASSERT_EQ(s.befehle.size(), 1u) << f.onr;
        EXPECT_EQ(s.befehle[0].first, Teil::Lautsprecher);
        // The number arrives unchanged, so the owner can tell which switch was pressed.
        EXPECT_EQ(s.befehle[0].second, f.onr);
    }
}

TEST(ScreenKeys, CtrlDSwitchesTheEraserOnAndOff)
{
    Screen s;
    s.b->z.Gestartet = true;
    ASSERT_TRUE(s.b->SzeneAktiv(szene::Hauptbild));
    // 4 is the control character of Ctrl+D, D being the fourth letter. The same key switches the
    // mode on and off, and button 36 follows it.
    s.b->tastePress(4);
    EXPECT_TRUE(s.b->z.Radiermodus);
    EXPECT_EQ(s.b->zustand(36), 1);
    s.b->tastePress(4);
    EXPECT_FALSE(s.b->z.Radiermodus);
    EXPECT_EQ(s.b->zustand(36), 0);
}

TEST(ScreenKeys, EscapeAsksQuitUnlessReserved)
{
    Screen s;
    s.b->tasteDown(Qt::Key_Escape, 0);
    ASSERT_EQ(s.befehle.size(), 1u);
    EXPECT_EQ(s.befehle[0].first, Teil::Ende);
    s.b->z.EscapeBelegt = true;
    s.b->tasteDown(Qt::Key_Escape, 0);
    EXPECT_EQ(s.befehle.size(), 1u);
    // The reservation holds for one press: Escape is swallowed once and clears the flag, so the
    // next Escape would ask again.
    EXPECT_FALSE(s.b->z.EscapeBelegt);
    // Reserved again, because the Escape press before has used the flag up.
    s.b->z.EscapeBelegt = true;
    s.b->tasteDown(Qt::Key_F4, 4);
    EXPECT_EQ(s.befehle.size(), 2u) << "Alt+F4 asks even while Escape is reserved";
}

TEST(ScreenTexts, Shortening)
{
    // Each character counts as 10 wide, so a space of 90 holds nine characters and the expected
    // texts can be counted by hand.
    auto breite = [](const std::string& t) { return static_cast<int>(t.size()) * 10; };
    // At 90, six characters and three dots fit: "Hallo ...". At 60 it is three and three. A space
    // of 10 cannot even hold the dots, so "abcd" comes back whole. A text that already ends in
    // dots gets no second set: seven letters and three dots fill 100.
    const struct {
        std::string text;
        int platz;
        std::string erwartet;
    } faelle[] = {
        {"Hallo Welt", 100, "Hallo Welt"},
        {"Hallo Welt", 90, "Hallo ..."},
        {"Hallo Welt", 60, "Hal..."},
        {"abcd", 10, "abcd"},
        {"abcdefghijkl...", 100, "abcdefg..."},
    };
    // Called on the class with the measuring function passed in, so neither a screen nor a font is
    // needed.
    for (const auto& f : faelle) EXPECT_EQ(Bildschirm::kuerzen(f.text, f.platz, breite), f.erwartet) << f.text;
}

}  // namespace
}  // namespace zelo

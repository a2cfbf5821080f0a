// The stored effect settings brought back: the effect scene from the program store, the drum
// pad scene from the mix store with every value clamped to its range, the chain's settings from
// the stores, and the equalizer control's user moves.
#include "effects/effekt_buehne.h"
#include "effects/einstellungen/effekt_aus_speicher.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::EffektBuehne;

// Text values go into a stage's stores, a scene is opened, and the result is read back from the
// control states, from the chain settings that studio() returns, or from the store itself. Stored
// values have to be set before the scene opens, because opening it is what carries them to the
// controls and the chain. The same setting has different scales on the way: slider positions run
// to 32767 and stored bands are percentages, while the chain has its own range for each field. Two
// tests skip the scene's controls as the reference and check the functions that build chain
// settings straight from a store.
TEST(EffekteZeigen, TheEffectSceneShowsTheStoredSwitchesTypesSlidersAndBands)
{
    EffektBuehne s;
    s.programm.WertSetzen("Hall", "1");
    s.programm.WertSetzen("Echo", "0");
    s.programm.WertSetzen("RevNum", "4");
    s.programm.WertSetzen("EchoType", "2");
    s.programm.WertSetzen("K_SFX_REVERBTIME", "32767");
    s.programm.WertSetzen("EQ3", "75");
    s.programm.WertSetzen("K_EFFECTTRANSPOSE", "19660");  // key 14: +2 semitones
    s.effektSzene();
    EXPECT_EQ(s.regler[obj::R_Transpose], 19660);
    // Each key owns two neighbouring objects, the key itself and its lamp, so key k is at offset 2
    // * k and its lamp at 2 * k + 1. Key 14 is therefore at offsets 28 and 29, and the loop also
    // proves that no other key or lamp is lit.
    for (int k = 0; k < effects::kTransposeTasten; ++k) {
        EXPECT_EQ(s.b->zustand(obj::B_Transpose0 + 2 * k), k == 14) << "key " << k;
        EXPECT_EQ(s.b->zustand(obj::B_Transpose0 + 2 * k + 1), k == 14) << "lamp " << k;
    }
    EXPECT_EQ(s.b->zustand(obj::B_Hall), 1);
    EXPECT_EQ(s.b->zustand(obj::B_Echo), 0);
    // Stored reverb types count from 1 while buttons and chain count from 0, so "4" lights
    // B_HallTyp3 and gives hallTyp 3.
    EXPECT_EQ(s.b->zustand(obj::B_HallTyp3), 1);
    // Echo types count from 1 in the store and in the chain; only the buttons count from 0. "2"
    // lights B_EchoTyp1 but stays echoTyp 2 below.
    EXPECT_EQ(s.b->zustand(obj::B_EchoTyp1), 1);
    EXPECT_EQ(s.b->zustand(obj::R_HallZeit), 32767);
    EXPECT_NEAR(s.effekte->equalizer().band(3), 0.75, 1e-9);
    EXPECT_TRUE(s.studio().hall);
    EXPECT_EQ(s.studio().hallTyp, 3);
    // The slider's full travel of 32767 maps to the top of the chain's reverb time range, 800.
    EXPECT_EQ(s.studio().hallZeit, 800);
    EXPECT_EQ(s.studio().echoTyp, 2);
    // Opening the scene also writes: EQ was never set above, yet the store holds "0" afterwards.
    EXPECT_EQ(s.programm.WertLesen("EQ"), "0") << "an absent switch gets its default";
}

TEST(EffekteZeigen, WithoutStoredValuesTheTranspositionAndEffectVolumeAreInTheMiddle)
{
    EffektBuehne s;
    s.effektSzene();
    // 16384 is the middle of 0..32767. For the effect volume it becomes 500 of 1000 in the chain.
    EXPECT_EQ(s.regler[obj::R_Transpose], 16384);
    EXPECT_EQ(s.regler[obj::R_EffektVolume], 16384);
    EXPECT_EQ(s.b->zustand(obj::B_Transpose12), 1) << "the key of no transposition";
    EXPECT_EQ(effects::halbtoene(s.studio().transposition), 0);
    EXPECT_EQ(s.studio().effektVolume, 500);
}

// Settings read from a loaded mix are clamped before they reach the controls and the chain; an
// echo or reverb type that is absent or outside 1..5 is type 1.
TEST(DrumEffekteZeigen, MixSettingsAreClampedToTheirRangesAndABadTypeIsTypeOne)
{
    // For sliders the last column is the expected position; for types it is 1, the lit state of
    // the button named in the third column. Sliders go to the nearest end of their range, but a
    // bad type does not: "9" lights the first button, not the fifth.
    const struct {
        const char* name;
        const char* wert;
        int objekt;
        int zustand;
    } faelle[] = {
        {"DrumK_SFX_ECHOVOLUME", "99999", obj::R_EchoVolume, 32767},
        {"DrumK_SFX_ECHOVOLUME", "-5", obj::R_EchoVolume, 0},
        {"DrumK_SFX_REVERBPRE", "40000", obj::R_HallPre, 32767},
        {"DrumK_SFX_OVERDRIVE", "1234", obj::R_OverDrive, 1234},
        {"DrumEchoType", "9", obj::B_EchoTyp0, 1},
        {"DrumEchoType", "0", obj::B_EchoTyp0, 1},
        {"DrumEchoType", "-3", obj::B_EchoTyp0, 1},
        {"DrumEchoType", "", obj::B_EchoTyp0, 1},
        {"DrumEchoType", "4", obj::B_EchoTyp3, 1},
        {"DrumRevNum", "6", obj::B_HallTyp0, 1},
        {"DrumRevNum", "", obj::B_HallTyp0, 1},
        {"DrumRevNum", "5", obj::B_HallTyp4, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.name) + " = '" + f.wert + "'");
        EffektBuehne s;
        // An empty text in the table means that the name is not set at all, which tests the absent
        // value and not a stored empty one.
        if (*f.wert) s.mix.MixWertSetzen(f.name, f.wert);
        s.padSzene();
        EXPECT_EQ(s.b->zustand(f.objekt), f.zustand);
    }
}

TEST(DrumEffektEinstellungen, TheChainGetsClampedValuesFromTheMix)
{
    const struct {
        const char* name;
        const char* wert;
        // Lambdas without captures convert to this plain function pointer, so one table can read
        // fields of different kinds; the switch is turned into an int for it.
        int (*feld)(const effects::EffektEinstellungen&);
        // Expected values are in the chain's units, after clamping and scaling. An echo volume of
        // 99999 stops at 32767 and becomes 1000; a band of 250 stops at 100 percent and becomes
        // 1000; an absent band is 500, the middle. Reverb type "3" becomes 2 because the chain
        // counts from 0, and a switch holding "7" counts as off.
        int erwartet;
    } faelle[] = {
        {"DrumK_SFX_ECHOVOLUME", "99999", [](const effects::EffektEinstellungen& e) { return e.echoVolume; }, 1000},
        {"DrumK_SFX_ECHOFEEDBACK", "-700", [](const effects::EffektEinstellungen& e) { return e.echoFeedback; }, 0},
        {"DrumK_SFX_REVERBPRE", "70000", [](const effects::EffektEinstellungen& e) { return e.hallPre; }, 8000},
        {"DrumK_SFX_REVERBTIME", "32767", [](const effects::EffektEinstellungen& e) { return e.hallZeit; }, 800},
        {"DrumEQ2", "250", [](const effects::EffektEinstellungen& e) { return e.eqBaender[2]; }, 1000},
        {"DrumEQ2", "-1", [](const effects::EffektEinstellungen& e) { return e.eqBaender[2]; }, 0},
        {"DrumEQ2", "", [](const effects::EffektEinstellungen& e) { return e.eqBaender[2]; }, 500},
        {"DrumEchoType", "8", [](const effects::EffektEinstellungen& e) { return e.echoTyp; }, 1},
        {"DrumEchoType", "", [](const effects::EffektEinstellungen& e) { return e.echoTyp; }, 1},
        {"DrumEchoType", "5", [](const effects::EffektEinstellungen& e) { return e.echoTyp; }, 5},
        {"DrumRevNum", "0", [](const effects::EffektEinstellungen& e) { return e.hallTyp; }, 0},
        {"DrumRevNum", "77", [](const effects::EffektEinstellungen& e) { return e.hallTyp; }, 0},
        {"DrumRevNum", "3", [](const effects::EffektEinstellungen& e) { return e.hallTyp; }, 2},
        {"DrumEcho", "1", [](const effects::EffektEinstellungen& e) { return int(e.echo); }, 1},
        {"DrumEcho", "7", [](const effects::EffektEinstellungen& e) { return int(e.echo); }, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.name) + " = '" + f.wert + "'");
        // A new mix for each row keeps a value set by one row from reaching the next, which
        // matters for the rows that test an absent name.
        MixEinstellungen mix;
        if (*f.wert) mix.MixWertSetzen(f.name, f.wert);
        EXPECT_EQ(f.feld(effects::DrumEffektEinstellungen(mix, 140)), f.erwartet);
    }
}

TEST(EffektEinstellungenAus, TheProgramStoreGivesWhatTheEffectSceneSends)
{
    EffektBuehne s;
    s.programm.WertSetzen("Chorus", "1");
    s.programm.WertSetzen("K_CHORUSVOLUME", "32767");
    s.programm.WertSetzen("K_SFX_ECHOTIME", "0");
    s.programm.WertSetzen("RevNum", "2");
    s.programm.WertSetzen("EQ5", "80");
    s.effektSzene();
    // The settings are built a second time, directly from the store, and must agree with what the
    // scene sent. The same tempo has to go in, since the echo's timing belongs to the settings.
    // Reading after the scene has opened means that defaults written by the scene are already in
    // the store.
    const effects::EffektEinstellungen aus = effects::EffektEinstellungenAus(s.programm, s.b->edition.Tempo);
    const effects::EffektEinstellungen& gesendet = s.studio();
    EXPECT_EQ(aus.chorus, gesendet.chorus);
    EXPECT_EQ(aus.chorusVolume, gesendet.chorusVolume);
    EXPECT_EQ(aus.echoTeilung, gesendet.echoTeilung);
    EXPECT_EQ(aus.hallTyp, gesendet.hallTyp);
    EXPECT_EQ(aus.eqBaender, gesendet.eqBaender);
    // Neither transposition nor effect volume was stored, so these two lines compare the defaults
    // of both paths.
    EXPECT_EQ(aus.transposition, gesendet.transposition);
    EXPECT_EQ(aus.effektVolume, gesendet.effektVolume);
}

// A user move of the equalizer stores the bands in the current user slot and as the scene's
// bands, also when the equalizer switch was off (it is switched on first).
TEST(EqualizerBewegt, TheBandsAreStoredWhetherTheSwitchWasOnOrOff)
{
    // Both switch states are crossed with two user slots, so a move that is lost while the switch
    // is off, or that lands in a fixed slot, fails in at least one row.
    const struct {
        int schalter;
        const char* slot;
    } faelle[] = {{0, "1"}, {0, "2"}, {1, "1"}, {1, "2"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string("switch ") + std::to_string(f.schalter) + ", slot " + f.slot);
        EffektBuehne s;
        s.programm.WertSetzen("EQ", std::to_string(f.schalter));
        s.programm.WertSetzen("FXU", f.slot);
        s.effektSzene();
        // The control has to be shown before it is clicked. This also sets its geometry from the
        // scene, so the resize below must come afterwards or it would be overwritten.
        s.b->StudioFenster("eq on");
        effects::EqualizerRegler& eq = s.effekte->equalizer();
        ASSERT_TRUE(s.effekte->eqGezeigt());
        // With 200 pixels for ten bands each column is 20 wide, so x = 50 falls into column 2
        // (40..59). The height of 101 gives the rows 0 to 100, and y = 0 is the top.
        eq.resize(200, 101);
        // The top of the third column: band 2 at full level.
        QTest::mouseClick(&eq, Qt::LeftButton, {}, QPoint(50, 0));
        EXPECT_EQ(s.b->zustand(obj::B_EQAn), 1);
        EXPECT_EQ(s.programm.WertLesen("EQ"), "1");
        EXPECT_EQ(s.programm.WertLesen("EQ2"), "100");
        // The slot's key is built from slot and band, for example FXU1_2 for band 2 in slot 1.
        EXPECT_EQ(s.programm.WertLesen(std::string("FXU") + f.slot + "_2"), "100");
        // One moved band stores the whole set: the nine untouched bands must have a value too,
        // whatever it is.
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(s.programm.WertLesen("EQ" + std::to_string(i)).empty()) << i;
        EXPECT_TRUE(s.studio().eq);
        EXPECT_EQ(s.studio().eqBaender[2], 1000);
    }
}

TEST(EqualizerBewegt, BandsSetByTheProgramAreNoUserMove)
{
    EffektBuehne s;
    s.effektSzene();
    int meldungen = 0;
    // The counter takes the callback's place only after the scene has opened, so it sees just the
    // two changes below: one through a preset button, one through a direct call. If either raised
    // the callback, a program change would be stored as if the user had made it.
    s.effekte->equalizer().SliderChanged = [&] { ++meldungen; };
    s.druecke(obj::B_EQPreset2, 1);
    s.effekte->equalizer().setBand(4, 0.9);
    EXPECT_EQ(meldungen, 0);
}

TEST(EqualizerFenster, EqOnPlacesTheControlOverTheScenesFieldAndEqOffHidesIt)
{
    EffektBuehne s;
    s.effektSzene();
    s.b->StudioFenster("eq on");
    const auto& k = s.data.objekt(obj::A_EQFenster)->Koordinaten;
    const QRect r = s.effekte->equalizer().geometry();
    // The field's coordinates are relative to the layout, so the layout's offset is added to the
    // position but not to the size.
    EXPECT_EQ(r, QRect(k[ZielX] + s.data.layout.OffsetX, k[ZielY] + s.data.layout.OffsetY, k[Breite], k[Hoehe]));
    EXPECT_TRUE(s.effekte->eqGezeigt());
    // The capital E is deliberate input: the command has to work in this spelling as well as in
    // lower case.
    s.b->StudioFenster("Eq off");
    EXPECT_FALSE(s.effekte->eqGezeigt());
}

}  // namespace
}  // namespace zelo

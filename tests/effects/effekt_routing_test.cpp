// The effect settings on the real screen: every slider's routing value, the switches it turns
// on, the presets and type rows, and the transposition keyboard.
#include "effects/effekt_buehne.h"
#include "effects/einstellungen/effekt_steuerung.h"
#include "base/arith.h"

#include <gtest/gtest.h>

#include <set>

namespace zelo {
namespace {

using effects::EffektEinstellungen;
using test::EffektBuehne;

// Each row moves one slider and follows the value three ways: raw into the program store, scaled
// into the studio's settings, and on to the section's switch, both its lamp and its stored state.
// A new slider needs a row here with its store key and its scaling.
TEST(EffektRouting, EachSliderStoresItsValueSendsItsScaledValueAndSwitchesItsSectionOn)
{
    const struct {
        int onr, wert;
        const char* name;
        int schalter;            // the section's switch that goes on, 0 for none
        const char* schalterName;
        // Reads the one setting the slider feeds. The lambdas capture nothing, so they convert to
        // plain function pointers. `erwartet` is in the setting's own unit: 16384 of 32767 becomes
        // 500 for the echo feedback but 400 for the reverb time, and the echo time becomes a
        // division. There 5000 scales to about 153, which lies in the range 84 to 249 and selects
        // 16.
        int (*gesendet)(const EffektEinstellungen&);
        int erwartet;
    } faelle[] = {
        {obj::R_EchoZeit, 0, "K_SFX_ECHOTIME", obj::B_Echo, "Echo", [](const EffektEinstellungen& e) { return e.echoTeilung; }, 32},
        {obj::R_EchoZeit, 5000, "K_SFX_ECHOTIME", obj::B_Echo, "Echo", [](const EffektEinstellungen& e) { return e.echoTeilung; }, 16},
        {obj::R_EchoZeit, 16384, "K_SFX_ECHOTIME", obj::B_Echo, "Echo", [](const EffektEinstellungen& e) { return e.echoTeilung; }, 4},
        {obj::R_EchoZeit, 26000, "K_SFX_ECHOTIME", obj::B_Echo, "Echo", [](const EffektEinstellungen& e) { return e.echoTeilung; }, 2},
        {obj::R_EchoZeit, 32767, "K_SFX_ECHOTIME", obj::B_Echo, "Echo", [](const EffektEinstellungen& e) { return e.echoTeilung; }, 1},
        {obj::R_EchoFeedback, 16384, "K_SFX_ECHOFEEDBACK", obj::B_Echo, "Echo", [](const EffektEinstellungen& e) { return e.echoFeedback; }, 500},
        {obj::R_EchoVolume, 32767, "K_SFX_ECHOVOLUME", obj::B_Echo, "Echo", [](const EffektEinstellungen& e) { return e.echoVolume; }, 1000},
        {obj::R_HallPre, 32767, "K_SFX_REVERBPRE", obj::B_Hall, "Hall", [](const EffektEinstellungen& e) { return e.hallPre; }, 8000},
        {obj::R_HallZeit, 16384, "K_SFX_REVERBTIME", obj::B_Hall, "Hall", [](const EffektEinstellungen& e) { return e.hallZeit; }, 400},
        {obj::R_HallVolume, 3277, "K_SFX_REVERBVOLUME", obj::B_Hall, "Hall", [](const EffektEinstellungen& e) { return e.hallVolume; }, 100},
        {obj::R_OverFilter, 0, "K_SFX_OVERFILTER", obj::B_Over, "Over", [](const EffektEinstellungen& e) { return e.overFilter; }, 0},
        {obj::R_OverDrive, 32767, "K_SFX_OVERDRIVE", obj::B_Over, "Over", [](const EffektEinstellungen& e) { return e.overDrive; }, 1000},
        {obj::R_SweepRange, 16384, "K_MIDSWEEPRANGE", obj::B_Midsweep, "Midsweep", [](const EffektEinstellungen& e) { return e.midsweepRange; }, 500},
        {obj::R_SweepGain, 32767, "K_MIDSWEEPGAIN", obj::B_Midsweep, "Midsweep", [](const EffektEinstellungen& e) { return e.midsweepGain; }, 1000},
        {obj::R_SweepSpeed, 0, "K_MIDSWEEPSPEED", obj::B_Midsweep, "Midsweep", [](const EffektEinstellungen& e) { return e.midsweepSpeed; }, 0},
        {obj::R_ChorusFarbe, 16384, "K_CHORUSCOLOR", obj::B_Chorus, "Chorus", [](const EffektEinstellungen& e) { return e.chorusFarbe; }, 500},
        {obj::R_ChorusVolume, 32767, "K_CHORUSVOLUME", obj::B_Chorus, "Chorus", [](const EffektEinstellungen& e) { return e.chorusVolume; }, 1000},
        {obj::R_Transpose, 16384, "K_EFFECTTRANSPOSE", 0, "", [](const EffektEinstellungen& e) { return effects::halbtoene(e.transposition); }, 0},
        {obj::R_Transpose, 0, "K_EFFECTTRANSPOSE", 0, "", [](const EffektEinstellungen& e) { return effects::halbtoene(e.transposition); }, -12},
        {obj::R_Transpose, 32767, "K_EFFECTTRANSPOSE", 0, "", [](const EffektEinstellungen& e) { return effects::halbtoene(e.transposition); }, 12},
        {obj::R_EffektVolume, 32767, "K_EFFECTVOLUME", 0, "", [](const EffektEinstellungen& e) { return e.effektVolume; }, 1000},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.name) + " = " + std::to_string(f.wert));
        // A fresh stage for each row, since a switch lit by an earlier echo slider would stay lit
        // and the check for 0 below would fail.
        EffektBuehne s;
        s.effektSzene();
        // The transposition and effect volume rows carry 0 here because they belong to no switched
        // section, so there is no lamp to look up.
        if (f.schalter) {
            ASSERT_EQ(s.b->zustand(f.schalter), 0);
        }
        s.schiebe(f.onr, f.wert);
        // The store keeps the slider position as text, not the scaled value.
        EXPECT_EQ(s.programm.WertLesen(f.name), std::to_string(f.wert));
        EXPECT_EQ(f.gesendet(s.studio()), f.erwartet);
        if (f.schalter) {
            EXPECT_EQ(s.b->zustand(f.schalter), 1) << "the section's switch is lit";
            EXPECT_EQ(s.programm.WertLesen(f.schalterName), "1");
        }
    }
}

TEST(EffektRouting, TheEchoSectionIsOnInTheStudioAfterASliderSwitchedItOn)
{
    EffektBuehne s;
    s.effektSzene();
    // The chorus goes on first, so the echo has to be added while another section is already
    // running.
    s.schiebe(obj::R_ChorusVolume, 20000);
    EXPECT_TRUE(s.studio().chorus);
    s.schiebe(obj::R_EchoZeit, 20000);
    EXPECT_TRUE(s.studio().echo);
    // The echo needs a tempo for its delay; here it comes from the edition, not from a slider.
    EXPECT_EQ(s.studio().echoTempo, s.b->edition.Tempo);
}

// Each row presses one button and checks both ends: the texts written to the program store and the
// value the studio works with. The two can count differently: the first reverb type is stored as
// "1" but reaches the studio as 0, while the echo type is the same number in both. Equalizer bands
// are stored as 68 and arrive as 680.
TEST(EffektRouting, SwitchesTypeRowsAndPresetsStoreTheirValues)
{
    const struct {
        int onr;
        std::vector<std::pair<const char*, const char*>> gespeichert;
        bool (*pruefe)(const EffektEinstellungen&);
    } faelle[] = {
        {obj::B_Echo, {{"Echo", "1"}}, [](const EffektEinstellungen& e) { return e.echo; }},
        {obj::B_Over, {{"Over", "1"}}, [](const EffektEinstellungen& e) { return e.over; }},
        {obj::B_Hall, {{"Hall", "1"}}, [](const EffektEinstellungen& e) { return e.hall; }},
        {obj::B_Chorus, {{"Chorus", "1"}}, [](const EffektEinstellungen& e) { return e.chorus; }},
        {obj::B_Midsweep, {{"Midsweep", "1"}}, [](const EffektEinstellungen& e) { return e.midsweep; }},
        {obj::B_EQAn, {{"EQ", "1"}}, [](const EffektEinstellungen& e) { return e.eq; }},
        {obj::B_EchoTyp2, {{"EchoType", "3"}}, [](const EffektEinstellungen& e) { return e.echoTyp == 3; }},
        {obj::B_EchoTyp4, {{"EchoType", "5"}}, [](const EffektEinstellungen& e) { return e.echoTyp == 5; }},
        {obj::B_HallTyp0, {{"RevNum", "1"}}, [](const EffektEinstellungen& e) { return e.hallTyp == 0; }},
        {obj::B_HallTyp3, {{"RevNum", "4"}}, [](const EffektEinstellungen& e) { return e.hallTyp == 3; }},
        // S_EQ2: 068 064 058 054 050 048 046 044 042 040
        {obj::B_EQPreset1, {{"EQ", "1"}, {"EQ0", "68"}, {"EQ4", "50"}, {"EQ9", "40"}},
         [](const EffektEinstellungen& e) { return e.eq && e.eqBaender[0] == 680 && e.eqBaender[9] == 400; }},
        // S_EQ3: 042 044 046 048 050 054 058 062 066 070
        {obj::B_EQPreset2, {{"EQ", "1"}, {"EQ0", "42"}, {"EQ9", "70"}},
         [](const EffektEinstellungen& e) { return e.eq && e.eqBaender[0] == 420 && e.eqBaender[9] == 700; }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.onr);
        EffektBuehne s;
        s.effektSzene();
        // The explicit 1 sets the button's state before the click instead of toggling it, so the
        // row does not depend on how the scene left the button.
        s.druecke(f.onr, 1);
        for (const auto& [name, wert] : f.gespeichert) EXPECT_EQ(s.programm.WertLesen(name), wert) << name;
        EXPECT_TRUE(f.pruefe(s.studio()));
    }
}

TEST(EffektRouting, APresetLightsTheEqualizerSwitchAndGoesPassiveItself)
{
    EffektBuehne s;
    s.effektSzene();
    // Without this the test would prove nothing, as the switch could have been lit before the
    // preset was pressed.
    ASSERT_EQ(s.b->zustand(obj::B_EQAn), 0);
    s.druecke(obj::B_EQPreset1, 1);
    EXPECT_EQ(s.b->zustand(obj::B_EQAn), 1);
    // A preset acts once and holds no state; what stays lit is the equalizer switch.
    EXPECT_EQ(s.b->zustand(obj::B_EQPreset1), 0);
    // The control works from 0 to 1, so the preset's 68 shows as 0.68.
    EXPECT_NEAR(s.effekte->equalizer().band(0), 0.68, 1e-9) << "the control shows the preset";
}

TEST(EffektRouting, ATypeButtonLightsItselfAndPutsOutTheRestOfItsRow)
{
    EffektBuehne s;
    s.effektSzene();
    s.druecke(obj::B_EchoTyp1, 1);
    s.druecke(obj::B_EchoTyp3, 1);
    // Walks the row by object number, so the five type buttons must keep consecutive numbers.
    for (int n = obj::B_EchoTyp0; n <= obj::B_EchoTyp4; ++n) EXPECT_EQ(s.b->zustand(n), n == obj::B_EchoTyp3) << n;
}

TEST(EffektRouting, UserSlotsLoadTheirBandsAndBecomeTheCurrentSlot)
{
    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        EffektBuehne s;
        s.effektSzene();
        // The slot has to be filled before the press, because the press copies it. Band i holds 10
        // x i, so each band differs and a swapped order shows: band 3 is stored as 30, reaches the
        // studio as 300 and stands at 0.3 in the control.
        for (int i = 0; i < 10; ++i) s.programm.WertSetzen("FXU" + std::to_string(slot) + "_" + std::to_string(i), std::to_string(10 * i));
        s.druecke(slot == 1 ? obj::B_EQPreset3 : obj::B_EQPreset4, 1);
        // "FXU" names the slot in use, while the slot's bands lie under "FXU1_0" and so on.
        EXPECT_EQ(s.programm.WertLesen("FXU"), std::to_string(slot));
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(s.studio().eqBaender[std::size_t(i)], 100 * i);
            EXPECT_NEAR(s.effekte->equalizer().band(i), 0.1 * i, 1e-9);
            EXPECT_EQ(s.programm.WertLesen("EQ" + std::to_string(i)), std::to_string(10 * i)) << "kept for the scene";
        }
        EXPECT_TRUE(s.studio().eq);
    }
}

TEST(EffektRouting, InTheDrumPadSceneTheSettingsGoToTheMixWithTheDrumPrefixAndThePadsRenderAgain)
{
    EffektBuehne s;
    s.padSzene();
    // Called without a state, the press toggles the button from 0 to 1.
    s.druecke(obj::B_Echo, 1);
    s.schiebe(obj::R_HallZeit, 32767);
    EXPECT_EQ(s.mix.MixWertLesen("DrumEcho"), "1");
    EXPECT_EQ(s.mix.MixWertLesen("DrumK_SFX_REVERBTIME"), "32767");
    // No one pressed the reverb button: the slider switched the section on, and that state takes
    // the drum prefix too.
    EXPECT_EQ(s.mix.MixWertLesen("DrumHall"), "1");
    EXPECT_TRUE(s.programm.WertLesen("Echo").empty()) << "the effect scene's settings stay as they were";
    // Only a lower bound, so the number of renderings per change is left open.
    EXPECT_GE(s.drumRenderungen(), 1);
}

TEST(EffektRouting, TheNorvikDrumSceneUsesItsOwnObjects)
{
    EffektBuehne s("Norvik Style Zelo");
    s.padSzene();
    // The Norvik twins have object numbers of their own but write the same mix keys as the shared
    // controls.
    s.druecke(obj::B_DfxChorus, 1);
    s.schiebe(obj::R_DfxEchoFeedback, 32767);
    s.druecke(obj::B_DfxEchoTyp2, 1);
    EXPECT_EQ(s.mix.MixWertLesen("DrumChorus"), "1");
    EXPECT_EQ(s.mix.MixWertLesen("DrumK_SFX_ECHOFEEDBACK"), "32767");
    EXPECT_EQ(s.mix.MixWertLesen("DrumEchoType"), "3");
    EXPECT_EQ(s.b->zustand(obj::B_DfxEcho), 1) << "the echo slider switched the Norvik drum echo on";
}

// Key k of the 25 stores CLng((k + 1) x 32767 / 25) and transposes by k - 12 semitones: every
// semitone from -12 to +12 once, and never above the slider's range.
TEST(TranspositionsTasten, TwentyFiveKeysGiveMinus12ToPlus12)
{
    // One stage serves all keys, so each press must also put out the key lit before it.
    EffektBuehne s;
    s.effektSzene();
    std::set<int> halbtoene;
    for (int k = 0; k < effects::kTransposeTasten; ++k) {
        SCOPED_TRACE(k);
        // Each key owns two neighbouring objects. Even keys press the first and odd keys the
        // second: key 3 presses offset 7, key 4 offset 8.
        const int taste = obj::B_Transpose0 + 2 * k + (k % 2);  // either object of the key
        s.druecke(taste, 1);
        // Key 0 gives 1310.68, rounded to 1311, key 12 gives 17039 and key 24 exactly 32767.
        const int wert = static_cast<int>(roundEven((k + 1) * 32767.0 / 25.0));
        EXPECT_EQ(s.b->zustand(obj::R_Transpose), wert);
        // `regler` is filled by the slider setter passed to the subsystem, so this shows that the
        // key moved the slider through it and did not just store the value.
        EXPECT_EQ(s.regler[obj::R_Transpose], wert) << "the pitch slider follows the key";
        EXPECT_EQ(s.programm.WertLesen("K_EFFECTTRANSPOSE"), std::to_string(wert));
        EXPECT_LE(wert, 32767);
        const int h = effects::halbtoene(s.studio().transposition);
        EXPECT_EQ(h, k - 12);
        EXPECT_EQ(effects::halbtoeneAusRegler(wert), k - 12) << "the pitch display";
        halbtoene.insert(h);
        // Halving the offset maps both objects of a pair to their key, so exactly two of the 50
        // must be lit.
        for (int n = obj::B_Transpose0; n <= obj::B_TransposeLed24; ++n)
            EXPECT_EQ(s.b->zustand(n), (n - obj::B_Transpose0) / 2 == k ? 1 : 0) << n;
    }
    EXPECT_EQ(halbtoene.size(), 25u);
}

}  // namespace
}  // namespace zelo

namespace zelo {
namespace {

// One page file serves every edition: the drum pad scene keeps the effect scene's controls in
// the editions that share them and the Norvik twins in Norvik, never both at one place.
TEST(DrumEffektObjekte, EachEditionsDrumPadSceneHoldsOneSetOfEffectControls)
{
    // One edition with the shared controls and one with the twins, as both read the same page
    // file.
    for (const char* titel : {"Brixa Zelo3", "Norvik Style Zelo"}) {
        SCOPED_TRACE(titel);
        test::EffektBuehne s(titel);
        const bool norvik = s.b->edition.IstNorvik;
        // Each pair holds a control of the effect scene and its Norvik twin.
        for (const auto& [effekt, zwilling] : effects::drumZwillinge()) {
            SCOPED_TRACE(std::to_string(effekt) + "/" + std::to_string(zwilling));
            // `Szenen` is a bit mask, so an object can belong to several scenes at once.
            const auto inDrums = [&](int n) { return (s.data.objekt(n)->Szenen & szene::Drumpads) != 0; };
            EXPECT_TRUE(s.data.objekt(effekt)->Szenen & szene::Effect) << "the effect scene keeps its controls";
            EXPECT_FALSE(inDrums(effekt) && inDrums(zwilling)) << "never two controls at one place";
            // Together with the check above this keeps the effect scene's control out of Norvik's
            // drum pads, where the twin takes its place.
            EXPECT_EQ(inDrums(zwilling), norvik) << "the Norvik twins belong to Norvik's drum pads";
        }
    }
}

}  // namespace
}  // namespace zelo

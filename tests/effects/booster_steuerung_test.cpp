// The booster's controls on the generated screen data: routing of the switches, sliders,
// presets and user slots into the output stage and the mix settings, the scene's commands
// through real clicks, and the equalizer window moved by mouse events.
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "effects/booster/booster_steuerung.h"
#include "effects/ansicht/equalizer_regler.h"
#include "playback/buehne.h"

namespace zelo {
namespace {

using effects::BoosterSteuerung;
using effects::EqualizerRegler;
using test::Buehne;

// Test stage shared by all cases: a stage with the booster scene open, the controller wired to the
// output stage and the mix settings, and a log of the requested pauses. Each case builds its own,
// so switches, bands and stored values never carry over from one case to the next.
struct BoosterBuehne {
    BoosterBuehne()
    {
        // Pauses are recorded instead of waited for, so the tests run without delay and can check
        // the requested milliseconds.
        steuerung.pause = [this](int ms) { pausen.push_back(ms); };
        effects::installiereBooster(s.b, steuerung);
        // The scene has to be active before a test clicks: klicke() relies on the hit test finding
        // the object on screen.
        s.b.setZustand(obj::B_Booster, 1);
        s.b.SzeneAktivieren("Boostbild", 1);
    }
    std::string wert(const std::string& name) const { return s.song.mixEinstellungen.MixWertLesen(name); }
    void setzen(const std::string& name, const std::string& w) { s.song.mixEinstellungen.MixWertSetzen(name, w); }
    // A click on an object of the visible scenes, as the mouse gives it.
    void klicke(int onr)
    {
        const auto& k = s.b.objekt(onr)->Koordinaten;
        ASSERT_TRUE(s.b.MausDownObj({1, 0, k[ZielX] + k[Breite] / 2, k[ZielY] + k[Hoehe] / 2})) << onr;
    }

    // Declaration order matters: the controller is built from references into the stage, so the
    // stage must be constructed first and destroyed last.
    Buehne s;
    BoosterSteuerung steuerung{s.b, s.stufe, s.song.mixEinstellungen, nullptr};
    std::vector<int> pausen;
};

// A slider position runs from 0 to 32767 and reaches the output stage as thousandths: 16384 * 1000
// / 32767 gives 500, 8192 gives 250. The settings keep the raw position, not the thousandths.
// Moving a slider also turns on the function it belongs to.
TEST(BoosterSteuerung, SlidersSendThousandthsStoreTheValueAndLightTheirSwitch)
{
    struct Fall {
        int regler;
        int wert;
        int gesendet;
        const char* name;
        int schalter;
        const char* licht;
    };
    const Fall faelle[] = {
        {obj::R_Boost0, 32767, 1000, "BoostCompressorGain", obj::B_Kompressor, "BoostCompressorLED"},
        {obj::R_Boost1, 16384, 500, "BoostCompressorDrive", obj::B_Kompressor, "BoostCompressorLED"},
        {obj::R_Boost2, 0, 0, "BoostCompressorSpeed", obj::B_Kompressor, "BoostCompressorLED"},
        {obj::R_Boost3, 8192, 250, "BoostStereoWide", obj::B_Breite, "BoostStereoLED"},
        {obj::R_Boost3, 32767, 1000, "BoostStereoWide", obj::B_Breite, "BoostStereoLED"},
    };
    for (const Fall& f : faelle) {
        BoosterBuehne t;
        // The switch must start dark, otherwise its being lit after the routing would prove
        // nothing.
        ASSERT_EQ(t.s.b.zustand(f.schalter), 0);
        t.s.b.setZustand(f.regler, f.wert);
        t.steuerung.BoosterRouting(f.regler);
        EXPECT_EQ(t.wert(f.name), std::to_string(f.wert)) << f.regler;
        EXPECT_EQ(t.s.b.zustand(f.schalter), 1) << f.regler << ": the switch is lit";
        EXPECT_EQ(t.wert(f.licht), "1") << f.regler;
        // Only the fourth slider belongs to the stereo width; the other three share the compressor
        // and its single switch.
        const bool stereo = f.regler == obj::R_Boost3;
        EXPECT_EQ(stereo ? t.s.stufe.stereoWideOn() : t.s.stufe.compressorOn(), true) << f.regler;
        const int an = f.regler == obj::R_Boost0   ? t.s.stufe.compressorGain()
                       : f.regler == obj::R_Boost1 ? t.s.stufe.compressorDrive()
                       : f.regler == obj::R_Boost2 ? t.s.stufe.compressorSpeed()
                                                   : t.s.stufe.stereoWidth();
        EXPECT_EQ(an, f.gesendet) << f.regler;
    }
}

// Each switch is routed once on and once off with the same stored values. On loads them into the
// output stage; off records the state but leaves the stage's values as they were, 0.5 for a band
// and 500 for the compressor.
TEST(BoosterSteuerung, SwitchesOnTakeTheStoredValuesAndOffLeaveThemAlone)
{
    struct Fall {
        int schalter;
        int zustand;
        const char* name;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {obj::B_EQ, 1, "BoostEQ", "1"},           {obj::B_EQ, 0, "BoostEQ", "0"},
        {obj::B_Kompressor, 1, "BoostCompressorLED", "1"}, {obj::B_Kompressor, 0, "BoostCompressorLED", "0"},
        {obj::B_Breite, 1, "BoostStereoLED", "1"},  {obj::B_Breite, 0, "BoostStereoLED", "0"},
    };
    for (const Fall& f : faelle) {
        BoosterBuehne t;
        // Bands are stored as whole percent: band 3 holds "30" and arrives as 0.3.
        for (int i = 0; i <= 9; ++i) t.setzen("BoostEQ_" + std::to_string(i), std::to_string(10 * i));
        t.setzen("BoostEQ_4", "x");  // not a number: band 4 is skipped
        t.setzen("BoostCompressorSpeed", "32767");
        t.setzen("BoostCompressorGain", "0");
        t.setzen("BoostCompressorDrive", "abc");
        t.setzen("BoostStereoWide", "16384");
        // 0.77 is neither the initial 0.5 nor the 0.4 that the row of tens would give band 4, so a
        // band that was reset or loaded by mistake would show.
        t.s.stufe.setEqualizerBand(4, 0.77f);
        // The routing gets only the object number, as text, so the new state has to be on the
        // object before the call.
        t.s.b.setZustand(f.schalter, f.zustand);
        t.steuerung.BoostRouting(std::to_string(f.schalter));
        EXPECT_EQ(t.wert(f.name), f.erwartet) << f.schalter;
        const bool an = f.zustand == 1;
        if (f.schalter == obj::B_EQ) {
            EXPECT_EQ(t.s.stufe.equalizerOn(), an);
            EXPECT_FLOAT_EQ(t.s.stufe.equalizerBand(3), an ? 0.3f : 0.5f);
            EXPECT_FLOAT_EQ(t.s.stufe.equalizerBand(4), 0.77f) << "skipped, or untouched when off";
        } else if (f.schalter == obj::B_Kompressor) {
            EXPECT_EQ(t.s.stufe.compressorOn(), an);
            // The stored 32767 becomes 1000 and the stored 0 becomes 0; both differ from the 500
            // that remains when the switch is off.
            EXPECT_EQ(t.s.stufe.compressorSpeed(), an ? 1000 : 500);
            EXPECT_EQ(t.s.stufe.compressorGain(), an ? 0 : 500);
            EXPECT_EQ(t.s.stufe.compressorDrive(), 500) << "not a number: skipped";
        } else {
            EXPECT_EQ(t.s.stufe.stereoWideOn(), an);
            // The stored 16384 also converts to 500, so the same number is expected for on and
            // off.
            EXPECT_EQ(t.s.stufe.stereoWidth(), 500);
        }
    }
}

// One click on a preset or slot button must bring settings, output stage and window to the same
// ten bands. Presets carry fixed curves; user slots read theirs from "BOOU1_" or "BOOU2_" and also
// become the current slot in "BOOU".
TEST(BoosterSteuerung, PresetsAndUserSlotsSetBoosterWindowAndStoreTheBands)
{
    struct Fall {
        int knopf;
        std::array<int, 10> baender;
        const char* slot;
    };
    const Fall faelle[] = {
        {obj::B_BoostPreset0, {50, 50, 50, 50, 50, 50, 50, 50, 50, 50}, nullptr},
        {obj::B_BoostPreset1, {68, 64, 58, 54, 50, 48, 46, 44, 42, 40}, nullptr},
        {obj::B_BoostPreset2, {42, 44, 46, 48, 50, 54, 58, 62, 66, 70}, nullptr},
        // Slot 1 with an empty band 3: band 3 takes band 2's value.
        {obj::B_BoostPreset3, {10, 20, 30, 30, 50, 60, 70, 80, 90, 100}, "1"},
        {obj::B_BoostPreset4, {0, 5, 15, 25, 35, 45, 55, 65, 75, 85}, "2"},
    };
    for (const Fall& f : faelle) {
        BoosterBuehne t;
        for (int i = 0; i <= 9; ++i) {
            // Slot 1 holds 10, 20, 30 up to 100 and slot 2 holds 0, 5, 15 up to 85, so reading the
            // wrong slot fails at band 0 already.
            t.setzen("BOOU1_" + std::to_string(i), std::to_string(10 * (i + 1)));
            t.setzen("BOOU2_" + std::to_string(i), std::to_string(i == 0 ? 0 : 10 * i - 5));
        }
        t.setzen("BOOU1_3", "");
        ASSERT_NO_FATAL_FAILURE(t.klicke(f.knopf));
        for (int i = 0; i <= 9; ++i) {
            EXPECT_EQ(t.wert("BoostEQ_" + std::to_string(i)), std::to_string(f.baender[std::size_t(i)]))
                << f.knopf << " band " << i;
            EXPECT_FLOAT_EQ(t.s.stufe.equalizerBand(i), f.baender[std::size_t(i)] / 100.0f) << f.knopf << " band " << i;
            EXPECT_FLOAT_EQ(t.steuerung.fenster().band(i), f.baender[std::size_t(i)] / 100.0f) << f.knopf;
        }
        EXPECT_TRUE(t.s.stufe.equalizerOn()) << f.knopf;
        EXPECT_EQ(t.s.b.zustand(obj::B_EQ), 1) << f.knopf << ": switch 47 is lit";
        EXPECT_EQ(t.wert("BoostEQ"), "1") << f.knopf;
        // Fixed presets have no slot, so "BOOU" is checked only for the two user buttons.
        if (f.slot) {
            EXPECT_EQ(t.wert("BOOU"), f.slot);
        }
        // Exactly one pause of 200 ms is requested per click, and the button is passive again by
        // the end of it.
        EXPECT_EQ(t.pausen, std::vector<int>{200}) << f.knopf;
        EXPECT_EQ(t.s.b.zustand(f.knopf), 0) << f.knopf << ": the button goes passive again";
    }
}

// Goes through real clicks rather than direct routing calls, so it also covers the wiring made by
// installiereBooster. The second click on the same switch has to undo the first in all three
// places: object, output stage and settings.
TEST(BoosterSteuerung, ClickingASwitchTogglesItAndSwitchesTheFunction)
{
    BoosterBuehne t;
    ASSERT_NO_FATAL_FAILURE(t.klicke(obj::B_EQ));
    EXPECT_EQ(t.s.b.zustand(obj::B_EQ), 1);
    EXPECT_TRUE(t.s.stufe.equalizerOn());
    EXPECT_EQ(t.wert("BoostEQ"), "1");
    ASSERT_NO_FATAL_FAILURE(t.klicke(obj::B_EQ));
    EXPECT_EQ(t.s.b.zustand(obj::B_EQ), 0);
    EXPECT_FALSE(t.s.stufe.equalizerOn());
    EXPECT_EQ(t.wert("BoostEQ"), "0");
    ASSERT_NO_FATAL_FAILURE(t.klicke(obj::B_Breite));
    EXPECT_TRUE(t.s.stufe.stereoWideOn());
}

// The user drags a column of the window: the bands go to the booster and into the current
// user slot and "BoostEQ_", and the switch lights. Setting bands from the program reports nothing.
TEST(BoosterSteuerung, MovingTheWindowStoresTheBandsUnderTheCurrentSlot)
{
    // "kein" names no slot; the bands then go to slot 1, as the name chosen below expects.
    for (const char* slot : {"1", "2", "kein"}) {
        BoosterBuehne t;
        // All bands start at a known 50, so only the bands touched below may differ afterwards.
        for (int i = 0; i <= 9; ++i) t.setzen("BoostEQ_" + std::to_string(i), "50");
        t.setzen("BOOU", slot);
        t.steuerung.StudioFenster("Eq on");
        ASSERT_TRUE(t.steuerung.EqGezeigt());
        EqualizerRegler& f = t.steuerung.fenster();
        // Resized after the window is shown, since showing it sets its geometry. At a width of 300
        // each of the ten columns is 30 pixels wide.
        f.resize(300, 200);
        int meldungen = 0;
        // The controller's own handler is kept and called from the counting one; without that call
        // no band would be stored.
        const auto vorher = f.SliderChanged;
        f.SliderChanged = [&] {
            ++meldungen;
            vorher();
        };
        f.setBand(0, 0.1f);
        EXPECT_EQ(meldungen, 0) << "a band set by the program is no user move";
        // 7 * 300 / 10 + 15 = 225, the middle of column 7, which spans 210 to 239.
        const int x = 7 * 300 / 10 + 15;  // column 7
        QTest::mousePress(&f, Qt::LeftButton, {}, QPoint(x, 100));
        QTest::mouseMove(&f, QPoint(x, 6));  // the top
        QTest::mouseRelease(&f, Qt::LeftButton, {}, QPoint(x, 6));
        EXPECT_GE(meldungen, 1);
        EXPECT_FLOAT_EQ(f.band(7), 1.0f);
        const std::string name = std::string(slot) == "2" ? "BOOU2_" : "BOOU1_";
        for (int i = 0; i <= 9; ++i) {
            // A user move stores all ten bands, not just the dragged one: band 0, set silently to
            // 0.1 above, is now written as "10" together with band 7's "100".
            const std::string erwartet = i == 7 ? "100" : i == 0 ? "10" : "50";
            EXPECT_EQ(t.wert(name + std::to_string(i)), erwartet) << slot << " band " << i;
            EXPECT_EQ(t.wert("BoostEQ_" + std::to_string(i)), erwartet) << slot << " band " << i;
        }
        EXPECT_FLOAT_EQ(t.s.stufe.equalizerBand(7), 1.0f);
        EXPECT_TRUE(t.s.stufe.equalizerOn());
        EXPECT_EQ(t.s.b.zustand(obj::B_EQ), 1);
        EXPECT_EQ(t.wert("BoostEQ"), "1");
        EXPECT_EQ(t.pausen.back(), 10);
    }
}

// "eq on" in the booster scene places the window over its frame and restores the stored bands
// only the first time; leaving the scene hides it.
TEST(BoosterSteuerung, TheWindowShowsTheStoredBandsOverItsFrame)
{
    BoosterBuehne t;
    t.setzen("BoostEQ_0", "80");
    // Text that is no number takes the value of the band before it, here 0.8 from band 0, unlike
    // the equalizer switch, which skips such a band.
    t.setzen("BoostEQ_1", "nichts");  // the band before
    t.steuerung.StudioFenster("eq on");
    EqualizerRegler& f = t.steuerung.fenster();
    const auto& k = t.s.b.objekt(obj::A_Equalizer)->Koordinaten;
    // The object's coordinates are relative to the layout, so the layout offset is added to place
    // the window.
    EXPECT_EQ(f.geometry(), QRect(k[ZielX] + t.s.data.layout.OffsetX, k[ZielY] + t.s.data.layout.OffsetY, k[Breite], k[Hoehe]));
    EXPECT_FLOAT_EQ(f.band(0), 0.8f);
    EXPECT_FLOAT_EQ(f.band(1), 0.8f);
    EXPECT_FLOAT_EQ(t.s.stufe.equalizerBand(1), 0.8f);
    // The stored value changes while the window is already set up; 0.8 staying in place shows that
    // a repeated command does not overwrite the user's bands.
    t.setzen("BoostEQ_0", "20");
    t.steuerung.StudioFenster("eq on");
    EXPECT_FLOAT_EQ(f.band(0), 0.8f) << "the second eq on restores nothing";
    // The scene has to be inactive before the next command, because hiding the window depends on
    // it.
    t.s.b.setZustand(obj::B_Booster, 0);
    t.s.b.SzeneAktivieren("Boostbild", 2);
    ASSERT_FALSE(t.s.b.SzeneAktiv(szene::Booster));
    t.steuerung.StudioFenster("main ja");
    EXPECT_FALSE(t.steuerung.EqGezeigt());
    EXPECT_TRUE(f.isHidden());
}

}  // namespace
}  // namespace zelo

/*
 * Checks what a start puts into the two settings stores, and which pictures, mixes and array sizes
 * go with an edition. A test on the stores runs one setup function on them, then reads them back
 * as their whole text or by name. Where the edition matters, it enters through profileForTitle, so
 * the title string decides the expected values.
 */
#include "shell/startup_values.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

// One record as the store's text holds it: FXU with 1 becomes FXU#°_#1%°_%. Records follow each
// other without a gap, so adding them up gives the whole text.
std::string entry(const std::string& name, const std::string& value) { return name + "#°_#" + value + "%°_%"; }

TEST(StartupValues, SettingsDefaultsInOrder)
{
    Einstellungen e;
    MixEinstellungen m;
    setzeEinstellungsVorgaben(e, m);
    std::string erwartetE = entry("FXU", "1") + entry("DRUMU", "1");
    std::string erwartetM = entry("BOOU", "1");
    // The order counts, as whole texts are compared: the names of digit 0 come first, then those
    // of digit 1, up to 9.
    for (char d = '0'; d <= '9'; ++d) {
        const std::string z(1, d);
        erwartetE += entry("FXU1_" + z, "50") + entry("FXU2_" + z, "50") + entry("DRUMU1_" + z, "50") +
                     entry("DRUMU2_" + z, "50");
        erwartetM += entry("BOOU1_" + z, "50") + entry("BOOU2_" + z, "50");
    }
    EXPECT_EQ(e.store.text(), erwartetE);
    EXPECT_EQ(m.store.text(), erwartetM);
    EXPECT_TRUE(e.GeaendertFlag) << "the defaults are stored with WertSetzen";
    // Stored as DRUMU2_9: reading ignores the case of the name.
    EXPECT_EQ(e.WertLesen("drumu2_9"), "50");
}

TEST(StartupValues, AnimatorPicturesPerEdition)
{
    struct Fall {
        const char* titel;
        std::size_t anzahl;
        const char* erstes;
        const char* letztes;
    } faelle[] = {
        {"Brixa Zelo3", 5, "gold.bmp", "Zelo.bmp"},
        {"Norvik Style Zelo", 8, "graffiti.bmp", "homie.bmp"},
        {"Calvo Zelo", 8, "calvo.bmp", "wheel.bmp"},
        {"Brixa Zelo4", 8, "calvo.bmp", "wheel.bmp"},
        {"Zelo Special Edition2", 8, "calvo.bmp", "wheel.bmp"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.titel);
        const EditionProfile p = profileForTitle(f.titel);
        Einstellungen e;
        setzeAnimatorBilder(p, "/opt/Zelo/zelo/zelo/", e);
        EXPECT_EQ(e.WertLesen("bild1"), std::string("/opt/Zelo/zelo/zelo/animator/") + f.erstes);
        EXPECT_EQ(e.WertLesen("Bild" + std::to_string(f.anzahl)), std::string("/opt/Zelo/zelo/zelo/animator/") + f.letztes);
        // One past the last picture must be empty, which pins the count: Bild6 for Brixa Zelo3,
        // Bild9 for the others.
        EXPECT_EQ(e.WertLesen("Bild" + std::to_string(f.anzahl + 1)), "");
        EXPECT_EQ(e.WertLesen("Bild5"), "/opt/Zelo/zelo/zelo/animator/Zelo.bmp");
    }
}

TEST(StartupValues, StyleMixesOnlyInSpecialEditionAndNeverOverwritten)
{
    Einstellungen e;
    MixEinstellungen m;
    setzeStilMixe(profileForTitle("Calvo Zelo"), "/b/", e, m);
    EXPECT_EQ(e.store.text(), "");
    EXPECT_EQ(m.store.text(), "");

    // Set before the call, so values the user already has must come through it unchanged.
    e.WertSetzen("MixStyle2", "/home/u/mine.mix");
    m.MixWertSetzen("Style", "4");
    setzeStilMixe(profileForTitle("zelo special edition2"), "/b/", e, m);
    EXPECT_EQ(e.WertLesen("MixStyle1"), "/b/mix/Dance.mix");
    EXPECT_EQ(e.WertLesen("MixStyle2"), "/home/u/mine.mix");
    EXPECT_EQ(e.WertLesen("MixStyle5"), "/b/mix/Drum'N'Bass.mix");
    EXPECT_EQ(m.MixWertLesen("Style"), "4");
}

TEST(StartupValues, ArrayBoundsFollowTheEdition)
{
    const ArrayGrenzen b3 = arrayGrenzen(profileForTitle("Brixa Zelo3"));
    EXPECT_EQ(b3.Spuren, 32);
    EXPECT_EQ(b3.SpurSoloStumm, 33);
    EXPECT_EQ(b3.SpurPan, 65);
    EXPECT_EQ(b3.Katalog, 21500);
    const ArrayGrenzen b4 = arrayGrenzen(profileForTitle("Brixa Zelo4"));
    EXPECT_EQ(b4.Spuren, 64);
    EXPECT_EQ(b4.SpurSoloStumm, 65);
    EXPECT_EQ(b4.SpurPan, 97);
    EXPECT_EQ(b4.Katalog, 25000);
}

}  // namespace
}  // namespace zelo

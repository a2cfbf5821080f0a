#include "shell/layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zelo {
namespace {

std::function<bool(std::string_view)> ordner(std::set<std::string> da)
{
    return [da = std::move(da)](std::string_view n) { return da.count(std::string(n)) > 0; };
}

const std::set<std::string> kAlle = {"grafika", "grafikb", "grafikc", "grafikd", "grafike", "grafikf",
                                     "grafikg", "grafikh", "grafiki", "grafikj", "grafikk", "grafikl"};
const std::set<std::string> kFarbe = {"grafika", "grafikc", "grafike", "grafikg", "grafiki"};

struct LayoutFall {
    const char* name;
    int sx, sy, farbTiefe;
    bool grosseSchrift;
    std::set<std::string> da;
    int breite, hoehe, faktor, index, offX, offY;
    const char* ordner;
    char buchstabe;
};

TEST(Layout, ChoiceTable)
{
    const LayoutFall faelle[] = {
        // The 1600 layout is never taken: the cap starts at 1280.
        {"1600x1200 all folders", 1600, 1200, 32000, false, kAlle, 1280, 960, 40, 8, 160, 120, "grafiki", 'I'},
        // Two screens side by side: stays at the left, centred vertically.
        {"2560x1024 desktop", 2560, 1024, 32000, false, kAlle, 1280, 960, 40, 8, 0, 32, "grafiki", 'I'},
        {"1280x1024 colour sets", 1280, 1024, 32000, false, kFarbe, 1280, 960, 40, 8, 0, 32, "grafiki", 'I'},
        {"1280x960 large fonts", 1280, 960, 32000, true, kFarbe, 1280, 960, 40, 9, 0, 0, "grafiki", 'I'},
        {"1920x1080", 1920, 1080, 32000, false, kFarbe, 1280, 960, 40, 8, 320, 60, "grafiki", 'I'},
        {"1152x864", 1152, 864, 32000, false, kFarbe, 1152, 864, 36, 6, 0, 0, "grafikg", 'G'},
        {"1024x768", 1024, 768, 32000, false, kFarbe, 1024, 768, 32, 4, 0, 0, "grafike", 'E'},
        {"800x600 large fonts", 800, 600, 32000, true, kFarbe, 800, 600, 25, 3, 0, 0, "grafikc", 'C'},
        {"640x480", 640, 480, 32000, false, kFarbe, 640, 480, 20, 0, 0, 0, "grafika", 'A'},
        // A missing 1280 set falls back to 1152, then a missing 1152 set to 1024.
        {"1280 set missing", 1600, 1200, 32000, false, {"grafika", "grafikc", "grafike", "grafikg"}, 1152, 864, 36,
         6, 224, 168, "grafikg", 'G'},
        {"1280 and 1152 missing", 1600, 1200, 32000, false, {"grafika", "grafikc", "grafike"}, 1024, 768, 32, 4, 288,
         216, "grafike", 'E'},
        // No bitmap folder at all: the 800 layout is taken because no 640 folder exists.
        {"no folders", 1920, 1080, 32000, false, {}, 800, 600, 25, 2, 560, 240, "grafikd", 'D'},
        {"no folders small screen", 700, 500, 32000, false, {}, 800, 600, 25, 2, 0, 0, "grafikd", 'D'},
        {"only 640 folders", 1920, 1080, 32000, false, {"grafika"}, 640, 480, 20, 0, 640, 300, "grafika", 'A'},
        // Palette mode: the palette set is used, a missing palette set falls back even
        // when the colour set of that size exists.
        {"palette all", 1280, 960, 256, false, kAlle, 1280, 960, 40, 8, 0, 0, "grafikj", 'J'},
        {"palette 1280 missing", 1280, 960, 256, false, {"grafika", "grafikb", "grafikh", "grafiki"}, 1152, 864, 36, 6,
         64, 48, "grafikh", 'H'},
        // Screen slightly smaller than the layout: the cap tolerates 30 x 20 pixels less.
        {"1250x940", 1250, 940, 32000, false, kFarbe, 1152, 864, 36, 6, 49, 38, "grafikg", 'G'},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        LayoutEingabe in{f.sx, f.sy, f.farbTiefe, f.grosseSchrift, ordner(f.da)};
        const LayoutWahl w = waehleLayout(in);
        EXPECT_EQ(w.LayoutBreite, f.breite);
        EXPECT_EQ(w.LayoutHoehe, f.hoehe);
        EXPECT_EQ(w.Umrechnungsfaktor, f.faktor);
        EXPECT_EQ(w.LayoutIndex, f.index);
        EXPECT_EQ(w.OffsetX, f.offX);
        EXPECT_EQ(w.OffsetY, f.offY);
        EXPECT_EQ(w.Grafikordner, f.ordner);
        EXPECT_EQ(w.BildKennbuchstabe, f.buchstabe);
    }
}

TEST(Layout, OffsetsRoundHalvesToEven)
{
    // (1025 - 640) / 2 = 192.5 -> 192; (1027 - 640) / 2 = 193.5 -> 194
    EXPECT_EQ(layoutOffsetX(1025, 700, 640, 480), 192);
    EXPECT_EQ(layoutOffsetX(1027, 700, 640, 480), 194);
    // Within 14 pixels of the screen edge: no offset.
    EXPECT_EQ(layoutOffsetX(654, 700, 640, 480), 0);
    EXPECT_EQ(layoutOffsetX(655, 700, 640, 480), 8);
    EXPECT_EQ(layoutOffsetY(494, 480), 0);
    EXPECT_EQ(layoutOffsetY(495, 480), 8);
    // A tall screen of a wide desktop still centres: height above 1.7 x the layout height.
    EXPECT_EQ(layoutOffsetX(3840, 1700, 1280, 960), 1280);
}

TEST(Layout, BigScreensDrawEnlargedByWholeOrHalfFactors)
{
    struct Fall {
        int sx, sy;
        double massstab;
    };
    const Fall faelle[] = {
        {1280, 1024, 1.0}, {1920, 1080, 1.0}, {1919, 1440, 1.0},  // below 1.5 times 1280 x 960
        {2560, 1024, 1.0},                                          // two screens side by side
        {1920, 1440, 1.5}, {2560, 1440, 1.5}, {2560, 1600, 1.5},
        {3840, 2160, 2.0}, {5120, 2880, 3.0}, {3200, 2400, 2.5},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.sx) + "x" + std::to_string(f.sy));
        EXPECT_EQ(darstellungsMassstab(f.sx, f.sy), f.massstab);
    }
}

TEST(Layout, LargeFontsFromDpi)
{
    EXPECT_FALSE(grosseSchrift(96.0));   // 15 twips per pixel
    EXPECT_TRUE(grosseSchrift(120.0));   // 12
    EXPECT_FALSE(grosseSchrift(0.0));
}

}  // namespace
}  // namespace zelo

// The generated pictures: every button's looks, cut out where the program cuts them.
#include "look_files.h"

#include "screen/layout_file.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace looktest;

const std::string kDir = ZELO_PROGRAM_DIR;

// The letter names both the folder and the file suffix: set 'e' reads its pictures from "grafike",
// each ending in 'e'.
struct SetCase {
    int breite, hoehe, faktor;
    char letter;
};
const SetCase kSets[] = {{640, 480, 20, 'a'}, {800, 600, 25, 'c'}, {1024, 768, 32, 'e'}, {1152, 864, 36, 'g'}, {1280, 960, 40, 'i'}};

// In order: the position on the screen, the corners of three looks in the picture at 2, 4 and 6,
// then width and height at 8 and 9.
struct Koords {
    int v[10];
};

// Layout values of the 1280 layout by object name, as written in "k_1280".
std::map<std::string, Koords> layoutValues()
{
    std::map<std::string, Koords> out;
    std::vector<std::string> ls;
    for (auto& l : lines(kDir + "/k_1280"))
        if (!trim(l).empty()) ls.push_back(trim(l));
    // A record is eleven lines, the name and ten numbers. The bound i + 10 leaves out an
    // incomplete record at the end.
    for (size_t i = 0; i + 10 < ls.size(); i += 11) {
        Koords k{};
        for (int j = 0; j < 10; ++j) k.v[j] = std::stoi(ls[i + 1 + j]);
        out[ls[i]] = k;
    }
    return out;
}

// The source picture the object's looks come from, chosen by its scene bits.
int quellbild(int bits)
{
    // The order decides when bits are combined: 8 gives 1 whatever else is set, while 512 or 16
    // gives 1 only without 2. So 512 alone gives 1, and 512 | 2 gives 0.
    if (bits & 8) return 1;
    if (bits & 512) return (bits & 2) ? 0 : 1;
    if (bits & 16) return (bits & 2) ? 0 : 1;
    return 0;
}

// QImage::copy fills areas beyond the edge instead of failing, so callers check the bounds before
// they cut.
QImage cut(const QImage& img, int x, int y, int w, int h) { return img.copy(x, y, w, h); }

class LookPictures : public ::testing::Test {
protected:
    // QGuiApplication keeps references to argc and argv, which is why they are static. An
    // application object that already exists is used as it is.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "look";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

// For each picture set, scales every button's corners, finds the sheets it appears on and compares
// its three looks pixel by pixel.
TEST_F(LookPictures, EveryButtonLooksDifferentWhenActiveAndSecondActive)
{
    std::set<std::string> names;
    auto ls = lines(kDir + "/pkonst");
    for (size_t i = 0; i + 1 < ls.size(); i += 2) names.insert(trim(ls[i]));
    const PageFile pf = readPageFile(kDir + "/seiten", names);
    const auto values = layoutValues();
    int buttons = 0;
    for (const auto& set : kSets) {
        SCOPED_TRACE(set.letter);
        const std::string folder = kDir + "/grafik" + std::string(1, set.letter) + "/";
        std::map<std::string, QImage> pictures;
        // Each picture is loaded once per set. The returned references stay valid while more
        // pictures are added, as std::map does not move its entries.
        auto picture = [&](const std::string& base) -> const QImage& {
            auto it = pictures.find(base);
            if (it == pictures.end())
                it = pictures.emplace(base, QImage(QString::fromStdString(folder + base + set.letter))).first;
            return it->second;
        };
        for (const auto& [name, o] : pf.objects) {
            const bool button = o.type.find("Button") != std::string::npos;
            if (!button) continue;
            ASSERT_TRUE(values.count(name)) << name;
            int k[10];
            for (int j = 0; j < 10; ++j) k[j] = int(zelo::scaleLayoutValue(values.at(name).v[j], set.faktor));
            // The sheets that must hold the looks: every full-screen scene of the object (or every
            // full-screen scene for the sound-group overlay), else its overlay picture.
            std::vector<std::string> sheets;
            for (const auto& [scene, params] : pf.parameters) {
                const int bit = sceneBits().at(scene);
                // These five scenes fill the screen; the others are overlays.
                const bool full = (bit & (1 | 4 | 32 | 64 | 1024)) != 0;
                // Full-screen scenes keep the looks in their second picture. An object with bit 2
                // can appear over any of them, so every such sheet must hold its looks.
                if (quellbild(o.scenes) == 0 && full && ((o.scenes & bit) || (o.scenes & 2)))
                    sheets.push_back(params.at(1));
                // An overlay has its looks in its first picture, the one that also shows the
                // scene.
                if (quellbild(o.scenes) == 1 && !full && (o.scenes & bit)) sheets.push_back(params.at(0));
            }
            ASSERT_FALSE(sheets.empty()) << name;
            for (const auto& s : sheets) {
                const QImage& img = picture(s);
                ASSERT_FALSE(img.isNull()) << s;
                // Each look is a corner pair, (2,3), (4,5) or (6,7), and all share one size. With
                // k[2] = 300 and k[8] = 40, the picture must be at least 340 wide.
                for (int c : {2, 4, 6}) {
                    ASSERT_LE(k[c] + k[8], img.width()) << name << " in " << s;
                    ASSERT_LE(k[c + 1] + k[9], img.height()) << name << " in " << s;
                }
                const QImage passive = cut(img, k[2], k[3], k[8], k[9]);
                const QImage active = cut(img, k[4], k[5], k[8], k[9]);
                const QImage active2 = cut(img, k[6], k[7], k[8], k[9]);
                EXPECT_NE(passive, active) << name << " in " << s;
                EXPECT_NE(active, active2) << name << " in " << s;
                EXPECT_NE(passive, active2) << name << " in " << s;
                // Counts one button on one sheet of one set, so a button on several sheets counts
                // more than once.
                ++buttons;
            }
        }
    }
    // More than 200 comparisons per set on average; an empty page file would otherwise pass.
    EXPECT_GT(buttons, 5 * 200);
}

TEST_F(LookPictures, EveryCutOutLiesInsideItsPictureAndEveryKnobFitsItsTrack)
{
    std::set<std::string> names;
    auto ls = lines(kDir + "/pkonst");
    for (size_t i = 0; i + 1 < ls.size(); i += 2) names.insert(trim(ls[i]));
    const PageFile pf = readPageFile(kDir + "/seiten", names);
    const auto values = layoutValues();
    for (const auto& set : kSets) {
        SCOPED_TRACE(set.letter);
        const std::string folder = kDir + "/grafik" + std::string(1, set.letter) + "/";
        for (const auto& [scene, params] : pf.parameters) {
            QImage bg(QString::fromStdString(folder + params[0] + set.letter));
            ASSERT_FALSE(bg.isNull()) << scene;
            // The width must match the screen exactly, but the picture may be taller than the
            // screen.
            EXPECT_EQ(bg.width(), set.breite);
            EXPECT_GE(bg.height(), set.hoehe);
        }
        // Cursor files carry no set letter, unlike the pictures below. A null QImage means that
        // the file is missing or cannot be decoded.
        for (const char* extra : {"null.cur", "erase.cur"})
            EXPECT_FALSE(QImage(QString::fromStdString(folder + extra)).isNull()) << extra;
        for (const char* base : {"zelo22", "zelo23", "zelo34", "zelo35", "dfarben", "zelo30", "zelo31"})
            EXPECT_FALSE(QImage(QString::fromStdString(folder + base + set.letter)).isNull()) << base;
        for (const auto& [name, o] : pf.objects) {
            // The exact comparison leaves out "QRegler".
            if (o.type != "Regler") continue;
            int w = int(zelo::scaleLayoutValue(values.at(name).v[8], set.faktor));
            int h = int(zelo::scaleLayoutValue(values.at(name).v[9], set.faktor));
            // The second extra line of a Regler is the base name of its knob picture.
            QImage knob(QString::fromStdString(folder + o.extra.at(1) + set.letter));
            ASSERT_FALSE(knob.isNull()) << name;
            // The longer side is the direction of travel, and a square counts as upright. Across
            // the track the knob may fill it; along it the knob must be shorter, or it could not
            // move: a track of 20 x 100 takes a knob up to 20 wide and 99 high.
            if (h >= w) {
                EXPECT_LE(knob.width(), w) << name;
                EXPECT_LT(knob.height(), h) << name;
            } else {
                EXPECT_LE(knob.height(), h) << name;
                EXPECT_LT(knob.width(), w) << name;
            }
        }
    }
}

} // namespace

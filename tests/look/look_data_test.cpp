// The generated data files, read by the program's own readers.
#include "look_files.h"

#include "screen/laden.h"
#include "screen/layout_file.h"
#include "base/edition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace {

using namespace looktest;

const std::string kDir = ZELO_PROGRAM_DIR;

// One screen size. In each row faktor is breite / 32, so 640 gives 20 and 1280 gives 40; hoehe is
// three quarters of breite.
struct LayoutCase {
    int breite, hoehe, faktor, index;
};
const LayoutCase kLayouts[] = {{640, 480, 20, 0}, {800, 600, 25, 2}, {1024, 768, 32, 4}, {1152, 864, 36, 6}, {1280, 960, 40, 8}};

// Loads one edition at one screen size through the program's own readers. Messages are appended to
// the caller's vector, so a caller that wants those of a single load passes an empty one.
zelo::ScreenData laden(const std::string& titel, const LayoutCase& l, std::vector<zelo::DataMessage>& messages)
{
    zelo::ScreenData d;
    zelo::LadenEingabe in;
    in.programmPfad = kDir;
    in.profile = zelo::profileForTitle(titel);
    in.layout.LayoutBreite = l.breite;
    in.layout.LayoutHoehe = l.hoehe;
    in.layout.Umrechnungsfaktor = l.faktor;
    in.layout.LayoutIndex = l.index;
    in.tempOrdner = std::filesystem::temp_directory_path() / "zelo-look-test";
    std::filesystem::create_directories(in.tempOrdner);
    // The start texts go into the same ScreenData that Laden then fills, using the same edition
    // profile.
    zelo::ladeTexteFuerStart(d.texte, kDir, in.profile);
    zelo::Laden(d, in, [&](const zelo::DataMessage& m) { messages.push_back(m); });
    return d;
}

// The file alternates a name line with a number line; only the names are taken. A name without a
// number line at the end is ignored, and a name listed twice counts once.
std::set<std::string> pkonstNames()
{
    std::set<std::string> names;
    auto ls = lines(kDir + "/pkonst");
    for (size_t i = 0; i + 1 < ls.size(); i += 2) names.insert(trim(ls[i]));
    return names;
}

// For each screen size, loads the data, then looks up every name from pkonst and checks that its
// rectangle lies on the screen.
TEST(LookData, EveryLayoutLoadsWithoutMessageAndStaysInside)
{
    const auto names = pkonstNames();
    // A missing file reads as no lines, and the loops below would then pass without checking
    // anything.
    ASSERT_GT(names.size(), 300u);
    for (const auto& l : kLayouts) {
        SCOPED_TRACE(l.breite);
        std::vector<zelo::DataMessage> messages;
        auto d = laden("Brixa Zelo3", l, messages);
        // Each message becomes a failure of its own with its text, so one run shows them all.
        for (auto& m : messages) ADD_FAILURE() << m.display();
        const PageFile pf = readPageFile(kDir + "/seiten", names);
        int checked = 0;
        for (const auto& name : names) {
            // Goes from name to number to object and back to the name, which catches two names
            // that ended up on one number.
            auto nr = d.objektNummer(name);
            ASSERT_TRUE(nr) << name;
            const auto* o = d.objekt(*nr);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->Name, name);
            // Entries 0 and 1 are the position on the screen, 8 and 9 the width and height. An
            // object may touch the edge: at 640 wide, a position of 600 with a width of 40 still
            // passes.
            const auto& k = o->Koordinaten;
            EXPECT_GE(k[0], 0) << name;
            EXPECT_GE(k[1], 0) << name;
            EXPECT_GT(k[8], 0) << name;
            EXPECT_GT(k[9], 0) << name;
            EXPECT_LE(k[0] + k[8], l.breite) << name;
            EXPECT_LE(k[1] + k[9], l.hoehe) << name;
            // Everything drawn through the 400 x 400 fade buffer: buttons and text displays.
            auto po = pf.objects.find(name);
            // Matching "Button" anywhere in the type takes in the roll-over, on-off and radio
            // kinds; the rfind from position 0 is true only for names that begin with T_. Names
            // that the page file lacks are not held to the limit.
            const bool faded = po != pf.objects.end() &&
                (po->second.type.find("Button") != std::string::npos || name.rfind("T_", 0) == 0);
            if (faded) {
                EXPECT_LE(k[8], 400) << name;
                EXPECT_LE(k[9], 400) << name;
            }
            ++checked;
        }
        EXPECT_EQ(checked, int(names.size()));
        // 22 and 50 are unscaled layout values; the loaded data must hold them scaled with this
        // size's factor.
        EXPECT_EQ(d.start.spurHoehe, zelo::scaleLayoutValue(22, l.faktor));
        EXPECT_EQ(d.start.taktBreite, zelo::scaleLayoutValue(50, l.faktor));
    }
}

// Checks the page file against a table of object numbers and scenes: pkonst turns each number into
// a name, and the name leads to the scenes that readPageFile collected.
TEST(LookData, PageFileNamesEveryObjectTheCodeUsesInItsScenes)
{
    const auto names = pkonstNames();
    const PageFile pf = readPageFile(kDir + "/seiten", names);
    for (auto& e : pf.errors) ADD_FAILURE() << e;
    std::map<int, std::string> byNumber;
    auto ls = lines(kDir + "/pkonst");
    // The reverse of the name list: number to name. A number line that is not numeric makes
    // std::stoi throw and ends the test.
    for (size_t i = 0; i + 1 < ls.size(); i += 2) byNumber[std::stoi(trim(ls[i + 1]))] = trim(ls[i]);

    // Stands for the numbers first, first + step and so on up to and including last; scenes is a
    // sum of the bits in sceneBits(). So {10, 34, 2, ...} covers 10, 12, up to 34, each needed in
    // all five scenes of its mask.
    struct Use { int first, last, step, scenes; };
    const Use uses[] = {
        {10, 34, 2, 1 | 4 | 32 | 64 | 1024}, {53, 67, 2, 1}, {40, 40, 1, 1}, {42, 42, 1, 1}, {36, 36, 1, 1},
        {38, 38, 1, 1}, {69, 69, 1, 1}, {4, 4, 1, 1 | 32}, {3, 3, 1, 1}, {97, 101, 2, 1}, {104, 106, 2, 1},
        {108, 138, 2, 1}, {142, 174, 2, 1}, {176, 208, 2, 1}, {210, 242, 2, 1}, {244, 276, 2, 1},
        {959, 959, 1, 1}, {1194, 1197, 1, 1}, {71, 83, 1, 2}, {1, 2, 1, 2}, {6, 8, 2, 2}, {957, 957, 1, 2},
        {917, 917, 1, 2}, {746, 746, 1, 8}, {747, 778, 1, 8}, {780, 811, 1, 8}, {813, 845, 1, 8},
        {846, 877, 1, 8}, {879, 910, 1, 8}, {916, 916, 1, 8}, {1084, 1084, 1, 8}, {934, 935, 1, 512},
        {47, 51, 2, 512}, {937, 941, 1, 512}, {947, 953, 2, 512}, {955, 955, 1, 512}, {918, 918, 1, 16}, {919, 933, 2, 16},
        {385, 400, 1, 4}, {417, 422, 1, 4}, {429, 444, 1, 4}, {493, 508, 1, 4}, {557, 572, 1, 4},
        {605, 620, 1, 4}, {525, 540, 1, 4}, {383, 383, 1, 4}, {1041, 1043, 1, 4}, {1049, 1050, 1, 4},
        {573, 588, 1, 32}, {641, 656, 1, 32}, {658, 673, 1, 32}, {675, 677, 2, 32}, {682, 682, 1, 32},
        {1086, 1087, 1, 32}, {1256, 1256, 1, 32},
        // effect studio, and the effect bank that the drum machine shares in the pad scene
        {637, 637, 1, 64}, {1111, 1111, 1, 64}, {333, 337, 2, 64}, {359, 381, 2, 64}, {341, 357, 2, 64},
        {1104, 1104, 1, 64}, {1247, 1247, 1, 64}, {1500, 1549, 1, 64}, {277, 277, 1, 64 | 4},
        {279, 283, 1, 64 | 4}, {289, 295, 2, 64 | 4}, {297, 301, 1, 64 | 4}, {307, 313, 2, 64 | 4},
        {315, 319, 1, 64 | 4}, {325, 331, 2, 64 | 4},
        // the drum effect twins of the pad scene
        {1284, 1302, 2, 4}, {1332, 1352, 2, 4}, {1755, 1761, 2, 4}, {1770, 1774, 1, 4}, {1781, 1785, 1, 4},
        // animator
        {684, 692, 1, 1024}, {694, 700, 1, 1024}, {702, 711, 1, 1024}, {713, 723, 2, 1024},
        {725, 729, 1, 1024}, {731, 735, 1, 1024}, {737, 741, 2, 1024}, {741, 745, 1, 1024},
        {1309, 1311, 1, 1024}, {1315, 1320, 1, 1024},
        // speaker switches, recording level and meter, scratch studio, styles
        {970, 1003, 1, 1}, {1051, 1082, 1, 8}, {1250, 1252, 2, 8}, {1280, 1280, 1, 2 | 2048},
        {1870, 1874, 1, 2}, {1278, 1278, 1, 2}, {44, 45, 1, 512}};
    for (const auto& u : uses)
        for (int n = u.first; n <= u.last; n += u.step) {
            ASSERT_TRUE(byNumber.count(n)) << "object " << n << " missing in pkonst";
            auto it = pf.objects.find(byNumber[n]);
            ASSERT_NE(it, pf.objects.end()) << "object " << n << " missing in seiten";
            // Only the scenes asked for must be there; more are allowed. An object with scenes 5
            // satisfies a use of 1, since 5 & 1 is 1.
            EXPECT_EQ(it->second.scenes & u.scenes, u.scenes) << "object " << n << " scenes " << it->second.scenes;
        }
    // The first parameter line of a scene is the base name of its picture, and "i" is the suffix
    // of the 1280 x 960 set. The emptiness check comes first because params[0] is read next.
    for (const auto& [scene, params] : pf.parameters) {
        ASSERT_FALSE(params.empty()) << scene;
        EXPECT_TRUE(std::filesystem::exists(kDir + "/grafiki/" + params[0] + "i")) << scene;
    }
}

// Loads each edition once at 1280 x 960 and checks its texts by slot number, by key and by object.
TEST(LookData, EveryEditionHasItsTextsAndSlots)
{
    // Title, product name, and the start mix: each edition's own demo song.
    const std::tuple<const char*, const char*, const char*> editions[] = {
        {"Brixa Zelo3", "Brixa Zelo3", "mix/Demo.mix"}, {"Brixa Zelo4", "Brixa Zelo4", "mix/Brixa4 Demo.mix"},
        {"Calvo Zelo", "Calvo Zelo", "mix/Calvo Demo.mix"},
        {"Norvik Style Zelo", "Norvik Style Zelo", "mix/NorvikStyle Demo.mix"},
        {"Zelo Special Edition2", "Zelo Special Edition2", "mix/Dance.mix"}};
    // Both ends are included, so {61, 61} is a single slot. Numbers in the gaps are not checked
    // here.
    const int ranges[][2] = {{1, 2}, {5, 7}, {10, 15}, {24, 25}, {35, 38}, {48, 51}, {54, 56}, {61, 61},
        {66, 67}, {70, 70}, {74, 75}, {78, 78}, {94, 95}, {100, 100}, {106, 115}, {121, 123}, {146, 151},
        {153, 153}, {160, 163}, {170, 171}, {176, 177}, {185, 199}, {212, 213}, {216, 218}, {221, 223}, {246, 267}};
    const char* keys[] = {"M_PROGEND_TITLE", "M_OK", "M_YES", "M_NO", "M_CANCEL", "M_FLOW_NAME", "M_RENAME_FLOW",
        "M_WWWARCHIV", "M_WWWZELO", "S_WWWZELO", "S_EQ1", "S_EQ2", "S_EQ3", "DISK_LOAD", "DISK_SAVE", "DISK_IMPORT",
        "DISK_EXPORT", "DISK_AVI", "A_EXPORT_TITLE", "A_AVI_INFO_TEXT", "A_AVI_FRAMES", "A_AVI_FRAMES_VALUE",
        "A_AVI_WIDTH", "A_AVI_WIDTH_VALUE", "A_AVI_HEIGHT", "A_AVI_HEIGHT_VALUE", "A_FILTER_AVI", "A_FILTER_BMP",
        "A_LOAD_BMP_TITLE", "A_FILTER_HYP", "A_LOAD_HYP_TITLE", "A_SAVE_HYP_TITLE", "M_HYPER", "M_SORTIMPORT",
        "M_SORTALPHA", "M_SORTHARM", "M_SORTLANG", "M_SAMPLENAME", "M_SAMPLELOESCH", "M_NO_BROWSER"};
    // The page file does not depend on the edition, so it is read once for all of them.
    const PageFile helpPage = readPageFile(kDir + "/seiten", pkonstNames());
    for (auto [titel, produkt, startMix] : editions) {
        SCOPED_TRACE(titel);
        std::vector<zelo::DataMessage> messages;
        auto d = laden(titel, kLayouts[4], messages);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(d.text(2), produkt);
        EXPECT_EQ(d.text(78), startMix);
        for (auto& r : ranges)
            for (int s = r[0]; s <= r[1]; ++s) EXPECT_FALSE(d.text(s).empty()) << "slot " << s;
        for (auto* k : keys) EXPECT_FALSE(d.textByKey(k).empty()) << k;
        EXPECT_NE(d.objekt(957)->Text.find("sound group"), std::string::npos);
        // The equalizer presets: ten bands of three digits, 0 to 100.
        for (const char* k : {"S_EQ1", "S_EQ2", "S_EQ3"}) {
            const std::string t = d.textByKey(k);
            // Ten bands of three digits with one character between them take 10 * 3 + 9 = 39
            // characters.
            ASSERT_GE(t.size(), 39u) << k;
            for (int b = 0; b < 10; ++b) {
                // Bands start every four characters: band 0 at 0, band 9 at 36, whose last digit
                // is at 38, just inside the length asserted above.
                const std::string band = t.substr(b * 4, 3);
                // This has to come before std::stoi, which throws on text that does not start with
                // a number.
                ASSERT_TRUE(std::all_of(band.begin(), band.end(), ::isdigit)) << k << " band " << b;
                EXPECT_LE(std::stoi(band), 100) << k << " band " << b;
            }
        }
        // Every help area of the page file has its text, one line.
        int helps = 0;
        for (const auto& [name, po] : helpPage.objects) {
            if (po.type != "Help") continue;
            ++helps;
            const auto nr = d.objektNummer(name);
            ASSERT_TRUE(nr) << name;
            const auto* o = d.objekt(*nr);
            EXPECT_FALSE(o->Text.empty()) << name;
            // Object 9 is the one help area whose text may run over several lines.
            if (*nr != 9) {
                EXPECT_EQ(o->Text.find('\n'), std::string::npos) << name;
            }
        }
        // Keeps the loop from passing on a page file with few or no help areas.
        EXPECT_GT(helps, 60);
    }
}

} // namespace

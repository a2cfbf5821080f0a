// Every scene composed the way the program puts it on screen: the full-screen background, then
// the overlay panel cut out of its overlay picture. Every button must show its passive look there,
// and no two clickable objects of one screen may overlap unless they are twins at one place.
// The composed screens are saved as pictures (folder "zelo-look-scenes" in the temporary folder)
// so that they can be looked at.
#include "look_files.h"
#include "screen/layout_file.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace looktest;

const std::string kDir = ZELO_PROGRAM_DIR;

// faktor is breite / 32, so 640 gives 20 and 1280 gives 40. letter names both the graphics folder
// and the last character of the picture files in it.
struct SetCase {
    int breite, hoehe, faktor;
    char letter;
};
const SetCase kSets[] = {{640, 480, 20, 'a'}, {800, 600, 25, 'c'}, {1024, 768, 32, 'e'}, {1152, 864, 36, 'g'}, {1280, 960, 40, 'i'}};

// scenes is a bit mask of the scenes that show the object. In k, entries 0 and 1 are the place on
// the screen, 2 and 3 the place in the source picture, 8 and 9 width and height, all scaled to the
// set.
struct Obj {
    std::string name, type;
    int scenes = 0;
    int k[10] = {};
};

// Joins two files by object name: the page file gives type and scenes, the layout file the ten
// numbers. An object must be in both to be returned.
std::vector<Obj> objects(int faktor)
{
    std::set<std::string> names;
    auto ls = lines(kDir + "/pkonst");
    for (size_t i = 0; i + 1 < ls.size(); i += 2) names.insert(trim(ls[i]));
    const PageFile pf = readPageFile(kDir + "/seiten", names);
    std::vector<std::string> lk;
    // Blank lines have to go first, because the loop below finds its records by a fixed step of 11
    // lines, a name and ten numbers. One stray blank line would shift the records after it.
    for (auto& l : lines(kDir + "/k_1280"))
        if (!trim(l).empty()) lk.push_back(trim(l));
    std::vector<Obj> out;
    for (size_t i = 0; i + 10 < lk.size(); i += 11) {
        auto it = pf.objects.find(lk[i]);
        if (it == pf.objects.end()) continue;
        Obj o{lk[i], it->second.type, it->second.scenes, {}};
        for (int j = 0; j < 10; ++j) o.k[j] = int(zelo::scaleLayoutValue(std::stoi(lk[i + 1 + j]), faktor));
        out.push_back(o);
    }
    return out;
}

std::map<std::string, std::vector<std::string>> parameters()
{
    std::set<std::string> names;
    auto ls = lines(kDir + "/pkonst");
    for (size_t i = 0; i + 1 < ls.size(); i += 2) names.insert(trim(ls[i]));
    return readPageFile(kDir + "/seiten", names).parameters;
}

// Tells which picture holds a button's passive look: 0 is the second picture of the full-screen
// scene, 1 the overlay panel. Bit 8 wins over the others; with 512 or 16, bit 2 decides. So 514
// (512 + 2) gives 0, 512 alone gives 1, 10 (8 + 2) gives 1 and 2 alone gives 0.
int quellbild(int bits)
{
    if (bits & 8) return 1;
    if (bits & 512) return (bits & 2) ? 0 : 1;
    if (bits & 16) return (bits & 2) ? 0 : 1;
    return 0;
}

bool clickable(const std::string& type) { return type.find("Button") != std::string::npos || type == "Regler"; }

struct Screen {
    std::string full, overlay, frame;
};
// Every overlay over the arrangement, and the sound groups under every full-screen scene.
const Screen kScreens[] = {
    {"Hauptbild", "Soundgruppen", "F_Soundgruppen"}, {"Hauptbild", "Mixer", "F_Mixer"},
    {"Hauptbild", "Timestretch", "F_Timestretch"},   {"Hauptbild", "Booster", "F_Booster"},
    {"Drumpads", "Soundgruppen", "F_Soundgruppen"},  {"Matrix", "Soundgruppen", "F_Soundgruppen"},
    {"Effect", "Soundgruppen", "F_Soundgruppen"},    {"Animator", "Soundgruppen", "F_Soundgruppen"}};

class LookScenes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt refers to argc and argv for as long as the application object lives, so they are
        // static and the object is left alive until the process ends.
        static int argc = 1;
        static char name[] = "look";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

TEST_F(LookScenes, EveryScreenShowsEveryButtonPassiveAndKeepsClickableObjectsApart)
{
    const auto params = parameters();
    const auto out = std::filesystem::temp_directory_path() / "zelo-look-scenes";
    std::filesystem::create_directories(out);
    int checked = 0;
    for (const auto& set : kSets) {
        SCOPED_TRACE(set.letter);
        const std::string folder = kDir + "/grafik" + std::string(1, set.letter) + "/";
        const auto objs = objects(set.faktor);
        for (const auto& sc : kScreens) {
            SCOPED_TRACE(sc.full + " + " + sc.overlay);
            const int fullBit = sceneBits().at(sc.full), overBit = sceneBits().at(sc.overlay);
            QImage screen(QString::fromStdString(folder + params.at(sc.full).at(0) + set.letter));
            const QImage active(QString::fromStdString(folder + params.at(sc.full).at(1) + set.letter));
            const QImage panel(QString::fromStdString(folder + params.at(sc.overlay).at(0) + set.letter));
            ASSERT_FALSE(screen.isNull());
            ASSERT_FALSE(active.isNull());
            ASSERT_FALSE(panel.isNull());
            // The comparison below needs one pixel format on both sides, and QPainter cannot paint
            // on a picture with a colour table.
            screen = screen.convertToFormat(QImage::Format_RGB32);
            const Obj* frame = nullptr;
            for (const auto& o : objs)
                if (o.name == sc.frame) frame = &o;
            ASSERT_NE(frame, nullptr);
            {
                // The inner block ends the painter before the screen is copied and saved.
                QPainter p(&screen);
                p.drawImage(QPoint(frame->k[0], frame->k[1]), panel,
                            QRect(frame->k[2], frame->k[3], frame->k[8], frame->k[9]));
            }
            std::vector<const Obj*> shown;
            // One shared bit is enough, so buttons of the full-screen scene are checked with the
            // overlay already painted over it.
            for (const auto& o : objs)
                if (o.scenes & (fullBit | overBit)) shown.push_back(&o);
            for (const Obj* o : shown) {
                if (o->type.find("Button") == std::string::npos) continue;
                const QImage& src = quellbild(o->scenes) == 0 ? active : panel;
                const QImage want = src.copy(o->k[2], o->k[3], o->k[8], o->k[9]).convertToFormat(QImage::Format_RGB32);
                const QImage got = screen.copy(o->k[0], o->k[1], o->k[8], o->k[9]);
                EXPECT_EQ(got, want) << o->name << " does not show its passive look";
                ++checked;
            }
            // Clickable objects must not overlap, except twins that share one rectangle.
            for (size_t i = 0; i < shown.size(); ++i)
                for (size_t j = i + 1; j < shown.size(); ++j) {
                    const Obj& a = *shown[i];
                    const Obj& b = *shown[j];
                    if (!clickable(a.type) || !clickable(b.type)) continue;
                    // Rectangles that merely touch pass: x 0 with width 10 and x 10 with width 10
                    // have no pixel in common.
                    const QRect ra(a.k[0], a.k[1], a.k[8], a.k[9]), rb(b.k[0], b.k[1], b.k[8], b.k[9]);
                    if (ra == rb) continue;
                    EXPECT_FALSE(ra.intersects(rb)) << a.name << " overlaps " << b.name;
                }
            const auto file = out / (sc.full + "-" + sc.overlay + "-" + std::to_string(set.breite) + ".png");
            EXPECT_TRUE(screen.save(QString::fromStdString(file.string())));
        }
    }
    // Keeps the test from passing on nothing, for example when no button is found in the page
    // file. Five sets of eight screens make 40 screens, so this asks for more than 25 buttons a
    // screen on average.
    EXPECT_GT(checked, 1000);
}

} // namespace

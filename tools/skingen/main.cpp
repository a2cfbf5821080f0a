// skingen: writes the look of Zelo into the program folder at build time.
//   skingen DATA_DIR PROGRAM_DIR
#include "datafiles.h"
#include "model.h"
#include "animator_pictures.h"
#include "render.h"
#include "sounds.h"
#include "texts.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

using namespace skingen;

// Exits with 2 on wrong arguments, 1 when a step throws and 0 on success. The steps share one try
// block, so the first failure ends the run, and files written before it stay in place.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: skingen DATA_DIR PROGRAM_DIR\n";
        return 2;
    }
    // Runs headless inside the build.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The platform variable has to be set before this constructor reads it; the 0 above keeps a
    // value the caller already chose.
    QGuiApplication app(argc, argv);
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        QFontDatabase::addApplicationFont(QString("/usr/share/fonts/truetype/dejavu/") + f);

    const std::string data = argv[1], out = argv[2];
    try {
        std::filesystem::create_directories(out);
        const Model m = loadModel(data);
        writeText(out + "/pkonst", pkonstText(m));
        writeText(out + "/seiten", seitenText(m));
        const std::string layout = layoutFileText(m);
        for (const auto& l : kLayouts) writeText(out + "/k_" + std::to_string(l.width), layout);
        writeText(out + "/fonts", fontsText(m));

        const auto texts = loadTexts(data + "/texts.txt");
        writeText(out + "/k6inf", keyTableText(texts));
        for (const auto& e : editions()) writeText(out + "/" + e.file, languageText(texts, e));

        std::ifstream page(data + "/offline.htm", std::ios::binary);
        writeText(out + "/offline.htm", std::string((std::istreambuf_iterator<char>(page)), {}));
        writeLogoSound(out + "/logo.wav");
        writeMetronome(out + "/metro.zsf");
        writeAnimatorPictures(out + "/animator");

        // Two workers: the machine has two cores.
        std::vector<std::string> errors(kLayouts.size());
        // Takes every second layout from first on: with five layouts, work(0) renders 0, 2 and 4
        // and work(1) renders 1 and 3. An exception leaving the thread function would end the
        // process, so its text goes into the slot of its layout; no two calls share a slot, so no
        // lock is needed.
        auto work = [&](size_t first) {
            for (size_t i = first; i < kLayouts.size(); i += 2) {
                try {
                    renderSet(m, kLayouts[i], out + "/grafik" + std::string(1, kLayouts[i].letter));
                } catch (const std::exception& e) { errors[i] = e.what(); }
            }
        };
        std::thread other(work, 1);
        work(0);
        other.join();
        // Read only after join, when both workers have finished writing. The first failed layout
        // is the one reported.
        for (const auto& e : errors)
            if (!e.empty()) throw std::runtime_error(e);
    } catch (const std::exception& e) {
        std::cerr << "skingen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

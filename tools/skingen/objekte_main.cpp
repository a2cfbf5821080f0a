// skingen_objekte: writes the header of named object numbers at build time, before the
// sources that include it compile. Needs no display and no Qt.
//   skingen_objekte DATA_DIR HEADER
#include "datafiles.h"
#include "model.h"
#include "objekte.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: skingen_objekte DATA_DIR HEADER\n";
        return 2;
    }
    try {
        const std::filesystem::path header = argv[2];
        std::filesystem::create_directories(header.parent_path());
        // Written only when it changed, so an edit of a rectangle recompiles nothing.
        skingen::writeText(header.string(), skingen::objekteHeaderText(skingen::loadModel(argv[1])));
    } catch (const std::exception& e) {
        std::cerr << "skingen_objekte: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

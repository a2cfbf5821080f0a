/*
 * Fills a temporary directory with entries of chosen names, kinds and ages, runs the removal over
 * it once, and compares the returned count and the remaining entries with the table. All entries
 * must be in place before that one call. The target of the link stands outside the table and must
 * survive.
 */
#include "base/verwaiste_dateien.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

enum class Art { Datei, Fifo, Link };

TEST(VerwaisteDateien, OnlyOurOwnOldRegularTemporariesGo)
{
    struct Fall {
        const char* name;
        Art art;
        // Subtracted from the current time: 3600 dates the file an hour back, -60 a minute ahead.
        int alterSekunden;  // negative: written after this process began
        bool entfernt;
    };
    const Fall faelle[] = {
        {"einstellungen.ini.tmpAb12Cd", Art::Datei, 3600, true},
        {"mix.tmp000000", Art::Datei, 60, true},
        {"einstellungen.ini.tmpAb12Cd2", Art::Datei, 3600, false},  // seven characters after .tmp
        {"einstellungen.ini.tmpAb12C", Art::Datei, 3600, false},    // five
        {"einstellungen.ini.tmpAb-2Cd", Art::Datei, 3600, false},
        {"notizen.txt", Art::Datei, 3600, false},
        {"frisch.tmpAb12Cd", Art::Datei, -60, false},
        {"fifo.tmpAb12Cd", Art::Fifo, 3600, false},
        {"link.tmpAb12Cd", Art::Link, 3600, false},
    };
    TempDir dir;
    const fs::path ziel = dir.path() / "ziel";
    std::ofstream(ziel) << "x";
    for (const Fall& f : faelle) {
        const fs::path p = dir.path() / f.name;
        if (f.art == Art::Datei) std::ofstream(p) << "Inhalt";
        if (f.art == Art::Fifo) ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
        if (f.art == Art::Link) fs::create_symlink(ziel, p);
        // Setting the time follows a symbolic link and would change ziel, so the link is left out.
        if (f.art != Art::Link)
            fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(f.alterSekunden));
    }
    int erwartet = 0;
    for (const Fall& f : faelle) erwartet += f.entfernt ? 1 : 0;
    EXPECT_EQ(VerwaisteEntfernen(dir.path().string(), IstSichereAusgabeTemp), erwartet);
    // symlink_status looks at the entry itself; a plain exists would follow the link and answer
    // for ziel.
    for (const Fall& f : faelle)
        EXPECT_EQ(!fs::exists(fs::symlink_status(dir.path() / f.name)), f.entfernt) << f.name;
    EXPECT_TRUE(fs::exists(ziel)) << "a link's target is never touched";
}

}  // namespace
}  // namespace zelo

/*
 * Checks when a source file replaces its target, first on bare stamps and then on real files in a
 * temporary folder. The table passes date and time pairs straight to quelleIstNeuer and needs no
 * disk. The file tests fix the times with setzeZeit, call KopiereWennNeuer and read the target
 * back to see whether it was replaced. The last test hands KomponentenPruefen a list of names and
 * two folders and compares the names it returns.
 */
#include "base/copy_if_newer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Sets a file's change time to a local date and time.
void setzeZeit(const fs::path& datei, int jahr, int monat, int tag, int stunde, int minute, int sekunde)
{
    std::tm t{};
    t.tm_year = jahr - 1900;
    t.tm_mon = monat - 1;
    t.tm_mday = tag;
    t.tm_hour = stunde;
    t.tm_min = minute;
    t.tm_sec = sekunde;
    // A negative value makes mktime work out whether summer time applies on that date, so the hour
    // stays the local clock hour.
    t.tm_isdst = -1;
    // utimensat takes the access time first and the modification time second.
    const struct timespec zeiten[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, datei.c_str(), zeiten, 0), 0);
}

TEST(KopiereWennNeuer, StampRules)
{
    struct Fall {
        DateiStempel quelle, ziel;
        bool kopieren;
    } faelle[] = {
        {{20240102, 120000}, {20240101, 235959}, true},   // later date, earlier time
        {{20240101, 120000}, {20240102, 0}, false},       // earlier date, later time
        {{20240101, 120001}, {20240101, 120000}, true},   // same date, source later
        {{20240101, 120000}, {20240101, 120000}, false},  // same stamp
        {{20240101, 115959}, {20240101, 120000}, false},  // same date, target later
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.quelle.datum) + " " + std::to_string(f.quelle.zeit));
        EXPECT_EQ(quelleIstNeuer(f.quelle, f.ziel), f.kopieren);
    }
}

TEST(KopiereWennNeuer, FilesWithSetTimes)
{
    TempDir t;
    const fs::path q = t.write("src/comp.dll", "new contents");
    const fs::path z = t.path() / "sys" / "comp.dll";
    fs::create_directories(z.parent_path());

    EXPECT_FALSE(KopiereWennNeuer(t.path() / "src" / "missing.dll", z)) << "missing source";
    EXPECT_FALSE(fs::exists(z));

    setzeZeit(q, 2024, 3, 5, 10, 0, 0);
    EXPECT_TRUE(KopiereWennNeuer(q, z)) << "missing target";
    EXPECT_EQ(test::readAll(z), "new contents");
    // Stamps pack their parts into decimal digits: 5 March 2024 is 2024 * 10000 + 3 * 100 + 5 =
    // 20240305, and 10:00:00 is 100000.
    EXPECT_EQ(dateiStempel(z).datum, 20240305) << "the copy keeps the source's time";
    EXPECT_EQ(dateiStempel(z).zeit, 100000);
    EXPECT_FALSE(KopiereWennNeuer(q, z)) << "same date and time: not copied again";

    // Target later on the same day: kept.
    std::ofstream(z, std::ios::binary | std::ios::trunc) << "old";
    // Writing the text gave the target the current time, so its time has to be set after the
    // write, not before.
    setzeZeit(z, 2024, 3, 5, 11, 0, 0);
    EXPECT_FALSE(KopiereWennNeuer(q, z));
    EXPECT_EQ(test::readAll(z), "old");

    // Target of an earlier day with a later time, read-only: replaced.
    setzeZeit(z, 2024, 3, 4, 23, 0, 0);
    fs::permissions(z, fs::perms::owner_read);
    EXPECT_TRUE(KopiereWennNeuer(q, z));
    EXPECT_EQ(test::readAll(z), "new contents");

    // Target of a later day: kept.
    std::ofstream(z, std::ios::binary | std::ios::trunc) << "newer";
    setzeZeit(z, 2024, 3, 6, 1, 0, 0);
    EXPECT_FALSE(KopiereWennNeuer(q, z));
    EXPECT_EQ(test::readAll(z), "newer");
}

TEST(KopiereWennNeuer, EmptySourceIsNotReportedAsCopied)
{
    TempDir t;
    const fs::path q = t.write("empty.dat", "");
    EXPECT_FALSE(KopiereWennNeuer(q, t.path() / "target.dat"));
}

TEST(KopiereWennNeuer, FailedCopyLeavesTheTargetAndSaysSo)
{
    TempDir t;
    const fs::path q = t.write("src/a.dll", "fresh");
    const fs::path z = t.write("sys/a.dll", "old");
    setzeZeit(q, 2024, 1, 2, 0, 0, 0);
    setzeZeit(z, 2024, 1, 1, 0, 0, 0);
    // The file itself stays writable; without the folder's write bit no entry can be created,
    // renamed or removed beside it.
    fs::permissions(t.path() / "sys", fs::perms::owner_read | fs::perms::owner_exec);
    if (::access((t.path() / "sys").c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore modes";
    EXPECT_FALSE(KopiereWennNeuer(q, z));
    EXPECT_EQ(test::readAll(z), "old");
}

TEST(KomponentenPruefen, ListIsEmptyAndCopiesNewerFiles)
{
    EXPECT_TRUE(komponentenListe().empty());
    TempDir t;
    t.write("prog/a.dat", "a");
    t.write("prog/b.dat", "b");
    fs::create_directories(t.path() / "sys");
    // The missing name is left out of the result and does not stop b.dat after it.
    const auto kopiert = KomponentenPruefen({{"a.dat", false}, {"missing.dat", true}, {"b.dat", true}},
                                            t.path() / "prog", t.path() / "sys");
    EXPECT_EQ(kopiert, (std::vector<std::string>{"a.dat", "b.dat"}));
    // The first run left a.dat in the target folder, so its source is no longer newer.
    EXPECT_TRUE(KomponentenPruefen({{"a.dat", false}}, t.path() / "prog", t.path() / "sys").empty());
}

}  // namespace
}  // namespace zelo

#include "base/sichere_datei.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::readAll;
using test::TempDir;

unsigned modusVon(const fs::path& p)
{
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return 0xFFFFFFFFu;
    return st.st_mode & 07777;
}

// Every name in the folder, so that a left-over temporary file shows.
std::vector<std::string> namenIn(const fs::path& ordner)
{
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(ordner)) namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    return namen;
}

// Files may grow only to `grenze` bytes while it lives; a write beyond fails instead of
// stopping the program.
class GroessenGrenze {
public:
    explicit GroessenGrenze(rlim_t grenze)
    {
        ::getrlimit(RLIMIT_FSIZE, &vorher_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit neu = vorher_;
        neu.rlim_cur = grenze;
        gesetzt_ = ::setrlimit(RLIMIT_FSIZE, &neu) == 0;
    }
    ~GroessenGrenze()
    {
        ::setrlimit(RLIMIT_FSIZE, &vorher_);
        std::signal(SIGXFSZ, signal_);
    }
    bool gesetzt() const { return gesetzt_; }

private:
    struct rlimit vorher_ {};
    void (*signal_)(int) = nullptr;
    bool gesetzt_ = false;
};

TEST(SichereDatei, NewFileHoldsTheBytesWithOrdinaryPermissionsAndNoTemporaryFileStays)
{
    TempDir t;
    const fs::path ziel = t.path() / "neu.txt";
    const std::string inhalt("a\0b\nc", 5);
    ASSERT_TRUE(DateiSicherSchreiben(ziel.string(), inhalt));
    EXPECT_EQ(readAll(ziel), inhalt);
    EXPECT_EQ(modusVon(ziel), 0644u);
    EXPECT_EQ(namenIn(t.path()), std::vector<std::string>{"neu.txt"});

    // An empty text gives an empty file, not a failure.
    ASSERT_TRUE(DateiSicherSchreiben(ziel.string(), ""));
    EXPECT_EQ(fs::file_size(ziel), 0u);
}

TEST(SichereDatei, ReplacedFileKeepsItsPermissionsButNoSetIdBits)
{
    struct Fall {
        unsigned vorher;
        unsigned nachher;
    };
    const Fall faelle[] = {{0600, 0600}, {0640, 0640}, {0444, 0444}, {0755, 0755}, {04755, 0755}, {02750, 0750}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.vorher);
        TempDir t;
        const fs::path ziel = t.write("alt.txt", "alte Bytes");
        ASSERT_EQ(::chmod(ziel.c_str(), f.vorher), 0);
        ASSERT_TRUE(DateiSicherSchreiben(ziel.string(), "neue Bytes"));
        EXPECT_EQ(readAll(ziel), "neue Bytes");
        EXPECT_EQ(modusVon(ziel), f.nachher);
        EXPECT_EQ(namenIn(t.path()), std::vector<std::string>{"alt.txt"});
    }
}

TEST(SichereDatei, LinkAtTheTargetIsReplacedNeverWrittenThrough)
{
    TempDir t;
    const fs::path opfer = t.write("opfer.txt", "bleibt");
    ::chmod(opfer.c_str(), 0600);
    const fs::path ziel = t.path() / "ziel.txt";
    fs::create_symlink(opfer, ziel);
    ASSERT_TRUE(DateiSicherSchreiben(ziel.string(), "neu"));
    EXPECT_FALSE(fs::is_symlink(ziel));
    EXPECT_EQ(readAll(ziel), "neu");
    EXPECT_EQ(readAll(opfer), "bleibt");
    // The new file is no more open than the one the link led to.
    EXPECT_EQ(modusVon(ziel), 0600u);

    // A link into nowhere is replaced the same way.
    const fs::path los = t.path() / "los.txt";
    fs::create_symlink(t.path() / "fehlt" / "nichts", los);
    ASSERT_TRUE(DateiSicherSchreiben(los.string(), "da"));
    EXPECT_FALSE(fs::is_symlink(los));
    EXPECT_EQ(readAll(los), "da");
    EXPECT_FALSE(fs::exists(t.path() / "fehlt"));
}

TEST(SichereDatei, FailedStepsLeaveTheTargetAsItWasAndNoTemporaryFile)
{
    TempDir t;
    // A folder of the target's name cannot be replaced by a file.
    fs::create_directory(t.path() / "ordner");
    t.write("ordner/drin.txt", "x");
    EXPECT_FALSE(DateiSicherSchreiben((t.path() / "ordner").string(), "neu"));
    EXPECT_TRUE(fs::is_directory(t.path() / "ordner"));
    EXPECT_EQ(readAll(t.path() / "ordner" / "drin.txt"), "x");
    EXPECT_EQ(namenIn(t.path()), std::vector<std::string>{"ordner"});

    // A folder that does not exist, and no name at all.
    EXPECT_FALSE(DateiSicherSchreiben((t.path() / "fehlt" / "a.txt").string(), "neu"));
    EXPECT_FALSE(fs::exists(t.path() / "fehlt"));
    SichereAusgabe ohneName("");
    EXPECT_FALSE(ohneName.offen());
    EXPECT_FALSE(ohneName.schreiben("x"));
    EXPECT_FALSE(ohneName.abschliessen());

    // The disk refuses the bytes part way.
    const fs::path ziel = t.write("voll.txt", "alter Inhalt");
    {
        GroessenGrenze grenze(8);
        ASSERT_TRUE(grenze.gesetzt());
        EXPECT_FALSE(DateiSicherSchreiben(ziel.string(), "ein viel zu langer neuer Inhalt"));
    }
    EXPECT_EQ(readAll(ziel), "alter Inhalt");
    EXPECT_EQ(namenIn(t.path()), (std::vector<std::string>{"ordner", "voll.txt"}));
}

TEST(SichereDatei, OutputIsRenamedOnlyWhenFinishedAndStopsAtTheFirstFailedWrite)
{
    TempDir t;
    const fs::path ziel = t.write("mix.bin", "alt");
    {
        SichereAusgabe aus(ziel.string());
        ASSERT_TRUE(aus.offen());
        EXPECT_TRUE(aus.schreiben("teil 1, "));
        EXPECT_TRUE(aus.schreiben("teil 2"));
        // Until it is finished the target holds the old bytes, the new ones lie beside it.
        EXPECT_EQ(readAll(ziel), "alt");
        EXPECT_EQ(namenIn(t.path()).size(), 2u);
    }
    // Given up without finishing: the target stays, the unfinished file is gone.
    EXPECT_EQ(readAll(ziel), "alt");
    EXPECT_EQ(namenIn(t.path()), std::vector<std::string>{"mix.bin"});

    {
        SichereAusgabe aus(ziel.string());
        EXPECT_TRUE(aus.schreiben("teil 1, "));
        EXPECT_TRUE(aus.schreiben("teil 2"));
        EXPECT_TRUE(aus.abschliessen());
        EXPECT_FALSE(aus.offen());
        EXPECT_FALSE(aus.schreiben("danach"));
        EXPECT_FALSE(aus.abschliessen());
    }
    EXPECT_EQ(readAll(ziel), "teil 1, teil 2");
    EXPECT_EQ(namenIn(t.path()), std::vector<std::string>{"mix.bin"});

    // After a write the disk refused, later pieces are not written and finishing fails.
    {
        SichereAusgabe aus(ziel.string());
        {
            GroessenGrenze grenze(4);
            ASSERT_TRUE(grenze.gesetzt());
            EXPECT_FALSE(aus.schreiben("zu viele Bytes"));
        }
        EXPECT_FALSE(aus.offen());
        EXPECT_FALSE(aus.schreiben("x"));
        EXPECT_FALSE(aus.abschliessen());
    }
    EXPECT_EQ(readAll(ziel), "teil 1, teil 2");
    EXPECT_EQ(namenIn(t.path()), std::vector<std::string>{"mix.bin"});
}

TEST(SichereDatei, ReadingGivesTheWholeFileOrLeavesTheTextAlone)
{
    TempDir t;
    const std::string bytes("\xEF\xBB\xBFkopf\0\r\nende", 14);
    const fs::path datei = t.write("lies.bin", bytes);
    std::string inhalt = "vorher";
    ASSERT_TRUE(DateiLesen(datei.string(), inhalt));
    EXPECT_EQ(inhalt, bytes);

    inhalt = "vorher";
    EXPECT_FALSE(DateiLesen((t.path() / "fehlt.bin").string(), inhalt));
    EXPECT_EQ(inhalt, "vorher");

    // Reading back what was written safely gives the same bytes.
    ASSERT_TRUE(DateiSicherSchreiben((t.path() / "rund.bin").string(), bytes));
    ASSERT_TRUE(DateiLesen((t.path() / "rund.bin").string(), inhalt));
    EXPECT_EQ(inhalt, bytes);
}

}  // namespace
}  // namespace zelo

/*
 * Checks the folder, file and title helpers of the platform layer and the path sets built on them.
 * The Platform tests cover the settings folder, the private temporary folder, free space, path
 * splitting, file lookup without regard to case, the title and deletion. The Paths tests start
 * from a program folder, derive the product tree from it and create the save folders an edition
 * needs. They also check the switch to the user's data folder when the product root is not
 * writable. Most cases build their tree in a fresh TempDir; modes and environment variables
 * changed on the way are put back where later steps depend on them.
 */
#include "base/platform.h"
#include "base/paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(Platform, UserFolderUnderXdgConfigCreatedWhenMissing)
{
    TempDir t;
    const std::string xdg = (t.path() / "cfg").string();
    // Neither cfg nor zelo exists yet, so the call has to create the parent folder as well.
    EXPECT_EQ(windowsPfadFuer(xdg.c_str(), "/nonexistent-home"), xdg + "/zelo/");
    EXPECT_TRUE(fs::is_directory(xdg + "/zelo"));
    // Without XDG_CONFIG_HOME (or a relative one) the folder is ~/.config/zelo/.
    const std::string home = (t.path() / "home").string();
    EXPECT_EQ(windowsPfadFuer(nullptr, home.c_str()), home + "/.config/zelo/");
    EXPECT_EQ(windowsPfadFuer("relative", home.c_str()), home + "/.config/zelo/");
    EXPECT_TRUE(fs::is_directory(home + "/.config/zelo"));
    // With neither variable there is no place for the folder, and the empty text says so.
    EXPECT_EQ(windowsPfadFuer(nullptr, nullptr), "");
}

TEST(Platform, PrivateTempFolderIsOwnedAndClosed)
{
    TempDir t;
    const fs::path p = privaterTempOrdnerIn(t.path(), "zelo");
    ASSERT_EQ(p, t.path() / "zelo");
    struct stat st {};
    ASSERT_EQ(::lstat(p.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // An existing folder left open to others is closed again; one the user cannot write into
    // is opened to the user again.
    for (const unsigned modus : {0777u, 0750u, 0500u}) {
        SCOPED_TRACE(modus);
        ::chmod(p.c_str(), modus);
        EXPECT_EQ(privaterTempOrdnerIn(t.path(), "zelo"), p);
        ::lstat(p.c_str(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // Without a parent folder there is none.
    EXPECT_EQ(privaterTempOrdnerIn(t.path() / "fehlt", "zelo"), fs::path());
    EXPECT_EQ(privaterTempOrdnerIn(fs::path(), "zelo"), fs::path());

    // A symbolic link planted under the name is refused, never followed.
    fs::create_directory(t.path() / "elsewhere");
    fs::create_directory_symlink(t.path() / "elsewhere", t.path() / "planted");
    EXPECT_EQ(privaterTempOrdnerIn(t.path(), "planted"), fs::path());
    // So is a plain file.
    t.write("afile", "x");
    EXPECT_EQ(privaterTempOrdnerIn(t.path(), "afile"), fs::path());

    // The standard folder depends on the real environment, so its name is not checked, only its
    // mode and owner.
    const fs::path standard = privaterTempOrdner();
    ASSERT_FALSE(standard.empty());
    ::lstat(standard.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
}

TEST(Platform, EachConfigurationFolderHasItsOwnTemporaryFolder)
{
    // Two programs with different settings folders must not share the undo snapshot or the
    // clipboard mix; one settings folder always finds the same folder again.
    TempDir t;
    const char* vorher = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because setenv may invalidate the pointer getenv returned. After that,
    // vorher only tells whether the variable was set at all.
    const std::string gemerkt = vorher ? vorher : "";
    std::vector<fs::path> ordner;
    // The name a comes twice, so the first and third results must agree while the second differs.
    for (const char* name : {"a", "b", "a"}) {
        ::setenv("XDG_CONFIG_HOME", (t.path() / name).c_str(), 1);
        ordner.push_back(privaterTempOrdner());
        ASSERT_FALSE(ordner.back().empty());
        struct stat st {};
        ASSERT_EQ(::lstat(ordner.back().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(ordner.back().parent_path(), privaterNutzerOrdner());
    }
    // The environment belongs to the whole process, so later tests would otherwise see the folder
    // of this one.
    if (vorher) ::setenv("XDG_CONFIG_HOME", gemerkt.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_NE(ordner[0], ordner[1]);
    EXPECT_EQ(ordner[0], ordner[2]);
}

TEST(Platform, FreeSpace)
{
    TempDir t;
    EXPECT_GT(freierPlatz(t.path()), 0);
    // -1 marks an unknown amount and stays distinct from 0, which a full disk could give.
    EXPECT_EQ(freierPlatz(t.path() / "missing" / "folder"), -1);
}

TEST(Platform, PathsSplitAtBothSeparators)
{
    EXPECT_EQ(letzterPfadteil("c:\\mixes\\song.mix"), "song.mix");
    EXPECT_EQ(letzterPfadteil("/home/u/song.mix"), "song.mix");
    EXPECT_EQ(letzterPfadteil("a/b\\c"), "c");
    EXPECT_EQ(letzterPfadteil("plain"), "plain");
    // A path ending in a separator has an empty last part; the folder name before it is not
    // returned.
    EXPECT_EQ(letzterPfadteil("dir/"), "");
    EXPECT_EQ(pfadTeile("grafiki\\zelo34i"), (std::vector<std::string>{"grafiki", "zelo34i"}));
    // Leading, doubled and trailing separators produce no empty parts.
    EXPECT_EQ(pfadTeile("//a//b/"), (std::vector<std::string>{"a", "b"}));
}

TEST(Platform, DataFilesFoundIgnoringCase)
{
    TempDir t;
    t.write("PKonst", "1");
    t.write("GrafikI/Zelo34I.png", "p");
    t.write("exact", "e");
    t.write("EXACT", "E");
    t.write("dup/Abc", "1");
    t.write("dup/aBC", "2");

    EXPECT_EQ(findeDatendatei(t.path(), "pkonst"), t.path() / "PKonst");
    EXPECT_EQ(findeDatendatei(t.path(), "grafiki/zelo34i.png"), t.path() / "GrafikI" / "Zelo34I.png");
    EXPECT_EQ(findeDatendatei(t.path(), "grafiki\\ZELO34I.PNG"), t.path() / "GrafikI" / "Zelo34I.png");
    EXPECT_EQ(findeDatendatei(t.path(), "exact"), t.path() / "exact") << "the exact name comes first";
    EXPECT_EQ(findeDatendatei(t.path(), "EXACT"), t.path() / "EXACT");
    // Neither file matches exactly, so sorting decides: the capital A has a lower byte value than
    // the small a, which puts Abc before aBC.
    EXPECT_EQ(findeDatendatei(t.path(), "dup/abc"), t.path() / "dup" / "Abc") << "first in sorted order";
    EXPECT_FALSE(findeDatendatei(t.path(), "missing"));
    // The folder part has to match too; a file of the right name in another folder does not count.
    EXPECT_FALSE(findeDatendatei(t.path(), "grafikx/zelo34i.png"));
    EXPECT_FALSE(findeDatendatei(t.path(), ""));
    EXPECT_FALSE(findeDatendatei(t.path() / "no-folder", "pkonst"));
}

TEST(Platform, ApplicationTitle)
{
    TempDir t;
    // There is no Title file yet, so the default title applies.
    EXPECT_EQ(anwendungsTitel(std::nullopt, t.path()), "Brixa Zelo3");
    // The byte order mark, the surrounding blanks and the carriage return are stripped, and only
    // the first line counts.
    t.write("Title", "\xEF\xBB\xBF  Calvo Zelo \r\nsecond line\n");
    EXPECT_EQ(anwendungsTitel(std::nullopt, t.path()), "Calvo Zelo");
    // A title passed in wins over the file, which still says Calvo Zelo here.
    EXPECT_EQ(anwendungsTitel(std::string("Brixa Zelo4"), t.path()), "Brixa Zelo4");
    t.write("Title", "\n");
    EXPECT_EQ(anwendungsTitel(std::nullopt, t.path()), "Brixa Zelo3");
    t.write("Title", "");
    EXPECT_EQ(anwendungsTitel(std::nullopt, t.path()), "Brixa Zelo3");
}

TEST(Platform, DeleteFileEvenWhenReadOnly)
{
    TempDir t;
    const fs::path f = t.write("ro.tmp", "x");
    fs::permissions(f, fs::perms::owner_read);
    EXPECT_TRUE(dateiLoeschen(f));
    EXPECT_FALSE(fs::exists(f));
    // A file that is already absent counts as deleted, so callers need not check for it first.
    EXPECT_TRUE(dateiLoeschen(t.path() / "never-there"));
}

TEST(Paths, FoldersOfTheProductTree)
{
    const Pfade p = bestimmePfade("/opt/Zelo/zelo/zelo");
    EXPECT_EQ(p.ProgrammPfad, "/opt/Zelo/zelo/zelo/");
    EXPECT_EQ(p.BasisPfad, "/opt/Zelo/");
    EXPECT_EQ(p.DatenPfad, "/opt/Zelo/zelo/");
    // MixPfad carries no trailing slash, unlike the folders around it, so a name cannot simply be
    // appended to it.
    EXPECT_EQ(p.MixPfad, "/opt/Zelo/mix");
    EXPECT_EQ(p.EffektSavPfad, "/opt/Zelo/EFFECSAV/");
    EXPECT_EQ(p.ScratchPfad, "/opt/Zelo/SCRATCH/");
    EXPECT_EQ(p.AnimTemp2, "/opt/Zelo/ANIMATOR/animtemp2");
    EXPECT_EQ(bestimmePfade("/opt/Zelo/zelo/zelo/").BasisPfad, "/opt/Zelo/");
    // A program folder of another name still gives the folder two levels up.
    EXPECT_EQ(bestimmePfade("/usr/lib/zelo/bin/").BasisPfad, "/usr/lib/");
}

TEST(Paths, SaveFoldersPerEditionCreated)
{
    struct Fall {
        const char* titel;
        std::vector<std::string> ordner;
    } faelle[] = {
        {"Brixa Zelo3", {"EFFECSAV", "TIMESAV", "RECSAV", "MIXWAVES", "WEBWAVES", "ANIMATOR"}},
        {"Calvo Zelo", {"EFFECSAV", "TIMESAV", "RECSAV", "MIXWAVES", "WEBWAVES", "ANIMATOR", "HYPER"}},
        {"Norvik Style Zelo", {"EFFECSAV", "TIMESAV", "RECSAV", "MIXWAVES", "WEBWAVES", "ANIMATOR", "SCRATCH"}},
        {"Zelo Special Edition2", {"EFFECSAV", "TIMESAV", "RECSAV", "MIXWAVES"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.titel);
        TempDir t;
        fs::create_directories(t.path() / "zelo" / "zelo");
        fs::create_directories(t.path() / "RECSAV");  // an existing folder is no error
        const Pfade p = bestimmePfade((t.path() / "zelo" / "zelo").string());
        const EditionProfile profil = profileForTitle(f.titel);
        // The result counts the folders present afterwards, not those newly made: RECSAV existed
        // before and is still included, giving 4 for Zelo Special Edition2.
        EXPECT_EQ(legeSpeicherOrdnerAn(profil, p), static_cast<int>(f.ordner.size()));
        for (const auto& o : f.ordner) EXPECT_TRUE(fs::is_directory(t.path() / o)) << o;
        // Going through all eight names also catches a folder created for an edition that should
        // not have it.
        for (const char* o : {"EFFECSAV", "TIMESAV", "RECSAV", "MIXWAVES", "WEBWAVES", "ANIMATOR", "HYPER", "SCRATCH"}) {
            const bool erwartet = std::find(f.ordner.begin(), f.ordner.end(), o) != f.ordner.end();
            EXPECT_EQ(fs::exists(t.path() / o), erwartet) << o;
        }
    }
}

TEST(Paths, UserDataFolderUnderXdgDataHome)
{
    // An XDG value that is missing, empty or relative falls back to the home folder. If that is
    // missing or relative too, the result is empty.
    const struct {
        const char* xdg;
        const char* home;
        const char* erwartet;
    } faelle[] = {
        {"/daten", "/heim", "/daten/zelo/"},
        {"/daten/", "/heim", "/daten/zelo/"},
        {nullptr, "/heim", "/heim/.local/share/zelo/"},
        {"relativ", "/heim", "/heim/.local/share/zelo/"},  // a relative value is no folder
        {nullptr, nullptr, ""},
        {"", "relativ", ""},
    };
    for (const auto& f : faelle) {
        // A null pointer must not reach std::string, so the trace prints a substitute.
        SCOPED_TRACE(std::string(f.xdg ? f.xdg : "(none)") + " " + (f.home ? f.home : "(none)"));
        EXPECT_EQ(nutzerDatenPfadFuer(f.xdg, f.home), f.erwartet);
    }
}

// The product root decides where the save folders and the user's mixes live: a writable root
// keeps them as ever, a read-only one (mode 0555, read-only for root as well) sends both to
// the user's data folder, and start-up then creates nothing in the tree.
TEST(Paths, UserFilesStayInAWritableRootAndLeaveAReadOnlyOne)
{
    // In the third case a read-only root is kept because there is nowhere else to go. In the last,
    // mode 0575 lets the group write but not the owner, and the owner's bits decide, so the files
    // move out.
    const struct Fall {
        const char* name;
        fs::perms modus;
        bool datenOrdner;  // a data folder is known
        bool imProdukt;
    } faelle[] = {
        {"writable root", fs::perms(0755), true, true},
        {"read-only root", fs::perms(0555), true, false},
        {"read-only root, no data folder", fs::perms(0555), false, true},
        {"root without write bit for its owner", fs::perms(0575), true, false},
    };
    const EditionProfile profil = profileForTitle("Calvo Zelo");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TempDir t;
        const fs::path produkt = t.path() / "Zelo";
        fs::create_directories(produkt / "zelo" / "zelo");
        const std::string windows = (t.path() / "cfg" / "zelo").string() + "/";
        const std::string daten = f.datenOrdner ? (t.path() / "data" / "zelo").string() + "/" : std::string();
        // The mode is set after the inner folders exist, since a read-only root would refuse an
        // ordinary user creating them.
        fs::permissions(produkt, f.modus);

        const Pfade p = bestimmeNutzerPfade((produkt / "zelo" / "zelo").string(), windows, daten);
        const std::string basis = produkt.string() + "/";
        EXPECT_EQ(p.BasisPfad, basis);
        EXPECT_EQ(p.WindowsPfad, windows);
        const std::string wurzel = f.imProdukt ? basis : daten;
        EXPECT_EQ(p.SavWurzel, wurzel);
        // The mixes do not follow SavWurzel in the writable case: they go to the settings folder,
        // while the save folders stay in the tree.
        EXPECT_EQ(p.MixWurzel, f.imProdukt ? windows : daten);
        EXPECT_EQ(p.EffektSavPfad, wurzel + "EFFECSAV/");
        EXPECT_EQ(p.MixWavesPfad, wurzel + "MIXWAVES/");
        EXPECT_EQ(p.HyperPfad, wurzel + "HYPER/");
        EXPECT_EQ(p.AnimTemp2, wurzel + "ANIMATOR/animtemp2");
        EXPECT_EQ(p.MixPfad, basis + "mix") << "the product's own mixes stay in the tree";
        EXPECT_EQ(p.DatenPfad, basis + "zelo/");

        // nutzerOrte is asked directly as well, so that its decision and the paths built by
        // bestimmeNutzerPfade cannot drift apart.
        const NutzerOrte o = nutzerOrte(p.BasisPfad, windows, daten);
        EXPECT_EQ(o.imProdukt, f.imProdukt);
        EXPECT_EQ(o.SavWurzel, p.SavWurzel);

        if (!f.imProdukt) {
            const int da = legeSpeicherOrdnerAn(profil, p);
            EXPECT_EQ(da, 7);
            for (const char* ordner : {"EFFECSAV", "TIMESAV", "RECSAV", "MIXWAVES", "WEBWAVES", "ANIMATOR", "HYPER"}) {
                EXPECT_TRUE(fs::is_directory(daten + ordner)) << ordner;
                EXPECT_FALSE(fs::exists(produkt / ordner)) << ordner;
            }
        }
        // An ordinary user cannot remove entries from a folder without its write bit, so the mode
        // is restored before the temporary tree goes away.
        fs::permissions(produkt, fs::perms(0755));
    }
}

// Writability by the permission bits of the class the process falls in: right for root too,
// which passes every access check of the system.
TEST(Paths, WritableByThePermissionBitsAlsoForRoot)
{
    TempDir t;
    const fs::path ordner = t.path() / "ordner";
    fs::create_directories(ordner);
    const fs::path datei = t.write("datei", "x");
    EXPECT_TRUE(ordnerBeschreibbar(ordner.string()));
    EXPECT_TRUE(ordnerBeschreibbar(ordner.string() + "/"));
    EXPECT_FALSE(ordnerBeschreibbar((t.path() / "fehlt").string()));
    // A plain file is not a folder, even though its owner may write to it.
    EXPECT_FALSE(ordnerBeschreibbar(datei.string()));
    EXPECT_FALSE(ordnerBeschreibbar(""));
    fs::permissions(ordner, fs::perms(0555));
    EXPECT_FALSE(ordnerBeschreibbar(ordner.string()));
    // Only root may give a folder to another user, so this part is left out for ordinary users.
    if (::geteuid() == 0) {
        // Root could still write there: a probe or access() would have said yes.
        EXPECT_EQ(::access(ordner.c_str(), W_OK), 0);
        // A folder of another user: the group and other bits count for root.
        ASSERT_EQ(::chown(ordner.c_str(), 65534, 65534), 0);
        // With 0755 the others may read and enter but not write, so the answer is no; 0757 below
        // adds their write bit and turns it to yes.
        fs::permissions(ordner, fs::perms(0755));
        EXPECT_FALSE(ordnerBeschreibbar(ordner.string()));
        fs::permissions(ordner, fs::perms(0757));
        EXPECT_TRUE(ordnerBeschreibbar(ordner.string()));
    }
    fs::permissions(ordner, fs::perms(0755));
}

}  // namespace
}  // namespace zelo

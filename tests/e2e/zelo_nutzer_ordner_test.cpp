// A product tree the user may not write to: the program keeps the user's files (save folders,
// mixes, unpacked waves) in the user's data folder and writes nothing into the tree. Once in
// this process on a read-only product root, and once as an ordinary user on an installed tree
// (when the test runs as root and such a user exists).
#include "e2e/nutzer_schritte.h"
#include "e2e/wellen.h"
#include "base/platform.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace zelo {
namespace {

namespace fs = std::filesystem;

using Bestand = std::map<std::string, std::string>;

// Every entry below a folder (links not followed) with its kind and mode, owner, size and
// last change, one text each.
Bestand bestand(const fs::path& wurzel)
{
    Bestand b;
    const auto eintrag = [&](const fs::path& p) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) return;
        std::ostringstream s;
        s << std::oct << st.st_mode << std::dec << ' ' << st.st_uid << ':' << st.st_gid << ' ' << st.st_size << ' '
          << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec;
        b[fs::relative(p, wurzel).string()] = s.str();
    };
    eintrag(wurzel);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(wurzel)) eintrag(e.path());
    return b;
}

// The entries that differ, were added or went away; empty when both are the same.
std::string unterschiede(const Bestand& vorher, const Bestand& nachher)
{
    std::string u;
    for (const auto& [pfad, wert] : nachher) {
        const auto it = vorher.find(pfad);
        if (it == vorher.end()) u += "new: " + pfad + " " + wert + "\n";
        else if (it->second != wert) u += "changed: " + pfad + " " + it->second + " -> " + wert + "\n";
    }
    for (const auto& [pfad, wert] : vorher)
        if (!nachher.count(pfad)) u += "gone: " + pfad + "\n";
    return u;
}

// An environment variable for the length of a test, put back afterwards.
class Umgebung {
public:
    Umgebung(const char* name, const std::string& wert) : name_(name)
    {
        if (const char* v = std::getenv(name)) vorher_ = v;
        ::setenv(name, wert.c_str(), 1);
    }
    ~Umgebung()
    {
        if (vorher_) ::setenv(name_, vorher_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> vorher_;
};

// In this process: a product root of mode 0555 (read-only for root too) that holds the
// product's folders. Start-up, save, load with embedded waves, export and quit leave it as it
// was, and the user's files are in XDG_DATA_HOME.
TEST(NutzerOrdner, AReadOnlyProductRootKeepsTheUsersFilesInTheirDataFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path ordner = tmp.path().toStdString();
    const fs::path wurzel = ordner / "Zelo";
    const fs::path produkt = fs::path(ZELO_PROGRAM_DIR).parent_path().parent_path();
    fs::create_directories(wurzel);
    fs::create_directory_symlink(produkt / "zelo", wurzel / "zelo");
    fs::create_directory_symlink(produkt / "mix", wurzel / "mix");
    fs::create_directories(ordner / "heim");
    const Umgebung konfig("XDG_CONFIG_HOME", (ordner / "cfg").string());
    const Umgebung daten("XDG_DATA_HOME", (ordner / "data").string());
    fs::permissions(wurzel, fs::perms(0555));
    const Bestand vorher = bestand(wurzel);

    e2e::nutzerSchritte((wurzel / "zelo" / "zelo").string(), (ordner / "heim").string());

    EXPECT_EQ(unterschiede(vorher, bestand(wurzel)), "");
    EXPECT_TRUE(fs::is_regular_file(ordner / "data" / "zelo" / "b_zelo3" / e2e::kNutzerMix));
    fs::permissions(wurzel, fs::perms(0755));
}

struct FremderNutzer {
    uid_t uid = 0;
    gid_t gid = 0;
};

// A process of the other user: no groups of ours, its own ids, its own home.
void alsNutzer(QProcess& p, const FremderNutzer& n, const fs::path& heim)
{
    QProcessEnvironment env;
    env.insert("PATH", "/usr/bin:/bin");
    env.insert("HOME", QString::fromStdString(heim.string()));
    env.insert("TMPDIR", QString::fromStdString(heim.string()));
    env.insert("LANG", "C.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZELO_AUDIO", "null");
    env.insert("ZELO_TEST_ANSWER", "yes");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(heim.string()));
    p.setChildProcessModifier([n] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(n.gid) != 0 || ::setuid(n.uid) != 0) ::_exit(127);
    });
}

std::string ausgabe(QProcess& p)
{
    return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

// Installed with `cmake --install` into a tree owned by root (folders 0755, files 0644 or 0755)
// and run by the user "nobody": a start of the installed program that ends through SIGTERM,
// the road of nutzer_schritte.h (save with embedded waves, load, export), and the installed
// program's headless export of the saved mix. Nothing in the tree changes; the user's files
// are below ~/.local/share/zelo/ and the export of both ways is the same wave.
TEST(NutzerOrdner, AnOrdinaryUserWritesNothingIntoAnInstalledTree)
{
    if (::geteuid() != 0) GTEST_SKIP() << "runs the program under another user id, which needs root";
    const passwd* pw = ::getpwnam("nobody");
    if (!pw || pw->pw_uid == 0) GTEST_SKIP() << "no other user";
    const FremderNutzer nutzer{pw->pw_uid, pw->pw_gid};

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path ordner = tmp.path().toStdString();
    fs::permissions(ordner, fs::perms(0755));
    const fs::path baum = ordner / "baum";
    {
        QProcess install;
        install.start(ZELO_CMAKE, {"--install", ZELO_BUILD_DIR, "--prefix", QString::fromStdString(baum.string())});
        ASSERT_TRUE(install.waitForFinished(300000));
        ASSERT_EQ(install.exitCode(), 0) << ausgabe(install);
    }
    const fs::path programm = baum / "zelo" / "zelo";
    ASSERT_TRUE(fs::is_regular_file(programm / "zelo"));
    // Owned by root as an install into a system prefix is.
    const auto festlegen = [](const fs::path& p) {
        struct stat st {};
        ASSERT_EQ(::lstat(p.c_str(), &st), 0) << p;
        if (S_ISLNK(st.st_mode)) return;
        ASSERT_EQ(::lchown(p.c_str(), 0, 0), 0) << p;
        const bool ausfuehrbar = S_ISDIR(st.st_mode) || (st.st_mode & 0111) != 0;
        fs::permissions(p, ausfuehrbar ? fs::perms(0755) : fs::perms(0644));
    };
    festlegen(baum);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(baum)) festlegen(e.path());

    const fs::path heim = ordner / "heim";
    fs::create_directories(heim);
    ASSERT_EQ(::chown(heim.c_str(), nutzer.uid, nutzer.gid), 0);
    fs::permissions(heim, fs::perms(0700));
    const fs::path daten = heim / ".local" / "share" / "zelo";
    const Bestand vorher = bestand(baum);

    // 1. The installed program starts, makes the save folders and ends through the quit path.
    {
        QProcess p;
        alsNutzer(p, nutzer, heim);
        p.start(QString::fromStdString((programm / "zelo").string()), {"--window", "d"});
        ASSERT_TRUE(p.waitForStarted());
        const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!fs::is_directory(daten / "MIXWAVES") && p.state() == QProcess::Running &&
               std::chrono::steady_clock::now() < ende)
            p.waitForFinished(100);
        EXPECT_TRUE(fs::is_directory(daten / "EFFECSAV"));
        // Past its start-up, the quit path of SIGTERM answers the quit question.
        EXPECT_FALSE(p.waitForFinished(3000)) << ausgabe(p);
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << ausgabe(p);
    }

    // 2. The user's road through the program, as that user.
    {
        QProcess p;
        alsNutzer(p, nutzer, heim);
        p.start(ZELO_NUTZER_SCHRITTE, {QString::fromStdString(programm.string()), QString::fromStdString(heim.string())});
        ASSERT_TRUE(p.waitForFinished(300000));
        EXPECT_EQ(p.exitCode(), 0) << ausgabe(p);
    }
    const fs::path mix = daten / "b_zelo3" / e2e::kNutzerMix;
    ASSERT_TRUE(fs::is_regular_file(mix));

    // 3. The installed program's headless export unpacks the waves afresh, again in the
    // user's data folder, and renders the wave the program rendered.
    fs::remove_all(daten / "MIXWAVES");
    const fs::path wav = heim / "konsole.wav";
    {
        QProcess p;
        alsNutzer(p, nutzer, heim);
        p.start(QString::fromStdString((programm / "zelo").string()),
                {"--export", QString::fromStdString(mix.string()), QString::fromStdString(wav.string())});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << ausgabe(p);
    }
    EXPECT_FALSE(fs::is_empty(daten / "MIXWAVES"));
    const e2e::Welle konsole = e2e::liesWelle(wav.string());
    const e2e::Welle imProgramm = e2e::liesWelle((heim / e2e::kNutzerWelle).string());
    EXPECT_GT(e2e::spitze(konsole), 1000) << "the user sample sounds";
    EXPECT_EQ(e2e::ersterUnterschied(konsole, imProgramm), -1);

    EXPECT_EQ(unterschiede(vorher, bestand(baum)), "");
    const EditionProfile profil = profileForTitle(anwendungsTitel(std::nullopt, programm));
    EXPECT_TRUE(fs::is_regular_file(heim / ".config" / "zelo" / profil.InfDatei)) << "the quit path wrote the catalog";
    struct stat st {};
    ASSERT_EQ(::stat(mix.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nutzer.uid) << "the mix belongs to the user";
}

}  // namespace
}  // namespace zelo

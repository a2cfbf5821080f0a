// Zelo as a desktop sees it after `cmake --install`: one valid menu entry per edition that
// starts the installed program, an icon of every size, and mixes recognised as Zelo's type by
// their name and by their first four bytes.
#include <gtest/gtest.h>

#include <QImage>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// code stays -1 when the command could not be started or did not exit by itself, which no check
// for 0 takes as success.
struct Ergebnis {
    int code = -1;
    std::string ausgabe;
};

// Runs a command line through the shell, waits for its end and returns its exit code with all it
// printed. Error output is merged in, so a failed check can show the reason. Paths have to be
// quoted by the caller.
Ergebnis fuehreAus(const std::string& befehl)
{
    Ergebnis e;
    FILE* p = popen((befehl + " 2>&1").c_str(), "r");
    if (!p) return e;
    std::array<char, 512> puffer{};
    while (fgets(puffer.data(), int(puffer.size()), p)) e.ausgabe += puffer.data();
    // pclose waits for the command and returns its wait status, not the exit code. It comes after
    // the output has been read to its end.
    const int status = pclose(p);
    e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return e;
}

// Makes one shell word of a path, spaces included. The text itself must not contain a single
// quote, which would end the word early.
std::string zitiert(const std::string& s) { return "'" + s + "'"; }

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// search in the tests.
std::string lies(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DesktopInstallation : public ::testing::Test {
protected:
    // Shared by the suite, because the installation runs once before the first test and is removed
    // after the last.
    static fs::path praefix;

    static void SetUpTestSuite()
    {
        // The process number keeps parallel runs apart. A folder left by an earlier process with
        // the same number is cleared, so stale files cannot pass for installed ones.
        praefix = fs::temp_directory_path() / ("zelo-desktop-" + std::to_string(::getpid()));
        fs::remove_all(praefix);
        const Ergebnis e = fuehreAus(std::string(ZELO_CMAKE) + " --install " + zitiert(ZELO_BUILD_DIR) + " --prefix " +
                                     zitiert(praefix.string()) + " --component desktop");
        ASSERT_EQ(e.code, 0) << e.ausgabe;
    }
    static void TearDownTestSuite() { fs::remove_all(praefix); }

    // "command -v" is built into the shell and exits with 0 when it finds the program.
    static bool hat(const char* programm) { return fuehreAus(std::string("command -v ") + programm).code == 0; }
};

fs::path DesktopInstallation::praefix;

TEST_F(DesktopInstallation, EveryEditionHasAValidMenuEntryThatStartsTheInstalledProgram)
{
    // The key is the entry's file name, the value the title that must appear both as its name and
    // in its start command.
    const std::map<std::string, std::string> editionen = {{"zelo-brixa3.desktop", "Brixa Zelo3"},
                                                         {"zelo-brixa4.desktop", "Brixa Zelo4"},
                                                         {"zelo-calvo.desktop", "Calvo Zelo"},
                                                         {"zelo-norvik.desktop", "Norvik Style Zelo"},
                                                         {"zelo-se2.desktop", "Zelo Special Edition2"}};
    if (!hat("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    const fs::path ordner = praefix / "share/applications";
    int gefunden = 0;
    for (const auto& eintrag : fs::directory_iterator(ordner)) {
        const std::string datei = eintrag.path().filename().string();
        // Fatal, because at() below would throw for a name the table does not have.
        ASSERT_TRUE(editionen.count(datei)) << "unexpected entry " << datei;
        ++gefunden;
        const Ergebnis v = fuehreAus("desktop-file-validate " + zitiert(eintrag.path().string()));
        EXPECT_EQ(v.code, 0) << datei << ": " << v.ausgabe;
        // The validator can exit with 0 and still print warnings, so its output must be empty too.
        EXPECT_EQ(v.ausgabe, "") << datei << " has warnings";
        const std::string text = lies(eintrag.path());
        const std::string name = editionen.at(datei);
        // The line breaks on both sides demand a whole line, so "GenericName=" cannot satisfy the
        // search.
        EXPECT_NE(text.find("\nName=" + name + "\n"), std::string::npos) << text;
        // The command must hold the absolute path below the chosen prefix, quoted, and the
        // edition's title. The launcher replaces %f with the file being opened.
        const std::string exec = "\nExec=\"" + (praefix / "zelo/zelo/zelo").string() + "\" --title \"" + name + "\" %f\n";
        EXPECT_NE(text.find(exec), std::string::npos) << text;
        EXPECT_NE(text.find("\nCategories=AudioVideo;Audio;Midi;Sequencer;\n"), std::string::npos);
        EXPECT_NE(text.find("\nMimeType=application/x-zelo-mix;\n"), std::string::npos);
        EXPECT_NE(text.find("\nIcon=zelo\n"), std::string::npos);
    }
    // File names in a folder are unique and each was found in the table, so five of them means no
    // edition is absent.
    EXPECT_EQ(gefunden, 5);
}

TEST_F(DesktopInstallation, TheIconComesInEverySizeAndAsADrawing)
{
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const fs::path p = praefix / "share/icons/hicolor" / (std::to_string(n) + "x" + std::to_string(n)) / "apps/zelo.png";
        QImage bild(QString::fromStdString(p.string()));
        // Fatal, because the pixels are read next.
        ASSERT_FALSE(bild.isNull()) << p;
        EXPECT_EQ(bild.size(), QSize(n, n)) << p;
        // Transparent corners and the letter's colour in the middle of its diagonal.
        EXPECT_LT(qAlpha(bild.pixel(0, 0)), 32) << p;
        EXPECT_EQ(qAlpha(bild.pixel(n / 2, n / 2)), 255) << p;
    }
    const std::string svg = lies(praefix / "share/icons/hicolor/scalable/apps/zelo.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("<path"), std::string::npos);
}

TEST_F(DesktopInstallation, AMixIsRecognisedByItsNameAndByItsIdentificationNumber)
{
    if (!hat("xdg-mime") || !hat("update-mime-database") || !hat("gio")) GTEST_SKIP() << "xdg-utils, shared-mime-info or gio missing";
    const fs::path mime = praefix / "share/mime";
    // Builds the type database from the installed description. The queries below read that
    // database, so this has to come first.
    const Ergebnis u = fuehreAus("update-mime-database " + zitiert(mime.string()));
    ASSERT_EQ(u.code, 0) << u.ausgabe;

    const fs::path proben = praefix / "proben";
    fs::create_directories(proben);
    // The start of a mix of each edition (its identification number, then the format's next
    // field), by a foreign name; and a mix by its name alone.
    for (int kennung : {9585, 9586, 9587, 10586, 11585}) {
        std::ofstream f(proben / ("k" + std::to_string(kennung)), std::ios::binary);
        // The number is written low byte first, whatever the byte order of the machine: 9585 is
        // 0x2571 and becomes 0x71, 0x25, 0, 0. The names written here have no ending, so only
        // these bytes can identify the file.
        const unsigned char bytes[8] = {static_cast<unsigned char>(kennung & 0xff),
                                        static_cast<unsigned char>(kennung >> 8), 0, 0, 1, 0, 0, 0};
        f.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    // Here the content says nothing and only the ending counts. The unnamed stream closes at the
    // end of the statement, so the file is complete before it is queried.
    std::ofstream(proben / "Lied.mix") << "any bytes";
    std::ofstream(proben / "text.txt") << "words, not a mix";

    // Both data paths point into the test's own folder, so types installed on the machine or by
    // the user cannot influence the answer. The desktop name makes xdg-mime ask gio, which is why
    // gio is required above.
    const std::string umgebung = "env XDG_DATA_DIRS=" + zitiert((praefix / "share").string()) +
                                 " XDG_DATA_HOME=" + zitiert((praefix / "leer").string()) +
                                 " XDG_CURRENT_DESKTOP=GNOME ";
    // The answer is compared as a whole, so the line break printed after it has to go.
    const auto typ = [&](const std::string& name) {
        const Ergebnis e = fuehreAus(umgebung + "xdg-mime query filetype " + zitiert((proben / name).string()));
        std::string t = e.ausgabe;
        while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
        return t;
    };
    EXPECT_EQ(typ("Lied.mix"), "application/x-zelo-mix");
    for (int kennung : {9585, 9586, 9587, 10586, 11585})
        EXPECT_EQ(typ("k" + std::to_string(kennung)), "application/x-zelo-mix") << kennung;
    // The counter-check: a rule that matched every file would pass all the lines above.
    EXPECT_NE(typ("text.txt"), "application/x-zelo-mix");
}

}  // namespace

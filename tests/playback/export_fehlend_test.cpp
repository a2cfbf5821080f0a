// Exports of mixes whose sounds are partly missing or damaged: each missing sound is named once
// on the error stream, and the export fails (exit code 7, or 2 for the library archive itself)
// unless missing sounds are allowed. Nothing is created in the library or the current folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export_produkt.h"
#include "support/stereo_welle.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::Produkt;

std::vector<char> dateiBytes(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void dateiSchreiben(const std::string& pfad, const std::vector<char>& bytes)
{
    std::ofstream(pfad, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// A 16-bit mono wave whose header claims one frame a second for 800 KB of data.
std::vector<char> welleMitRate1()
{
    std::vector<char> b;
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i))); };
    auto put16 = [&](std::uint16_t v) { b.push_back(char(v)); b.push_back(char(v >> 8)); };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    const std::uint32_t daten = 800 * 1024;
    tag("RIFF"); put32(36 + daten); tag("WAVE");
    tag("fmt "); put32(16); put16(1); put16(1); put32(1); put32(2); put16(2); put16(16);
    tag("data"); put32(daten);
    b.resize(b.size() + daten, 3);
    return b;
}

// A mix of one library loop on track 0 and a user sample on track 1.
struct GemischterMix {
    std::string mix, welle;
};
GemischterMix gemischterMix(Produkt& p, int mitWaves)
{
    GemischterMix g;
    g.welle = (p.ordner / "eigen.wav").string();
    std::vector<short> pcm(static_cast<std::size_t>(p.profil.TaktSamples) * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(8000 * std::sin(double(i / 2) * 0.0314));
    EXPECT_TRUE(test::schreibeStereoWelle(g.welle, pcm));
    const int nr = SampleAnmelden(p.bib, g.welle, "Eigen", "Probe", 0, 12);
    EXPECT_GT(nr, 0);
    Song song(p.profil);
    EXPECT_GE(song.spuren.BlockSetzen(0, 0, p.loops(1, 1).at(0)), 0);
    EXPECT_GE(song.spuren.BlockSetzen(1, 0, nr), 0);
    g.mix = (p.ordner / "gemischt.mix").string();
    MixKontext k(p.profil, p.bib, p.meldungen);
    EXPECT_TRUE(MixSchreiben(g.mix, mitWaves, song, k));
    return g;
}

TEST(WaveExportFehlend, DamagedUserSamplesAreNamedAndFailTheExport)
{
    struct Fall {
        const char* name;
        void (*beschaedigen)(const std::string& welle);
    };
    const Fall faelle[] = {
        {"missing", [](const std::string& w) { fs::remove(w); }},
        {"empty", [](const std::string& w) { dateiSchreiben(w, {}); }},
        {"not audio", [](const std::string& w) { dateiSchreiben(w, std::vector<char>(5000, 'x')); }},
        {"an absurd rate", [](const std::string& w) { dateiSchreiben(w, welleMitRate1()); }},
        {"a folder", [](const std::string& w) { fs::remove(w); fs::create_directory(w); }},
        {"a FIFO", [](const std::string& w) { fs::remove(w); ::mkfifo(w.c_str(), 0644); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Produkt p;
        const GemischterMix g = gemischterMix(p, 0);
        f.beschaedigen(g.welle);
        const std::string aus = (p.ordner / "aus.wav").string();
        std::string fehler;
        EXPECT_EQ(p.exportieren(g.mix, aus, &fehler), 7) << fehler;
        EXPECT_NE(fehler.find(g.welle), std::string::npos) << fehler;
        EXPECT_EQ(fehler.find(g.welle), fehler.rfind(g.welle)) << "named once: " << fehler;
        EXPECT_NE(fehler.find("--allow-missing"), std::string::npos) << fehler;
        // The library loop is still exported; with missing sounds allowed the export succeeds.
        EXPECT_GT(test::lesen(aus).frames(), 0);
        p.fehlendeErlaubt = true;
        EXPECT_EQ(p.exportieren(g.mix, aus, &fehler), 0) << fehler;
        EXPECT_NE(fehler.find(g.welle), std::string::npos) << fehler;
    }
}

TEST(WaveExportFehlend, DamagedLibraryArchivesAreNamedNeverCreatedAndFailTheExport)
{
    struct Fall {
        const char* name;
        int rc;
        const char* grund;
    };
    const Fall faelle[] = {
        {"missing", 2, "could not be opened"},
        {"fifo", 2, "could not be opened"},
        {"truncated", 7, "shorter than its catalog says"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Produkt p;
        // A product tree of its own with the library's catalog and a damaged archive.
        const fs::path zsf = p.ordner / "produkt" / "zelo" / "zsf";
        fs::create_directories(zsf);
        const std::string archiv = (zsf / fs::path(p.archiv).filename()).string();
        fs::copy_file(p.archiv + ".inf", archiv + ".inf");
        const std::string f1 = std::string(f.name);
        if (f1 == "fifo") ASSERT_EQ(::mkfifo(archiv.c_str(), 0644), 0);
        if (f1 == "truncated") {
            std::vector<char> bytes = dateiBytes(p.archiv);
            bytes.resize(bytes.size() / 2);
            dateiSchreiben(archiv, bytes);
        }
        p.basisPfad = (p.ordner / "produkt").string() + "/";
        // A loop from the first and one from the second half of the archive.
        Song song(p.profil);
        int frueh = 0, spaet = 0;
        for (int i = 1; i <= p.bib.katalog.MaxSamples(); ++i) {
            const SampleInfo& s = p.bib.katalog[i];
            if (!s.belegt() || s.Gruppe < 1 || s.Gruppe > 10 || s.ArchivLaenge <= 0) continue;
            const std::int64_t mitte = std::int64_t(fs::file_size(p.archiv)) / 2;
            if (!frueh && s.ArchivPos + s.ArchivLaenge < mitte) frueh = i;
            if (!spaet && s.ArchivPos > mitte) spaet = i;
        }
        ASSERT_GT(frueh, 0);
        ASSERT_GT(spaet, 0);
        ASSERT_GE(song.spuren.BlockSetzen(0, 0, frueh), 0);
        ASSERT_GE(song.spuren.BlockSetzen(1, 0, spaet), 0);
        const std::string mix = p.mixSchreiben(song);
        std::string fehler;
        EXPECT_EQ(p.exportieren(mix, (p.ordner / "aus.wav").string(), &fehler), f.rc) << fehler;
        EXPECT_NE(fehler.find(archiv), std::string::npos) << fehler;
        EXPECT_NE(fehler.find(f.grund), std::string::npos) << fehler;
        if (f1 == "missing") EXPECT_FALSE(fs::exists(archiv)) << "a library file was created";
    }
}

TEST(WaveExportFehlend, EmbeddedWavesThatCannotBeUnpackedAreNamedAndFailTheExport)
{
    // The save root lies below a regular file: its folder for embedded waves cannot exist.
    {
        Produkt p;
        const GemischterMix g = gemischterMix(p, -1);
        fs::remove(g.welle);
        dateiSchreiben((p.ordner / "datei").string(), {'x'});
        std::string fehler;
        const std::string wurzel = (p.ordner / "datei" / "zelo").string() + "/";
        EXPECT_EQ(p.exportieren(g.mix, (p.ordner / "aus.wav").string(), &fehler, wurzel), 7) << fehler;
        EXPECT_NE(fehler.find(wurzel + "MIXWAVES/ cannot be created"), std::string::npos) << fehler;
        EXPECT_EQ(fehler.find("disk space"), std::string::npos) << fehler;
        EXPECT_EQ(fehler.find("[text " + std::to_string(kTextKeinPlatz) + "]"), std::string::npos) << fehler;
    }
    // An embedded wave of no bytes: no file is made for it, and its block is missing.
    {
        Produkt p;
        const GemischterMix g = gemischterMix(p, -1);
        fs::remove(g.welle);
        // The waves section ends the file: the stored path's text ("\0\1" after it), the length,
        // the bytes. The length becomes 0 and the bytes go.
        std::vector<char> bytes = dateiBytes(g.mix);
        const std::string inhalt(bytes.begin(), bytes.end());
        const std::size_t nachPfad = inhalt.rfind(g.welle) + g.welle.size() + 2;
        ASSERT_LT(nachPfad + 4, bytes.size());
        bytes.resize(nachPfad);
        bytes.insert(bytes.end(), 4, '\0');
        dateiSchreiben(g.mix, bytes);
        const std::string wurzel = (p.ordner / "daten").string() + "/";
        std::string fehler;
        EXPECT_EQ(p.exportieren(g.mix, (p.ordner / "aus.wav").string(), &fehler, wurzel), 7) << fehler;
        EXPECT_NE(fehler.find(g.welle), std::string::npos) << fehler;
        EXPECT_FALSE(fs::exists(wurzel + "MIXWAVES/eigen.wav"));
    }
}

}  // namespace
}  // namespace zelo

namespace zelo {
namespace {

TEST(WaveExportFehlend, MessagesNameTheRealCauseAndTheFile)
{
    struct Fall {
        const char* name;
        std::string katalog;  // the user's catalog; empty: none
        const char* ziel;     // below the test folder
        int rc;
        const char* grund;
        bool katalogGenannt;
    };
    const Fall faelle[] = {
        {"empty catalog", std::string(200, ' '), "x.wav", 2, "holds no samples: it is empty or damaged", true},
        {"damaged catalog", std::string(400, '\x07'), "x.wav", 2, "holds no samples: it is empty or damaged", true},
        {"folder missing", "", "missing/x.wav", 6, "missing/x.wav: No such file or directory", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Produkt p;
        Song song(p.profil);
        ASSERT_GE(song.spuren.BlockSetzen(0, 0, p.loops(1, 1).at(0)), 0);
        const std::string mix = p.mixSchreiben(song);
        const std::string katalog = p.bib.NutzerKatalog();
        if (!f.katalog.empty()) std::ofstream(katalog, std::ios::binary) << f.katalog;
        std::string fehler;
        EXPECT_EQ(p.exportieren(mix, (p.ordner / f.ziel).string(), &fehler), f.rc) << fehler;
        EXPECT_NE(fehler.find(f.grund), std::string::npos) << fehler;
        EXPECT_EQ(fehler.find("mix is empty"), std::string::npos) << fehler;
        if (f.katalogGenannt) EXPECT_NE(fehler.find(katalog), std::string::npos) << fehler;
    }
}

}  // namespace
}  // namespace zelo

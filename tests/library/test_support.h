#pragma once
// Shared helpers of the library tests: a private temporary folder and recording services.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/catalog.h"

namespace zelo::testing {

class TempDir {
public:
    // The path is made from suite and test name, so an object may be created only while a test is
    // running, and a second one in the same test would wipe the first. Clearing the folder
    // beforehand removes what an aborted run left behind.
    TempDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("zelo_library_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // Ends in a slash, so a file name can be appended directly.
    std::string str() const { return path_.string() + "/"; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Binary mode keeps CR LF as it is. A file that can't be opened gives an empty string.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Services that remember what the library asked for.
class RecordingDienste : public BibliothekDienste {
public:
    std::int64_t WaveDauer(const std::string& pfad) override
    {
        // A negative laengeFest, the default, means the real file is measured; 0 already counts as
        // a fixed length.
        return laengeFest >= 0 ? laengeFest : BibliothekDienste::WaveDauer(pfad);
    }
    bool Mp3Vorbereiten(std::string& pfad) override { return !mp3Abbruch; }
    int Meldung(const std::string& text, int stil, const std::string& titel) override
    {
        meldungen.push_back(text);
        meldungStil = stil;
        meldungTitel = titel;
        return antwort;
    }
    std::string Text(int slot) override { return "T" + std::to_string(slot); }
    void EngineArbeitsPfad(const std::string& pfad) override { arbeitsPfad = pfad; }
    void StartMixLaden(const std::string& pfad) override { startMix = pfad; }
    void ListeZeichnen(int seite) override { gezeichnet.push_back(seite); }
    void ListenReglerSetzen(int wert) override { regler = wert; }
    void DrumAuswahlLeeren() override { ++drumAuswahlGeleert; }
    void UpdatePruefungSetzen(int n) override { startZaehler = n; }

    std::int64_t laengeFest = -1;
    bool mp3Abbruch = false;
    int antwort = kAntwortOk;
    std::vector<std::string> meldungen;
    int meldungStil = 0;
    std::string meldungTitel, arbeitsPfad, startMix;
    std::vector<int> gezeichnet;
    int regler = 0, drumAuswahlGeleert = 0, startZaehler = 0;
};

}  // namespace zelo::testing

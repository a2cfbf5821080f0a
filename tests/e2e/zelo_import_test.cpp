// The wave import in the running program: the import key and the disk menu's entry open the
// file dialog, the chosen files become user samples of group 12, MP3 data is decoded into a
// wave beside it, and neither a user's own file nor a cancel loses anything.
#include "e2e/programm_start.h"
#include "library/catalog.h"
#include "library/wave_import.h"
#include "playback/import_anbindung.h"
#include "playback/mix_anbindung.h"
#include "screen/dialoge.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace zelo {
namespace {

namespace fs = std::filesystem;

// Half a second of a quiet sine in the given format.
void schreibeTon(const std::string& pfad, int format, int rate, int kanaele)
{
    // Only void functions may use ASSERT_*, and a failure leaves just this function, so callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = kanaele;
    info.format = format;
    SNDFILE* f = sf_open(pfad.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << pfad << ": " << sf_strerror(nullptr);
    std::vector<double> d(std::size_t(rate / 2) * std::size_t(kanaele));
    // The integer division turns the value's index into its frame's index, so the channels of a
    // frame get the same value: in stereo, values 6 and 7 both belong to frame 3.
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = 0.25 * std::sin(double(i / std::size_t(kanaele)) * 0.05);
    // This call counts frames, not single values: 48000 Hz stereo gives 24000 frames from a buffer
    // of 48000 values.
    ASSERT_EQ(sf_writef_double(f, d.data(), rate / 2), rate / 2);
    sf_close(f);
}

// Maps each file name to its bytes, so comparing two snapshots shows a file that was added,
// removed or altered.
std::map<std::string, std::string> inhalt(const std::string& ordner)
{
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(ordner)) {
        std::ifstream in(e.path(), std::ios::binary);
        m[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return m;
}

struct ImportImProgramm : e2e::ProgrammFixture {
    std::string ordner;
    // Counts each dialog shown through the hook, also one that is not a file dialog, and is not
    // reset by waehle.
    int dialoge = 0;
    std::string filter;  // the name filters the dialog offered

    void SetUp() override
    {
        e2e::ProgrammFixture::SetUp();
        ordner = konfig.filePath("eigene").toStdString();
        // The folder must exist before a test writes its sounds, since sf_open creates no
        // directories.
        fs::create_directories(ordner);
    }

    // The dialog answers with these names of `ordner` (none: cancelled).
    void waehle(const std::vector<std::string>& namen)
    {
        // The names are captured by value because the dialog opens only after waehle has returned.
        // Another call of waehle replaces the answer.
        d().mixAnbindung->dialoge.zeigen = [this, namen](QDialog& dialog) {
            ++dialoge;
            auto* datei = dynamic_cast<DateiDialog*>(&dialog);
            if (!datei) return int(QDialog::Rejected);
            // Read before the cancel below, so that a cancelled dialog leaves its filters here
            // too.
            filter = datei->datei->nameFilters().join(";;").toStdString();
            if (namen.empty()) return int(QDialog::Rejected);
            datei->datei->setDirectory(QString::fromStdString(ordner));
            QString text;
            // Qt's file dialog takes several files as quoted names in its one name field, here for
            // example "a.wav" "b.flac" "c.mp3".
            for (const auto& n : namen) text += "\"" + QString::fromStdString(n) + "\" ";
            // This field exists only in Qt's own dialog, not in a native one. The bare names are
            // looked up in the directory set above.
            datei->datei->findChild<QLineEdit*>("fileNameEdit")->setText(text.trimmed());
            return int(QDialog::Accepted);
        };
    }

    std::vector<const SampleInfo*> nutzerSamples()
    {
        std::vector<const SampleInfo*> v;
        const Katalog& k = d().bibliothek.katalog;
        // Both ends of the user range belong to it; the second condition stops the walk where the
        // catalogue is shorter than that range.
        for (int n = kNutzerVon; n <= kNutzerBis && n <= k.MaxSamples(); ++n)
            if (k[n].belegt()) v.push_back(&k[n]);
        return v;
    }
};

TEST_F(ImportImProgramm, ThreeFilesBecomeThreeSamplesOfGroup12WithTheirFolder)
{
    ASSERT_NO_FATAL_FAILURE(schreibeTon(ordner + "/a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 96000, 1));
    ASSERT_NO_FATAL_FAILURE(schreibeTon(ordner + "/b.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2));
    ASSERT_NO_FATAL_FAILURE(schreibeTon(ordner + "/c.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 1));
    // The catalogue may hold user samples already, so the test checks the growth and not the
    // total.
    const std::size_t vorher = nutzerSamples().size();
    waehle({"a.wav", "b.flac", "c.mp3"});

    // This test goes through the keyboard; the other one calls the menu's action directly.
    taste(Qt::Key_I, Qt::ShiftModifier);
    laufe(100);

    ASSERT_EQ(dialoge, 1);
    for (const char* endung : {"*.wav", "*.mp3", "*.flac", "*.ogg", "*.aiff"})
        EXPECT_NE(filter.find(endung), std::string::npos) << endung << " in " << filter;
    const auto samples = nutzerSamples();
    ASSERT_EQ(samples.size(), vorher + 3);
    std::map<std::string, std::string> dateien;
    for (const SampleInfo* s : samples) {
        if (s->Name2 != ordner + "/") continue;
        EXPECT_EQ(s->Gruppe, 12) << s->Name;
        dateien[s->Name] = s->Datei;
    }
    // The map is keyed by name, so a file imported twice in place of another would leave fewer
    // than three entries.
    ASSERT_EQ(dateien.size(), 3u);
    EXPECT_EQ(dateien["a.wav"], ordner + "/a.wav");
    EXPECT_EQ(dateien["b.flac"], ordner + "/b.flac");
    EXPECT_EQ(dateien["c.mp3"], ordner + "/c.wav") << "the MP3 is played from the wave beside it";
    EXPECT_TRUE(VonUnsGeschrieben(ordner + "/c.wav"));
    EXPECT_EQ(b().z.aktuelleGruppe, obj::B_Gruppe11) << "the page of group 12, the \"My sounds\" button, shows them";
    EXPECT_EQ(d().importAnbindung->ImportOrdner, fs::path(ordner).string());
}

TEST_F(ImportImProgramm, AUsersOwnWaveIsNeverReplacedAndACancelLeavesTheFolderAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(schreibeTon(ordner + "/a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2));
    // It shares its stem with the user's a.wav, so the obvious name for the decoded wave is
    // already taken.
    ASSERT_NO_FATAL_FAILURE(schreibeTon(ordner + "/a.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2));
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // snapshot is taken.
    std::ofstream(ordner + "/kaputt.mp3") << "words, not sound";
    const auto anfang = inhalt(ordner);
    const std::size_t vorher = nutzerSamples().size();

    // Cancelled in the dialog, and cancelled while decoding (half way and at the start).
    struct Fall {
        const char* was;
        std::vector<std::string> namen;
        // The progress callback returns false from this value on: with 600, a report of 599
        // continues and 600 cancels; with 0, the first report cancels.
        int abbruchBei;
    } faelle[] = {{"dialog", {}, 2000},
                  {"decoding", {"a.mp3"}, 600},
                  {"start", {"a.mp3"}, 0},
                  {"undecodable", {"kaputt.mp3", "a.mp3"}, 2000}};
    // All cases are compared with the same first snapshot, so a leftover of one fails the later
    // ones too. In the last case the good a.mp3 must not be imported either, because kaputt.mp3
    // was chosen with it.
    for (const Fall& f : faelle) {
        waehle(f.namen);
        d().importAnbindung->Fortschritt = [&f](int p) { return p < f.abbruchBei; };
        d().mixAnbindung->menues.aktionen.waveImport();
        laufe(50);
        EXPECT_EQ(inhalt(ordner), anfang) << f.was;
        EXPECT_EQ(nutzerSamples().size(), vorher) << f.was;
    }
    EXPECT_NE(d().importAnbindung->letzterFehler, "") << "the refused file's reason is kept";

    // Decoded to the end: the user's a.wav keeps its bytes, the wave goes beside it.
    waehle({"a.mp3"});
    // The last case's callback would otherwise stay in place; an empty one lets the decoding run
    // to its end.
    d().importAnbindung->Fortschritt = {};
    d().mixAnbindung->menues.aktionen.waveImport();
    laufe(50);
    const auto danach = inhalt(ordner);
    EXPECT_EQ(danach.at("a.wav"), anfang.at("a.wav"));
    // Three files become four: the new wave and no temporary file beside it.
    EXPECT_EQ(danach.size(), anfang.size() + 1);
    ASSERT_TRUE(danach.count("a-2.wav"));
    ASSERT_EQ(nutzerSamples().size(), vorher + 1);
    EXPECT_EQ(d().bibliothek.katalog[d().importAnbindung->ImportNummer].Datei, ordner + "/a-2.wav");
}

}  // namespace
}  // namespace zelo

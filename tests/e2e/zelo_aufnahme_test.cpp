// Recording in the running program on the null device with a wave file as the input: the record
// button with a track's recording group records while the arrangement plays from the marker;
// the stop makes the take a user sample of the recordings, placed on that track at the bar where
// recording began. A recording error stops everything and is shown once.
#include "e2e/programm_start.h"
#include "support/stereo_welle.h"
#include "e2e/wellen.h"
#include "arrangement/view/anordnung.h"
#include "library/catalog.h"
#include "playback/aufnahme_steuerung.h"
#include "screen/objekte.h"
#include "shell/anwendungszustand.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zelo {
namespace {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

constexpr int kAufnahmeKnopf = obj::B_Aufnahme, kStop = obj::B_Stop, kErsteAufnahmeGruppe = obj::B_Aufnahme0,
              kLineal = obj::S_Lineal;

// Frames whose every one differs: left = i % 20000 + 1, right = -left.
void schreibeRampe(const std::string& pfad, std::int64_t frames)
{
    std::vector<short> s(std::size_t(frames) * 2);
    for (std::int64_t i = 0; i < frames; ++i) {
        s[std::size_t(2 * i)] = short(i % 20000 + 1);
        s[std::size_t(2 * i + 1)] = short(-(i % 20000 + 1));
    }
    ASSERT_TRUE(test::schreibeStereoWelle(pfad, s));
}

struct ZeloAufnahme : e2e::ProgrammFixture {
    QTemporaryDir eingabe;
    std::string eingabeDatei;
    std::int64_t eingabeFrames = 0;
    std::vector<std::string> meldungen;  // the texts the message box showed
    std::vector<std::string> takes;      // written into the product's RECSAV: removed at the end

    void SetUp() override
    {
        ASSERT_TRUE(eingabe.isValid());
        eingabeDatei = eingabe.filePath("eingabe.wav").toStdString();
        ::setenv("ZELO_AUDIO_INPUT", ("file:" + eingabeDatei).c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(starte(nullptr, 200));
        // Two bars of input at the edition's tempo.
        eingabeFrames = 2 * app->profil.VierTaktSamples / 4;
        ASSERT_NO_FATAL_FAILURE(schreibeRampe(eingabeDatei, eingabeFrames));
        app->Meldung = [this](const std::string& t, int, const std::string&) {
            meldungen.push_back(t);
            return 1;
        };
    }
    void TearDown() override
    {
        ProgrammFixture::TearDown();
        for (const auto& t : takes) fs::remove(t);
        ::unsetenv("ZELO_AUDIO_INPUT");
    }
    void klicke(int n)
    {
        ProgrammFixture::klicke(n);
        laufe(30);
    }
    bool laufeBis(const std::function<bool()>& fertig, int ms = 20000)
    {
        const auto ende = Uhr::now() + std::chrono::milliseconds(ms);
        while (!fertig() && Uhr::now() < ende) laufe(10);
        return fertig();
    }
    // The marker on ruler cell n (1..22) of the first page: bar n - 1.
    void marker(int n)
    {
        const int ppt = d().anordnung->a.PixelProTakt;
        const QRect r = fensterRechteck(kLineal);
        const QPoint zelle(r.x() + (n - 1) * ppt + ppt / 2, r.center().y());
        QTest::mouseClick(app->fenster.get(), Qt::LeftButton, {}, zelle);
        laufe(30);
    }
    int nutzerSamples()
    {
        const Katalog& k = d().bibliothek.katalog;
        int n = 0;
        for (int s = kNutzerVon; s <= kNutzerBis && s <= k.MaxSamples(); ++s) n += k[s].belegt();
        return n;
    }
};

TEST_F(ZeloAufnahme, ATakeOfTwoBarsBecomesAUserSampleOnTheChosenTrackAtTheMarkerBar)
{
    const int spur = 3, startTakt = 4;
    const int vorher = nutzerSamples();
    klicke(kErsteAufnahmeGruppe + 2 * spur);
    ASSERT_EQ(d().aufnahme->Ziel(), spur);
    marker(startTakt + 1);
    ASSERT_EQ(d().anordnung->v.RotTakt, startTakt);
    klicke(kAufnahmeKnopf);
    ASSERT_TRUE(d().play.Aufnahme);
    ASSERT_TRUE(d().play.Spielt);
    takes.push_back(d().aufnahme->Datei());
    // Two bars and a little more of the output.
    const std::int64_t bytes = 2 * app->profil.VierTaktSamples + 44100;
    ASSERT_TRUE(laufeBis([&] { return app->engine->AGetTime(0) >= bytes; }));
    klicke(kStop);
    EXPECT_FALSE(d().play.Aufnahme);
    EXPECT_FALSE(d().play.Spielt);
    EXPECT_EQ(b().zustand(kAufnahmeKnopf), 0);
    EXPECT_TRUE(meldungen.empty());

    // The take lies in the recordings' folder and is a user sample of group 12 ...
    const std::string datei = d().aufnahme->Datei();
    EXPECT_EQ(fs::path(datei).parent_path(), fs::path(app->pfade.RecSavPfad).parent_path());
    ASSERT_EQ(nutzerSamples(), vorher + 1);
    const Katalog& k = d().bibliothek.katalog;
    int nr = 0;
    for (int s = kNutzerVon; s <= kNutzerBis && s <= k.MaxSamples(); ++s)
        if (k[s].belegt() && k[s].Datei == datei) nr = s;
    ASSERT_GT(nr, 0);
    EXPECT_EQ(k[nr].Gruppe, 12);
    // ... placed on the chosen track at the bar where recording began ...
    const SpurDaten& t = d().song.spuren[spur];
    bool gefunden = false;
    for (int i = 0; i < t.Anzahl; ++i)
        gefunden |= t.Eintrag[std::size_t(i)].SampleNr == nr && t.Eintrag[std::size_t(i)].Position == startTakt * 128;
    EXPECT_TRUE(gefunden);
    // ... and holds the input, frame for frame from output frame 0 on, silence after its end.
    const e2e::Welle w = e2e::liesWelle(datei);
    EXPECT_EQ(w.info.samplerate, 44100);
    EXPECT_EQ(w.info.channels, 2);
    ASSERT_GE(std::int64_t(w.info.frames), eingabeFrames);
    const e2e::Welle ein = e2e::liesWelle(eingabeDatei);
    int schlecht = 0;
    for (std::int64_t i = 0; i < std::int64_t(w.samples.size()) && schlecht < 5; ++i) {
        const int soll = i < std::int64_t(ein.samples.size()) ? ein.samples[std::size_t(i)] : 0;
        if (std::abs(soll - int(w.samples[std::size_t(i)])) > 1) {
            ADD_FAILURE() << "sample " << i << ": " << w.samples[std::size_t(i)] << " instead of " << soll;
            ++schlecht;
        }
    }
}

// The disk fills while recording: everything stops and the error is shown once.
TEST_F(ZeloAufnahme, ARecordingErrorStopsEverythingAndIsShownOnce)
{
    klicke(kErsteAufnahmeGruppe + 2 * 1);
    rlimit alt{};
    getrlimit(RLIMIT_FSIZE, &alt);
    auto signalVorher = std::signal(SIGXFSZ, SIG_IGN);
    rlimit voll = alt;
    voll.rlim_cur = 32 * 1024;
    setrlimit(RLIMIT_FSIZE, &voll);
    klicke(kAufnahmeKnopf);
    takes.push_back(d().aufnahme->Datei());
    const bool gestoppt = laufeBis([&] { return !d().play.Aufnahme; });
    setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, signalVorher);
    ASSERT_TRUE(gestoppt);
    EXPECT_FALSE(d().play.Spielt);
    EXPECT_EQ(b().zustand(kAufnahmeKnopf), 0);
    EXPECT_FALSE(fs::exists(d().aufnahme->Datei()));
    laufe(200);
    klicke(kStop);
    laufe(100);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], app->text(14));
}

// An input that cannot be opened: the message says so, nothing records or plays.
TEST_F(ZeloAufnahme, AnInputThatCannotBeOpenedIsShownAndNothingStarts)
{
    ::setenv("ZELO_AUDIO_INPUT", ("file:" + eingabeDatei + ".fehlt").c_str(), 1);
    klicke(kAufnahmeKnopf);
    EXPECT_FALSE(d().play.Aufnahme);
    EXPECT_FALSE(d().play.Spielt);
    EXPECT_EQ(b().zustand(kAufnahmeKnopf), 0);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], app->text(12));
    EXPECT_FALSE(fs::exists(d().aufnahme->Datei()));
}

}  // namespace
}  // namespace zelo

// The groove generator headless, through the real parts: the effect studio on the generated
// screen data, the engine without a device (its audio callback run here), the effect voice in
// block mode, the effect chain, the catalog and the save into HYPER. The sound is measured.
#include "../effects/effekt_buehne.h"
#include "effects/studio/effekt_studio.h"
#include "engine/engine.h"
#include "engine/sample_store.h"
#include "library/catalog.h"
#include "studios/groove/groove_generator.h"
#include "studios/groove/groove_kontrolle.h"
#include "support/stereo_welle.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

namespace zelo::test {
namespace {

using namespace zelo::studios;
namespace fs = std::filesystem;

constexpr int kBlock = kGrooveBlockFrames;

std::vector<short> sinus(double hz, int frames)
{
    std::vector<short> pcm(2 * std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const short v = short(std::lround(16000.0 * std::sin(2.0 * M_PI * hz * i / 44100.0)));
        pcm[2 * std::size_t(i)] = pcm[2 * std::size_t(i) + 1] = v;
    }
    return pcm;
}

// The frequency of the left channel between two frames from its rising zero crossings
// (interpolated); 0 when fewer than three.
double frequenz(const std::vector<float>& s, std::int64_t von, std::int64_t bis)
{
    std::vector<double> kreuzungen;
    for (std::int64_t i = von + 1; i < bis; ++i) {
        const float a = s[2 * std::size_t(i - 1)], b = s[2 * std::size_t(i)];
        if (a < 0.0f && b >= 0.0f) kreuzungen.push_back(double(i - 1) + double(-a / (b - a)));
    }
    if (kreuzungen.size() < 3) return 0.0;
    return double(kreuzungen.size() - 1) * 44100.0 / (kreuzungen.back() - kreuzungen.front());
}

double pegel(const std::vector<float>& s, std::int64_t von, std::int64_t bis)
{
    double summe = 0.0;
    for (std::int64_t i = von; i < bis; ++i) summe += double(s[2 * std::size_t(i)]) * s[2 * std::size_t(i)];
    return std::sqrt(summe / double(std::max<std::int64_t>(bis - von, 1)));
}

struct GrooveStudioBuehne : EffektBuehne {
    GrooveStudioBuehne() : EffektBuehne("Calvo Zelo")
    {
        for (const char* d : {"engine", "HYPER", "user", "prog"}) fs::create_directories(ordner.path() / d);
        EngineOptions o;
        o.audio = AudioMode::Manual;
        o.tempDir = (ordner.path() / "engine").string();
        engine = std::make_unique<Engine>(o);
        engine->AInit();
        const std::string sinusDatei = (ordner.path() / "sinus.wav").string();
        EXPECT_TRUE(schreibeStereoWelle(sinusDatei, sinus(1000.0, 3 * 44100)));
        sample = SampleAnmelden(bib, sinusDatei, "Sinus", "1k", 0, 3);
        EXPECT_GT(sample, 0);
        kontrolle = std::make_unique<GrooveKontrolle>(*engine);

        effects::StudioAnbindung a;
        a.engine = engine.get();
        a.bibliothek = &bib;
        a.HyperPfad = (ordner.path() / "HYPER").string() + "/";
        a.quelle = [this](int nr, SampleSource& q) {
            const SampleInfo* s = bib.katalog.finden(nr);
            if (!s) return false;
            q = SampleSource{s->Datei, 0, 0};
            return true;
        };
        // The general stop as the program's: the studio's play goes off.
        a.allStop = [this](const std::string&) { b->StudioFenster("fx off"); };
        a.einstellungen = [this] {
            return groove && groove->GrooveSpielt() ? kontrolle->einstellungen() : effekte->einstellungen();
        };
        a.grooveBlockEnde = [this](std::int64_t pos) { groove->BlockEnde(pos); };
        effekte->studioEinrichten(std::move(a));
        studio = effekte->studio();

        GrooveAnbindung g;
        g.NutzerPfad = (ordner.path() / "user").string() + "/";
        g.ProgrammPfad = (ordner.path() / "prog").string() + "/";
        g.HyperPfad = (ordner.path() / "HYPER").string() + "/";
        g.studio = {&studio->StudioSpielt, &studio->GrooveSpielt, &studio->GeladenesSample, &studio->StudioDatei};
        g.EffektDatei = [this] { return studio->EffektDatei(); };
        g.EffektNeu = [this] { return studio->EffektNeu(); };
        g.AllStop = [this](const std::string&) { b->StudioFenster("fx off"); };
        g.LadeEffekt = [this](int s) { return studio->LadeEffekt(s); };
        g.RWaveStop = [this] { engine->RWaveStop(); };
        g.TimeEffektSave = [this](const std::string& m) { return neu = studio->TimeEffektSave(m); };
        groove = std::make_unique<GrooveGenerator>(*kontrolle, g);
    }
    ~GrooveStudioBuehne() { effekte->studioAbbauen(); }

    // Main-loop turns in lockstep with the audio callback: the timer step's request, one
    // callback of `frames`, the effect studio's step (block ends). The output is kept.
    void laufe(int callbacks, int frames = 512)
    {
        std::vector<std::int16_t> pcm(2 * std::size_t(frames));
        for (int i = 0; i < callbacks; ++i) {
            groove->AuftragAusfuehren();
            if (frames > 0) engine->processAudioBlock(pcm.data(), frames);
            for (std::int16_t v : pcm) aus.push_back(float(v) / 32768.0f);
            effekte->schritt();
            if (groove->z.HyperAktiv) groove->HyperMainLoop();
        }
    }

    TempDir ordner;
    std::unique_ptr<Engine> engine;
    EditionProfile edition = profileForTitle("Calvo Zelo");
    Einstellungen katalogEinstellungen;
    BibliothekDienste dienste;
    Bibliothek bib{edition, katalogEinstellungen, dienste};
    int sample = 0, neu = 0;
    effects::EffektStudio* studio = nullptr;
    std::unique_ptr<GrooveKontrolle> kontrolle;
    std::unique_ptr<GrooveGenerator> groove;
    std::vector<float> aus;
};

TEST(GrooveRender, VierBloeckeMitTonhoehePauseUndEndeUndDieAufnahmeIstEinNutzerSample)
{
    GrooveStudioBuehne s;
    s.groove->SampleUebergeben(s.sample);
    s.groove->StudioFenster("Hyper on");
    ASSERT_NE(s.groove->hyp(), nullptr);
    const std::vector<int> schritte = {12, 24, -2, 0, -4};
    for (std::size_t i = 0; i < schritte.size(); ++i) s.groove->hyp()->schrittSetzen(int(i), schritte[i]);
    s.groove->hyp()->knopf("WAVE");  // record and start
    ASSERT_EQ(s.groove->z.GrooveAuftrag, -2);
    s.laufe(1, 0);  // the start, no frames yet
    ASSERT_TRUE(s.groove->GrooveSpielt());
    s.aus.clear();
    s.laufe(60);  // 30720 frames: more than six blocks

    // Block k begins at frame k x 4725; a few frames at each edge are the level's ramp.
    const double erwartet[] = {1000.0, 2000.0, 0.0, 500.0};
    const double voll = pegel(s.aus, 100, kBlock - 100);
    EXPECT_GT(voll, 0.2);
    for (int k = 0; k < 4; ++k) {
        const std::int64_t von = std::int64_t(k) * kBlock + 100, bis = std::int64_t(k + 1) * kBlock - 100;
        if (erwartet[k] == 0.0) {
            EXPECT_LT(pegel(s.aus, von, bis), voll * 0.001) << "block " << k << " pauses";
        } else {
            EXPECT_NEAR(frequenz(s.aus, von, bis), erwartet[k], erwartet[k] * 0.02) << "block " << k;
            EXPECT_NEAR(pegel(s.aus, von, bis), voll, voll * 0.05) << "block " << k;
        }
    }
    // Then it ends: the groove has stopped, its window closed, the take is saved.
    EXPECT_LT(pegel(s.aus, 4 * kBlock + 100, std::int64_t(s.aus.size() / 2)), voll * 0.001);
    EXPECT_FALSE(s.groove->GrooveSpielt());
    EXPECT_FALSE(s.groove->z.HyperAktiv);
    EXPECT_FALSE(s.groove->z.GrooveAufnahme);
    ASSERT_GT(s.neu, 0);
    const SampleInfo& take = s.bib.katalog[s.neu];
    EXPECT_EQ(take.Gruppe, kImportGruppe);
    EXPECT_EQ(take.Name, "RecHyper001");
    EXPECT_EQ(fs::path(take.Datei).parent_path(), s.ordner.path() / "HYPER");
    DecodeResult d = decodeSample(SampleSource{take.Datei, 0, 0});
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(std::int64_t(d.samples.size() / 2), 4 * kBlock);
    // The take is what sounded.
    for (int k = 0; k < 4; ++k) {
        const std::int64_t von = std::int64_t(k) * kBlock + 100, bis = std::int64_t(k + 1) * kBlock - 100;
        if (erwartet[k] == 0.0) EXPECT_LT(pegel(d.samples, von, bis), voll * 0.001);
        else EXPECT_NEAR(frequenz(d.samples, von, bis), erwartet[k], erwartet[k] * 0.02) << "take block " << k;
    }
}

// A stop in the middle ends the take where the play was; with 1200 takes in the folder the
// name counts on (no name is used twice).
TEST(GrooveRender, EinStopMittenImSpielHaeltDieAufnahmeAnDerStelle)
{
    GrooveStudioBuehne s;
    for (int i = 1; i <= 1200; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "RecHyper%03d.wav", i);
        std::ofstream(s.ordner.path() / "HYPER" / name) << "x";
    }
    s.groove->SampleUebergeben(s.sample);
    s.groove->StudioFenster("Hyper on");
    for (int i = 0; i < kGrooveSchritte; ++i) s.groove->hyp()->schrittSetzen(i, 12);
    s.groove->hyp()->knopf("WAVE");
    s.laufe(1, 0);
    s.laufe(20);  // 10240 frames
    s.groove->hyp()->knopf("STOP");
    s.laufe(2);
    EXPECT_FALSE(s.groove->GrooveSpielt());
    ASSERT_GT(s.neu, 0);
    EXPECT_EQ(s.bib.katalog[s.neu].Name, "RecHyper1201");
    EXPECT_EQ(fs::path(s.bib.katalog[s.neu].Datei).filename(), "RecHyper1201.wav");
    DecodeResult d = decodeSample(SampleSource{s.bib.katalog[s.neu].Datei, 0, 0});
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(std::int64_t(d.samples.size() / 2), 20 * 512);
}

}  // namespace
}  // namespace zelo::test

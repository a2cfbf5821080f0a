// The time stretch as a user meets it: a loop dragged from the sample list onto STRETCH opens the
// studio with its tempo estimated and the stretched loop playing; the tempo dialog sets the
// tempos; SAVE gives a new sample of the list, derived from the loop, whose file is the loop's
// bars at the target tempo. Several selected samples are saved one per timer step, then a message.
#include "e2e/programm_start.h"
#include "support/stereo_welle.h"
#include "e2e/wellen.h"

#include "arrangement/view/anordnung.h"
#include "controls/regler_steuerung.h"
#include "library/catalog.h"
#include "playback/import_anbindung.h"
#include "playback/mix_anbindung.h"
#include "screen/objekte.h"
#include "studios/stretch/stretch_studio.h"
#include "studios/stretch/tempo_dialog.h"
#include "studios/studios.h"

#include <QLineEdit>
#include <QMouseEvent>

#include <sndfile.h>

#include <cmath>

namespace zelo::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kZweiTakte90 = 235200;  // two bars at 90 BPM in frames

// A 440 Hz sine wave file of `frames` frames.
void schreibeSinus(const std::string& pfad, std::int64_t frames)
{
    std::vector<short> s(std::size_t(2 * frames));
    for (std::int64_t i = 0; i < frames; ++i)
        s[std::size_t(2 * i)] = s[std::size_t(2 * i + 1)] = short(16000 * std::sin(2 * M_PI * 440.0 * double(i) / 44100.0));
    ASSERT_TRUE(test::schreibeStereoWelle(pfad, s));
}

std::int64_t frames(const std::string& pfad)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(pfad.c_str(), SFM_READ, &info);
    if (!f) return -1;
    sf_close(f);
    return info.frames;
}

struct StretchWeg : ProgrammFixture {
    QTemporaryDir ablage;
    std::vector<std::string> meldungen, titel;
    std::vector<std::string> gespeichert;  // written into the product's TIMESAV: removed at the end

    void SetUp() override
    {
        ASSERT_TRUE(ablage.isValid());
        ASSERT_NO_FATAL_FAILURE(starte(nullptr, 200));
        app->Meldung = [this](const std::string& t, int, const std::string& ti) {
            meldungen.push_back(t);
            titel.push_back(ti);
            return 1;
        };
        b().hooks.meldung = app->Meldung;
    }
    void TearDown() override
    {
        for (const auto& f : gespeichert) fs::remove(f);
        ProgrammFixture::TearDown();
    }

    studios::StretchStudio& studio() { return *static_cast<studios::Studios*>(app->subsysteme.studios)->stretch(); }
    Anordnung& an() { return *d().anordnung; }

    // A loop file registered as a user sample of group 12, the list showing that group.
    int loop(const std::string& name, std::int64_t laenge)
    {
        const std::string pfad = ablage.filePath(QString::fromStdString(name + ".wav")).toStdString();
        schreibeSinus(pfad, laenge);
        const int s = SampleAnmelden(d().bibliothek, pfad, name, "Loop", 0, kImportGruppe);
        d().importAnbindung->ListenNeu();
        b().AktiviereGruppe(obj::B_Gruppe11, false, "");
        laufe(50);
        return s;
    }
    int position(int sample)
    {
        for (std::size_t k = 0; k < an().l.ListeSample.size(); ++k)
            if (an().l.ListeSample[k] == sample) return int(k);
        return -1;
    }
    void maus(QEvent::Type typ, QPoint p, Qt::MouseButton knopf, Qt::MouseButtons knoepfe)
    {
        QMouseEvent e(typ, QPointF(p), QPointF(p), knopf, knoepfe, Qt::NoModifier);
        b().eingabe(&e);
        laufe(20);
    }
    // Drags the list item of `sample` onto the STRETCH button.
    void aufStretchZiehen(int sample)
    {
        const int k = position(sample);
        ASSERT_GE(k, 0) << "the sample is in the list";
        const LayoutZustand& l = app->screen.layout;
        const QPoint von(l.OffsetX + an().l.ListeX[std::size_t(k)] + 6, l.OffsetY + an().l.ListeY[std::size_t(k)] + 6);
        const QPoint nach = fensterRechteck(obj::B_Stretch).center();
        maus(QEvent::MouseButtonPress, von, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 6; ++i)
            maus(QEvent::MouseMove, von + (nach - von) * i / 6, Qt::NoButton, Qt::LeftButton);
        maus(QEvent::MouseButtonRelease, nach, Qt::LeftButton, Qt::NoButton);
        laufe(100);
    }
    // The tempo dialog opened by a click on the target tempo, the two tempos typed, Ok.
    void tempiTippen(const char* quelle, const char* ziel)
    {
        studio().haken.tempoDialog = [this, quelle, ziel](int& q, int& z) {
            return studios::TempoDialogZeigen(b().data.texte, q, z, [&](QDialog& d) {
                auto& t = static_cast<studios::TempoDialog&>(d);
                t.QuellBPM->setText(quelle);
                t.ZielBPM->setText(ziel);
                return int(QDialog::Accepted);
            });
        };
        klicke(obj::S_StretchZiel);
        laufe(50);
    }
    // The new samples since `vorher`, each file remembered for removal.
    std::vector<int> neueSamples(int vorher)
    {
        std::vector<int> neu;
        const Katalog& k = d().bibliothek.katalog;
        for (int s = vorher + 1; s <= kNutzerBis && s <= k.MaxSamples(); ++s)
            if (k[s].belegt()) {
                neu.push_back(s);
                gespeichert.push_back(k[s].Datei);
            }
        return neu;
    }
    bool gelistet(int sample)
    {
        const auto& liste = d().gruppen.AnzeigeListe;
        return std::find(liste.begin(), liste.end(), sample) != liste.end();
    }
};

struct SpeicherFall {
    const char* ziel;          // typed target tempo
    int zielTempo;             // the tempo it gives
    std::int64_t laenge;       // frames of the saved sample
};

class StretchSpeichern : public StretchWeg, public ::testing::WithParamInterface<SpeicherFall> {};

TEST_P(StretchSpeichern, ALoopDroppedOnStretchAndSavedIsANewListedSampleOfItsBarsAtTheTargetTempo)
{
    const SpeicherFall f = GetParam();
    const int s = loop("sinus90", kZweiTakte90);
    ASSERT_GT(s, 0);
    aufStretchZiehen(s);
    ASSERT_TRUE(b().SzeneAktiv(szene::Timestretch)) << "the studio opened";
    EXPECT_EQ(studio().StretchSample, s);
    EXPECT_EQ(d().regler->z.SourceBPM, 90) << "two bars at 90 are estimated at 90";
    EXPECT_TRUE(studio().StretchSpielt);
    EXPECT_FALSE(an().l.ListeZieht) << "the drag ended on the button";

    tempiTippen("90", f.ziel);
    EXPECT_EQ(d().regler->z.ZielBPM, f.zielTempo);
    const int zuletzt = s;
    klicke(obj::B_StretchSpeichern);
    laufe(100);

    const std::vector<int> neu = neueSamples(zuletzt);
    ASSERT_EQ(neu.size(), 1u);
    const SampleInfo& n = d().bibliothek.katalog[neu[0]];
    EXPECT_EQ(n.Stamm, s);
    EXPECT_EQ(n.Name, "sinus90");
    EXPECT_EQ(n.Name2, "Loop-1[time]");
    EXPECT_EQ(n.Gruppe, kImportGruppe);
    EXPECT_EQ(fs::path(n.Datei).parent_path(), fs::path(app->pfade.TimeSavPfad).parent_path());
    EXPECT_NEAR(double(frames(n.Datei)), double(f.laenge), 2.0);
    EXPECT_TRUE(gelistet(neu[0])) << "the new sample is in the group lists";
    EXPECT_FALSE(b().SzeneAktiv(szene::Timestretch)) << "a single save closes the studio";
}

// 140: the song's tempo; a typed 300 is limited to 280.
INSTANTIATE_TEST_SUITE_P(Tempi, StretchSpeichern,
                         ::testing::Values(SpeicherFall{"140", 140, 151200}, SpeicherFall{"300", 280, 75600}));

TEST_F(StretchWeg, ThreeSelectedSamplesGiveThreeDerivedFilesAndTheClosingMessage)
{
    const int a = loop("eins", kZweiTakte90);
    const int c = loop("zwei", kZweiTakte90 / 2);
    const int e = loop("drei", kZweiTakte90);
    for (int s : {a, c, e}) an().l.ListeMarkiert[std::size_t(position(s))] = 1;
    an().l.ListeAuswahl = true;
    aufStretchZiehen(a);
    ASSERT_TRUE(studio().Stapel);
    tempiTippen("90", "140");
    klicke(obj::B_StretchSpeichern);
    for (int i = 0; i < 40 && studio().KonvertLaeuft; ++i) laufe(50);
    ASSERT_FALSE(studio().KonvertLaeuft);

    const std::vector<int> neu = neueSamples(e);
    ASSERT_EQ(neu.size(), 3u);
    std::vector<int> staemme;
    for (int n : neu) {
        staemme.push_back(d().bibliothek.katalog[n].Stamm);
        EXPECT_TRUE(fs::exists(d().bibliothek.katalog[n].Datei));
    }
    std::sort(staemme.begin(), staemme.end());
    EXPECT_EQ(staemme, (std::vector<int>{a, c, e}));
    ASSERT_FALSE(meldungen.empty());
    EXPECT_EQ(meldungen.back(), b().data.text(262));
    EXPECT_EQ(titel.back(), b().data.text(260));
    EXPECT_FALSE(b().SzeneAktiv(szene::Timestretch));
}

// The saved sample is a loop at the song's tempo: placed on bars 1 and 4 of a new arrangement and
// exported, it sounds from exactly those bars' first frames for two bars each, silent between.
TEST_F(StretchWeg, TheSavedLoopPlaysInAnExportAtTheBarsItWasPlacedOn)
{
    const int s = loop("sinusexport", kZweiTakte90);
    aufStretchZiehen(s);
    ASSERT_TRUE(b().SzeneAktiv(szene::Timestretch));
    tempiTippen("90", "140");
    klicke(obj::B_StretchSpeichern);
    laufe(100);
    const std::vector<int> neu = neueSamples(s);
    ASSERT_EQ(neu.size(), 1u);

    ::setenv("ZELO_TEST_ANSWER", "yes", 1);
    taste(Qt::Key_N, Qt::ControlModifier);
    laufe(100);
    ASSERT_EQ(e2e::alleBloecke(d(), app->profil), 0);
    ASSERT_EQ(d().song.AktuellesTempo, 140);
    ASSERT_EQ(d().laengen.Takte(neu[0]), 2) << "the saved loop counts as two bars";
    for (int takt : {1, 4}) ASSERT_GE(d().song.spuren.BlockSetzen(1, takt * TicksProTakt, neu[0]), 0);

    const std::string wav = ablage.filePath("stretch_export.wav").toStdString();
    d().mixAnbindung->export_.Dialog = [&](std::int64_t, const std::string&) { return wav; };
    taste(Qt::Key_E, Qt::ControlModifier);
    for (int i = 0; i < 6000 && d().play.RenderModus; ++i) laufe(20);
    ASSERT_FALSE(d().play.RenderModus) << "the render ends";
    const e2e::Welle w = e2e::liesWelle(wav);
    constexpr std::int64_t kTakt = 75600;  // one bar at 140 BPM
    ASSERT_EQ(w.info.frames, 6 * kTakt);

    // Frames whose left sample is above a small threshold, and the first of each sounding run.
    auto laut = [&](std::int64_t f) { return std::abs(int(w.samples[std::size_t(2 * f)])) > 300; };
    auto ersterLauter = [&](std::int64_t von, std::int64_t bis) {
        for (std::int64_t f = von; f < bis; ++f)
            if (laut(f)) return f;
        return std::int64_t(-1);
    };
    EXPECT_EQ(ersterLauter(0, kTakt), -1) << "bar 0 is silent";
    EXPECT_NEAR(double(ersterLauter(0, 3 * kTakt)), double(kTakt), 2.0) << "the first block starts on bar 1";
    EXPECT_EQ(ersterLauter(3 * kTakt + 2, 4 * kTakt - 2), -1) << "bar 3 is silent";
    EXPECT_NEAR(double(ersterLauter(3 * kTakt, 6 * kTakt)), double(4 * kTakt), 2.0) << "the second starts on bar 4";

    // Within each block the loop's pitch is kept: 440 Hz by its rising zero crossings.
    for (std::int64_t anfang : {kTakt, 4 * kTakt}) {
        int steigend = 0;
        const std::int64_t von = anfang + 4410, bis = anfang + 2 * kTakt - 4410;
        for (std::int64_t f = von + 1; f < bis; ++f)
            if (w.samples[std::size_t(2 * (f - 1))] < 0 && w.samples[std::size_t(2 * f)] >= 0) ++steigend;
        EXPECT_NEAR(steigend * 44100.0 / double(bis - von), 440.0, 2.0) << "block at frame " << anfang;
    }
}

struct SchaetzFall {
    double takte;       // the loop's length in bars at 140 BPM (75600 frames a bar)
    int tempo;          // Wav2Bpm
};

TEST_F(StretchWeg, Wav2BpmEstimatesFromTheLengthInFrames)
{
    for (const SchaetzFall f : {SchaetzFall{1.0, 140}, SchaetzFall{235200.0 / 75600, 90}, SchaetzFall{0.8, 140},
                                SchaetzFall{4.0 * 140 / 100, 100}}) {
        const int s = loop("schaetz" + std::to_string(int(f.takte * 100)), std::llround(f.takte * 75600));
        EXPECT_EQ(studio().Wav2Bpm(s), f.tempo) << f.takte << " bars";
        EXPECT_EQ(d().regler->z.SourceBPM, f.tempo);
    }
}

TEST_F(StretchWeg, ClosingTheStudioStopsThePreview)
{
    const int s = loop("schliessen", kZweiTakte90);
    aufStretchZiehen(s);
    ASSERT_TRUE(studio().StretchSpielt);
    klicke(obj::B_StretchZu);
    laufe(100);
    EXPECT_FALSE(b().SzeneAktiv(szene::Timestretch));
    EXPECT_FALSE(studio().StretchSpielt);
}

TEST_F(StretchWeg, ADrumPatternIsRefused)
{
    studio().Oeffnen(kDrumMusterVon);
    ASSERT_FALSE(meldungen.empty());
    EXPECT_EQ(meldungen.back(), b().data.text(212));
    EXPECT_EQ(titel.back(), b().data.text(213));
    EXPECT_FALSE(b().SzeneAktiv(szene::Timestretch));
    EXPECT_EQ(studio().StretchSample, 0);
}

}  // namespace
}  // namespace zelo::e2e

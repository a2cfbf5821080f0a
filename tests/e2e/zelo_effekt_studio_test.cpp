// The effect studio through the real program: a library sample dragged from its sound group
// onto the FX button opens the effect scene with its waveform; with the echo on, the save
// writes a new sample that holds the echo, is longer by the tail and appears in the list;
// select all, reverse, save, undo and save again give back the first file sample for sample.
#include "arrangement/view/anordnung.h"
#include "controls/regler_steuerung.h"
#include "e2e/programm_start.h"
#include "effects/ansicht/effekte.h"
#include "effects/ansicht/studio_fenster.h"
#include "effects/editor/wellen_editor.h"
#include "engine/sample_store.h"
#include "library/catalog.h"
#include "screen/objekte.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <filesystem>
#include <vector>

namespace zelo {
namespace {

std::vector<float> lesen(const std::string& p)
{
    DecodeResult r = decodeSample(SampleSource{p, 0, 0});
    return r.ok ? r.samples : std::vector<float>{};
}

// Correlation of the left channel of `a` from frame `lag` on with `b` from frame 0.
double korrelation(const std::vector<float>& a, const std::vector<float>& b, std::int64_t lag, std::int64_t n)
{
    double s = 0;
    for (std::int64_t i = 0; i < n; ++i) s += double(a[size_t(2 * (i + lag))]) * double(b[size_t(2 * i)]);
    return s;
}

struct EffektStudioImProgramm : e2e::ProgrammFixture {
    void SetUp() override { starte("yes"); }
    // The saved files lie in the product tree's save folder: they go with the test.
    void TearDown() override
    {
        std::error_code ec;
        for (const std::string& datei : gespeichert) std::filesystem::remove(datei, ec);
        e2e::ProgrammFixture::TearDown();
    }
    std::vector<std::string> gespeichert;
    effects::Effekte& effekte() { return *dynamic_cast<effects::Effekte*>(app->subsysteme.effekte); }
    effects::EffektStudio& studio() { return *effekte().studio(); }

    // Drags the first sample of sound group 2 onto the FX button; its number.
    int zieheAufFx()
    {
        Anordnung& an = *d().anordnung;
        klicke(obj::B_Gruppe1);
        laufe(300);
        EXPECT_GT(an.l.ListeAnzahl, 0);
        const int sample = an.l.ListeSample[0];
        const LayoutZustand& l = app->screen.layout;
        const QPoint von(l.OffsetX + an.l.ListeX[0] + 5, l.OffsetY + an.l.ListeY[0] + 5);
        const QPoint nach = e2e::fensterRechteck(*app, obj::B_Effekt).center();
        ziehe(von, nach);
        laufe(300);
        return sample;
    }
    int neuesteDatei(int vorher)
    {
        const Katalog& k = d().bibliothek.katalog;
        for (int n = kNutzerBis; n >= kNutzerVon; --n)
            if (n <= k.MaxSamples() && k[n].belegt() && n > vorher) return n;
        return 0;
    }
    int speichern()
    {
        const int vorher = neuesteDatei(0);
        klicke(obj::B_EffektSpeichern);
        laufe(200);
        const int neu = neuesteDatei(vorher);
        if (neu > 0) gespeichert.push_back(d().bibliothek.katalog[neu].Datei);
        return neu;
    }
};

TEST_F(EffektStudioImProgramm, ALibrarySampleGetsAnEchoIsSavedAndUndoGivesTheSameFileAgain)
{
    const int sample = zieheAufFx();
    ASSERT_TRUE(b().SzeneAktiv(szene::Effect)) << "the drop opened the effect scene";
    ASSERT_EQ(studio().EffektSample, sample);
    effects::WellenEditor& editor = effekte().fenster().editor();
    ASSERT_TRUE(effekte().fenster().EditorGezeigt);
    ASSERT_TRUE(editor.isVisible());
    ASSERT_GT(editor.welle().frames(), 44100);
    // The wave area shows a waveform, not an empty field.
    const QImage bild = editor.grab().toImage();
    int farben = 0;
    for (int x = 0; x < bild.width(); x += 7) farben += bild.pixel(x, bild.height() / 2 - 8) != bild.pixel(0, 0);
    EXPECT_GT(farben, 5);

    klicke(obj::B_Echo);
    laufe(100);
    ASSERT_TRUE(effekte().einstellungen().echo);
    // A clear single repeat: the level up, no feedback (the sliders as the controls route them).
    for (const auto& [regler, wert] : {std::pair{obj::R_EchoVolume, 24000}, std::pair{obj::R_EchoFeedback, 0}}) {
        d().regler->reglerSetzen(regler, wert);
        effekte().EffektRouting(regler);
    }
    ASSERT_GT(effekte().einstellungen().echoVolume, 500);
    const effects::EffektEinstellungen e = effekte().einstellungen();
    const std::int64_t abstand = std::llround(effects::echoVerzoegerung(e.echoTempo, e.echoTeilung));

    const int erste = speichern();
    ASSERT_GT(erste, 0);
    const SampleInfo& neu = d().bibliothek.katalog[erste];
    EXPECT_EQ(std::filesystem::path(neu.Datei).parent_path(), std::filesystem::path(app->pfade.EffektSavPfad).parent_path());
    const std::vector<float> quelle = lesen(studio().EffektDatei());
    const std::vector<float> a = lesen(neu.Datei);
    ASSERT_GT(a.size(), quelle.size()) << "the echo's tail makes it longer";
    // What the echo added is the source one echo delay later.
    std::vector<float> nass(quelle.size());
    for (size_t i = 0; i < quelle.size(); ++i) nass[i] = a[i] - quelle[i];
    const std::int64_t n = std::int64_t(quelle.size() / 2) - abstand - 2000;
    ASSERT_GT(n, 10000);
    const double genau = korrelation(nass, quelle, abstand, n);
    EXPECT_GT(genau, 3.0 * std::fabs(korrelation(nass, quelle, abstand - 700, n)));
    EXPECT_GT(genau, 3.0 * std::fabs(korrelation(nass, quelle, abstand + 700, n)));
    // It is in the list under its new name.
    Anordnung& an = *d().anordnung;
    bool inListe = false;
    for (int i = 0; i < an.l.ListeAnzahl; ++i) inListe |= an.l.ListeSample[size_t(i)] == erste;
    EXPECT_TRUE(inListe) << "the saved sample shows in its sound group";
    EXPECT_NE(neu.Name2.find("[effect]"), std::string::npos);

    // Select all, reverse, save; undo, save: the third equals the first.
    taste(Qt::Key_A, Qt::ControlModifier);
    laufe(50);
    EXPECT_EQ(editor.auswahl().laenge(), editor.welle().frames());
    klicke(obj::B_Editor5);
    laufe(100);
    const int zweite = speichern();
    klicke(obj::B_Editor8);
    laufe(100);
    const int dritte = speichern();
    ASSERT_GT(zweite, erste);
    ASSERT_GT(dritte, zweite);
    EXPECT_NE(lesen(d().bibliothek.katalog[zweite].Datei), a);
    EXPECT_EQ(lesen(d().bibliothek.katalog[dritte].Datei), a);
}

TEST_F(EffektStudioImProgramm, PlayAndLoopSoundThroughTheEffectVoiceAndStop)
{
    zieheAufFx();
    ASSERT_TRUE(b().SzeneAktiv(szene::Effect));
    klicke(obj::B_EffektLoop);
    laufe(100);
    EXPECT_TRUE(studio().StudioSpielt);
    EXPECT_TRUE(app->engine->EffektSpielt());
    klicke(obj::B_EffektLoop);
    laufe(100);
    EXPECT_FALSE(studio().StudioSpielt);
    EXPECT_FALSE(app->engine->EffektSpielt());
    klicke(obj::B_EffektPlay);
    laufe(100);
    EXPECT_TRUE(app->engine->EffektSpielt());
    EXPECT_EQ(b().zustand(obj::B_EffektPlay), 0) << "play acts once per press";
}

}  // namespace
}  // namespace zelo

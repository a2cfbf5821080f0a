// The scratch studio as a user of "Norvik Style Zelo" meets it: SCRATCH opens the turntable at
// the layout's top-left, Escape, the button again and the surface's CLOSE close it, and the
// program runs on; the crossfader sets the arrangement's level of the next export (half at 75,
// silent at 100) and, once the studio is closed, every export sounds as before; a take recorded
// on the turntable and saved becomes a user sample of group 12 in the user's SCRATCH folder.
#include "e2e/nutzer_schritte.h"
#include "e2e/programm_start.h"
#include "e2e/wellen.h"

#include "effects/ansicht/effekte.h"
#include "arrangement/view/anordnung.h"
#include "library/catalog.h"
#include "playback/import_anbindung.h"
#include "playback/mix_anbindung.h"
#include "screen/objekte.h"
#include "screen/seiten_datei.h"
#include "studios/scratch/plattenspieler.h"
#include "studios/scratch/scratch_studio.h"
#include "studios/studios.h"

#include <QMouseEvent>

#include <cmath>

namespace zelo::e2e {
namespace {

namespace fs = std::filesystem;

struct ScratchWeg : ProgrammFixture {
    std::vector<std::string> gespeichert;  // saved into the product's SCRATCH: removed at the end

    void SetUp() override
    {
        ASSERT_TRUE(konfig.isValid());
        ::setenv("XDG_CONFIG_HOME", konfig.path().toLocal8Bit().constData(), 1);
        ::setenv("ZELO_AUDIO", "null", 1);
        ::setenv("ZELO_TEST_ANSWER", "yes", 1);  // the new-arrangement question, the export's message
        ASSERT_NO_FATAL_FAILURE(starteProgramm(app, "Norvik Style Zelo"));
        laufe(300);
        ASSERT_TRUE(app->profil.IstNorvik);
    }
    void TearDown() override
    {
        for (const auto& f : gespeichert) fs::remove(f);
        ProgrammFixture::TearDown();
    }

    studios::ScratchStudio& studio()
    {
        auto* s = dynamic_cast<studios::Studios*>(app->subsysteme.studios);
        EXPECT_NE(s, nullptr);
        EXPECT_NE(s->scratch(), nullptr) << "the edition has the scratch studio";
        return *s->scratch();
    }
    bool offen() { return app->subsysteme.studios->ScratchAktiv(); }
    void knopf1280()
    {
        if (!b().SzeneAktiv(szene::Soundgruppen)) {
            klicke(obj::B_Gruppe0);  // the sound groups show the button
            laufe(100);
        }
        klicke(obj::B_Scratch);
        laufe(200);
    }
    void surfaceKlick(studios::Plattenspieler::Knopf k)
    {
        studios::Plattenspieler* p = studio().fenster();
        ASSERT_NE(p, nullptr);
        QTest::mouseClick(p, Qt::LeftButton, {}, studios::Plattenspieler::knopfRechteck(k).center());
    }
    // A new arrangement holding one block of a user wave on track 0.
    int neuesLied()
    {
        taste(Qt::Key_N, Qt::ControlModifier);
        laufe(100);
        const std::string welle = konfig.filePath("sinus.wav").toStdString();
        nutzerWelleSchreiben(welle, app->profil);
        const int nr = SampleAnmelden(d().bibliothek, welle, "Sinus", "Zwei", 0, kImportGruppe);
        EXPECT_GT(nr, 0);
        EXPECT_GE(d().song.spuren.BlockSetzen(0, 0, nr), 0);
        return nr;
    }
    Welle exportiere(const std::string& name)
    {
        const std::string wav = konfig.filePath(QString::fromStdString(name)).toStdString();
        d().mixAnbindung->export_.Dialog = [wav](std::int64_t, const std::string&) { return wav; };
        taste(Qt::Key_E, Qt::ControlModifier);
        for (int i = 0; i < 3000 && d().play.RenderModus; ++i) laufe(20);
        EXPECT_FALSE(d().play.RenderModus) << "the render ends";
        return liesWelle(wav);
    }
    // Drags the list item of `sample` (shown in the user group's list) onto the SCRATCH button.
    void aufScratchZiehen(int sample)
    {
        d().importAnbindung->ListenNeu();
        b().AktiviereGruppe(obj::B_Gruppe11, false, "");
        laufe(50);
        Anordnung& an = *d().anordnung;
        int k = -1;
        for (std::size_t i = 0; i < an.l.ListeSample.size(); ++i)
            if (an.l.ListeSample[i] == sample) k = int(i);
        ASSERT_GE(k, 0) << "the sample is in the list";
        const LayoutZustand& l = app->screen.layout;
        const QPoint von(l.OffsetX + an.l.ListeX[std::size_t(k)] + 6, l.OffsetY + an.l.ListeY[std::size_t(k)] + 6);
        const QPoint nach = fensterRechteck(obj::B_Scratch).center();
        ziehePerEingabe(von, nach);
        laufe(100);
    }
    static double rms(const Welle& w)
    {
        double s = 0;
        for (short v : w.samples) s += double(v) * double(v);
        return w.samples.empty() ? 0.0 : std::sqrt(s / double(w.samples.size()));
    }
};

TEST_F(ScratchWeg, OpensFromItsButtonAtTheTopLeftClosesWithEscapeAndTheProgramRunsOn)
{
    // No sample converted yet (an earlier test of this process may have left the working file).
    auto* effekte = dynamic_cast<effects::Effekte*>(app->subsysteme.effekte);
    ASSERT_TRUE(effekte && effekte->studio());
    fs::remove(effekte->studio()->EffektDatei());
    knopf1280();
    ASSERT_TRUE(offen());
    studios::Plattenspieler* p = studio().fenster();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->pos(), QPoint(app->screen.layout.OffsetX, app->screen.layout.OffsetY));
    EXPECT_EQ(p->parentWidget(), app->fenster.get()) << "a child window of the main window";
    EXPECT_TRUE(b().SzeneAktiv(szene::Scratch));
    EXPECT_FALSE(b().SzeneAktiv(szene::Hauptbild));
    EXPECT_TRUE(app->schleife.ScratchAktiv) << "the main loop runs its step";
    EXPECT_EQ(studio().z.ScratchSample, studios::ScratchStudio::kErsterSample) << "the turntable's first sound";

    taste(Qt::Key_Escape);
    laufe(200);
    EXPECT_FALSE(offen());
    EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(app->schleife.ScratchAktiv);
    EXPECT_TRUE(b().SzeneAktiv(szene::Hauptbild));
    EXPECT_FALSE(b().SzeneAktiv(szene::Scratch));
    EXPECT_FALSE(app->schleife.ProgrammEnde) << "Escape closed the studio, not the program";

    // The button opens and closes it; the surface's CLOSE closes it (its event comes queued).
    knopf1280();
    EXPECT_TRUE(offen());
    knopf1280();
    EXPECT_FALSE(offen());
    knopf1280();
    ASSERT_TRUE(offen());
    surfaceKlick(studios::Plattenspieler::Knopf::Close);
    EXPECT_TRUE(offen()) << "the event is delivered after the surface's handler";
    laufe(100);
    EXPECT_FALSE(offen());

    // The program runs on: it plays and stops.
    neuesLied();
    klicke(obj::B_Play);
    laufe(300);
    EXPECT_TRUE(d().play.Spielt);
    klicke(obj::B_Stop);
    laufe(100);
    EXPECT_FALSE(d().play.Spielt);
    EXPECT_FALSE(app->schleife.ProgrammEnde);
}

TEST_F(ScratchWeg, TheCrossfaderSetsTheExportsLevelAndClosingTheStudioMakesItNeutral)
{
    neuesLied();
    knopf1280();
    ASSERT_TRUE(offen());
    studios::Plattenspieler* p = studio().fenster();
    ASSERT_NE(p, nullptr);
    const auto fader = [&](int l) {
        p->faderSetzen(l);
        laufe(50);
    };
    fader(50);
    const Welle halb = exportiere("fader50.wav");
    fader(75);
    const Welle dreiviertel = exportiere("fader75.wav");
    fader(100);
    EXPECT_EQ(studio().z.FaderFaktor, 0);
    const Welle voll = exportiere("fader100.wav");
    ASSERT_GT(halb.info.frames, 0);
    ASSERT_GT(rms(halb), 500.0) << "fader 50 leaves the arrangement at full level";
    EXPECT_NEAR(rms(dreiviertel) / rms(halb), 0.5, 0.005);
    EXPECT_EQ(voll.info.frames, halb.info.frames);
    EXPECT_EQ(spitze(voll), 0) << "fader 100: the arrangement is silent";

    // Closed with the fader at 100: the next export is the one of fader 50.
    taste(Qt::Key_Escape);
    laufe(100);
    ASSERT_FALSE(offen());
    const Welle danach = exportiere("geschlossen.wav");
    EXPECT_EQ(ersterUnterschied(danach, halb), -1);
}

TEST_F(ScratchWeg, ASavedTakeIsAUserSampleOfGroup12InTheUsersScratchFolder)
{
    const int platte = neuesLied();
    knopf1280();
    ASSERT_TRUE(offen());
    studio().ScratchSampleSetzen(platte);
    EXPECT_EQ(studio().z.ScratchSample, platte);
    EXPECT_EQ(studio().fenster()->sampleName(), "Sinus Zwei");
    ASSERT_TRUE(studio().fenster()->deck().geladen()) << "the sample is on the turntable";

    const Katalog& k = d().bibliothek.katalog;
    std::vector<bool> vorher(std::size_t(k.MaxSamples() + 1), false);
    for (int s = 1; s <= k.MaxSamples(); ++s) vorher[std::size_t(s)] = k[s].belegt();
    surfaceKlick(studios::Plattenspieler::Knopf::Rec);
    surfaceKlick(studios::Plattenspieler::Knopf::Start);
    laufe(300);
    EXPECT_GT(studio().fenster()->deck().position(), 0) << "the record turns";
    surfaceKlick(studios::Plattenspieler::Knopf::Save);
    laufe(200);
    EXPECT_FALSE(offen()) << "a save closes the studio";

    std::vector<int> neu;
    for (int s = 1; s <= k.MaxSamples(); ++s)
        if (k[s].belegt() && !vorher[std::size_t(s)]) {
            neu.push_back(s);
            gespeichert.push_back(k[s].Datei);
        }
    ASSERT_EQ(neu.size(), 1u) << "the take became one sample";
    const SampleInfo& n = k[neu[0]];
    EXPECT_EQ(n.Gruppe, kImportGruppe);
    EXPECT_EQ(n.Name.rfind("SavScrat", 0), 0u) << n.Name;
    EXPECT_GE(fs::file_size(n.Datei), 200u);
    EXPECT_EQ(fs::path(n.Datei).parent_path(), fs::path(app->pfade.ScratchPfad).parent_path());
    const std::string programm = fs::weakly_canonical(ZELO_PROGRAM_DIR).string();
    EXPECT_NE(fs::weakly_canonical(n.Datei).string().rfind(programm, 0), 0u) << "not in the program folder";
    const Welle w = liesWelle(n.Datei);
    EXPECT_GT(w.info.frames, 44100 / 10) << "about 300 ms of take";
    EXPECT_GT(spitze(w), 1000);
}

TEST_F(ScratchWeg, ASampleDroppedOnTheButtonOpensTheStudioWithItOnTheTurntable)
{
    const int platte = neuesLied();
    ASSERT_GT(platte, 0);
    ASSERT_NO_FATAL_FAILURE(aufScratchZiehen(platte));
    ASSERT_TRUE(offen()) << "the drop opened the studio";
    EXPECT_EQ(studio().z.ScratchSample, platte);
    EXPECT_EQ(studio().fenster()->sampleName(), "Sinus Zwei");
    EXPECT_TRUE(studio().fenster()->deck().geladen());
    EXPECT_EQ(studio().fenster()->deck().frames(), 2 * app->profil.TaktSamples) << "the whole sample, converted";
    EXPECT_FALSE(d().anordnung->l.ListeZieht) << "the drag ended on the button";
}

}  // namespace
}  // namespace zelo::e2e

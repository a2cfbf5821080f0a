// The scratch studio on an empty screen with a real engine (no device): opening and closing and
// the scene bits, the surface's events and what each one does, the crossfader's factor (neutral
// while closed), the save handed to the effect studio only for a file of at least 200 bytes,
// and the left deck started once per playback.
#include "scratch_platz.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"
#include "screen/seiten_datei.h"
#include "studios/scratch/plattenspieler.h"
#include "studios/scratch/scratch_studio.h"

#include "support/dienst_doubles.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace zelo::studios {
namespace {

// Stands in for the effect studio: both calls report success and note their argument, so a test
// can look up what was asked for. No file is converted or written here.
class EffekteMitStudio : public test::EffektDouble {
public:
    bool LadeEffekt(int sample) override
    {
        merke("LadeEffekt " + std::to_string(sample));
        return true;
    }
    int TimeEffektSave(const std::string& modus) override
    {
        merke("TimeEffektSave " + modus);
        return 1;
    }
};

// The hooks given to the studio capture the fixture, so a test steers the program's side by
// changing spielt, ausgabePos or platte between calls and reads the answers in rufe and
// schleifeAktiv.
struct StudioPlatz : ::testing::Test {
    QTemporaryDir ordner;
    ScreenData data;
    std::unique_ptr<Bildschirm> b;
    std::unique_ptr<Engine> engine;
    EffekteMitStudio effekte;
    std::unique_ptr<ScratchStudio> studio;
    std::vector<std::string> rufe;  // the program's hooks called
    bool spielt = false;
    std::int64_t ausgabePos = 0;
    bool schleifeAktiv = false;
    std::string platte;

    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        test::app();
        ASSERT_TRUE(ordner.isValid());
        // The opening test expects the studio's window at exactly this offset.
        data.layout = LayoutZustand{};
        data.layout.OffsetX = 16;
        data.layout.OffsetY = 8;
        data.objekte.HoechsteObjektnummer = 2000;
        b = std::make_unique<Bildschirm>(data, BildOrt{"/nirgends/", 'I'}, BildschirmEdition{},
                                         [] { return std::uint32_t{100000}; });
        // The scenes before opening: the studio has to switch Hauptbild off while it is open and
        // on again when it closes.
        b->z.AktiveSzenen = szene::Hauptbild | szene::Soundgruppen;
        b->z.Gestartet = true;
        engine = test::manuelleEngine(ordner.path().toStdString());
        platte = ordner.filePath("effekt.wav").toStdString();
        // A tenth of a second of constant sound, enough for a loadable working file.
        ASSERT_NO_FATAL_FAILURE(test::platteSchreiben(platte, std::vector<float>(2 * 4410, 0.25f)));

        ScratchHaken h;
        // Clears spielt as a real stop would, so a test that needs a running playback again has to
        // set it again.
        h.AllStop = [this](const std::string& m) {
            rufe.push_back("AllStop " + m);
            spielt = false;
        };
        h.spielt = [this] { return spielt; };
        h.ausgabePos = [this] { return ausgabePos; };
        h.tempoVerhaeltnis = [] { return 1100; };
        h.PlayWaveSample = [this](const std::string& p) { rufe.push_back("PlayWaveSample " + p); };
        h.sampleName = [](int s) { return "Probe " + std::to_string(s); };
        h.MasterLautstaerke = [] { return 20000; };
        h.aktiv = [this](bool a) { schleifeAktiv = a; };
        // Read at the moment of the call, so a test can point platte at another file after SetUp
        // as long as it does so before opening the studio.
        h.EffektDatei = [this] { return platte; };
        studio =
            std::make_unique<ScratchStudio>(*b, *engine, &effekte, std::move(h), nullptr, ordner.path().toStdString());
    }
    // The hooks use fields declared after studio, such as rufe and platte, which would otherwise
    // be destroyed before it. Resetting it here lets it go while everything it refers to is still
    // alive.
    void TearDown() override { studio.reset(); }
    // The queued events of the surface delivered.
    void zustellen() { QCoreApplication::processEvents(); }
};

TEST_F(StudioPlatz, OpensAtTheLayoutOffsetWithTheScratchSceneAndClosesBack)
{
    // The button opens the studio when it is closed; the rest of the test goes through the text
    // commands, which are accepted in upper, lower and mixed case.
    studio->Knopf();
    ASSERT_TRUE(studio->z.ScratchAktiv);
    EXPECT_TRUE(schleifeAktiv);
    ASSERT_NE(studio->fenster(), nullptr);
    EXPECT_TRUE(studio->fenster()->isVisible());
    EXPECT_EQ(studio->fenster()->pos(), QPoint(16, 8));
    EXPECT_EQ(studio->fenster()->size(), QSize(Plattenspieler::kBreite, Plattenspieler::kHoehe));
    EXPECT_TRUE(b->SzeneAktiv(szene::Scratch));
    EXPECT_FALSE(b->SzeneAktiv(szene::Hauptbild));
    EXPECT_TRUE(studio->fenster()->deck().geladen()) << "the working file is on the turntable";
    EXPECT_FALSE(effekte.hatAnfang("LadeEffekt")) << "the working file existed: nothing converted";
    EXPECT_EQ(studio->fenster()->sampleName(), "");

    // Moves the volume away from its normal value, so that the 20000 found after closing can only
    // come from the MasterLautstaerke hook.
    engine->ALautSet(5);
    studio->StudioFenster("SCRATCH OFF");
    EXPECT_FALSE(studio->z.ScratchAktiv);
    EXPECT_FALSE(schleifeAktiv);
    EXPECT_FALSE(studio->fenster()->isVisible());
    EXPECT_FALSE(b->SzeneAktiv(szene::Scratch));
    EXPECT_TRUE(b->SzeneAktiv(szene::Hauptbild));
    EXPECT_EQ(engine->ALautGet(0), 20000) << "the master volume is set back";
    studio->StudioFenster("scratch on");
    EXPECT_TRUE(studio->z.ScratchAktiv);
    studio->StudioFenster("scratch on");
    EXPECT_TRUE(studio->z.ScratchAktiv) << "a second on changes nothing";
}

TEST_F(StudioPlatz, WithoutAWorkingFileTheFirstSoundIsConverted)
{
    // Set before opening, so the EffektDatei hook names a file that does not exist and the studio
    // has to ask the effect studio for its first sound, 16029. The name shown then comes from the
    // sampleName hook.
    platte = ordner.filePath("fehlt.wav").toStdString();
    studio->StudioFenster("Scratch on");
    EXPECT_TRUE(effekte.hat("LadeEffekt 16029"));
    EXPECT_EQ(studio->z.ScratchSample, ScratchStudio::kErsterSample);
    EXPECT_EQ(studio->fenster()->sampleName(), "Probe 16029");
}

TEST_F(StudioPlatz, TheSurfacesEventsDoWhatTheirTableSays)
{
    // One row per event. Command names match in any case, key 27 closes but 13 does not, and an
    // unknown value or an unknown command is ignored, even when its value is one that would close
    // the studio under HyperBefehl.
    struct Fall {
        const char* befehl;
        const char* value1;
        const char* value2;
        bool bleibtOffen;
        const char* ruf;  // the program's hook called, or ""
    } faelle[] = {
        {"HyperKeyCode", "13", "", true, ""},
        {"hyperkeycode", "27", "", false, ""},
        {"HyperBefehl", "close", "", false, ""},
        {"HyperBefehl", "TurnTableR", "", true, ""},
        {"HyperBefehl", "PlayScratch", "", true, "AllStop Normal"},
        {"HyperBefehl", "PlayWave", "/tmp/x.wav", true, "PlayWaveSample /tmp/x.wav"},
        {"HyperBefehl", "Unbekannt", "", true, ""},
        {"Anderes", "CLOSE", "", true, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.befehl) + " " + f.value1);
        // Some rows close the studio, so each row opens it again; for the others this changes
        // nothing.
        studio->StudioFenster("Scratch on");
        // Cleared after opening, so only the calls of this event are compared.
        rufe.clear();
        studio->EventFunction(f.befehl, f.value1, f.value2);
        EXPECT_EQ(studio->z.ScratchAktiv, f.bleibtOffen);
        // The whole list is compared, so an extra hook call fails the row as much as a missing
        // one.
        EXPECT_EQ(rufe, std::string(f.ruf).empty() ? std::vector<std::string>{} : std::vector<std::string>{f.ruf});
    }
}

TEST_F(StudioPlatz, TheCrossfaderSetsTheFactorStopsPlaybackAndIsNeutralWhileClosed)
{
    studio->StudioFenster("Scratch on");
    Plattenspieler& p = *studio->fenster();
    struct Fall {
        int l, faktor;
    } faelle[] = {{40, 1000}, {50, 1000}, {75, 500}, {100, 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.l);
        // Needed in each round, because the AllStop hook of the round before has cleared it.
        spielt = true;
        rufe.clear();
        // The move only queues an event, so the old factor must still hold: going from 50 to 75 it
        // reads 1000 until the event is delivered and 500 afterwards.
        const int vorher = studio->FaderFaktor();
        p.faderSetzen(f.l);
        EXPECT_EQ(studio->FaderFaktor(), vorher) << "nothing changes before the event arrives";
        zustellen();
        EXPECT_EQ(studio->FaderFaktor(), f.faktor);
        EXPECT_EQ(rufe, std::vector<std::string>{"AllStop Normal"}) << "a playing arrangement is stopped";
    }
    studio->StudioFenster("Scratch off");
    // The stored factor keeps the fader's position while FaderFaktor() answers 1000 for a closed
    // studio. Code that reads the field directly would silence playback after a close at 100.
    EXPECT_EQ(studio->z.FaderFaktor, 0);
    EXPECT_EQ(studio->FaderFaktor(), 1000) << "closed at 100: later playback is not silent";
    studio->StudioFenster("Scratch on");
    EXPECT_EQ(studio->FaderFaktor(), 0) << "open again: the fader where it was";
}

TEST_F(StudioPlatz, ASaveClosesTheStudioAndIsRegisteredOnlyFromTwoHundredBytes)
{
    // The two sizes sit on either side of the limit. The content is only the letter x and no valid
    // wave, so the length alone decides about the registration.
    for (const std::size_t bytes : {199u, 200u}) {
        SCOPED_TRACE(bytes);
        const std::string datei = ordner.filePath(QString("take%1.wav").arg(bytes)).toStdString();
        std::ofstream(datei, std::ios::binary) << std::string(bytes, 'x');
        // Drops the calls of the round before, which would otherwise count for this one.
        effekte.rufe.clear();
        studio->StudioFenster("Scratch on");
        studio->EventFunction("HyperBefehl", "SaveWave", datei);
        EXPECT_FALSE(studio->z.ScratchAktiv);
        EXPECT_EQ(studio->z.ScratchDatei, datei);
        EXPECT_EQ(effekte.hat("TimeEffektSave scratch"), bytes >= 200);
    }
    effekte.rufe.clear();
    // The save before closed the studio, so it has to be opened again.
    studio->StudioFenster("Scratch on");
    // A length that cannot be read counts as too short: the studio closes all the same, but
    // nothing is registered.
    studio->EventFunction("HyperBefehl", "SaveWave", ordner.filePath("gibtsnicht.wav").toStdString());
    EXPECT_FALSE(studio->z.ScratchAktiv);
    EXPECT_FALSE(effekte.hat("TimeEffektSave scratch")) << "a file whose length cannot be read";
}

TEST_F(StudioPlatz, TheSurfacesSaveButtonDeliversItsEventAfterItsHandler)
{
    studio->StudioFenster("Scratch on");
    Plattenspieler* p = studio->fenster();
    // A press in the middle of the button's own rectangle, so the test keeps working when the
    // layout of the surface changes.
    QMouseEvent druck(QEvent::MouseButtonPress,
                      QPointF(Plattenspieler::knopfRechteck(Plattenspieler::Knopf::Save).center()), QPointF(),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent runs the mouse handler before it returns. The studio is still open afterwards, so
    // its window is not closed from inside its own handler.
    QCoreApplication::sendEvent(p, &druck);
    EXPECT_TRUE(studio->z.ScratchAktiv) << "not yet: the event is queued";
    zustellen();
    EXPECT_FALSE(studio->z.ScratchAktiv);
    EXPECT_TRUE(effekte.hat("TimeEffektSave scratch"));
    // No take was recorded, so it is the whole working file that is saved, and it is well above
    // the 200 bytes needed for the registration.
    EXPECT_GE(std::filesystem::file_size(studio->z.ScratchDatei), 200u);
    EXPECT_EQ(std::filesystem::path(studio->z.ScratchDatei).parent_path(), ordner.path().toStdString())
        << "the surface's files lie in the user's private folder";
}

TEST_F(StudioPlatz, TheLeftDeckStartsOncePerPlaybackAndStopsOnlyWhenStarted)
{
    studio->StudioFenster("Scratch on");
    Plattenspieler& p = *studio->fenster();
    studio->ScratchMainLoop();
    EXPECT_FALSE(p.linksLaeuft());
    spielt = true;
    // One below the position from which the left deck starts; playing alone is not enough.
    ausgabePos = 249;
    studio->ScratchMainLoop();
    EXPECT_FALSE(p.linksLaeuft()) << "the output has not got going yet";
    // The deck starts at 250 and must keep running in the later calls of the same playback.
    for (std::int64_t pos : {250, 5000, 90000}) {
        ausgabePos = pos;
        studio->ScratchMainLoop();
        EXPECT_TRUE(p.linksLaeuft());
        EXPECT_TRUE(studio->z.LinksSpielt);
    }
    // The end of playback is noticed in the next pass of the main loop, which stops the deck and
    // clears LinksSpielt together.
    spielt = false;
    studio->ScratchMainLoop();
    EXPECT_FALSE(p.linksLaeuft());
    EXPECT_FALSE(studio->z.LinksSpielt);
}

}  // namespace
}  // namespace zelo::studios

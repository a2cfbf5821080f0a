// The effect settings through the real program: an effect switched on in the FX scene is still
// on after a mix is saved and loaded, and after the program is quit and started again.
#include "e2e/programm_start.h"
#include "effects/ansicht/effekte.h"
#include "effects/einstellungen/effekt_aus_speicher.h"
#include "playback/mix_anbindung.h"
#include "screen/objekte.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace zelo {
namespace {

struct EffektNeustart : e2e::ProgrammFixture {
    void SetUp() override {}
    effects::Effekte& effekte()
    {
        auto* e = dynamic_cast<effects::Effekte*>(app->subsysteme.effekte);
        EXPECT_NE(e, nullptr) << "the program made its effects subsystem";
        return *e;
    }
    void effektSzene()
    {
        klicke(obj::B_Effekt);
        laufe(400);
        ASSERT_EQ(b().z.AktuelleSzene, szene::Effect);
    }
    // Ctrl+S under `name` in the user folder, through the save dialog's answer; the file's path.
    std::string speichern(const char* name)
    {
        const std::string mix = konfig.filePath(name).toStdString();
        d().mixDienste.SpeicherDialog = [mix](const SpeicherVorgabe&) -> std::optional<SpeicherWahl> {
            return SpeicherWahl{mix, "Effect Song", "Tester", false};
        };
        taste(Qt::Key_S, Qt::ControlModifier);
        laufe(100);
        EXPECT_TRUE(std::filesystem::is_regular_file(mix));
        return mix;
    }
    // Ctrl+O of `mix`, through the load dialog's answer.
    void laden(const std::string& mix)
    {
        d().mixDienste.LadeDialog = [mix](const std::string&) { return mix; };
        taste(Qt::Key_O, Qt::ControlModifier);
        laufe(300);
        ASSERT_EQ(d().mixZustand.AktuelleDatei, mix);
    }
    void beenden()
    {
        ::setenv("ZELO_TEST_ANSWER", "yes", 1);
        taste(Qt::Key_Escape);
        laufe(100);
        ASSERT_TRUE(app->schleife.ProgrammEnde);
        app.reset();
    }
};

TEST_F(EffektNeustart, AnEffectSwitchedOnInTheFxSceneStaysOnAfterSaveLoadAndARestart)
{
    ASSERT_NO_FATAL_FAILURE(starte("yes"));
    ASSERT_NO_FATAL_FAILURE(effektSzene());
    ASSERT_EQ(b().zustand(obj::B_Echo), 0);
    klicke(obj::B_Echo);
    laufe(100);
    klicke(obj::B_HallTyp2);
    laufe(150);
    ASSERT_EQ(b().zustand(obj::B_Echo), 1) << "the click switched the echo on";
    EXPECT_TRUE(effekte().einstellungen().echo);
    EXPECT_EQ(effekte().einstellungen().hallTyp, 2);

    // Saved and loaded again from the arrangement, the mix leaves the effect scene's settings
    // as they were.
    klicke(obj::B_EffektZurueck);
    laufe(300);
    ASSERT_EQ(b().z.AktuelleSzene, szene::Hauptbild);
    ASSERT_NO_FATAL_FAILURE(laden(speichern("Effektlied.mix")));
    ASSERT_NO_FATAL_FAILURE(effektSzene());
    EXPECT_EQ(b().zustand(obj::B_Echo), 1) << "after loading the mix";
    EXPECT_TRUE(effekte().einstellungen().echo);
    ASSERT_NO_FATAL_FAILURE(beenden());

    // Started again on the same user folder, the FX scene shows the echo on and sends it.
    ASSERT_NO_FATAL_FAILURE(starte("yes"));
    EXPECT_FALSE(effekte().einstellungen().echo) << "nothing is shown before the scene";
    ASSERT_NO_FATAL_FAILURE(effektSzene());
    EXPECT_EQ(b().zustand(obj::B_Echo), 1) << "after the restart";
    EXPECT_TRUE(effekte().einstellungen().echo);
    EXPECT_EQ(b().zustand(obj::B_HallTyp2), 1);
    EXPECT_EQ(effekte().einstellungen().hallTyp, 2);
    EXPECT_TRUE(effekte().eqGezeigt()) << "the equalizer shows over the scene";
}

TEST_F(EffektNeustart, AMixLoadedInTheDrumPadSceneShowsItsDrumEffects)
{
    ASSERT_NO_FATAL_FAILURE(starte("yes"));
    klicke(obj::B_Pads);
    laufe(400);
    ASSERT_EQ(b().z.AktuelleSzene, szene::Drumpads);
    klicke(obj::B_Echo);
    laufe(100);
    Anwendungszustand& d1 = d();
    ASSERT_EQ(d1.song.mixEinstellungen.MixWertLesen("DrumEcho"), "1") << "the drum echo is a mix setting";
    const std::string mix = speichern("Drumlied.mix");
    // The echo goes off again; loading the saved mix shows it on.
    klicke(obj::B_Echo);
    laufe(100);
    ASSERT_EQ(d1.song.mixEinstellungen.MixWertLesen("DrumEcho"), "0");
    ASSERT_NO_FATAL_FAILURE(laden(mix));
    EXPECT_EQ(d1.song.mixEinstellungen.MixWertLesen("DrumEcho"), "1");
    EXPECT_EQ(b().zustand(obj::B_Echo), 1) << "the loaded mix's drum echo is shown";
    EXPECT_TRUE(effects::DrumEffektEinstellungen(d1.song.mixEinstellungen, app->profil.Tempo).echo);
}

}  // namespace
}  // namespace zelo

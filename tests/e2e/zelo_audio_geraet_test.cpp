// The remembered audio device at start: a device that is gone is named in exactly one message,
// and the program plays on (the default device, or the null device when there is none).
#include "programm_start.h"

#include "engine/engine.h"
#include "engine/geraete.h"

namespace zelo {
namespace {

TEST(ZeloAudioGeraet, GoneDeviceIsNamedOnceAndTheProgramStillStarts)
{
    QTemporaryDir konfig;
    ASSERT_TRUE(konfig.isValid());
    ::setenv("XDG_CONFIG_HOME", konfig.path().toLocal8Bit().constData(), 1);
    // Not the forced null device: the remembered device is looked for.
    ::unsetenv("ZELO_AUDIO");
    ::unsetenv("ZELO_TEST_ANSWER");
    e2e::qtApp();
    auto app = std::make_unique<ZeloApp>(leseOptionen({"--window", "--screen", "1280x960", "d"}), ZELO_PROGRAM_DIR);
    app->startWerte();
    ASSERT_TRUE(app->FLoad1());
    app->fensterZeigen();
    app->FLoad2();
    AudioWahl w;
    w.ausgang = "Vanished USB interface";
    audioWahlSchreiben(app->einstellungen, w);
    std::vector<std::string> meldungen;
    app->Meldung = [&meldungen](const std::string& t, int, const std::string&) {
        meldungen.push_back(t);
        return 1;
    };
    app->FActivate();
    e2e::laufe(*app, 200);
    ::setenv("ZELO_AUDIO", "null", 1);

    EXPECT_TRUE(app->schleife.EngineBereit);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_NE(meldungen[0].find("Vanished USB interface"), std::string::npos) << meldungen[0];
    bool ausgang = false;
    for (const AudioGeraet& g : geraeteAuflisten()) ausgang = ausgang || g.ausgaenge >= 2;
    if (!ausgang) {
        EXPECT_TRUE(app->engine->usingNullDevice());
    }
    app.reset();
}

}  // namespace
}  // namespace zelo

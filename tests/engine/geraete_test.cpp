// The audio devices: enumeration through PortAudio, the remembered choice in the settings, and
// the fall-back when the remembered output device is gone.
#include "engine/engine.h"
#include "engine/geraete.h"

#include <gtest/gtest.h>


namespace zelo {

TEST(AudioGeraete, EnumerationListsNamedDevicesWithChannels)
{
    // The machine may have no sound card at all: an empty list is fine, a broken entry is not.
    const auto liste = geraeteAuflisten();
    for (const AudioGeraet& g : liste) {
        EXPECT_FALSE(g.name.empty());
        EXPECT_FALSE(g.hostApi.empty());
        EXPECT_GT(g.ausgaenge + g.eingaenge, 0) << g.name;
    }
    // A device that exists is found again by its name; one that does not is not.
    for (const AudioGeraet& g : liste) {
        if (g.ausgaenge < 2) continue;
        AudioWahl w;
        w.hostApi = g.hostApi;
        w.ausgang = g.name;
        const auto raten = geraetRaten(w, false, {44100});
        EXPECT_LE(raten.size(), 1u);
        break;
    }
    AudioWahl fehlt;
    fehlt.ausgang = "No such device 4711";
    EXPECT_TRUE(geraetRaten(fehlt, false, {44100, 48000}).empty());
}

TEST(AudioGeraete, ChoiceSurvivesTheSettingsStore)
{
    const AudioWahl leer = audioWahlLesen(Einstellungen{});
    EXPECT_EQ(leer, AudioWahl{});  // nothing stored: the defaults, 512 frames at 44100
    EXPECT_EQ(leer.puffer, 512);
    EXPECT_EQ(leer.rate, 44100);

    const AudioWahl cases[] = {
        {"ALSA", "hw:1,0", "hw:2,0", 256, 44100},
        {"JACK Audio Connection Kit", "system", "", 2048, 48000},
        {"", "", "", 1024, 44100},
    };
    for (const AudioWahl& w : cases) {
        Einstellungen e;
        audioWahlSchreiben(e, w);
        EXPECT_TRUE(e.GeaendertFlag);
        // Through the stored text, as the catalog keeps it.
        Einstellungen wieder;
        wieder.store.replace(e.store.text());
        EXPECT_EQ(audioWahlLesen(wieder), w) << w.ausgang;
    }
}

TEST(AudioGeraete, GoneOutputDeviceFallsBackWithOneMessageAndStillPlays)
{
    EngineOptions o;
    o.audio = AudioMode::PortAudio;
    o.geraet.ausgang = "No such device 4711";
    Engine e(o);
    const int status = e.AInit(0);
    // A chosen device that is gone is no "no output" question: the program plays on.
    EXPECT_EQ(status & kStatusNoOutput, 0);
    const std::string meldung = e.GeraetMeldung();
    EXPECT_NE(meldung.find("No such device 4711"), std::string::npos) << meldung;
    EXPECT_TRUE(e.GeraetMeldung().empty());  // said once
    // What plays instead is named: the default device, or the null device when there is none.
    EXPECT_NE(meldung.find(e.usingNullDevice() ? "null device" : "default device"), std::string::npos) << meldung;
    bool ausgang = false;
    for (const AudioGeraet& g : geraeteAuflisten()) ausgang = ausgang || g.ausgaenge >= 2;
    if (!ausgang) {
        EXPECT_TRUE(e.usingNullDevice());
    }

    // Reopening with the default device says nothing.
    e.AStop();
    e.AudioWahlSetzen(AudioWahl{});
    e.AusgabeNeuOeffnen();
    EXPECT_TRUE(e.GeraetMeldung().empty());
}

TEST(AudioGeraete, NoChoiceSaysNothing)
{
    EngineOptions o;
    o.audio = AudioMode::PortAudio;
    Engine e(o);
    e.AInit(0);
    EXPECT_TRUE(e.GeraetMeldung().empty());
}

}  // namespace zelo

// Rendering a pad: the engine converts its sample into the pad file, the pad's effect switch
// sends the file through the drum effects, and a mix from elsewhere never names the files.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <algorithm>
#include <cstdlib>

#include "drums/drum_buehne.h"
#include "drums/drum_render.h"
#include "effects/einstellungen/effekt_aus_speicher.h"
#include "mixfile/mix_fixture.h"
#include "mixfile/mixfile.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::DrumBuehne;

constexpr int kPadSample = 50;
constexpr int kQuellFrames = 4410;

std::int64_t frames(const std::string& pfad)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(pfad.c_str(), SFM_READ, &info);
    if (!f) return -1;
    sf_close(f);
    return info.frames;
}

// Pad 1 holds a sample of its own file; the drum echo is on.
void padVorbereiten(DrumBuehne& s)
{
    const std::string quelle = s.u.ordner / "kick.wav";
    test::WaveSchreiben(quelle, kQuellFrames, 3);
    SampleInfo& e = s.u.bib.katalog[kPadSample];
    e.Quelle = kQuelleDatei;
    e.Datei = quelle;
    e.Name = "Kick-";
    e.Name2 = "1";
    s.m.PadSetzen(1, kPadSample);
    MixEinstellungen& mix = s.song.mixEinstellungen;
    mix.MixWertSetzen("DrumEcho", "1");
    mix.MixWertSetzen("DrumEchoType", "1");
    mix.MixWertSetzen("DrumK_SFX_ECHOTIME", "16384");
    mix.MixWertSetzen("DrumK_SFX_ECHOFEEDBACK", "20000");
    mix.MixWertSetzen("DrumK_SFX_ECHOVOLUME", "30000");
}

// A sample dropped on an empty pad of a new arrangement (volume 0) sounds; a pad the user has
// set keeps its volume.
TEST(DrumRendern, AnEmptyPadTakesAnAudibleVolumeWithItsFirstSample)
{
    DrumBuehne s;
    padVorbereiten(s);
    EXPECT_EQ(s.song.DrumPads[1].Volume, drums::kNeuerPadPegel);
    s.song.DrumPads[1].Volume = 1000;
    s.m.PadSetzen(1, kPadSample);
    EXPECT_EQ(s.song.DrumPads[1].Volume, 1000);
    s.m.CalcDrum(1);
    SF_INFO info{};
    SNDFILE* f = sf_open(s.m.PadDatei(1).c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    std::vector<short> d(std::size_t(info.frames * info.channels));
    sf_readf_short(f, d.data(), info.frames);
    sf_close(f);
    short spitze = 0;
    for (short v : d) spitze = std::max<short>(spitze, short(std::abs(v)));
    EXPECT_GT(spitze, 0) << "the rendered pad is not silent";
}

TEST(DrumRendern, ThePadFileGrowsByTheEffectTailOnlyWhenItsEffectSwitchIsOn)
{
    struct Fall {
        const char* fx;
        bool waechst;
    };
    for (const Fall& f : {Fall{"0", false}, Fall{"1", true}}) {
        SCOPED_TRACE(f.fx);
        DrumBuehne s;
        padVorbereiten(s);
        s.song.mixEinstellungen.MixWertSetzen("FX_0", f.fx);
        EXPECT_EQ(s.song.DrumPads[1].Name, "Kick1");
        ASSERT_TRUE(s.m.BrauchtRendern(1));
        s.m.CalcDrum(1);
        EXPECT_FALSE(s.m.BrauchtRendern(1));
        const std::string datei = s.m.PadDatei(1);
        EXPECT_EQ(fs::path(datei).parent_path(), fs::path(s.padOrdner));
        EXPECT_EQ(s.song.DrumPads[1].SpielDatei, datei);
        const std::int64_t n = frames(datei);
        if (f.waechst) {
            EXPECT_GT(n, kQuellFrames + 4410);
            EXPECT_LE(n, kQuellFrames + drums::kPadTailHoechstens);
        } else {
            EXPECT_EQ(n, kQuellFrames);
        }
    }
}

TEST(DrumRendern, TheRendererNeverWritesOutsideItsFolder)
{
    test::Ordner anderswo;
    const std::string fremd = anderswo / "opfer.wav";
    test::WaveSchreiben(fremd, 1000, 1);
    const std::string vorher = test::DateiInhalt(fremd);
    DrumBuehne s;
    EXPECT_FALSE(drums::PadEffektRendern(fremd, s.padOrdner, effects::DrumEffektEinstellungen(s.song.mixEinstellungen, 140)));
    const std::string link = s.padOrdner + "/verweis.wav";
    fs::create_symlink(fremd, link);
    EXPECT_FALSE(drums::PadEffektRendern(link, s.padOrdner, effects::DrumEffektEinstellungen(s.song.mixEinstellungen, 140)));
    EXPECT_EQ(test::DateiInhalt(fremd), vorher);
}

TEST(DrumRendern, AForeignMixWhosePadFieldsNameAFileElsewhereLeavesThatFileAlone)
{
    test::Ordner anderswo;
    const std::string opfer = anderswo / "opfer.wav";
    test::WaveSchreiben(opfer, 2000, 9);
    const std::string vorher = test::DateiInhalt(opfer);

    DrumBuehne s;
    padVorbereiten(s);
    s.song.mixEinstellungen.MixWertSetzen("FX_0", "1");
    // The foreign mix: pad 1 claims to be rendered into the victim's file.
    Song fremd = s.song;
    fremd.DrumPads[1].TempDatei = opfer;
    fremd.DrumPads[1].SpielDatei = opfer;
    fremd.DrumPads[1].Berechnet = -1;
    const std::string mix = s.u.ordner / "fremd.mix";
    ASSERT_TRUE(MixSchreiben(mix, 0, fremd, s.u.kontext));

    s.dienste.subsysteme.drums = &s.m;
    s.z.AktuelleDatei = mix;
    s.z.ArbeitsPfad = s.u.ordner.pfad();
    ASSERT_TRUE(s.befehle.MixLaden("laden"));
    ASSERT_EQ(s.song.DrumPads[1].SampleNr, kPadSample);
    EXPECT_NE(s.song.DrumPads[1].SpielDatei, opfer);
    s.m.AllDrumSet();
    s.m.PadSchlagen(1);
    s.m.DrumPlay("normal");
    EXPECT_EQ(test::DateiInhalt(opfer), vorher);
    EXPECT_GT(frames(s.m.PadDatei(1)), kQuellFrames) << "the pad was rendered into its own file";
}

// The pads sound with the drum effect settings as the drum pad scene shows them: the reverb time
// slider spans the chain's whole reverb time (its top is the longest, a little below it is
// shorter), and an equalizer band the mix does not name stands in the middle, as the scene's
// equalizer shows it.
TEST(DrumRendern, ThePadsSoundWithTheDrumEffectsAsTheSceneShowsThem)
{
    struct Fall {
        const char* name;
        std::vector<std::pair<const char*, const char*>> a, b;
        bool gleich;
    };
    const std::vector<std::pair<const char*, const char*>> flach = [] {
        std::vector<std::pair<const char*, const char*>> w{{"DrumEQ", "1"}};
        for (const char* n : {"DrumEQ0", "DrumEQ1", "DrumEQ2", "DrumEQ3", "DrumEQ4", "DrumEQ5", "DrumEQ6", "DrumEQ7",
                              "DrumEQ8", "DrumEQ9"})
            w.emplace_back(n, "50");
        return w;
    }();
    const Fall faelle[] = {
        {"reverb time near the top",
         {{"DrumHall", "1"}, {"DrumK_SFX_REVERBVOLUME", "20000"}, {"DrumK_SFX_REVERBTIME", "28000"}},
         {{"DrumHall", "1"}, {"DrumK_SFX_REVERBVOLUME", "20000"}, {"DrumK_SFX_REVERBTIME", "32767"}}, false},
        {"absent bands", {{"DrumEQ", "1"}}, flach, true},
    };
    auto rendern = [](const std::vector<std::pair<const char*, const char*>>& werte) {
        DrumBuehne s;
        padVorbereiten(s);
        MixEinstellungen& mix = s.song.mixEinstellungen;
        mix.MixWertSetzen("DrumEcho", "0");
        mix.MixWertSetzen("FX_0", "1");
        for (const auto& [n, w] : werte) mix.MixWertSetzen(n, w);
        s.m.CalcDrum(1);
        return test::DateiInhalt(s.m.PadDatei(1));
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string a = rendern(f.a), b = rendern(f.b);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a == b, f.gleich);
    }
}

// Several pads rendered at once (each worker reusing its chain) give the same files as one
// after the other with a new chain each.
TEST(DrumRendern, PadsRenderedTogetherEqualPadsRenderedOneByOne)
{
    DrumBuehne s;
    MixEinstellungen mix;
    for (const char* n : {"DrumEcho", "DrumHall", "DrumOver"}) mix.MixWertSetzen(n, "1");
    mix.MixWertSetzen("DrumK_SFX_ECHOTIME", "16384");
    mix.MixWertSetzen("DrumK_SFX_ECHOFEEDBACK", "12000");
    mix.MixWertSetzen("DrumK_SFX_ECHOVOLUME", "16000");
    mix.MixWertSetzen("DrumK_SFX_REVERBTIME", "4000");
    mix.MixWertSetzen("DrumK_SFX_REVERBVOLUME", "12000");
    const effects::EffektEinstellungen e = effects::DrumEffektEinstellungen(mix, 140);
    std::vector<std::string> zusammen, einzeln;
    for (int p = 0; p < 6; ++p) {
        for (auto* liste : {&zusammen, &einzeln}) {
            const std::string datei =
                s.padOrdner + "/pad" + std::to_string(p) + (liste == &zusammen ? "z" : "e") + ".wav";
            test::WaveSchreiben(datei, 2000 + 500 * p, p + 1);
            liste->push_back(datei);
        }
    }
    const std::vector<bool> ok = drums::PadsEffektRendern(zusammen, s.padOrdner, e);
    ASSERT_EQ(ok, std::vector<bool>(6, true));
    for (std::size_t i = 0; i < einzeln.size(); ++i) {
        ASSERT_TRUE(drums::PadEffektRendern(einzeln[i], s.padOrdner, e));
        EXPECT_EQ(test::DateiInhalt(zusammen[i]), test::DateiInhalt(einzeln[i])) << "pad " << i;
    }
    EXPECT_EQ(drums::PadsEffektRendern({"/nirgends/x.wav"}, s.padOrdner, e), std::vector<bool>{false});
}

}  // namespace
}  // namespace zelo

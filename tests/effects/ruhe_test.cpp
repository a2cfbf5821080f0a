// Every effect: silence in gives silence out; no NaN, infinity or denormal ever comes out; and a
// switch or value changed while sounding never clicks.
#include "klang.h"

#include "effects/effekt_kette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace zelo::effects;
using namespace zelo::effects::test;

namespace {

struct EffektFall {
    const char* name;
    std::function<void(EffektEinstellungen&)> an;
};

std::vector<EffektFall> jedesEffekt()
{
    return {
        {"equalizer", [](EffektEinstellungen& e) { e.eq = true; e.eqBaender = {1000, 0, 1000, 0, 1000, 0, 1000, 0, 1000, 1000}; }},
        {"overdrive", [](EffektEinstellungen& e) { e.over = true; e.overDrive = 1000; e.overFilter = 300; }},
        {"echo", [](EffektEinstellungen& e) { e.echo = true; e.echoTeilung = 16; e.echoFeedback = 1000; e.echoVolume = 1000; }},
        {"pingpong", [](EffektEinstellungen& e) { e.echo = true; e.echoTyp = 2; e.echoTeilung = 16; e.echoFeedback = 1000; }},
        {"multitap", [](EffektEinstellungen& e) { e.echo = true; e.echoTyp = 5; e.echoTeilung = 16; e.echoFeedback = 800; }},
        {"reverb", [](EffektEinstellungen& e) { e.hall = true; e.hallZeit = 800; e.hallVolume = 1000; e.hallPre = 3000; }},
        {"reverbplate", [](EffektEinstellungen& e) { e.hall = true; e.hallTyp = 4; e.hallZeit = 400; e.hallVolume = 1000; }},
        {"chorus", [](EffektEinstellungen& e) { e.chorus = true; e.chorusFarbe = 1000; e.chorusVolume = 1000; }},
        {"midsweep", [](EffektEinstellungen& e) { e.midsweep = true; e.midsweepGain = 1000; e.midsweepRange = 1000; e.midsweepSpeed = 1000; }},
        {"transposition", [](EffektEinstellungen& e) { e.transposition = transpositionFuerHalbtoene(5); }},
        {"volume", [](EffektEinstellungen& e) { e.effektVolume = 1000; }},
        {"all", [](EffektEinstellungen& e) {
             // One true passes from right to left through six switches, so the effects run
             // together. The transposition is set by its value below, not by a switch.
             e.eq = e.over = e.echo = e.hall = e.chorus = e.midsweep = true;
             e.eqBaender[3] = 900;
             e.hallZeit = 300;
             e.transposition = transpositionFuerHalbtoene(-3);
         }},
    };
}

class JedesEffekt : public ::testing::TestWithParam<EffektFall> {};

TEST_P(JedesEffekt, SilenceInGivesSilenceOut)
{
    EffektEinstellungen e;
    GetParam().an(e);
    const std::vector<float> still(2 * 44100, 0.0f);
    const auto aus = rendern(e, still);
    // The output may be longer than the input but not shorter. Without this check an empty output
    // would pass the count below, as 0 equals 0.
    ASSERT_GE(aus.size(), still.size());
    // The comparison is exact: a residue of 1e-30 counts as sound and fails, while -0.0f equals
    // 0.0f and passes.
    EXPECT_EQ(std::count(aus.begin(), aus.end(), 0.0f), std::ptrdiff_t(aus.size()));
}

TEST_P(JedesEffekt, NeverGivesNanInfinityOrDenormals)
{
    EffektEinstellungen e;
    GetParam().an(e);
    // A loud noise burst, an impulse, then a long silence in which every tail decays.
    std::vector<float> ein(size_t(2 * 44100 * 3), 0.0f);
    std::mt19937 zufall(7);
    std::uniform_real_distribution<float> rauschen(-1.0f, 1.0f);
    for (size_t i = 0; i < 2 * 22050; ++i) ein[i] = rauschen(zufall);
    // Frame 30000 on both channels, 7950 frames after the noise ends. 102299 silent frames follow,
    // in which feedback and reverb sink towards zero, the range where denormals arise.
    ein[2 * 30000] = ein[2 * 30000 + 1] = 1.0f;
    const auto aus = rendern(e, ein);
    // Counted, not asserted inside the loop, so a bad run gives one failure with the number of bad
    // values instead of one for each sample.
    std::int64_t schlecht = 0;
    for (float s : aus) {
        const int art = std::fpclassify(s);
        if (art == FP_NAN || art == FP_INFINITE || art == FP_SUBNORMAL) ++schlecht;
    }
    EXPECT_EQ(schlecht, 0);
}

// The row's name becomes the test suffix. GoogleTest needs these to be unique and made of letters,
// digits or underscores, so a name with a space would not register.
INSTANTIATE_TEST_SUITE_P(Effekte, JedesEffekt, ::testing::ValuesIn(jedesEffekt()),
                         [](const auto& fall) { return std::string(fall.param.name); });

// ---- no clicks ----

struct SprungFall {
    const char* name;
    std::function<void(EffektEinstellungen&)> vorher;
    // Applied to the same settings object after vorher, so fields set there stay: EchoTime keeps
    // echo on and moves echoTeilung alone from 32 to 16.
    std::function<void(EffektEinstellungen&)> nachher;
};

class ParameterSprung : public ::testing::TestWithParam<SprungFall> {};

// Largest step into a frame of blocks [von, bis) of 512 frames, from the frame before it.
float groessterSchritt(const std::vector<float>& v, int von, int bis)
{
    float s = 0;
    // Starts one frame early so that the step across the block border counts: for [40, 44) i runs
    // from 20479 to 22526, giving steps into frames 20480 to 22527. von must be at least 1, as at
    // 0 the unsigned start would wrap round.
    for (size_t i = size_t(von) * 512 - 1; i + 1 < size_t(bis) * 512; ++i) {
        s = std::max(s, std::fabs(v[2 * i + 2] - v[2 * i]));
        s = std::max(s, std::fabs(v[2 * i + 3] - v[2 * i + 1]));
    }
    return s;
}

TEST_P(ParameterSprung, AChangeWhileSoundingDoesNotClick)
{
    const SprungFall& f = GetParam();
    EffektKette kette;
    kette.vorbereiten(512);
    EffektEinstellungen e;
    f.vorher(e);
    kette.setzen(e);
    // Called for the starting settings alone. The change at block 40 goes in through setzen()
    // without it, so the test measures the chain's own transition.
    kette.sofort();
    // Three windows follow from these numbers: blocks 20 to 39 are steady before, 40 to 43 hold
    // the change, 60 to 78 are steady after. Blocks 44 to 59 leave time to settle.
    const int bloecke = 80, sprung = 40;
    const auto ein = sinus(110.0, std::int64_t(bloecke + 1) * 512, 0.3f);
    std::vector<float> aus(ein);
    for (int b = 0; b < bloecke; ++b) {
        if (b == sprung) {
            f.nachher(e);
            kette.setzen(e);
        }
        kette.process(aus.data() + size_t(2 * 512 * b), 512);
    }
    // The steady sound before and after the change sets the bound; the change may not exceed it.
    const float ruhig = std::max(groessterSchritt(aus, sprung - 20, sprung), groessterSchritt(aus, bloecke - 20, bloecke - 1));
    // Four blocks are 2048 frames, so a jump that comes a little after the switch is caught as
    // well as one at the border.
    const float beimSprung = groessterSchritt(aus, sprung, sprung + 4);
    // The fixed 0.002 keeps the bound above zero when the sound is nearly flat. A plain 110 Hz
    // sine of amplitude 0.3 at 44100 frames a second steps by at most about 0.0047, which gives a
    // bound of about 0.0079.
    EXPECT_LE(beimSprung, 1.25f * ruhig + 0.002f) << "steady " << ruhig;
}

// An empty first function starts from default settings. A value that must hold before the change
// goes there too: EchoOn sets echoTeilung first, so block 40 flips the switch alone.
INSTANTIATE_TEST_SUITE_P(
    Spruenge, ParameterSprung,
    ::testing::Values(
        SprungFall{"EqualizerOn", [](EffektEinstellungen&) {}, [](EffektEinstellungen& e) { e.eq = true; e.eqBaender[2] = 1000; }},
        SprungFall{"EqualizerBand", [](EffektEinstellungen& e) { e.eq = true; }, [](EffektEinstellungen& e) { e.eqBaender[2] = 0; }},
        SprungFall{"OverdriveOn", [](EffektEinstellungen&) {}, [](EffektEinstellungen& e) { e.over = true; e.overDrive = 400; }},
        SprungFall{"OverdriveDrive", [](EffektEinstellungen& e) { e.over = true; }, [](EffektEinstellungen& e) { e.overDrive = 600; }},
        SprungFall{"OverdriveFilter", [](EffektEinstellungen& e) { e.over = true; }, [](EffektEinstellungen& e) { e.overFilter = 0; }},
        SprungFall{"EchoOn", [](EffektEinstellungen& e) { e.echoTeilung = 32; }, [](EffektEinstellungen& e) { e.echo = true; }},
        SprungFall{"EchoTime", [](EffektEinstellungen& e) { e.echo = true; e.echoTeilung = 32; }, [](EffektEinstellungen& e) { e.echoTeilung = 16; }},
        SprungFall{"EchoType", [](EffektEinstellungen& e) { e.echo = true; e.echoTeilung = 32; }, [](EffektEinstellungen& e) { e.echoTyp = 2; }},
        SprungFall{"EchoVolume", [](EffektEinstellungen& e) { e.echo = true; e.echoTeilung = 32; e.echoVolume = 0; }, [](EffektEinstellungen& e) { e.echoVolume = 1000; }},
        SprungFall{"ReverbOn", [](EffektEinstellungen&) {}, [](EffektEinstellungen& e) { e.hall = true; }},
        SprungFall{"ReverbColour", [](EffektEinstellungen& e) { e.hall = true; }, [](EffektEinstellungen& e) { e.hallTyp = 3; }},
        SprungFall{"ReverbPreDelay", [](EffektEinstellungen& e) { e.hall = true; }, [](EffektEinstellungen& e) { e.hallPre = 8000; }},
        SprungFall{"ReverbVolume", [](EffektEinstellungen& e) { e.hall = true; e.hallVolume = 0; }, [](EffektEinstellungen& e) { e.hallVolume = 1000; }},
        SprungFall{"ChorusOn", [](EffektEinstellungen&) {}, [](EffektEinstellungen& e) { e.chorus = true; }},
        SprungFall{"ChorusColour", [](EffektEinstellungen& e) { e.chorus = true; e.chorusFarbe = 0; }, [](EffektEinstellungen& e) { e.chorusFarbe = 1000; }},
        SprungFall{"MidsweepOn", [](EffektEinstellungen&) {}, [](EffektEinstellungen& e) { e.midsweep = true; }},
        SprungFall{"MidsweepGain", [](EffektEinstellungen& e) { e.midsweep = true; }, [](EffektEinstellungen& e) { e.midsweepGain = 1000; }},
        SprungFall{"TranspositionOn", [](EffektEinstellungen&) {}, [](EffektEinstellungen& e) { e.transposition = transpositionFuerHalbtoene(-12); }},
        SprungFall{"Volume", [](EffektEinstellungen&) {}, [](EffektEinstellungen& e) { e.effektVolume = 1000; }}),
    [](const auto& fall) { return std::string(fall.param.name); });

}  // namespace

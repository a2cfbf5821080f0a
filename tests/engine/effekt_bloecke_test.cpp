// The effect voice's block mode on a ramp wave (frame i holds i / 10000), so each output frame
// says which wave frame it played: a block's settings land on its first frame, a block without
// settings goes on as the one before, a pause comes down within its ramp, the end block ends
// the voice, and every block's end is reported as the block begins.
#include "engine/effekt_stimme.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelo {
namespace {

constexpr int kBlock = 100;

struct Rampe {
    Rampe()
    {
        daten.frames = 10000;
        daten.samples.resize(2 * 10000);
        for (int i = 0; i < 10000; ++i)
            daten.samples[2 * std::size_t(i)] = daten.samples[2 * std::size_t(i) + 1] = float(i) / 10000.0f;
        daten.state.store(SampleData::Ready);
    }
    // One block rendered; the wave frame each output frame played (left channel x 10000).
    std::vector<float> block()
    {
        std::vector<float> aus(2 * kBlock, 0.0f);
        stimme.render(aus.data(), kBlock);
        std::vector<float> frames(kBlock);
        for (int i = 0; i < kBlock; ++i) frames[std::size_t(i)] = aus[2 * std::size_t(i)] * 10000.0f;
        return frames;
    }
    SampleData daten;
    EffektStimme stimme;
};

TEST(EffektBloecke, JederBlockSpieltMitSeinenWertenAbSeinemErstenFrame)
{
    Rampe r;
    r.stimme.starten(&r.daten, false, 1, kBlock, EffektBlock{1.0f, 1.0f, true, false});
    ASSERT_TRUE(r.stimme.blockSetzen(EffektBlock{2.0f, 1.0f, true, false}));
    struct Fall {
        const char* was;
        int frame;
        float welle;
    };
    // Block 0 as started; block 1 twice as fast from the start; block 2 has no settings: on as
    // block 1 (no restart).
    const std::vector<std::vector<Fall>> erwartet = {
        {{"start", 0, 0.0f}, {"start", 50, 50.0f}, {"start", 99, 99.0f}},
        {{"restart x2", 0, 0.0f}, {"restart x2", 50, 100.0f}},
        {{"on as before", 0, 200.0f}, {"on as before", 50, 300.0f}},
    };
    for (std::size_t k = 0; k < erwartet.size(); ++k) {
        const std::vector<float> b = r.block();
        for (const Fall& f : erwartet[k])
            EXPECT_NEAR(b[std::size_t(f.frame)], f.welle, 0.01f) << f.was << " block " << k;
    }
    std::vector<std::int64_t> enden;
    for (std::int64_t e = 0; r.stimme.blockEnde(e);) enden.push_back(e);
    EXPECT_EQ(enden, (std::vector<std::int64_t>{100, 200, 300})) << "each end reported as its block begins";
    EXPECT_EQ(r.stimme.position(), 300);

    // A pause: down within the ramp, then silent; the end block ends the voice.
    ASSERT_TRUE(r.stimme.blockSetzen(EffektBlock{2.0f, 0.0f, false, false}));
    const std::vector<float> pause = r.block();
    EXPECT_GT(pause[0], 100.0f);
    for (int i = EffektStimme::kGainRampe; i < kBlock; ++i) EXPECT_EQ(pause[std::size_t(i)], 0.0f) << i;
    ASSERT_TRUE(r.stimme.blockSetzen(EffektBlock{1.0f, 1.0f, false, true}));
    const std::vector<float> ende = r.block();
    for (int i = 0; i < kBlock; ++i) EXPECT_EQ(ende[std::size_t(i)], 0.0f) << i;
    EXPECT_FALSE(r.stimme.spielt());
}

TEST(EffektBloecke, EinNeuerStartVergisstBloeckeDesAlten)
{
    Rampe r;
    r.stimme.starten(&r.daten, false, 1, kBlock, EffektBlock{});
    r.stimme.blockSetzen(EffektBlock{2.0f, 1.0f, true, false});
    r.stimme.starten(&r.daten, false, 2, kBlock, EffektBlock{});
    r.block();
    const std::vector<float> b = r.block();
    EXPECT_NEAR(b[50], 150.0f, 0.01f) << "the second block goes on at rate 1";
}

}  // namespace
}  // namespace zelo

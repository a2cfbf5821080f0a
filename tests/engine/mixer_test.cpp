// Play requests rendered through the real engine and output stage into a wave file.
#include "engine_test_util.h"

#include "engine/units.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

namespace zelo {
using namespace zelo::test;

namespace {
// Ramp and noise samples are whole multiples of 1/32768, so this format stores them without loss
// and the tests can compare them exactly.
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

void expectFrame(const Sound& out, std::int64_t frame, float left, float right, const char* what)
{
    // Stops before at() would read past the end, since at() does no bounds check. It leaves only
    // this helper; the calling test goes on.
    ASSERT_LT(frame, out.frames()) << what;
    EXPECT_EQ(toInt16(out.at(frame, 0)), toInt16(left)) << what << " left at frame " << frame;
    EXPECT_EQ(toInt16(out.at(frame, 1)), toInt16(right)) << what << " right at frame " << frame;
}
}  // namespace

TEST(MixerRender, RequestLandsAtItsExactFrameWithOffsetAndDuration)
{
    Rig rig;
    const Sound ramp = rampSound(44100);
    writeSound(rig.folder.file("ramp.wav"), ramp, kWav16);
    // Three unrelated values, so that mixing up any two of them shows. Output frame 12345 must
    // hold ramp frame 777, which is 778 / 32768 on the left, and the last sounding frame is 12345
    // + 20000 - 1 = 32344.
    const std::int64_t start = 12345, offset = 777, length = 20000;
    rig.play(rig.folder.file("ramp.wav"), 3, framesToBytes(start), framesToBytes(length), framesToBytes(offset));
    const Sound out = rig.render(framesToBytes(44100));
    ASSERT_EQ(out.frames(), 44100);
    ASSERT_EQ(out.rate, 44100);
    EXPECT_EQ(firstNonZero(out), start);
    EXPECT_EQ(lastNonZero(out), start + length - 1);
    for (std::int64_t i = 0; i < length; ++i) {
        if (toInt16(out.at(start + i, 0)) != toInt16(ramp.at(offset + i, 0)) ||
            toInt16(out.at(start + i, 1)) != toInt16(ramp.at(offset + i, 1))) {
            // FAIL leaves the test at the first wrong frame, which avoids thousands of messages
            // for one shift.
            FAIL() << "frame " << start + i << " differs";
        }
    }
}

TEST(MixerRender, BytePositionsRoundToFramesInOnePlace)
{
    // 4 * 100 + 2 bytes is frame 100.5: halves go to the even frame, 100. The duration ends at
    // byte 4 * 150 + 2 (frame 150.5 -> 150), so exactly 50 frames sound.
    Rig rig;
    writeSound(rig.folder.file("ramp.wav"), rampSound(1000), kWav16);
    rig.play(rig.folder.file("ramp.wav"), 0, 4 * 100 + 2, 4 * 50);
    // Rendering 400 frames leaves 250 after the expected end, so a request that ran on too long
    // would be seen.
    const Sound out = rig.render(framesToBytes(400));
    EXPECT_EQ(firstNonZero(out), 100);
    EXPECT_EQ(lastNonZero(out), 149);
}

TEST(MixerRender, TracksSumWithTheirVolumesAndPans)
{
    Rig rig;
    writeSound(rig.folder.file("a.wav"), constantSound(44100, 0.25f, 0.25f), kWav16);
    writeSound(rig.folder.file("b.wav"), constantSound(44100, 0.125f, 0.125f), kWav16);
    Engine& e = *rig.engine;
    e.AMitte(0, 0);                 // hard left
    e.RWaveParam(60, 32767);        // full track volume
    e.AMitte(1, 200);               // right of centre
    e.RWaveParam(61, 16384);        // half track volume
    // Request a covers frames 0 to 19999 and b covers 10000 to 29999, so the checks at 5000, 15000
    // and 25000 hear a alone, both, and b alone.
    rig.play(rig.folder.file("a.wav"), 0, 0, framesToBytes(20000), 0, 256);
    rig.play(rig.folder.file("b.wav"), 1, framesToBytes(10000), framesToBytes(20000), 0, 384);
    const Sound out = rig.render(framesToBytes(32000));

    // Constant-power law: position 0..1 (128 = 0.5), gains sqrt(2) cos and sqrt(2) sin of it * pi/2.
    const double x = 0.5 + (200 - 128) / 254.0;
    const double bl = std::sqrt(2.0) * std::cos(x * M_PI / 2), br = std::sqrt(2.0) * std::sin(x * M_PI / 2);
    // The sample level times track volume times request volume, where 256 is unity: 0.125 * 0.5 *
    // 1.5, about 0.0938. Pan 200 is position 0.783, with gains of about 0.472 left and 1.333
    // right, so b adds about 0.044 left and 0.125 right.
    const double bScale = 0.125 * (16384.0 / 32767.0) * (384.0 / 256.0);
    const double aLeft = 0.25 * std::sqrt(2.0);
    // Checks the test's own formula: the squares of both gains add up to 2 at every pan position.
    EXPECT_NEAR(bl * bl + br * br, 2.0, 1e-12);
    // One and a half 16-bit steps leave room for rounding in the source file and again in the
    // output.
    auto near = [](float got, double want) { return std::fabs(double(got) - want) <= 1.5 / 32768.0; };
    // Only track 0.
    EXPECT_TRUE(near(out.at(5000, 0), aLeft)) << out.at(5000, 0);
    EXPECT_TRUE(near(out.at(5000, 1), 0.0)) << out.at(5000, 1);
    // Both.
    EXPECT_TRUE(near(out.at(15000, 0), aLeft + bScale * bl)) << out.at(15000, 0);
    EXPECT_TRUE(near(out.at(15000, 1), bScale * br)) << out.at(15000, 1);
    // Only track 1.
    EXPECT_TRUE(near(out.at(25000, 0), bScale * bl)) << out.at(25000, 0);
    EXPECT_TRUE(near(out.at(25000, 1), bScale * br)) << out.at(25000, 1);
    // Edges exactly where the requests start and end.
    EXPECT_TRUE(near(out.at(9999, 0), aLeft));
    EXPECT_TRUE(near(out.at(10000, 0), aLeft + bScale * bl));
    EXPECT_TRUE(near(out.at(19999, 0), aLeft + bScale * bl));
    EXPECT_TRUE(near(out.at(20000, 0), bScale * bl));
    EXPECT_EQ(lastNonZero(out), 29999);
}

TEST(MixerRender, PanFollowsTheConstantPowerCurveBetweenItsEnds)
{
    // Gains written out by hand from sqrt(2) cos / sin of the position times pi/2, where the
    // position is pan / 256 left of centre and 0.5 + (pan - 128) / 254 right of it: a law that
    // meets the ends and the centre but bends differently between them fails here.
    struct Fall {
        int pan;
        double left, right;
    };
    // For example pan 64 is position 0.25, giving sqrt(2) cos(pi/8) = 1.306563 and sqrt(2)
    // sin(pi/8) = 0.541196. The divisors differ so that 128 lands on 0.5 and 255 on exactly 1.
    const Fall faelle[] = {
        {0, 1.414214, 0.000000},   {32, 1.387040, 0.275899},  {64, 1.306563, 0.541196},
        {96, 1.175876, 0.785695},  {127, 1.006117, 0.993845}, {128, 1.000000, 1.000000},
        {129, 0.993797, 1.006165}, {160, 0.783876, 1.177089}, {192, 0.537153, 1.308230},
        {224, 0.269463, 1.388305}, {255, 0.000000, 1.414214},
    };
    Rig rig;
    writeSound(rig.folder.file("c.wav"), constantSound(2000, 0.25f, 0.25f), kWav16);
    const std::int64_t abstand = 2000, laenge = 1000;
    int spur = 0;
    // Each pan value gets its own track and its own slot of 2000 frames, of which 1000 sound.
    // Nothing overlaps, so a single render measures all the values; a new row in the table also
    // takes one more track.
    for (const Fall& f : faelle) {
        rig.engine->AMitte(spur, f.pan);
        rig.engine->RWaveParam(60 + spur, 32767);
        rig.play(rig.folder.file("c.wav"), spur, framesToBytes(spur * abstand), framesToBytes(laenge), 0, 256);
        ++spur;
    }
    // After the loop spur is the number of rows, so this length covers every slot. It is then
    // reset because the second loop derives its frames from it.
    const Sound out = rig.render(framesToBytes(spur * abstand));
    spur = 0;
    for (const Fall& f : faelle) {
        // The middle of each request, away from the gain ramps at its edges.
        const std::int64_t frame = spur * abstand + laenge / 2;
        EXPECT_NEAR(out.at(frame, 0), 0.25 * f.left, 1.5 / 32768.0) << "pan " << f.pan << " left";
        EXPECT_NEAR(out.at(frame, 1), 0.25 * f.right, 1.5 / 32768.0) << "pan " << f.pan << " right";
        ++spur;
    }
}

TEST(MixerRender, CentrePanAndFullVolumesPassSamplesUnchanged)
{
    Rig rig;
    // A peak of 0.7 stays clear of clipping, so any difference comes from a gain that is not
    // exactly 1. Centre pan gives sqrt(2) cos(pi/4) = 1.
    const Sound noise = noiseSound(30000, 0.7, 7);
    writeSound(rig.folder.file("n.wav"), noise, kWav16);
    rig.engine->AMitte(5, 128);
    rig.engine->RWaveParam(65, 32767);
    // Duration 0 plays the sample to its end.
    rig.play(rig.folder.file("n.wav"), 5, 0, 0, 0, 256);
    const Sound out = rig.render(framesToBytes(30000));
    for (std::int64_t i = 0; i < 30000; ++i)
        ASSERT_EQ(toInt16(out.at(i, 0)), toInt16(noise.at(i, 0))) << i;
}

TEST(MixerRender, RequestCutByTheNextOneOnItsTrackStopsThere)
{
    Rig rig;
    const Sound ramp = rampSound(44100);
    writeSound(rig.folder.file("ramp.wav"), ramp, kWav16);
    writeSound(rig.folder.file("c.wav"), constantSound(44100, 0.5f, -0.5f), kWav16);
    // The first request runs to the end of its sample (duration 0); the second cuts it.
    rig.play(rig.folder.file("ramp.wav"), 2, 0, 0);
    rig.play(rig.folder.file("c.wav"), 2, framesToBytes(10000), framesToBytes(5000));
    // A request given before one that starts earlier is cut by the later-given one's... start.
    rig.play(rig.folder.file("c.wav"), 4, framesToBytes(30000), framesToBytes(8000));
    // On track 4 the request that starts earlier is given last. It asks for frames 25000 to 44999
    // but has to end at 30000, so the start positions decide the cut and not the order of the
    // calls.
    rig.play(rig.folder.file("ramp.wav"), 4, framesToBytes(25000), framesToBytes(20000));
    const Sound out = rig.render(framesToBytes(44100));
    expectFrame(out, 0, ramp.at(0, 0), ramp.at(0, 1), "first request");
    expectFrame(out, 9999, ramp.at(9999, 0), ramp.at(9999, 1), "first request, last frame");
    expectFrame(out, 10000, 0.5f, -0.5f, "second request");
    expectFrame(out, 14999, 0.5f, -0.5f, "second request, last frame");
    // The ramp has 44100 frames and would still be sounding here had it not been cut for good at
    // 10000.
    expectFrame(out, 15000, 0.0f, 0.0f, "the cut request does not resume");
    expectFrame(out, 24999, 0.0f, 0.0f, "silence");
    expectFrame(out, 25000, ramp.at(0, 0), ramp.at(0, 1), "track 4, earlier request");
    // 29999 - 25000 = 4999 frames into the ramp.
    expectFrame(out, 29999, ramp.at(4999, 0), ramp.at(4999, 1), "track 4, cut before the later request");
    expectFrame(out, 30000, 0.5f, -0.5f, "track 4, later request");
    expectFrame(out, 37999, 0.5f, -0.5f, "track 4, later request, last frame");
    expectFrame(out, 38000, 0.0f, 0.0f, "track 4 after both");
}

TEST(MixerRender, PitchChangesTheLengthByTheRate)
{
    // The rates are (37800 + 10710) / 44100 = 1.1, (37800 + 1890) / 44100 = 0.9 and (37800 + 6300)
    // / 44100 = 1, so the test covers faster, slower and unchanged.
    for (const int value : {10710, 1890, 6300}) {
        Rig rig;
        writeSound(rig.folder.file("c.wav"), constantSound(44100, 0.5f, 0.5f), kWav16);
        rig.engine->ASetPitch(value);
        rig.play(rig.folder.file("c.wav"), 0, framesToBytes(4410), framesToBytes(44100));
        const Sound out = rig.render(framesToBytes(70000));
        const double rate = (37800.0 + value) / 44100.0;
        // Positions are given at normal speed and shrink or stretch with the rate. At 1.1 the
        // request sounds from about frame 4009 to 44100; at 0.9 from 4900 to 53900, which still
        // fits in the 70000 rendered frames.
        const double expectedStart = 4410 / rate, expectedEnd = (4410 + 44100) / rate;
        // The interpolator spreads each edge over two frames; count the frames at full level.
        std::int64_t full = 0;
        for (std::int64_t i = 0; i < out.frames(); ++i)
            if (std::fabs(out.at(i, 0) - 0.5f) < 1e-3f) ++full;
        EXPECT_NEAR(double(full), 44100 / rate, 3.0) << "value " << value;
        EXPECT_NEAR(double(firstNonZero(out)), expectedStart, 2.0) << "value " << value;
        EXPECT_NEAR(double(lastNonZero(out)), expectedEnd, 3.0) << "value " << value;
        // Positions the program sees stay in the arrangement's bytes.
        const double produced = double(rig.engine->REffekt("GetPlayFertig", 0));
        // Output bytes times the rate give the position in the arrangement. The tolerance is 16
        // bytes, which is four frames.
        EXPECT_NEAR(double(rig.engine->AGetTime(0)), produced * rate, 4.0 * 4) << "value " << value;
        // At rate 1 the edges must be exact to the frame, without the tolerance allowed above.
        if (value == 6300) {
            EXPECT_EQ(firstNonZero(out), 4410);
            EXPECT_EQ(lastNonZero(out), 4410 + 44100 - 1);
        }
    }
}

TEST(MixerRender, PitchKeepsTheWaveformSmooth)
{
    Rig rig;
    writeSound(rig.folder.file("s.wav"), sineSound(44100, 441.0, 0.5), kWav16);
    rig.engine->ASetPitch(10710);  // rate 1.1: the sine sounds at 485.1 Hz
    rig.play(rig.folder.file("s.wav"), 0, 0, 0);
    const Sound out = rig.render(framesToBytes(30000));
    int crossings = 0;
    // Counts sign changes over 20000 frames, starting well after the request's first edge. A sine
    // changes sign twice per period, so 485.1 Hz gives 220 periods and about 440 changes; one
    // change more or less moves the result by about 1.1 Hz.
    for (std::int64_t i = 1001; i < 21001; ++i)
        if ((out.at(i - 1, 0) < 0) != (out.at(i, 0) < 0)) ++crossings;
    EXPECT_NEAR(crossings / 2.0 / (20000.0 / 44100.0), 441.0 * 1.1, 3.0);
    double worst = 0;
    for (std::int64_t i = 1001; i < 21001; ++i) {
        // Output frame i reads the source at 1.1 * i, mostly between two samples: frame 1001 reads
        // position 1101.1. The crossing count alone would miss distortion, so this compares the
        // wave itself.
        const double t = double(i) * 1.1;
        const double want = 0.5 * std::sin(2 * M_PI * 441.0 * t / 44100.0);
        worst = std::max(worst, std::fabs(out.at(i, 0) - want));
    }
    EXPECT_LT(worst, 0.002);
}

TEST(MixerRender, LateRequestStartsWhereItWouldBeByNow)
{
    Rig rig;
    Engine& e = *rig.engine;
    const Sound ramp = rampSound(44100);
    writeSound(rig.folder.file("ramp.wav"), ramp, kWav16);
    std::string out = rig.folder.file("late.wav");
    // Rig::render sets no limit, but this test has to halt the engine halfway. It therefore opens
    // the output file itself, pumps in two steps and closes the file before reading it.
    ASSERT_TRUE(rig.stage->writeToFile(out, true));
    e.AStart(framesToBytes(20000));  // the engine may mix 20000 frames
    std::int64_t rendered = 0;
    pumpProduced(e, *rig.stage, rendered);
    EXPECT_EQ(rendered, framesToBytes(20000));
    // This request should have begun at frame 15000: it sounds from its frame 5000 on.
    rig.play(rig.folder.file("ramp.wav"), 0, framesToBytes(15000), framesToBytes(20000));
    // The new request is decoded before APos lets the engine mix on.
    ASSERT_TRUE(e.waitForDecodes(10000));
    e.APos(framesToBytes(40000));
    pumpProduced(e, *rig.stage, rendered);
    EXPECT_EQ(rendered, framesToBytes(40000));
    ASSERT_TRUE(rig.stage->writeToFile(out, false));
    const Sound s = readSound(out);
    ASSERT_EQ(s.frames(), 40000);
    // Frames 15000 to 19999 were already handed out, so their share of the request is lost. The
    // end does not move: 15000 + 20000 = 35000, which makes 34999 the last sounding frame and ramp
    // frame 19999 the last one heard.
    EXPECT_EQ(firstNonZero(s), 20000);
    EXPECT_EQ(toInt16(s.at(20000, 0)), toInt16(ramp.at(5000, 0)));
    EXPECT_EQ(toInt16(s.at(34999, 0)), toInt16(ramp.at(19999, 0)));
    EXPECT_EQ(lastNonZero(s), 34999);
}

TEST(MixerRender, RenderWaitsForDecodingInsteadOfLeavingSilence)
{
    // Requests handed over just before the render: the render does not run ahead of the decoder.
    Rig rig;
    const Sound noise = noiseSound(200000, 0.5, 3);
    // FLAC is lossless at 16 bits, so a frame deep inside the file can still be compared exactly.
    writeSound(rig.folder.file("big.flac"), noise, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    rig.play(rig.folder.file("big.flac"), 0, 0, 0);
    const Sound out = rig.render(framesToBytes(200000));
    EXPECT_EQ(firstNonZero(out), 0);
    EXPECT_EQ(toInt16(out.at(123456, 1)), toInt16(noise.at(123456, 1)));
}

TEST(MixerRender, StopSilencesAndRestartsTheClock)
{
    Rig rig;
    Engine& e = *rig.engine;
    writeSound(rig.folder.file("c.wav"), constantSound(44100, 0.5f, 0.5f), kWav16);
    rig.play(rig.folder.file("c.wav"), 0, 0, 0);
    e.AStart(std::int64_t(1) << 40);
    ASSERT_TRUE(e.waitForDecodes(10000));
    // Shows that the engine had really mixed and moved its clock; otherwise the zeros after AStop
    // would prove nothing.
    EXPECT_GT(e.REffekt("GetPlayFertig", 0), 0);
    EXPECT_GT(e.AGetTime(0), 0);
    EXPECT_EQ(e.AStop(), 0);
    EXPECT_EQ(e.AGetTime(0), 0);
    EXPECT_EQ(e.activeVoices(), 0);
    // render calls AStart again without a new request, so any sound here would mean that AStop had
    // only paused the old one.
    const Sound out = rig.render(framesToBytes(10000));
    EXPECT_EQ(firstNonZero(out), -1);  // the request before the stop does not sound again
}

TEST(MixerRender, VolumeZeroAndTrackVolumeZeroAreSilent)
{
    Rig rig;
    writeSound(rig.folder.file("c.wav"), constantSound(44100, 0.5f, 0.5f), kWav16);
    // Here the request's own volume is 0; the next request asks for 512, twice unity, on a track
    // whose volume is 0. Either zero alone must silence the sound.
    rig.play(rig.folder.file("c.wav"), 0, 0, 0, 0, 0);
    rig.engine->RWaveParam(61, 0);
    rig.play(rig.folder.file("c.wav"), 1, 0, 0, 0, 512);
    const Sound out = rig.render(framesToBytes(10000));
    EXPECT_EQ(firstNonZero(out), -1);
}

TEST(MixerRender, LoudSumsClipWithoutWrapping)
{
    Rig rig;
    writeSound(rig.folder.file("c.wav"), constantSound(44100, 0.9f, -0.9f), kWav16);
    // The eight tracks add up to 8 * 0.9 * 512 / 256 = 14.4 times full scale on each side, far
    // beyond the 16-bit range.
    for (int t = 0; t < 8; ++t) rig.play(rig.folder.file("c.wav"), t, 0, 0, 0, 512);
    const Sound out = rig.render(framesToBytes(1000));
    // The two limits differ by one because 16-bit samples reach from -32768 to 32767. A sum that
    // wrapped would land elsewhere, possibly with the wrong sign.
    EXPECT_EQ(toInt16(out.at(500, 0)), 32767);
    EXPECT_EQ(toInt16(out.at(500, 1)), -32768);
}

}  // namespace zelo

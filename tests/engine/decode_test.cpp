// Sample data: formats, rates, channel counts, archive slices, bad input, the bounded cache.
#include "engine_test_util.h"

#include "engine/sample_store.h"
#include "engine/units.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

namespace zelo {
using namespace zelo::test;

namespace {
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// Only the first channel is read. A sine changes sign twice per cycle, so half the crossings
// divided by the span in seconds gives Hz: 20000 frames at 44100 last 0.4535 s, and 1 kHz gives
// about 907 crossings. One crossing more or less shifts that result by about 1.1 Hz, so the
// tolerances used below allow for a few. The loop starts at from + 1 because each frame is
// compared with the one before it.
double frequencyOf(const Sound& s, std::int64_t from, std::int64_t to)
{
    int crossings = 0;
    for (std::int64_t i = from + 1; i < to; ++i)
        if ((s.at(i - 1, 0) < 0) != (s.at(i, 0) < 0)) ++crossings;
    return crossings / 2.0 / (double(to - from) / 44100.0);
}

// Asks libsndfile whether its present build supports the format, since compressed codecs are
// optional there.
bool canWrite(int format)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = format;
    return sf_format_check(&info) != 0;
}
}  // namespace

TEST(EngineDecode, OtherRatesAndChannelCountsBecome44100Stereo)
{
    Rig rig;
    // 48000 Hz mono FLAC, half a second of 1 kHz.
    writeSound(rig.folder.file("m48.flac"), sineSound(24000, 1000.0, 0.5, 1, 48000), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    // 24000 frames at 48000 Hz are 0.5 s, which makes 22050 frames at the engine's 44100 Hz.
    EXPECT_EQ(rig.engine->AWaveDauer(rig.folder.file("m48.flac")), framesToBytes(22050));
    // 22050 Hz, four channels: the first two are kept.
    Sound quad;
    quad.rate = 22050;
    quad.channels = 4;
    // The second channel is the first negated, so mixing the two would cancel to silence and
    // keeping them apart leaves mirrored values. Channels three and four hold a constant 0.9,
    // which would push the result past the 0.45 bound below if it leaked in.
    for (int i = 0; i < 11025; ++i) {
        const float v = float(0.4 * std::sin(2 * M_PI * 500.0 * i / 22050.0));
        quad.samples.insert(quad.samples.end(), {v, -v, 0.9f, 0.9f});
    }
    writeSound(rig.folder.file("q22.wav"), quad, kWav16);
    EXPECT_EQ(rig.engine->AWaveDauer(rig.folder.file("q22.wav")), framesToBytes(22050));

    // Duration 0 plays the sample to its end. The first sound is over at frame 22050, before the
    // second begins at 30000, so each can be measured alone in one render.
    rig.play(rig.folder.file("m48.flac"), 0, 0, 0);
    rig.play(rig.folder.file("q22.wav"), 1, framesToBytes(30000), 0);
    const Sound out = rig.render(framesToBytes(60000));
    // Mono doubled into both channels, at 1 kHz, 22050 frames long.
    EXPECT_NEAR(frequencyOf(out, 1000, 21000), 1000.0, 3.0);
    EXPECT_NEAR(out.at(5000, 0), out.at(5000, 1), 1.0 / 32768);
    EXPECT_NEAR(double(lastNonZero(out)), 30000 + 22050 - 1, 1.0);
    // Channels 1 and 2 of the four, at 500 Hz.
    EXPECT_NEAR(frequencyOf(out, 31000, 51000), 500.0, 3.0);
    // Compared with a tolerance of two 16-bit steps, because each channel can be rounded on its
    // own.
    EXPECT_NEAR(out.at(40000, 0), -out.at(40000, 1), 2.0 / 32768);
    EXPECT_LT(std::fabs(out.at(40000, 0)), 0.45f);
}

TEST(EngineDecode, CompressedFormatsPlay)
{
    Rig rig;
    struct Format {
        const char* name;
        int format;
    };
    const Format formats[] = {{"s.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                              {"s.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
                              {"s.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24}};
    int tried = 0;
    for (const Format& f : formats) {
        if (!canWrite(f.format)) continue;
        ++tried;
        // A rig for each format keeps the render free of the other sounds, and takeReports then
        // holds only this format's messages.
        Rig one;
        writeSound(one.folder.file(f.name), sineSound(44100, 440.0, 0.4), f.format);
        // The bound lies below the 44100 frames written because lossy codecs need not return the
        // exact length.
        EXPECT_GT(one.engine->AWaveDauer(one.folder.file(f.name)), framesToBytes(40000)) << f.name;
        one.play(one.folder.file(f.name), 0, 0, 0);
        const Sound out = one.render(framesToBytes(44100));
        // Measured from 5000 to 35000 to stay clear of encoder delay and padding at both ends.
        EXPECT_NEAR(frequencyOf(out, 5000, 35000), 440.0, 4.0) << f.name;
        // A sine with a peak of 0.4 has an RMS of 0.4 / sqrt(2), about 0.283.
        EXPECT_NEAR(rms(out, 0, 5000, 35000), 0.4 / std::sqrt(2.0), 0.03) << f.name;
        EXPECT_TRUE(one.engine->takeReports().empty()) << f.name;
    }
    // Without this, a build that can write none of the formats would skip them all and pass with
    // nothing tested.
    EXPECT_GE(tried, 1);
}

TEST(EngineDecode, ArchiveSlicesDecodeThroughVirtualIo)
{
    Rig rig;
    const Sound ramp = rampSound(10000);
    const Sound sine = sineSound(8000, 300.0, 0.3);
    writeSound(rig.folder.file("a.wav"), ramp, kWav16);
    writeSound(rig.folder.file("b.flac"), sine, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    // Filler surrounds both files, so a reader that ignores the offset meets bytes that are not
    // audio. Each offset is the archive's size just before its file is appended: 1000 for the
    // wave, then 1000 + wav.size() + 333 for the FLAC.
    std::vector<char> archive(1000, 'x');
    const auto wav = readBytes(rig.folder.file("a.wav"));
    const auto flac = readBytes(rig.folder.file("b.flac"));
    const std::int64_t wavAt = std::int64_t(archive.size());
    archive.insert(archive.end(), wav.begin(), wav.end());
    archive.insert(archive.end(), 333, 'y');
    const std::int64_t flacAt = std::int64_t(archive.size());
    archive.insert(archive.end(), flac.begin(), flac.end());
    archive.insert(archive.end(), 77, 'z');
    writeBytes(rig.folder.file("lib.zsf"), archive);

    // The last two fields are the byte offset and byte length of the slice; elsewhere in these
    // tests 0, 0 stands for a whole file.
    SampleSource a{rig.folder.file("lib.zsf"), wavAt, std::int64_t(wav.size())};
    SampleSource b{rig.folder.file("lib.zsf"), flacAt, std::int64_t(flac.size())};
    EXPECT_EQ(rig.engine->BWaveDauer(a), framesToBytes(10000));
    EXPECT_EQ(rig.engine->BWaveDauer(b), framesToBytes(8000));

    // One request object serves both slices, so source, track and position must all be set again
    // before the second APlay. The second starts at 20000, well after the 10000 frames of the
    // first.
    PlayRequest r;
    r.source = a;
    r.track = 0;
    r.position = 0;
    rig.engine->APlay(r);
    r.source = b;
    r.track = 1;
    r.position = framesToBytes(20000);
    rig.engine->APlay(r);
    const Sound out = rig.render(framesToBytes(30000));
    const Sound stored = readSound(rig.folder.file("b.flac"));  // the sine as 16-bit values
    for (std::int64_t i = 0; i < 10000; ++i) ASSERT_EQ(toInt16(out.at(i, 0)), toInt16(ramp.at(i, 0))) << i;
    for (std::int64_t i = 0; i < 8000; ++i) ASSERT_EQ(toInt16(out.at(20000 + i, 1)), toInt16(stored.at(i, 1))) << i;
    EXPECT_TRUE(rig.engine->takeReports().empty());
}

TEST(EngineDecode, BadSamplesPlaySilenceAndAreReportedOnce)
{
    Rig rig;
    Engine& e = *rig.engine;
    const Sound good = constantSound(44100, 0.25f, 0.25f);
    writeSound(rig.folder.file("good.wav"), good, kWav16);
    // Truncated: the second half of a wave cut off.
    writeSound(rig.folder.file("full.wav"), rampSound(20000), kWav16);
    auto bytes = readBytes(rig.folder.file("full.wav"));
    // The header is kept and still announces 20000 frames, but the data behind it ends early.
    bytes.resize(bytes.size() / 2);
    writeBytes(rig.folder.file("truncated.wav"), bytes);
    // Not audio at all.
    const std::string text = "this is not a sound file\n";
    writeBytes(rig.folder.file("notes.wav"), std::vector<char>(text.begin(), text.end()));
    // A slice beyond the end of its archive.
    writeBytes(rig.folder.file("short.zsf"), std::vector<char>(500, 'q'));

    const std::string bad[] = {rig.folder.file("missing.wav"), rig.folder.file("truncated.wav"),
                               rig.folder.file("notes.wav")};
    // Two rounds, at frames 1000 and 11000, ask for each bad source twice, which makes eight
    // requests in all.
    for (int round = 0; round < 2; ++round) {
        for (int t = 0; t < 3; ++t)
            rig.play(bad[t], t, framesToBytes(1000 + round * 10000), framesToBytes(5000));
        PlayRequest r;
        // Starts inside the 500-byte file but claims 100000 bytes, so only the end of the slice is
        // out of range.
        r.source = SampleSource{rig.folder.file("short.zsf"), 100, 100000};
        r.track = 3;
        r.position = framesToBytes(1000 + round * 10000);
        e.APlay(r);
    }
    // Overlaps the first round of bad requests, which cover frames 1000 to 5999; any sound from
    // them would move the first or last nonzero frame checked below.
    rig.play(rig.folder.file("good.wav"), 4, framesToBytes(3000), framesToBytes(2000));
    const Sound out = rig.render(framesToBytes(30000));
    ASSERT_EQ(out.frames(), 30000);
    // Only the good request sounds, exactly.
    EXPECT_EQ(firstNonZero(out), 3000);
    EXPECT_EQ(lastNonZero(out), 4999);
    EXPECT_EQ(toInt16(out.at(4000, 0)), toInt16(0.25f));
    const auto reports = e.takeReports();
    // Four sources, not eight requests: a repeated failure adds no second line.
    EXPECT_EQ(reports.size(), 4u);
    for (const auto& line : reports) EXPECT_NE(line.find("not playable"), std::string::npos) << line;
    // Playing them again after a stop reports nothing new.
    e.AStop();
    for (int t = 0; t < 3; ++t) rig.play(bad[t], t, 0, framesToBytes(1000));
    rig.render(framesToBytes(2000), "again.wav");
    EXPECT_TRUE(e.takeReports().empty());
    // Unplayable files have a length of 0 instead of raising an error.
    EXPECT_EQ(e.AWaveDauer(bad[0]), 0);
    EXPECT_EQ(e.AWaveDauer(bad[1]), 0);
    EXPECT_EQ(e.AWaveDauer(bad[2]), 0);
}

namespace {
// A 16-bit mono wave whose header claims `rate`, with `dataBytes` of data present.
std::vector<char> waveWithRate(std::uint32_t rate, std::uint32_t dataBytes)
{
    std::vector<char> b;
    // Lowest byte first, as RIFF requires: 819200 is 0x000C8000 and is written as 00 80 0C 00.
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i))); };
    auto put16 = [&](std::uint16_t v) { b.push_back(char(v)); b.push_back(char(v >> 8)); };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus the data.
    tag("RIFF"); put32(36 + dataBytes); tag("WAVE");
    // In order: chunk size 16, PCM, one channel, the rate, bytes per second (two per frame), 2
    // bytes per frame, 16 bits.
    tag("fmt "); put32(16); put16(1); put16(1); put32(rate); put32(rate * 2); put16(2); put16(16);
    tag("data"); put32(dataBytes);
    // Varied bytes, so that decoding them by mistake would be heard and fail the silence check.
    for (std::uint32_t i = 0; i < dataBytes; ++i) b.push_back(char(i * 7));
    return b;
}
}  // namespace

TEST(EngineDecode, HeadersClaimingAbsurdLengthsPlaySilenceWithAMessage)
{
    // Each would decode to far more than any arrangement holds: the decoder must refuse it
    // before allocating for it, and the program goes on.
    struct Case {
        const char* name;
        std::uint32_t rate;
        std::uint32_t dataBytes;
    };
    // 800 * 1024 bytes are 409600 mono frames. At 1 Hz they last about 114 hours, or some 18
    // billion frames after conversion to 44100 Hz; even at 20 Hz they last 5.7 hours, still over
    // the three-hour limit.
    const Case cases[] = {{"rate1.wav", 1, 800 * 1024}, {"rate3.wav", 3, 800 * 1024}, {"rate20.wav", 20, 800 * 1024}};
    Rig rig;
    int track = 0;
    for (const Case& c : cases) {
        writeBytes(rig.folder.file(c.name), waveWithRate(c.rate, c.dataBytes));
        EXPECT_EQ(rig.engine->AWaveDauer(rig.folder.file(c.name)), 0) << c.name;
        rig.play(rig.folder.file(c.name), track++, 0, framesToBytes(5000));
    }
    // Repeats the first file on a further track; the report count below must stay at one for each
    // file.
    rig.play(rig.folder.file("rate1.wav"), track, 0, framesToBytes(5000));
    const Sound out = rig.render(framesToBytes(10000));
    EXPECT_EQ(firstNonZero(out), -1);
    const auto reports = rig.engine->takeReports();
    ASSERT_EQ(reports.size(), std::size(cases));
    for (const auto& line : reports) EXPECT_NE(line.find("longer than a sample can be"), std::string::npos) << line;
}

TEST(EngineDecode, NotFiniteSampleValuesBecomeSilence)
{
    Rig rig;
    Sound s = constantSound(1000, 0.5f, 0.5f);
    // Samples are interleaved, so index 2 * frame + channel: 200 and 201 are the two sides of
    // frame 100, 400 is the left of frame 200 and 600 the left of frame 300.
    s.samples[200] = std::nanf("");
    s.samples[201] = INFINITY;
    s.samples[400] = -INFINITY;
    s.samples[600] = 1e-40f;  // denormal
    writeSound(rig.folder.file("f.wav"), s, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // Recursive filters feed their output back, so one NaN reaching them could spoil everything
    // after it. That is why the whole render is checked for finite values.
    rig.stage->setEqualizerOn(true);
    rig.stage->setEqualizerBand(0, 1.0f);
    rig.stage->setCompressorOn(true);
    rig.play(rig.folder.file("f.wav"), 0, 0, 0);
    const Sound out = rig.render(framesToBytes(44100));
    for (float x : out.samples) ASSERT_TRUE(std::isfinite(x));
    // A second rig with no effects switched on, so the replaced values can be compared exactly.
    Rig plain;
    writeSound(plain.folder.file("f.wav"), s, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    plain.play(plain.folder.file("f.wav"), 0, 0, 0);
    const Sound raw = plain.render(framesToBytes(1000));
    EXPECT_EQ(raw.at(50, 0), 0.5f);
    EXPECT_EQ(raw.at(100, 0), 0.0f);  // NaN
    EXPECT_EQ(raw.at(100, 1), 0.0f);  // +inf
    EXPECT_EQ(raw.at(200, 0), 0.0f);  // -inf
    // The right side of frame 200 keeps its value: samples are replaced singly, not by whole
    // frames.
    EXPECT_EQ(raw.at(200, 1), 0.5f);
    EXPECT_EQ(raw.at(300, 0), 0.0f);  // denormal
}

TEST(EngineDecode, ConversionsWriteWaveFiles)
{
    Rig rig;
    Engine& e = *rig.engine;
    // 11025 frames at 22050 Hz are half a second, hence the 22050 stereo frames expected from each
    // conversion below.
    writeSound(rig.folder.file("m.flac"), sineSound(11025, 200.0, 0.3, 1, 22050), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    SampleSource src{rig.folder.file("m.flac"), 0, 0};
    EXPECT_EQ(e.RWaveLaden(src, 0), 1);
    // RWaveLaden returns only success; the path of the file it wrote is fetched with
    // AGetString(1).
    const Sound effect = readSound(e.AGetString(1));
    EXPECT_EQ(effect.rate, 44100);
    EXPECT_EQ(effect.channels, 2);
    EXPECT_EQ(effect.frames(), 22050);
    const std::string target = rig.folder.file("pad.wav");
    EXPECT_EQ(e.RWavToTemp(src, target, 1, 1), 1);
    EXPECT_EQ(readSound(target).frames(), 22050);
    EXPECT_EQ(e.RWavToTemp(src, "", 4, 1), 1);
    // This output is found through the path from AGetString(6), not through target.
    EXPECT_EQ(readSound(e.AGetString(6)).frames(), 22050);
    EXPECT_EQ(e.RWavToTemp(SampleSource{rig.folder.file("nothing.wav"), 0, 0}, target, 1, 1), 0);
    EXPECT_EQ(readSound(target).frames(), 22050);  // a failed conversion leaves the old file
}

TEST(EngineDecode, CacheStaysWithinItsBudget)
{
    TempFolder folder;
    // 50000 frames of 8 bytes take 400000 bytes, so two sounds fit in the budget and a third does
    // not.
    SampleStore store(1024 * 1024, EngineOptions{}.streamFromFrames);  // 1 MB; each sound below is 400 KB decoded
    for (int i = 0; i < 6; ++i) {
        const std::string path = folder.file("s" + std::to_string(i) + ".wav");
        writeSound(path, constantSound(50000, 0.1f * float(i), 0.0f), kWav16);
        // The handle is dropped at the end of each round, so no sample is in use when trim runs.
        auto data = store.load(SampleSource{path, 0, 0});
        ASSERT_EQ(data->state.load(), SampleData::Ready);
        EXPECT_EQ(data->frames, 50000);
    }
    store.trim();
    EXPECT_LE(store.bytesInUse(), 1024 * 1024);
    // A sample in use is never evicted.
    auto held = store.load(SampleSource{folder.file("s0.wav"), 0, 0});
    // Five more sounds, 2000000 bytes, put pressure on the budget while held keeps the first one
    // in use.
    for (int i = 1; i < 6; ++i) store.load(SampleSource{folder.file("s" + std::to_string(i) + ".wav"), 0, 0});
    EXPECT_EQ(held->state.load(), SampleData::Ready);
    EXPECT_EQ(held->frames, 50000);
    // The same object must come back, which shows the sample stayed in the store and was not
    // loaded anew.
    EXPECT_EQ(store.request(SampleSource{folder.file("s0.wav"), 0, 0}), held);
}

}  // namespace zelo

namespace zelo {
using namespace zelo::test;

TEST(EngineDecode, ASampleIsHeldOnlyWhenItFitsInHalfTheMemory)
{
    // Stereo float takes 8 bytes a frame; half the machine's memory at most, three hours at most.
    struct Case {
        std::int64_t memoryBytes;
        std::int64_t longestFrames;
    };
    const std::int64_t gib = std::int64_t(1) << 30;
    // Half the memory at 8 bytes a frame is memory / 16: 1 GiB allows 67108864 frames, about 25
    // minutes. 64 GiB would allow some 27 hours, so the fixed limit applies; a memory size of 0
    // also gives that limit, not zero frames.
    const Case cases[] = {{gib, gib / 16},
                          {4 * gib, 4 * gib / 16},
                          {64 * gib, kLongestSampleFrames},
                          {0, kLongestSampleFrames}};
    for (const Case& c : cases) EXPECT_EQ(longestFramesFor(c.memoryBytes), c.longestFrames) << c.memoryBytes;
    // The real machine's memory differs from run to run, so only the range can be checked.
    EXPECT_GT(longestDecodedFrames(), 0);
    EXPECT_LE(longestDecodedFrames(), kLongestSampleFrames);

    // Over the limit: refused before decoding it whole, and the message gives the limit.
    TempFolder folder;
    const std::string path = folder.file("lang.wav");
    writeSound(path, constantSound(std::int64_t(44100) * 121, 0.1f, 0.1f, 1, 44100), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // 121 seconds against an explicit limit of 120, so the outcome does not depend on this
    // machine's memory.
    const DecodeResult result = decodeSample(SampleSource{path, 0, 0}, std::int64_t(44100) * 120);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.samples.empty());
    EXPECT_NE(result.error.find("longer than a sample can be"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("at most 2 minutes"), std::string::npos) << result.error;
}

}  // namespace zelo

// Long samples streamed from their files in pages: the pages hold the same sound as a whole
// decode, a render through a streamed sample equals one through the whole sample, pages are
// decoded on demand and freed when nobody reads them, and an hour of sound costs pages, not
// gigabytes.
#include "engine/sample_store.h"
#include "engine/sample_strom.h"
#include "engine/units.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace zelo::test {
namespace {

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kFlac16 = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

std::int64_t residentKiB()
{
    std::ifstream in("/proc/self/status");
    std::string zeile;
    while (std::getline(in, zeile))
        if (zeile.rfind("VmRSS:", 0) == 0) return std::stoll(zeile.substr(6));
    return -1;
}

TEST(SampleStreaming, PagesHoldTheSoundOfTheWholeDecode)
{
    TempFolder folder;
    struct Fall {
        const char* name;
        Sound sound;
        int format;
        float toleranz;  // 0: the same values; rate conversions differ in rounding only
    } faelle[] = {
        {"ramp44.wav", rampSound(200000), kWav16, 0.0f},
        {"sine48.flac", sineSound(220000, 997.0, 0.5, 1, 48000), kFlac16, 2e-4f},
        {"noise22.wav", [] { Sound s = noiseSound(100000, 0.4, 7); s.rate = 22050; return s; }(), kWav16, 2e-4f},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        SampleSource q;
        q.path = folder.file(f.name);
        writeSound(q.path, f.sound, f.format);
        const DecodeResult ganz = decodeSample(q);
        ASSERT_TRUE(ganz.ok) << ganz.error;
        const std::int64_t frames = std::int64_t(ganz.samples.size() / 2);
        // Across a page boundary, at the start, and over the end (zeros past it).
        for (std::int64_t erster : {std::int64_t(0), kStromSeite - 1000, frames - 5000}) {
            const std::int64_t anzahl = 20000;
            std::vector<float> seite(size_t(anzahl) * 2, 9.0f);
            ASSERT_TRUE(decodeFrames(q, erster, anzahl, seite.data()));
            float groessterFehler = 0;
            for (std::int64_t i = 0; i < anzahl; ++i) {
                for (int c = 0; c < 2; ++c) {
                    const float soll = erster + i < frames ? ganz.samples[size_t(2 * (erster + i) + c)] : 0.0f;
                    groessterFehler = std::max(groessterFehler, std::fabs(seite[size_t(2 * i + c)] - soll));
                }
            }
            EXPECT_LE(groessterFehler, f.toleranz) << "from frame " << erster;
        }
    }
}

TEST(SampleStreaming, PagesAreDecodedWhenAskedForAndFreedWhenNoOneReads)
{
    TempFolder folder;
    SampleSource q;
    q.path = folder.file("lang.wav");
    writeSound(q.path, rampSound(5 * kStromSeite + 10), kWav16);
    SampleStrom strom(q, 5 * kStromSeite + 10);
    const std::int64_t t = 1'000'000;

    std::int64_t n = 100;
    EXPECT_EQ(strom.anheften(2 * kStromSeite + 5, n, t), nullptr) << "nothing decoded yet: silence";
    EXPECT_EQ(n, 100);
    strom.pflegen(t);
    // The page asked for and the pages ahead of it, not those before.
    EXPECT_EQ(strom.seitenGeladen(), 1 + kStromVoraus);
    n = kStromSeite;
    const float* d = strom.anheften(2 * kStromSeite + 5, n, t);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(n, kStromSeite - 5) << "cut at the page's end";
    const std::int64_t i = 2 * kStromSeite + 5;
    EXPECT_FLOAT_EQ(d[0], float(i % 20000 + 1) / 32768.0f);
    strom.loesen(2 * kStromSeite + 5);
    // The last page ends with the sample.
    strom.laden(5 * kStromSeite);
    n = 1000;
    ASSERT_NE(strom.anheften(5 * kStromSeite + 2, n, t), nullptr);
    EXPECT_EQ(n, 8);
    strom.loesen(5 * kStromSeite + 2);
    n = 1;
    EXPECT_EQ(strom.anheften(5 * kStromSeite + 10, n, t), nullptr);
    EXPECT_EQ(n, 0) << "past the end";

    // Unread for longer than a page is kept: every page goes.
    strom.pflegen(t + kStromHaltenMs + 1);
    EXPECT_EQ(strom.seitenGeladen(), 0);
}

TEST(SampleStreaming, ARenderThroughAStreamedSampleEqualsOneThroughTheWholeSample)
{
    // The same blocks rendered twice: once decoded whole, once streamed (threshold below them).
    const auto rendern = [](std::int64_t streamFrom, const std::string& art) {
        Rig rig(streamFrom);
        writeSound(rig.folder.file("a.wav"), rampSound(300000), kWav16);
        writeSound(rig.folder.file("b.flac"), sineSound(250000, 440.0, 0.3, 1, 48000), kFlac16);
        // A block from the start, one starting inside the sample across page edges, and a
        // converted one.
        rig.play(rig.folder.file("a.wav"), 1, 0, framesToBytes(120000));
        rig.play(rig.folder.file("a.wav"), 2, framesToBytes(30000), framesToBytes(200000), framesToBytes(kStromSeite - 777));
        rig.play(rig.folder.file("b.flac"), 3, framesToBytes(1000), 0, framesToBytes(70000));
        return rig.render(framesToBytes(260000), art + ".wav");
    };
    const Sound ganz = rendern(std::int64_t(1) << 40, "ganz");
    const Sound strom = rendern(1000, "strom");
    ASSERT_EQ(ganz.frames(), strom.frames());
    ASSERT_GT(rms(ganz, 0, 0, ganz.frames()), 0.05);
    int abweichend = 0;
    for (size_t i = 0; i < ganz.samples.size(); ++i)
        if (std::fabs(ganz.samples[i] - strom.samples[i]) > 2.0f / 32768) {
            if (++abweichend <= 5) ADD_FAILURE() << "frame " << i / 2 << ": " << ganz.samples[i] * 32768 << " streamed " << strom.samples[i] * 32768;
        }
    EXPECT_EQ(abweichend, 0);
}

TEST(SampleStreaming, AnHourOfSoundCostsPagesNotGigabytes)
{
    // An hour of silence at 8000 Hz is a small file but 1.27 GB decoded at 44100 Hz stereo.
    Rig rig;
    const std::string datei = rig.folder.file("stunde.flac");
    {
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = kFlac16;
        SNDFILE* f = sf_open(datei.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<short> still(8000 * 60, 0);
        for (int minute = 0; minute < 60; ++minute) sf_writef_short(f, still.data(), sf_count_t(still.size()));
        sf_close(f);
    }
    const std::int64_t vorher = residentKiB();
    // Two seconds from the middle of the hour, and the first seconds.
    rig.play(datei, 1, 0, framesToBytes(2 * 44100), framesToBytes(std::int64_t(1800) * 44100));
    rig.play(datei, 2, 0, framesToBytes(2 * 44100));
    const Sound out = rig.render(framesToBytes(2 * 44100));
    EXPECT_EQ(out.frames(), 2 * 44100);
    EXPECT_EQ(lastNonZero(out), -1) << "silence";
    EXPECT_EQ(rig.engine->AWaveDauer(datei), framesToBytes(std::int64_t(3600) * 44100));
    const std::int64_t zuwachs = residentKiB() - vorher;
    EXPECT_LT(zuwachs, 64 * 1024) << "KiB more in memory after playing an hour-long sample";
}

}  // namespace
}  // namespace zelo::test

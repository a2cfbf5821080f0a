// Decoding a user's sound files into waves beside them: fixtures of every kind are made here
// with libsndfile, converted, and the written wave measured.
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "library/wave_import.h"
#include "test_support.h"

namespace zelo {
namespace {

using testing::TempDir;

constexpr double kTon = 441.0;  // a sine of this pitch has a period of 100 frames at 44100 Hz

// Writes `sekunden` of a 441 Hz sine at half scale; false when libsndfile cannot write it.
bool sinusSchreiben(const std::string& pfad, int format, int rate, int kanaele, double sekunden)
{
    // libsndfile judges the rate, channels and format together, so all three are filled in before
    // the check; a combination it does not support ends here, before any file is made.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = kanaele;
    info.format = format;
    if (!sf_format_check(&info)) return false;
    SNDFILE* f = sf_open(pfad.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // At least one frame is written, which is how a duration of 0.0 makes the one_frame fixture.
    // Rounding gives whole frames: 2.0 s at 22050 Hz is 44100.
    const sf_count_t frames = std::max<sf_count_t>(1, sf_count_t(std::llround(sekunden * rate)));
    std::vector<double> daten(std::size_t(frames) * std::size_t(kanaele));
    // Frame i holds its channels side by side from i * kanaele on, and each gets the same value.
    // Equal channels let the table expect the same pitch and peak from mono, stereo and
    // six-channel sources.
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < kanaele; ++c)
            daten[std::size_t(i * kanaele + c)] = 0.5 * std::sin(2.0 * M_PI * kTon * double(i) / rate);
    // The count is in frames, not samples. A short write makes the result false, but the handle is
    // still closed first.
    const bool ok = sf_writef_double(f, daten.data(), frames) == frames;
    sf_close(f);
    return ok;
}

struct Gelesen {
    // libsndfile wants format to be zero before it opens a file for reading; the empty initializer
    // sees to that.
    SF_INFO info{};
    std::vector<short> pcm;  // interleaved
};

// Reads the whole file as 16-bit samples. A file that cannot be opened gives an empty pcm and no
// failure of its own, so the checks on the result have to catch it.
Gelesen lesen(const std::string& pfad)
{
    Gelesen g;
    SNDFILE* f = sf_open(pfad.c_str(), SFM_READ, &g.info);
    if (!f) return g;
    g.pcm.resize(std::size_t(g.info.frames) * std::size_t(g.info.channels));
    sf_readf_short(f, g.pcm.data(), g.info.frames);
    sf_close(f);
    return g;
}

// Upward zero crossings of the left channel: a wrong rate would move the pitch.
int nulldurchgaenge(const Gelesen& g)
{
    // The step of 2 relies on interleaved stereo. A crossing is a negative sample followed by zero
    // or a positive one, so the start of the sine at 0 is not counted.
    int n = 0;
    for (std::size_t i = 2; i < g.pcm.size(); i += 2)
        if (g.pcm[i - 2] < 0 && g.pcm[i] >= 0) ++n;
    return n;
}

// Collects names only: comparing two of these sets shows files added or removed, not files whose
// content changed.
std::set<std::string> ordnerInhalt(const TempDir& dir)
{
    std::set<std::string> namen;
    for (const auto& e : std::filesystem::directory_iterator(dir.str())) namen.insert(e.path().filename().string());
    return namen;
}

// One row of the table. With gut false the test returns after the failure checks, so frames and
// toleranz are not read.
struct Fall {
    const char* name;
    const char* datei;
    int format;                 // 0: a text file
    int rate;
    int kanaele;
    double sekunden;
    bool gut;
    std::int64_t frames;        // expected at 44100 Hz
    std::int64_t toleranz;      // codecs with a delay are close, not exact
};

class WaveWandelnTabelle : public ::testing::TestWithParam<Fall> {};

// Makes the source, converts it, then follows one of two ways: a bad source must give a message
// and an unchanged folder, a good one a 44100 Hz stereo 16-bit wave with the expected length,
// pitch and level.
TEST_P(WaveWandelnTabelle, GivesTheRightFramesOrAMessageAndNoFile)
{
    const Fall& fall = GetParam();
    TempDir dir;
    const std::string quelle = dir.file(fall.datei);
    if (fall.format == 0) {
        testing::writeFile(quelle, "These are words, not sound. They only look like a wave by their name.\n");
    } else {
        ASSERT_TRUE(sinusSchreiben(quelle, fall.format, fall.rate, fall.kanaele, fall.sekunden))
            << "libsndfile cannot write " << fall.name;
    }
    // The file is cut after libsndfile has closed it, so its header still announces the full
    // second of sound while half of the bytes are gone. The row is picked by its name, so renaming
    // it would switch this step off.
    if (std::string(fall.name) == "truncated") {
        std::filesystem::resize_file(quelle, std::filesystem::file_size(quelle) / 2);
    }
    // Taken once the source is complete and before the conversion, so a difference later comes
    // from WaveWandeln.
    const auto vorher = ordnerInhalt(dir);
    const std::string ziel = dir.file("out.wav");

    std::vector<int> schritte;
    // Returning true lets the conversion go on; the values are kept to check their order
    // afterwards.
    const WandelErgebnis e = WaveWandeln(quelle, ziel, [&](int p) {
        schritte.push_back(p);
        return true;
    });

    if (!fall.gut) {
        EXPECT_FALSE(e.ok);
        // A broken source must be told apart from a cancel by the user: ok is false in both cases,
        // abgebrochen only in the second.
        EXPECT_FALSE(e.abgebrochen);
        EXPECT_FALSE(e.fehler.empty());
        EXPECT_EQ(ordnerInhalt(dir), vorher) << "a failed decode leaves nothing behind";
        return;
    }
    ASSERT_TRUE(e.ok) << e.fehler;
    ASSERT_FALSE(schritte.empty());
    // Progress ends at exactly 1000 and may repeat a value but not fall back.
    EXPECT_EQ(schritte.back(), 1000);
    EXPECT_TRUE(std::is_sorted(schritte.begin(), schritte.end()));
    const Gelesen g = lesen(ziel);
    EXPECT_EQ(g.info.samplerate, 44100);
    EXPECT_EQ(g.info.channels, 2);
    EXPECT_EQ(g.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(e.frames, g.info.frames);
    // With a tolerance of 0 the length must be exact: 96000 frames at 96 kHz have to become 44100.
    EXPECT_NEAR(double(g.info.frames), double(fall.frames), double(fall.toleranz));
    EXPECT_TRUE(VonUnsGeschrieben(ziel));
    // The one_frame row has no pitch or peak to measure. For one second about 441 crossings are
    // expected, and the margin of 3 covers those lost at the ends.
    if (fall.sekunden >= 0.5) {
        EXPECT_NEAR(nulldurchgaenge(g), kTon * fall.sekunden, 3.0);
        short spitze = 0;
        for (short s : g.pcm) spitze = std::max<short>(spitze, short(std::abs(s)));
        // Half of 32768 is 16384, so peaks from 15184 to 17584 pass. This also holds the six equal
        // channels to the level of one of them.
        EXPECT_NEAR(spitze, 16384, 1200) << "half scale stays half scale (MP3 overshoots a little)";
    }
    if (fall.kanaele == 1) {
        for (std::size_t i = 0; i < g.pcm.size(); i += 2) ASSERT_EQ(g.pcm[i], g.pcm[i + 1]) << "mono is doubled";
    }
    std::set<std::string> nachher = vorher;
    nachher.insert("out.wav");
    EXPECT_EQ(ordnerInhalt(dir), nachher) << "no temporary file is left";
}

// GoogleTest builds the test names from the first field, so it must be unique and use only
// letters, digits and underscores. The expected frames are the duration times 44100, as in 2.0 s
// giving 88200.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, WaveWandelnTabelle,
    ::testing::Values(
        Fall{"mp3_mono_22050", "a.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 1, 2.0, true, 88200, 2400},
        Fall{"wav_24bit_96k", "b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 96000, 2, 1.0, true, 44100, 0},
        Fall{"wav_8bit", "c.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 44100, 1, 1.0, true, 44100, 0},
        Fall{"flac", "d.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 1.0, true, 44100, 0},
        Fall{"ogg", "e.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 32000, 2, 1.0, true, 44100, 0},
        Fall{"aiff_6ch", "f.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 6, 1.0, true, 44100, 0},
        Fall{"one_frame", "g.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.0, true, 1, 0},
        Fall{"truncated", "h.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1.0, false, 0, 0},
        Fall{"text_named_wav", "i.wav", 0, 0, 0, 0.0, false, 0, 0}),
    [](const ::testing::TestParamInfo<Fall>& p) { return std::string(p.param.name); });

TEST(WaveWandeln, CancelLeavesTheFolderAsItWasAndTheTargetUntouched)
{
    TempDir dir;
    const std::string quelle = dir.file("a.flac");
    ASSERT_TRUE(sinusSchreiben(quelle, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 3.0));
    const std::string ziel = dir.file("a.wav");
    testing::writeFile(ziel, "the user's own file");
    const auto vorher = ordnerInhalt(dir);
    // With 0 the first report is refused, as p < 0 fails for any progress from 0 up; 500 and 700
    // refuse the first report that reaches them. Each round must restore the folder, since the
    // next compares with the same listing.
    for (int abbruchBei : {0, 500, 700}) {
        const WandelErgebnis e = WaveWandeln(quelle, ziel, [&](int p) { return p < abbruchBei; });
        EXPECT_FALSE(e.ok) << abbruchBei;
        EXPECT_TRUE(e.abgebrochen) << abbruchBei;
        EXPECT_EQ(ordnerInhalt(dir), vorher) << abbruchBei;
        EXPECT_EQ(testing::readFile(ziel), "the user's own file") << abbruchBei;
    }
}

// Bytes that hold the MPEG-1 Layer III frame header the MP3 test looks for.
std::string mp3Kopf(std::size_t bei, std::size_t laenge)
{
    // The caller keeps bei + 4 within laenge, since the four header bytes are written without a
    // check.
    std::string b(laenge, '\0');
    b[bei] = char(0xFF);
    b[bei + 1] = char(0xFB);
    b[bei + 2] = char(0x92);
    b[bei + 3] = char(0x64);
    return b;
}

// Words are four bytes: word 19 starts at byte 76 and is the last one looked at, word 20 at byte
// 80 is too late. A header at byte 2 lies across two words, and 99 bytes are too few where 100
// suffice.
TEST(WaveImport, IstMP3LooksAtTheFirstTwentyWords)
{
    TempDir dir;
    struct {
        const char* name;
        std::string bytes;
        bool mp3;
    } faelle[] = {
        {"at_start", mp3Kopf(0, 100), true},
        {"at_word_19", mp3Kopf(76, 200), true},
        {"at_word_20", mp3Kopf(80, 200), false},
        {"off_the_word", mp3Kopf(2, 200), false},
        {"too_short", mp3Kopf(0, 99), false},
        {"plain", std::string(200, 'x'), false},
    };
    for (const auto& f : faelle) {
        const std::string p = dir.file(f.name);
        testing::writeFile(p, f.bytes);
        EXPECT_EQ(IstMP3(p), f.mp3) << f.name;
    }
    EXPECT_FALSE(IstMP3(dir.file("missing")));
}

// The steps build on each other: each file added to the folder changes which name is free for
// a.mp3, so their order matters.
TEST(WaveImport, WaveNameNeverChoosesAFileWeDidNotWrite)
{
    TempDir dir;
    const std::string d = dir.str();
    testing::writeFile(d + "a.mp3", "mp3 stand-in");
    // The header sits at byte 8, a word boundary among the first twenty, so this is MP3 data under
    // a wave name and needs a different target name.
    testing::writeFile(d + "b.wav", mp3Kopf(8, 400));
    testing::writeFile(d + "c.flac", "flac stand-in");
    EXPECT_EQ(WaveName(d + "a.mp3"), d + "a.wav");
    EXPECT_EQ(WaveName(d + "A.MP3"), d + "A.MP3") << "a missing .mp3 stays as it is";
    EXPECT_EQ(WaveName(d + "b.wav"), d + "b!.wav");
    EXPECT_EQ(WaveName(d + "c.flac"), d + "c.flac");
    EXPECT_EQ(WaveName("x.mp3"), "x.mp3") << "four characters or fewer stay";

    // The user's own a.wav is never chosen; a wave we wrote is.
    testing::writeFile(d + "a.wav", "the user's own file");
    EXPECT_EQ(WaveName(d + "a.mp3"), d + "a-2.wav");
    // The right format alone does not make a wave ours: this one comes straight from libsndfile,
    // so the next number is expected.
    ASSERT_TRUE(sinusSchreiben(d + "a-2.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.1));
    EXPECT_EQ(WaveName(d + "a.mp3"), d + "a-3.wav") << "a wave of someone else";
    ASSERT_TRUE(sinusSchreiben(d + "src.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.1));
    // After this a-3.wav exists but was written by WaveWandeln, so the name stays at a-3 and does
    // not move on to a-4.
    ASSERT_TRUE(WaveWandeln(d + "src.wav", d + "a-3.wav").ok);
    EXPECT_EQ(WaveName(d + "a.mp3"), d + "a-3.wav") << "ours is decoded again";
    std::filesystem::create_directory(d + "a-3.wav.d");
    std::filesystem::create_symlink(d + "a.wav", d + "q.wav");
    testing::writeFile(d + "q.mp3", "mp3 stand-in");
    EXPECT_EQ(WaveName(d + "q.mp3"), d + "q-2.wav") << "a link is not ours";
}

}  // namespace
}  // namespace zelo

// Recording from an input: a wave file as the input, recorded while the output plays, read back
// from the take and compared sample by sample at the stated offset (0 frames).
#include "engine_test_util.h"

#include "engine/aufnahme.h"
#include "engine/units.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

namespace zelo {
using namespace zelo::test;

namespace {

int toInt16(float v) { return int(std::lround(v * 32768.0f)); }

struct Aufnahmeplatz {
    explicit Aufnahmeplatz(AudioMode mode, std::int64_t inputFrames = 3 * 44100)
    {
        input = folder.file("input.wav");
        writeSound(input, rampSound(inputFrames), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EngineOptions options;
        options.tempDir = folder.path().string();
        options.audio = mode;
        options.input = "file:" + input;
        engine = std::make_unique<Engine>(options);
        stage = std::make_unique<OutputStage>(*engine);
        engine->AInit(0);
    }
    // The play start as the transport makes it, recording.
    void starten()
    {
        engine->AStop();
        engine->REffekt("RecMode", 1);
        engine->AStart(std::int64_t(1) << 40);
        stage->start();
    }
    void bloecke(std::int64_t frames, int block)
    {
        std::vector<std::int16_t> out(size_t(block) * 2);
        for (std::int64_t done = 0; done < frames; done += block)
            engine->processAudioBlock(out.data(), int(std::min<std::int64_t>(block, frames - done)));
    }
    void anhalten()
    {
        stage->stop();
        engine->AStop();
    }
    // Every recorded frame equals input frame k (scaled by the gain) within 1 LSB.
    void vergleichen(const Sound& take, int gain = 32767) const
    {
        const Sound in = readSound(input);
        ASSERT_GT(take.frames(), 0);
        int schlecht = 0;
        for (std::int64_t k = 0; k < take.frames() && schlecht < 5; ++k)
            for (int c = 0; c < 2; ++c) {
                const int soll = k < in.frames() ? toInt16(in.at(k, c)) * gain / 32767 : 0;
                const int ist = toInt16(take.at(k, c));
                if (std::abs(soll - ist) > 1) {
                    ADD_FAILURE() << "frame " << k << " channel " << c << ": " << ist << " instead of " << soll;
                    ++schlecht;
                }
            }
    }

    TempFolder folder;
    std::string input;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<OutputStage> stage;
};

}  // namespace

TEST(Aufnahme, TheFileInputIsRecordedAtOffsetZeroInManualMode)
{
    struct Fall {
        int block;
        int gain;
        std::int64_t frames;
    } faelle[] = {
        {512, 32767, 2 * 44100},     // whole blocks
        {333, 32767, 44100 + 17},    // odd blocks, a part block at the end
        {4096, 16384, 44100},        // larger blocks than the recorder's own, half gain
        {512, 32767, 4 * 44100},     // longer than the input: silence after its end
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.block);
        Aufnahmeplatz p(AudioMode::Manual);
        const std::string ziel = p.folder.file("take.wav");
        p.engine->ARecInput(f.gain);
        EXPECT_EQ(p.engine->AGetInput(), f.gain);
        ASSERT_EQ(p.engine->ARecTest(ziel), kRecTestOk);
        p.starten();
        p.bloecke(f.frames, f.block);
        EXPECT_EQ(p.engine->ARecTimer(), 0);
        p.anhalten();
        EXPECT_EQ(p.engine->ARecStop(), 0);
        const Sound take = readSound(ziel);
        EXPECT_EQ(take.rate, 44100);
        EXPECT_EQ(take.channels, 2);
        EXPECT_EQ(take.frames(), f.frames);
        p.vergleichen(take, f.gain);
    }
}

TEST(Aufnahme, NothingIsTakenBeforeTheOutputStartsNorAfterItStops)
{
    Aufnahmeplatz p(AudioMode::Manual);
    const std::string ziel = p.folder.file("take.wav");
    ASSERT_EQ(p.engine->ARecTest(ziel), kRecTestOk);
    p.bloecke(1000, 500);  // the output is idle: no frames of the playback
    p.starten();
    p.bloecke(3000, 500);
    p.anhalten();
    p.bloecke(1000, 500);
    EXPECT_EQ(p.engine->ARecStop(), 0);
    const Sound take = readSound(ziel);
    EXPECT_EQ(take.frames(), 3000);
    p.vergleichen(take);
}

TEST(Aufnahme, TheFileInputIsRecordedWithTheNullDevice)
{
    Aufnahmeplatz p(AudioMode::Null);
    const std::string ziel = p.folder.file("take.wav");
    ASSERT_EQ(p.engine->ARecTest(ziel), kRecTestOk);
    p.starten();
    // Waits for progress of the device's own thread (bounded), asserts nothing about timing.
    const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (p.engine->AGetTime(0) < 4 * 22050 && std::chrono::steady_clock::now() < bis)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    p.anhalten();
    EXPECT_EQ(p.engine->ARecStop(), 0);
    const Sound take = readSound(ziel);
    EXPECT_GE(take.frames(), 22050);
    p.vergleichen(take);
}

TEST(Aufnahme, LevelsOfTheInputAndTheTake)
{
    Aufnahmeplatz p(AudioMode::Manual);
    EXPECT_EQ(p.engine->ARecPegel(1), 0);
    ASSERT_EQ(p.engine->ARecTest(p.folder.file("take.wav")), kRecTestOk);
    p.starten();
    p.bloecke(30000, 512);  // the ramp reaches 20000 at frame 19999
    EXPECT_EQ(p.engine->ARecPegel(1), 20000);
    EXPECT_EQ(p.engine->ARecPegel(1), 0);  // read since the last call
    p.bloecke(512, 512);
    EXPECT_GT(p.engine->ARecPegel(0), 0);
    p.anhalten();
    p.engine->ARecStop();
}

TEST(Aufnahme, AnInputOrTargetThatCannotBeOpenedArmsNothing)
{
    Aufnahmeplatz p(AudioMode::Manual);
    writeBytes(p.folder.file("plain"), {'x'});
    // A folder that is a file: nothing can be created in it.
    EXPECT_EQ(p.engine->ARecTest(p.folder.file("plain") + "/take.wav"), kRecTestFailed);
    EXPECT_EQ(p.engine->ARecStop(), 0);

    EngineOptions options;
    options.tempDir = p.folder.path().string();
    options.audio = AudioMode::Manual;
    options.input = "file:" + p.folder.file("missing.wav");
    Engine e(options);
    EXPECT_EQ(e.ARecTest(p.folder.file("take.wav")), kRecTestFailed);
    EXPECT_FALSE(std::filesystem::exists(p.folder.file("take.wav")));
}

namespace {
// A disk that fills: the process may write files of `bytes` at most for as long as it lives.
class VolleDisk {
public:
    explicit VolleDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &alt_);
        vorher_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit neu = alt_;
        neu.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &neu);
    }
    ~VolleDisk()
    {
        setrlimit(RLIMIT_FSIZE, &alt_);
        std::signal(SIGXFSZ, vorher_);
    }

private:
    rlimit alt_{};
    void (*vorher_)(int) = nullptr;
};
}  // namespace

TEST(Aufnahme, AFullDiskIsAnErrorReportedOnceAndTheTargetStays)
{
    for (const bool timerFragt : {true, false}) {
        SCOPED_TRACE(timerFragt);
        Aufnahmeplatz p(AudioMode::Manual);
        const std::string ziel = p.folder.file("take.wav");
        writeBytes(ziel, {'a', 'l', 't'});
        int status = 0;
        {
            VolleDisk voll(64 * 1024);
            ASSERT_EQ(p.engine->ARecTest(ziel), kRecTestOk);
            p.starten();
            p.bloecke(2 * 44100, 512);
            const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (timerFragt && status == 0 && std::chrono::steady_clock::now() < bis) {
                status = p.engine->ARecTimer();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            p.anhalten();
            const int stop = p.engine->ARecStop();
            if (timerFragt) {
                EXPECT_EQ(status, kRecStatusError);
                EXPECT_EQ(stop, 0);  // reported once: by the timer
            } else {
                EXPECT_EQ(stop, kRecStatusError);
            }
        }
        EXPECT_EQ(readBytes(ziel), (std::vector<char>{'a', 'l', 't'}));
        EXPECT_EQ(p.engine->ARecTimer(), 0);
        int dateien = 0;
        for (const auto& d : std::filesystem::directory_iterator(p.folder.path())) dateien += d.is_regular_file();
        EXPECT_EQ(dateien, 2);  // the input and the old target; no temporary file is left
    }
}

TEST(Aufnahme, ATargetFolderThatVanishedIsAnErrorAtTheStop)
{
    Aufnahmeplatz p(AudioMode::Manual);
    const auto ordner = p.folder.path() / "rec";
    std::filesystem::create_directories(ordner);
    ASSERT_EQ(p.engine->ARecTest((ordner / "take.wav").string()), kRecTestOk);
    p.starten();
    p.bloecke(10000, 512);
    std::filesystem::remove_all(ordner);
    p.anhalten();
    EXPECT_EQ(p.engine->ARecStop(), kRecStatusError);
    EXPECT_FALSE(std::filesystem::exists(ordner));
}

}  // namespace zelo

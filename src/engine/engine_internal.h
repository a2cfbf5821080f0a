#pragma once
// Inside the engine: shared by engine.cpp and output_stage.cpp only.

#include "engine/aufnahme.h"
#include "engine/booster.h"
#include "engine/drivers.h"
#include "engine/drum_sequencer.h"
#include "engine/effekt_stimme.h"
#include "engine/engine.h"
#include "engine/mixer.h"
#include "engine/pad_render.h"
#include "engine/sample_store.h"
#include "engine/scratch_stimme.h"
#include "engine/spsc_queue.h"
#include "engine/stretch_stimme.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelo {

// The part of the output stage that runs in the sound path.
struct OutputCore {
    Booster booster;
    std::atomic<float> peakLeft{0.0f}, peakRight{0.0f};

    void process(float* buffer, int frames)
    {
        booster.process(buffer, frames);
        float l = 0.0f, r = 0.0f;
        for (int i = 0; i < frames; ++i) {
            const float a = buffer[2 * i] < 0 ? -buffer[2 * i] : buffer[2 * i];
            const float b = buffer[2 * i + 1] < 0 ? -buffer[2 * i + 1] : buffer[2 * i + 1];
            if (a > l) l = a;
            if (b > r) r = b;
        }
        if (l > peakLeft.load(std::memory_order_relaxed)) peakLeft.store(l, std::memory_order_relaxed);
        if (r > peakRight.load(std::memory_order_relaxed)) peakRight.store(r, std::memory_order_relaxed);
    }
};

inline constexpr int kFileVoices = 32;

// The engine's own files in its temporary folder (AGetString 0..2, and 3..18 for pads 1..16).
inline std::string engineDatei(const std::string& tempDir, int index)
{
    std::string name;
    switch (index) {
    case 0: name = "zsfrec.wav"; break;
    case 1: name = "zsf32.wav"; break;
    case 2: name = "zsfmetro.wav"; break;
    default:
        if (index < 0 || index > 66) return {};
        name = "zsfpad" + std::to_string(index - 2) + ".wav";
    }
    return (std::filesystem::path(tempDir) / name).string();
}
inline constexpr std::int64_t kMaxChunkBytes = 262144;

struct FileCommand {
    enum Type : std::uint8_t { Play, Stop };
    Type type = Play;
    int voice = 0;
    const SampleData* data = nullptr;
    std::uint64_t id = 0;
};

struct Engine::Impl {
    explicit Impl(EngineOptions opts);
    ~Impl();

    // ---- main thread ----
    void pushCommand(const MixCommand& c);
    void drainCommands();           // only while the main thread owns the mixer
    void drainEvents();
    bool mainOwnsMixer() const { return !audioMixes.load(std::memory_order_seq_cst); }
    void setAudioMixes(bool on);
    int openOutput();
    bool outputRunning() const { return manual || (driver && driver->running()); }
    std::int64_t produce();         // render-mode production into the ring (main thread owns mixer)
    std::int64_t firstUndecodedStart() const;
    std::int64_t positionFrames() const;
    std::int64_t totalDropouts() const;

    double offlineVerhaeltnis() const;  // the stretch ratio of REffekt(path, -123)

    // ---- audio thread ----
    static void renderThunk(void* user, std::int16_t* out, int frames);
    void renderAudio(std::int16_t* out, int frames);
    void mixFilePlayer(float* buffer, int frames);
    void mixerBefehleNehmen();      // the mixer's owner takes the queued mixer and follow-drum commands

    // ---- drum machine (main thread; engine_drums.cpp) ----
    void drumStarten(DrumBefehl::Art art);
    void drumStoppen();
    void drumBefehl(const DrumBefehl& b, bool folgen);
    void padHalterKuerzen();
    void klickLaden();

    EngineOptions options;
    std::string tempDir;
    std::string dataPath;
    int type = 4;
    std::int64_t chunkBytes = 226800;

    SampleStore store;
    EventQueue mixEvents;
    Mixer mixer{mixEvents};
    SpscQueue<MixCommand, 16384> mixCommands;
    struct Request {
        std::shared_ptr<SampleData> data;
        std::int64_t start;  // arrangement frame
    };
    std::unordered_map<std::uint64_t, Request> inFlight;  // requests the mixer may still read
    std::uint64_t nextId = 1;
    std::int64_t droppedCommands = 0;

    std::atomic<bool> audioMixes{false};
    std::atomic<bool> audioInMix{false};
    std::atomic<OutputCore*> stage{nullptr};

    // Render ring of the wave export: four chunks of the engine's output.
    std::vector<std::int16_t> ring16;
    std::vector<float> ringF;
    std::int64_t produced = 0;      // output bytes produced into the ring
    std::int64_t playTime = 0;      // "SetPlayTime"
    std::int64_t limitBytes = 0;    // AStart / APos
    bool startFlag = false;         // "GetPlayStatus"
    bool playing = false;

    // Output.
    std::unique_ptr<OutputDriver> driver;
    int initStatus = -1;
    std::string geraetMeldung;  // the chosen output device was gone (once)
    bool nullDevice = true;
    bool manual = false;
    std::atomic<int> master{32767};
    std::atomic<std::int64_t> overruns{0};
    std::int64_t dropoutsAtStart = 0;
    std::atomic<std::int64_t> pubPosition{0};
    std::atomic<std::int64_t> pubOutFrames{0};
    std::vector<float> scratch;

    // File player.
    struct FileVoice {
        const SampleData* data = nullptr;
        std::uint64_t id = 0;
        std::int64_t pos = 0;
        int fade = 0;  // frames left of the fade-out of a cut or closed voice; 0 = plays on
    };
    std::array<FileVoice, kFileVoices> fileVoices{};
    std::array<FileVoice, kFileVoices> fileFading{};  // the previous sound of a voice, fading out
    SpscQueue<FileCommand, 256> fileCommands;
    SpscQueue<MixEvent, 1024> fileEvents;
    std::array<std::atomic<bool>, kFileVoices> filePlaying{};
    std::unordered_map<std::uint64_t, std::shared_ptr<SampleData>> fileInFlight;

    // The effect voice and the decoded waves it was given, with the start that gave each.
    EffektStimme effekt;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<SampleData>>> effektHalter;
    std::uint64_t effektGeneration = 0;

    // The scratch voice and the records it was given, with the load that gave each.
    ScratchStimme scratchStimme;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const std::vector<float>>>> scratchHalter;
    std::uint64_t scratchGeneration = 0;

    // Recording.
    Recorder recorder;
    bool noDuplex = false;
    // Drum machine: the shared settings, the sequencer of the free run (audio thread) and the
    // one that follows the arrangement (mixer's owner), their command queues, and the pad sounds
    // each start handed over, kept until no sequencer reads them any more.
    DrumEinstellungen drum;
    DrumSequencer drumFrei{drum};
    DrumSequencer drumFolge{drum};
    DrumQueue drumFreiBefehle;
    DrumQueue drumFolgeBefehle;
    std::uint64_t drumGeneration = 0;
    struct PadHalter {
        std::uint64_t generation;
        std::array<std::shared_ptr<SampleData>, kDrumPads> pads;
    };
    std::vector<PadHalter> padHalter;
    std::vector<std::shared_ptr<SampleData>> klickHalter;  // metronome sounds handed over
    std::array<PadEinstellung, kDrumPads> padEinstellungen{};
    int anfangsTakt = 0;

    // The time-stretch preview: its voice, and whether a load goes to it ("StretchMode" 1) and
    // plays ("KonvertMode" 0) or stays silent (3: a batch step, 4: the scratch studio's load).
    std::unique_ptr<StretchStimme> stretch;
    bool stretchModus = false;
    int konvertModus = 0;
    std::int64_t stretchRegler = 0;     // "StretchRegler": the ratio in 1/16384
    std::int64_t stretchTempi = 0;      // "StretchTempi": source tempo x 65536 + target tempo

    // Settings the engine only keeps.
    int pitchValue = 6300;
    int wavePlayer = 0;
    std::array<int, kTracks> trackPan{};
    std::array<int, kTracks> trackVolume{};
    std::map<std::string, std::int64_t> keywords;  // keyword commands of later features

    // Sorter.
    std::vector<std::string> sortKeys;
    std::vector<int> sortOrder;
    std::size_t sortCursor = 0;
    bool sortDone = false;
    bool sortReading = false;
};

}  // namespace zelo

#pragma once
// The sample-accurate mixer of the engine. It lives on whichever thread owns it (the audio thread
// while the output stage plays, the calling thread while rendering to a file); every change comes
// in as a MixCommand and every voice that ends goes out as a MixEvent, so the owner never blocks,
// allocates or touches a file.
//
// Time: the mixer counts arrangement frames from the start of the playback (frame = 4 bytes of
// the program's byte positions). The speed of `ASetPitch` is applied after mixing: a streaming
// interpolator reads the arrangement at `rate` arrangement frames per output frame, so positions
// stay in the arrangement's frames while the output is shorter or longer.

#include "engine/sample_store.h"

#include <array>
#include <cstdint>

namespace zelo {

inline constexpr int kTracks = 65;            // tracks 0..63 and the drum track 64
inline constexpr int kVoicesPerTrack = 192;   // requests of one track waiting or sounding
inline constexpr int kMaxBlockFrames = 4096;  // largest output block rendered at once

struct MixCommand {
    enum Type : std::uint8_t { Play, StopAll, Start, TrackVolume, TrackPan, Pitch, Fader };
    Type type = Play;
    std::int32_t track = 0;
    std::int64_t start = 0;     // Play: first frame; StopAll: id boundary
    std::int64_t end = 0;       // Play: frame after the last
    std::int64_t offset = 0;    // Play: frame of the sample at `start`
    double value = 0.0;         // Play: gain; TrackVolume: gain; TrackPan: pan 0..255; Pitch: rate; Fader: gain
    const SampleData* data = nullptr;
    std::uint64_t id = 0;
};

struct MixEvent {
    enum Type : std::uint8_t { VoiceDone, StopDone };
    Type type = VoiceDone;
    std::uint64_t id = 0;       // VoiceDone: the voice; StopDone: every id up to this one
};

template <typename T, std::size_t N>
class SpscQueue;
class DrumSequencer;

using EventQueue = SpscQueue<MixEvent, 32768>;

// Constant-power pan law, 0 = left, 128 = centre (both gains exactly 1), 255 = right.
void panGains(int pan, float& left, float& right);

class Mixer {
public:
    explicit Mixer(EventQueue& events);

    void apply(const MixCommand& command);
    // Renders `frames` output frames (at most kMaxBlockFrames) into `out` (interleaved stereo),
    // overwriting it. Silence and no progress while not started.
    void render(float* out, int frames);
    // A render to a file may wait for a streamed sample's page (decoded on the rendering
    // thread); the audio thread never waits and plays a missing page as silence.
    void blockierendLesen(bool ja) { mayBlock_ = ja; }

    bool running() const { return running_; }
    double rate() const { return rate_; }
    // Arrangement frame of the next output frame.
    std::int64_t position() const;
    // Arrangement frames mixed so far (slightly ahead of position() while the speed is changed).
    std::int64_t mixedFrames() const { return clock_; }
    // How many output frames can be rendered without mixing past arrangement frame `limit`.
    std::int64_t outputFramesBefore(std::int64_t limit) const;
    int voiceCount() const;
    // The drum sequencer that follows the arrangement: mixed with the tracks, on the mixer's thread.
    void setDrums(DrumSequencer* drums) { drums_ = drums; }

private:
    struct Voice {
        const SampleData* data;
        std::uint64_t id;
        std::int64_t start;
        std::int64_t end;
        std::int64_t offset;
        float gain;
        bool done;
    };
    struct Track {
        std::array<Voice, kVoicesPerTrack> voices;
        int count = 0;
        float volume = 1.0f;
        float panL = 1.0f, panR = 1.0f;
        float curL = 1.0f, curR = 1.0f;  // gains of the last rendered frame
    };

    void addVoice(const MixCommand& c);
    void mixArrangement(float* out, int frames);
    bool notify(Voice& v);
    void stopAll(std::uint64_t boundary);
    void resetInterpolator();

    EventQueue& events_;
    DrumSequencer* drums_ = nullptr;
    std::array<Track, kTracks> tracks_{};
    bool running_ = false;
    std::int64_t clock_ = 0;           // arrangement frames mixed
    bool mayBlock_ = false;
    double rate_ = 1.0;
    float fader_ = 1.0f;
    bool stopPending_ = false;
    std::uint64_t stopBoundary_ = 0;
    // Interpolator state: hist_[0..histCount_) are the arrangement frames clock_ - histCount_ ..
    // clock_ - 1; phase_ is the read position relative to hist_[0] (always >= 1).
    std::array<float, 16> hist_{};
    int histCount_ = 1;
    double phase_ = 1.0;
    std::array<float, 2 * (kMaxBlockFrames * 5 / 4 + 32)> work_{};
};

}  // namespace zelo

#pragma once
// The engine's recorder: takes the sound input while the output plays and writes it as a
// 44100 Hz 16-bit stereo wave file, which replaces its target only when the take is complete.
//
// Inputs:
//  - a wave file ("file:PATH", from ZELO_AUDIO_INPUT or EngineOptions::input): the file is the
//    input. Its frame k is taken while the mixer renders output frame k of the playback, so the
//    recorded file's frame 0 is the input at output frame 0: the offset between output and
//    recording is 0 frames, with every driver (null device, PortAudio, AudioMode::Manual).
//  - the chosen input device (by name; PortAudio's default input when none or gone): an input
//    stream of its own. Its frames are taken from the
//    first output block of the playback on; the take then lags the output by the device's input
//    plus output latency (unknown to the engine, typically 10 to 50 ms).
//
// Threads: arm, stop, timer, level and the gain are called on the main thread only. `capture`
// runs on the audio thread that mixes (output frame by output frame), the device's input callback
// on PortAudio's thread; neither allocates, locks nor touches a file: the frames go through a
// lock-free ring to a writer thread of the recorder, which writes them.
//
// Levels are 0..32767 (peak magnitude of 16-bit samples). The gain is 0..32767; 32767 (the
// default) leaves the input as it is, lower values attenuate it linearly.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

// Answers of `arm` (ARecTest).
inline constexpr int kRecTestFailed = 0;   // no input or no writable target: nothing armed
inline constexpr int kRecTestWarning = 1;  // armed, but the device may not play and record at once
inline constexpr int kRecTestOk = 2;       // armed
// Status bit of ARecTimer and ARecStop: the recording failed (device lost, disk full, ring overflow).
inline constexpr int kRecStatusError = 0x10;

class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Main thread. `input`: "file:PATH", a device name, or empty for PortAudio's default input.
    // Opens the input and the target's temporary file; the take begins with the next output
    // block after `roll(true)`. Any previous take is dropped.
    int arm(const std::string& input, const std::string& target, bool noDuplex);
    // Starts or pauses the taking of frames (the playback's "RecMode" start and stop).
    void roll(bool on);
    // Ends the take: the writer finishes, the file replaces the target when nothing failed.
    // Returns kRecStatusError when the take failed and no timer reported it yet.
    int stop();
    // kRecStatusError once per failure while armed, else 0.
    int timer();
    // 1: level of the take, 0: level of the input (both since the last call).
    int level(int which);
    void setGain(int value);
    int gain() const { return gain_.load(std::memory_order_relaxed); }
    bool armed() const;
    // Full-duplex test of the default devices: true when both can run at once.
    static bool duplexWorks();

    // Audio thread: the mixer rendered `frames` output frames of the playback.
    void capture(int frames);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::atomic<int> gain_{32767};
};

}  // namespace zelo

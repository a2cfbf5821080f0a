#pragma once
// The one output interface of the engine and its three drivers: PortAudio (the default device),
// the null device (consumes the mix at real-time pace on a thread of its own) and the file writer
// (render-to-file: the caller pumps frames; they land in a 16-bit wave file that replaces the
// target only when it was written completely). Playback, export and tests differ only in the driver.

#include "engine/geraete.h"
#include "engine/sample_store.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zelo {

class OutputDriver {
public:
    // Fills `frames` interleaved stereo 16-bit frames. Runs on the driver's thread.
    using RenderFn = void (*)(void* user, std::int16_t* out, int frames);

    virtual ~OutputDriver() = default;
    virtual const char* name() const = 0;
    virtual bool start(RenderFn render, void* user) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
    // Output latency in frames, for the position report.
    virtual double latencyFrames() const { return 0.0; }
    // Callbacks that missed their deadline (device underflow or a late render).
    std::int64_t dropouts() const { return dropouts_.load(std::memory_order_relaxed); }

protected:
    std::atomic<std::int64_t> dropouts_{0};
};

// PortAudio's default output device; open() fails when there is none.
std::unique_ptr<OutputDriver> makePortAudioDriver(std::string& error);
// The chosen output device at the chosen buffer size; when it is not there, the default device
// and `fehlt` set to its name. The stream runs at the engine's rate whatever `wahl.rate` says.
std::unique_ptr<OutputDriver> makePortAudioDriver(std::string& error, const AudioWahl& wahl, std::string& fehlt);

// The null device: renders blocks of `blockFrames` at real-time pace and throws them away.
std::unique_ptr<OutputDriver> makeNullDriver(int blockFrames = 512);

// The file writer.
class FileDriver final : public OutputDriver {
public:
    FileDriver() = default;
    ~FileDriver() override;
    const char* name() const override { return "file"; }
    bool open(const std::string& path);
    bool start(RenderFn render, void* user) override;
    void stop() override {}
    bool running() const override { return wave_.file != nullptr; }
    // Renders `frames` through the render function and appends them to the file.
    bool pump(int frames);
    // Closes the file and renames it over the target; false when anything failed (target untouched).
    bool finish();
    // Closes and deletes the temporary file.
    void abandon();
    std::int64_t framesWritten() const { return written_; }
    const std::string& path() const { return wave_.target; }

private:
    PendingWave wave_;
    RenderFn render_ = nullptr;
    void* user_ = nullptr;
    std::vector<std::int16_t> buffer_;
    std::int64_t written_ = 0;
    bool failed_ = false;
};

}  // namespace zelo

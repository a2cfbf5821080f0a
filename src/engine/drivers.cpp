/*
 * Provides the sinks that pull 16-bit stereo blocks from a render function, differing in who sets
 * the pace. The PortAudio driver is called back by its stream, the null driver loops on its own
 * thread against a clock, and the file driver renders when its caller pumps. start() stores the
 * function and its user pointer, which must stay valid until rendering has ended. The PortAudio
 * and file drivers have to be opened before start() can succeed.
 */
#include "engine/drivers.h"

#include "engine/units.h"

#include <portaudio.h>
#include <sndfile.h>

#include <chrono>

namespace zelo {

namespace {

class PortAudioDriver final : public OutputDriver {
public:
    ~PortAudioDriver() override
    {
        // The order matters: the stream is stopped, then closed, and only then is the library
        // released. Each step is skipped if open() did not get that far.
        stop();
        if (stream_) Pa_CloseStream(stream_);
        if (initialised_) Pa_Terminate();
    }
    const char* name() const override { return "portaudio"; }

    bool open(std::string& error, const AudioWahl& wahl, std::string& fehlt)
    {
        PaError err = Pa_Initialize();
        if (err != paNoError) {
            error = Pa_GetErrorText(err);
            return false;
        }
        // Set only after success, because Pa_Terminate has to match a successful Pa_Initialize.
        // Later failures in open() leave the release to the destructor.
        initialised_ = true;
        PaDeviceIndex device = Pa_GetDefaultOutputDevice();
        if (!wahl.ausgang.empty()) {
            const int gewaehlt = geraetIndex(wahl.hostApi, wahl.ausgang, false);
            // A negative index means the chosen device was not found; the default stays selected
            // and its name goes back through fehlt.
            if (gewaehlt >= 0) device = gewaehlt;
            else fehlt = wahl.ausgang;
        }
        if (device == paNoDevice) {
            error = "no default output device";
            return false;
        }
        const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
        PaStreamParameters out{};
        out.device = device;
        out.channelCount = 2;
        out.sampleFormat = paInt16;
        out.suggestedLatency = info ? info->defaultLowOutputLatency : 0.05;
        // No input side is opened. PortAudio keeps `this` for the callback, so the driver must
        // stay at its address while the stream exists.
        err = Pa_OpenStream(&stream_, nullptr, &out, kSampleRate, wahl.puffer > 0 ? unsigned(wahl.puffer) : 512u, paClipOff, &PortAudioDriver::callback, this);
        if (err != paNoError) {
            stream_ = nullptr;
            error = Pa_GetErrorText(err);
            return false;
        }
        return true;
    }

    bool start(RenderFn render, void* user) override
    {
        if (!stream_) return false;
        // Stored before the stream starts, since the callback may run before Pa_StartStream
        // returns.
        render_ = render;
        user_ = user;
        if (Pa_StartStream(stream_) != paNoError) return false;
        running_ = true;
        // PortAudio reports seconds, turned into frames here. Without stream info the latency
        // keeps its previous value, at first 0.
        if (const PaStreamInfo* si = Pa_GetStreamInfo(stream_)) latency_ = si->outputLatency * kSampleRate;
        return true;
    }

    void stop() override
    {
        // Waits until pending buffers have played, after which the callback no longer runs. The
        // stream stays open and can be started again.
        if (stream_ && running_) Pa_StopStream(stream_);
        running_ = false;
    }
    bool running() const override { return running_; }
    double latencyFrames() const override { return latency_; }

private:
    static int callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags flags, void* user)
    {
        // Runs on PortAudio's thread. running_ is not touched here, so it can be a plain bool.
        auto* self = static_cast<PortAudioDriver*>(user);
        if (flags & paOutputUnderflow) self->dropouts_.fetch_add(1, std::memory_order_relaxed);
        self->render_(self->user_, static_cast<std::int16_t*>(output), int(frames));
        return paContinue;
    }

    PaStream* stream_ = nullptr;
    bool initialised_ = false;
    bool running_ = false;
    double latency_ = 0.0;
    RenderFn render_ = nullptr;
    void* user_ = nullptr;
};

class NullDriver final : public OutputDriver {
public:
    explicit NullDriver(int blockFrames) : block_(blockFrames), buffer_(size_t(blockFrames) * 2) {}
    ~NullDriver() override { stop(); }
    const char* name() const override { return "null"; }

    bool start(RenderFn render, void* user) override
    {
        // Already running: the call succeeds but the first render function and user pointer stay
        // in use.
        if (thread_.joinable()) return true;
        render_ = render;
        user_ = user;
        // Cleared before the thread exists, or a start after stop() would end at once.
        quit_.store(false);
        thread_ = std::thread([this] { run(); });
        return true;
    }
    void stop() override
    {
        quit_.store(true);
        // Waits for the current block and its sleep. Must not be called from the render function,
        // as the thread would then join itself.
        if (thread_.joinable()) thread_.join();
    }
    bool running() const override { return thread_.joinable(); }

private:
    void run()
    {
        using clock = std::chrono::steady_clock;
        // Widened to 64 bits first, since 512 * 1,000,000,000 does not fit in an int.
        const auto period = std::chrono::nanoseconds(std::int64_t(block_) * 1'000'000'000LL / kSampleRate);
        auto deadline = clock::now();
        while (!quit_.load(std::memory_order_relaxed)) {
            render_(user_, buffer_.data(), block_);
            // Advancing a fixed schedule, not sleeping a period after each render, keeps render
            // time from adding up as drift.
            deadline += period;
            const auto now = clock::now();
            // Up to one period late, the schedule stands and sleep_until returns at once; beyond
            // that it restarts from now, so no burst of blocks follows.
            if (now > deadline + period) deadline = now;  // scheduling delay: catch up, no dropout
            std::this_thread::sleep_until(deadline);
        }
    }

    int block_;
    std::vector<std::int16_t> buffer_;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    RenderFn render_ = nullptr;
    void* user_ = nullptr;
};

}  // namespace

std::unique_ptr<OutputDriver> makePortAudioDriver(std::string& error, const AudioWahl& wahl, std::string& fehlt)
{
    auto driver = std::make_unique<PortAudioDriver>();
    // On failure the half-opened driver is destroyed here, which releases whatever open() had
    // acquired.
    if (!driver->open(error, wahl, fehlt)) return nullptr;
    return driver;
}

std::unique_ptr<OutputDriver> makePortAudioDriver(std::string& error)
{
    std::string fehlt;
    return makePortAudioDriver(error, AudioWahl{}, fehlt);
}

std::unique_ptr<OutputDriver> makeNullDriver(int blockFrames) { return std::make_unique<NullDriver>(blockFrames); }

// ---- File writer ---------------------------------------------------------------------------

FileDriver::~FileDriver() { abandon(); }

bool FileDriver::open(const std::string& path)
{
    // An unfinished earlier file is discarded before wave_ is used again.
    abandon();
    written_ = 0;
    failed_ = false;
    return openPendingWave(path, wave_);
}

bool FileDriver::start(RenderFn render, void* user)
{
    render_ = render;
    user_ = user;
    return wave_.file != nullptr;
}

bool FileDriver::pump(int frames)
{
    if (!wave_.file || !render_ || frames <= 0) return false;
    if (buffer_.size() < size_t(frames) * 2) buffer_.resize(size_t(frames) * 2);
    render_(user_, buffer_.data(), frames);
    const sf_count_t n = sf_writef_short(static_cast<SNDFILE*>(wave_.file), buffer_.data(), frames);
    // Sticky until the next open(): after one short write finish() discards the file even if later
    // writes succeed.
    if (n != frames) failed_ = true;
    written_ += n;
    return n == frames;
}

bool FileDriver::finish()
{
    if (!wave_.file) return false;
    return finishPendingWave(wave_, !failed_);
}

void FileDriver::abandon()
{
    // Called without checking for an open file, from open() and the destructor too, so
    // finishPendingWave has to accept an empty wave_.
    finishPendingWave(wave_, false);
}

}  // namespace zelo

// The recorder. See aufnahme.h for the threads, the inputs and the offset of a take.
#include "engine/aufnahme.h"

#include "engine/geraete.h"
#include "engine/sample_store.h"
#include "engine/units.h"

#include <portaudio.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace zelo {

namespace {

// Samples (not frames) the ring holds: about 24 s of stereo input, far more than the writer
// ever falls behind unless the disk stalls.
constexpr std::size_t kRingSamples = std::size_t(1) << 21;
// Frames the writer takes per pass, 8192 samples or about 93 ms of sound.
constexpr int kWriteFrames = 4096;

// Raises `peak` to `value` without a lock.
void raise(std::atomic<int>& peak, int value)
{
    // A failed exchange reloads `old`, so the loop ends as soon as another thread has stored a
    // higher peak. If level() clears the peak in between, the exchange fails and is retried
    // against 0.
    int old = peak.load(std::memory_order_relaxed);
    while (value > old && !peak.compare_exchange_weak(old, value, std::memory_order_relaxed)) {
    }
}

std::int16_t scaled(std::int16_t s, int gain)
{
    // Full gain returns early so the sample stays bit-exact. Below it the product fits 32 bits
    // because the gain is clamped to 0..32767; for example 20000 at gain 16384 gives 10000, the
    // fraction cut towards zero.
    if (gain >= 32767) return s;
    return static_cast<std::int16_t>((std::int32_t(s) * gain) / 32767);
}

// The negation is done in int and capped, since -32768 has no positive 16-bit counterpart; it
// counts as 32767.
int magnitude(std::int16_t s) { return s < 0 ? std::min(32767, -int(s)) : int(s); }

// A lock-free ring of 16-bit samples for one producer and one consumer.
class SampleRing {
public:
    // Callable only while neither side uses the ring: the buffer is replaced and both counters
    // restart without any coordination.
    void reset(std::size_t capacity)
    {
        buffer_.assign(capacity, 0);
        head_.store(0);
        tail_.store(0);
    }
    // All or nothing: false when the ring has no room for `n` samples.
    bool push(const std::int16_t* s, std::size_t n)
    {
        // Both counters run on without wrapping, so head minus tail is the fill level and the
        // modulo is applied only to index the buffer. With a capacity of 2097152, head 2097160 and
        // tail 2097150 mean 10 waiting samples, and the next one goes to slot 8.
        const std::size_t head = head_.load(std::memory_order_relaxed);
        // Acquire pairs with the release in pop: slots counted as free have been completely read
        // before they are overwritten.
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        if (buffer_.size() - (head - tail) < n) return false;
        for (std::size_t i = 0; i < n; ++i) buffer_[(head + i) % buffer_.size()] = s[i];
        // Published after the samples are in place, so the consumer cannot see a count that covers
        // unwritten slots.
        head_.store(head + n, std::memory_order_release);
        return true;
    }
    std::size_t pop(std::int16_t* out, std::size_t most)
    {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        // Takes whatever is there up to `most`; an empty ring gives 0 and does not wait.
        const std::size_t n = std::min(most, head - tail);
        for (std::size_t i = 0; i < n; ++i) out[i] = buffer_[(tail + i) % buffer_.size()];
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

private:
    std::vector<std::int16_t> buffer_;
    // The counters sit 64 bytes apart so that producer and consumer do not keep invalidating each
    // other's cache line.
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace

struct Recorder::Impl {
    Recorder& owner;
    explicit Impl(Recorder& r) : owner(r) {}

    // Set by the main thread while nothing runs.
    std::vector<std::int16_t> fileInput;   // interleaved stereo; empty: the device is the input
    bool fromFile = false;
    PaStream* stream = nullptr;
    bool paOpen = false;
    PendingWave wave;
    // One producer at a time: capture() for file input, the device callback for device input. The
    // consumer is the writer thread. `block` is shared between the two producers on the same
    // terms.
    SampleRing ring;
    std::thread writer;

    // Shared.
    std::atomic<bool> isArmed{false};
    std::atomic<bool> rolling{false};
    std::atomic<bool> deviceTaking{false};  // the device's frames go into the take
    std::atomic<bool> inCapture{false};
    std::atomic<bool> quit{false};
    // Set from the producing, writing and main threads and cleared only by arm(), so one failure
    // spoils the whole take.
    std::atomic<bool> failed{false};
    bool reported = false;                  // main thread: the timer reported the failure
    std::int64_t fileCursor = 0;             // audio thread: next input frame of the file
    std::atomic<int> inputPeak{0}, takePeak{0};
    std::vector<std::int16_t> block;         // audio thread's scratch (sized at arm)

    void take(const std::int16_t* s, std::size_t samples)
    {
        int peak = 0;
        for (std::size_t i = 0; i < samples; ++i) peak = std::max(peak, magnitude(s[i]));
        // The input level counts even when the ring refuses the block; the take level below counts
        // only what was accepted.
        raise(inputPeak, peak);
        if (!ring.push(s, samples)) {
            failed.store(true, std::memory_order_relaxed);  // the writer fell behind: the take has a gap
            return;
        }
        raise(takePeak, peak);
    }

    static int inputCallback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                             PaStreamCallbackFlags, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        const auto* in = static_cast<const std::int16_t*>(input);
        if (!in) return paContinue;
        const int g = self->owner.gain();
        std::size_t done = 0;
        const std::size_t total = std::size_t(frames) * 2;
        while (done < total) {
            // PortAudio may deliver more than the scratch block holds, so the buffer is worked
            // through in pieces. The gain is applied first, which means levels and recorded
            // samples are both measured after it.
            const std::size_t n = std::min(total - done, self->block.size());
            for (std::size_t i = 0; i < n; ++i) self->block[i] = scaled(in[done + i], g);
            if (self->deviceTaking.load(std::memory_order_acquire)) {
                self->take(self->block.data(), n);
            } else {
                int peak = 0;
                for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, magnitude(self->block[i]));
                raise(self->inputPeak, peak);
            }
            done += n;
        }
        return paContinue;
    }

    // `name`: the chosen input device; empty or gone: the default input.
    bool openDevice(const std::string& name)
    {
        // A false return may leave PortAudio initialised or a stream open; the caller must then
        // run closeDevice(), which undoes just the steps that were reached.
        if (Pa_Initialize() != paNoError) return false;
        paOpen = true;
        const int gewaehlt = name.empty() ? -1 : geraetIndex("", name, true);
        const PaDeviceIndex device = gewaehlt >= 0 ? gewaehlt : Pa_GetDefaultInputDevice();
        if (device == paNoDevice) return false;
        const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
        PaStreamParameters in{};
        in.device = device;
        in.channelCount = 2;
        in.sampleFormat = paInt16;
        in.suggestedLatency = info ? info->defaultLowInputLatency : 0.05;
        if (Pa_OpenStream(&stream, &in, nullptr, kSampleRate, 512, paClipOff, &Impl::inputCallback, this) !=
            paNoError) {
            stream = nullptr;
            return false;
        }
        if (Pa_StartStream(stream) != paNoError) return false;
        return true;
    }

    void closeDevice()
    {
        if (stream) {
            // Pa_StopStream returns once the callback has finished, so after this nothing more is
            // pushed from the device.
            Pa_StopStream(stream);
            Pa_CloseStream(stream);
            stream = nullptr;
        }
        if (paOpen) Pa_Terminate();
        paOpen = false;
    }

    void writeLoop()
    {
        std::vector<std::int16_t> chunk(std::size_t(kWriteFrames) * 2);
        auto* sf = static_cast<SNDFILE*>(wave.file);
        for (;;) {
            // `quit` is read before the pop. The producers have stopped by the time it is set, so
            // an empty pop after seeing it proves the ring is drained; reading it afterwards could
            // lose the last samples.
            const bool last = quit.load(std::memory_order_acquire);
            const std::size_t n = ring.pop(chunk.data(), chunk.size()) / 2 * 2;
            if (n > 0) {
                const sf_count_t frames = sf_count_t(n / 2);
                // After a failure the ring is still emptied but nothing more is written, so the
                // loop can reach its end.
                if (!failed.load(std::memory_order_relaxed) && sf_writef_short(sf, chunk.data(), frames) != frames)
                    failed.store(true, std::memory_order_relaxed);  // the disk is full or gone
                continue;
            }
            if (last) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Ends everything of a take; true when the file replaced its target.
    bool end(bool keep)
    {
        // Stopping order matters: capture() first, then the device, then the writer, and the file
        // last. capture() sets `inCapture` before it reads `rolling`, while here `rolling` is
        // cleared before `inCapture` is read. With sequential consistency one side must notice the
        // other, so after the wait capture() no longer uses the file input.
        rolling.store(false, std::memory_order_seq_cst);
        deviceTaking.store(false, std::memory_order_seq_cst);
        while (inCapture.load(std::memory_order_seq_cst)) std::this_thread::yield();
        closeDevice();
        quit.store(true, std::memory_order_release);
        if (writer.joinable()) writer.join();
        // Done after the join because the writer uses the wave's file and may still report a
        // failure with its last block.
        const bool ok = finishPendingWave(wave, keep && !failed.load());
        isArmed.store(false);
        fileInput.clear();
        fileInput.shrink_to_fit();
        return ok;
    }
};

Recorder::Recorder() : impl_(std::make_unique<Impl>(*this)) {}

Recorder::~Recorder()
{
    // An unfinished take is discarded here; destroying a writer thread that is still joinable
    // would terminate the program.
    if (impl_->isArmed.load()) impl_->end(false);
}

bool Recorder::armed() const { return impl_->isArmed.load(); }

int Recorder::arm(const std::string& input, const std::string& target, bool noDuplex)
{
    Impl& m = *impl_;
    // Must come before the resets: the old writer has to be joined before `quit` is cleared and a
    // new thread is assigned.
    if (m.isArmed.load()) m.end(false);
    m.failed.store(false);
    m.reported = false;
    m.quit.store(false);
    m.fileCursor = 0;
    m.inputPeak.store(0);
    m.takePeak.store(0);
    // 4096 samples are 2048 stereo frames. Sized before the device opens, because its callback
    // starts at once and would loop forever on an empty block.
    m.block.assign(4096, 0);
    m.fromFile = input.rfind("file:", 0) == 0;
    if (m.fromFile) {
        SampleSource s;
        s.path = input.substr(5);
        DecodeResult r = decodeSample(s);
        if (!r.ok) return kRecTestFailed;
        m.fileInput.resize(r.samples.size());
        // The whole file is decoded into memory here, so the audio thread later only copies from
        // it.
        floatToInt16(r.samples.data(), m.fileInput.data(), r.samples.size());
    }
    if (!openPendingWave(target, m.wave)) {
        m.fileInput.clear();
        return kRecTestFailed;
    }
    m.ring.reset(kRingSamples);
    if (!m.fromFile && !m.openDevice(input)) {
        m.closeDevice();
        finishPendingWave(m.wave, false);
        return kRecTestFailed;
    }
    // Started after the last step that can fail, so the error returns above have no thread to
    // join.
    m.writer = std::thread([&m] { m.writeLoop(); });
    m.isArmed.store(true);
    return noDuplex && !m.fromFile ? kRecTestWarning : kRecTestOk;
}

void Recorder::roll(bool on)
{
    if (!impl_->isArmed.load()) return;
    // A pause leaves `fileCursor` where it is: file input resumes at the next unread frame, and
    // the paused time adds nothing to the take.
    impl_->rolling.store(on, std::memory_order_seq_cst);
    if (!on) impl_->deviceTaking.store(false, std::memory_order_seq_cst);
}

int Recorder::stop()
{
    Impl& m = *impl_;
    if (!m.isArmed.load()) return 0;
    // A take that cannot replace its target (the folder vanished, the close failed) is lost too.
    if (!m.end(true)) m.failed.store(true);
    // A failure is returned once, either by timer() or here. If timer() has already returned the
    // error bit, this gives 0 although the take was lost.
    const bool unreported = m.failed.load() && !m.reported;
    m.reported = false;
    return unreported ? kRecStatusError : 0;
}

int Recorder::timer()
{
    Impl& m = *impl_;
    if (!m.isArmed.load()) return 0;
    // A device that was unplugged stops its stream.
    if (!m.fromFile && m.stream && Pa_IsStreamActive(m.stream) != 1) m.failed.store(true);
    if (!m.failed.load() || m.reported) return 0;
    m.reported = true;
    return kRecStatusError;
}

int Recorder::level(int which)
{
    // Reading resets the peak, so each call covers the time since the previous one for that level.
    return (which == 1 ? impl_->takePeak : impl_->inputPeak).exchange(0, std::memory_order_relaxed);
}

void Recorder::setGain(int value) { gain_.store(std::clamp(value, 0, 32767), std::memory_order_relaxed); }

bool Recorder::duplexWorks()
{
    if (Pa_Initialize() != paNoError) return false;
    PaStream* s = nullptr;
    // One stream with two input and two output channels is opened on the default devices but not
    // started; opening it is the whole test.
    const bool ok = Pa_GetDefaultInputDevice() != paNoDevice && Pa_GetDefaultOutputDevice() != paNoDevice &&
                    Pa_OpenDefaultStream(&s, 2, 2, paInt16, kSampleRate, 512, nullptr, nullptr) == paNoError;
    if (s) Pa_CloseStream(s);
    Pa_Terminate();
    return ok;
}

void Recorder::capture(int frames)
{
    Impl& m = *impl_;
    m.inCapture.store(true, std::memory_order_seq_cst);
    if (m.rolling.load(std::memory_order_seq_cst)) {
        if (!m.fromFile) {
            // The device callback adds frames to the take from here on, which ties the start of
            // the take to the first rendered block rather than to roll().
            m.deviceTaking.store(true, std::memory_order_release);
        } else {
            const int g = gain();
            const std::int64_t total = std::int64_t(m.fileInput.size() / 2);
            int done = 0;
            while (done < frames) {
                // Long output blocks are split to fit the scratch block. With a 1000-frame file
                // and 512-frame blocks, the second call takes frames 512 to 999 and then 24 frames
                // of silence.
                const int n = std::min<int>(frames - done, int(m.block.size() / 2));
                for (int i = 0; i < n; ++i) {
                    const std::int64_t f = m.fileCursor + i;
                    // Past the end of the file the input is silent.
                    const std::int16_t l = f < total ? m.fileInput[size_t(2 * f)] : 0;
                    const std::int16_t r = f < total ? m.fileInput[size_t(2 * f + 1)] : 0;
                    m.block[size_t(2 * i)] = scaled(l, g);
                    m.block[size_t(2 * i + 1)] = scaled(r, g);
                }
                m.take(m.block.data(), size_t(n) * 2);
                m.fileCursor += n;
                done += n;
            }
        }
    }
    m.inCapture.store(false, std::memory_order_seq_cst);
}

}  // namespace zelo

#pragma once
// Sample data for the engine: decoding any file libsndfile reads (WAV, FLAC, OGG, MP3, ...; any
// rate and channel count) from a whole file or from a slice of an archive, converted to 44100 Hz
// stereo float with libsoxr; a worker thread that decodes ahead of use; and a cache bounded in
// bytes. The audio thread only ever reads a SampleData whose state is Ready.

#include "engine/engine.h"
#include "engine/sample_strom.h"
#include "engine/units.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zelo {

struct SampleData {
    enum State : int { Pending = 0, Ready = 1, Failed = 2 };

    std::string key;
    SampleSource source;
    std::vector<float> samples;          // interleaved stereo, 44100 Hz; valid once Ready, empty when streamed
    std::int64_t frames = 0;             // valid once Ready
    std::atomic<int> state{Pending};
    // A long sample asked for by playback is read page by page from its file (then `samples`
    // is empty); set before Ready.
    std::unique_ptr<SampleStrom> strom;

    const float* data() const { return samples.data(); }
};

struct DecodeResult {
    bool ok = false;
    std::vector<float> samples;          // interleaved stereo 44100 Hz
    std::string error;
};

// The longest sample, in frames of 44100 Hz stereo float, that a machine with `memoryBytes` of
// physical memory may hold decoded: half of that memory at most, and never more than
// kLongestSampleFrames. A longer one is refused with a message instead of exhausting memory.
std::int64_t longestFramesFor(std::int64_t memoryBytes);
// longestFramesFor the physical memory of this machine (kLongestSampleFrames when unknown).
std::int64_t longestDecodedFrames();

// Decodes a whole sample (any format, rate and channel count) to 44100 Hz stereo float.
// Values that are not finite become 0; a truncated file, an unreadable or non-audio file fails,
// and so does a sample longer than longestFrames or one there is no memory for (never a
// throw). Called on the decoding worker, or on the thread that loads.
DecodeResult decodeSample(const SampleSource& source, std::int64_t longestFrames = longestDecodedFrames());

// Length of a sample in frames of 44100 Hz output, without decoding; -1 when unusable.
std::int64_t probeFrames(const SampleSource& source);

// Writes interleaved stereo float at 44100 Hz as a 16-bit wave file (temporary file beside the
// target, then renamed over it). Returns false when anything failed; the target is then untouched.
bool writeWave16(const std::string& path, const float* samples, std::int64_t frames);

// A 44100 Hz 16-bit stereo wave file being written under a temporary name beside its target,
// so that a good file of the target's name survives until the new one is complete.
struct PendingWave {
    void* file = nullptr;  // SNDFILE*, open for writing
    std::string temp;
    std::string target;
};
// Removes temporary wave files in the folder that were left by a killed process: ours by their
// name (".NAME.wav.XXXXXX"), regular, owned by this user and last written before this process
// started. openPendingWave does it for its target's folder; the start does it in the program's own folders.
void removeStaleWaveTemporaries(const std::string& folder);
// Opens the temporary file (with the mode of ErsatzRechte(target)); false when it cannot be created.
bool openPendingWave(const std::string& target, PendingWave& wave);
// Closes the file and, when `ok` and the close succeeded, renames it over the target; otherwise
// removes it. Returns whether the target now holds the new file.
bool finishPendingWave(PendingWave& wave, bool ok);

// float <-> 16-bit, the one pair of conversions of the engine (exact round trip for 16-bit data).
inline float sampleFromInt16(std::int16_t s) { return float(s) * (1.0f / 32768.0f); }
std::int16_t sampleToInt16(float x);
void floatToInt16(const float* in, std::int16_t* out, std::size_t count);

class SampleStore {
public:
    // `streamFrom`: playback streams samples longer than this many frames.
    explicit SampleStore(std::int64_t budgetBytes, std::int64_t streamFrom);
    ~SampleStore();
    SampleStore(const SampleStore&) = delete;
    SampleStore& operator=(const SampleStore&) = delete;

    // Cached entry, or a new pending entry queued for the worker. Never null. A whole file that
    // was written again since (a pad rendered anew) is decoded again. A sample longer than
    // `streamFrom` becomes a streamed entry (for the mixer, which reads it through `strom`).
    std::shared_ptr<SampleData> request(const SampleSource& source);
    // Like request, but decodes on the calling thread when the entry is not ready yet, and always
    // gives the whole sound (a streamed entry's sound is decoded whole, not kept).
    std::shared_ptr<SampleData> load(const SampleSource& source);
    // Wakes the streaming worker (a streamed block is about to start).
    void stromWecken();
    // Forget failed entries so that the next request tries again (a stop does this).
    void forgetFailures();
    // Evicts unused entries beyond the budget.
    void trim();
    bool waitIdle(int timeoutMs);
    std::vector<std::string> takeReports();
    std::int64_t bytesInUse() const;

private:
    struct Entry {
        std::shared_ptr<SampleData> data;
        std::uint64_t lastUse = 0;
        std::int64_t bytes = 0;
        std::int64_t stempel = 0;  // a whole file's size and modification time when it was requested
    };

    void worker();
    void stromWorker();
    void finish(const std::shared_ptr<SampleData>& data, DecodeResult&& result);
    void trimLocked();

    const std::int64_t budget_;
    const std::int64_t stromAb_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<SampleData>> jobs_;
    std::unordered_map<std::string, Entry> entries_;
    std::set<std::string> reported_;
    std::vector<std::string> reports_;
    std::uint64_t useCounter_ = 0;
    std::int64_t bytes_ = 0;
    int busy_ = 0;
    bool quit_ = false;
    std::thread thread_;
    std::vector<std::weak_ptr<SampleData>> stroeme_;  // streamed entries, looked after by stromThread_
    std::condition_variable stromWecken_;
    std::thread stromThread_;
};

}  // namespace zelo

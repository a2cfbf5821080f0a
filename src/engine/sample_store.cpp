/*
 * Turns sound files and archive slices into stereo float at 44100 Hz and shares the results
 * through a cache. A request returns an entry at once and queues it; the worker thread then either
 * decodes it whole or, above a length threshold, attaches a stream that a second thread tends. A
 * caller that cannot wait for the queue takes its job out and decodes it itself. One mutex guards
 * the cache, the queue and the counters, while the sound is published through the entry's atomic
 * state. Waves are written to a temporary file and renamed when complete.
 */
#include "engine/sample_store.h"

#include "engine/units.h"

#include "base/sichere_datei.h"
#include "base/verwaiste_dateien.h"

#include <sndfile.h>
#include <soxr.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <numeric>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <utility>

namespace zelo {

namespace {

// A window onto part of an open file, read through libsndfile's virtual I/O.
struct Slice {
    std::FILE* file = nullptr;
    sf_count_t base = 0;
    sf_count_t length = 0;
    // Relative to base, not to the archive's start, so libsndfile sees the slice as a file of its
    // own that begins at 0.
    sf_count_t pos = 0;
};

sf_count_t sliceLength(void* user) { return static_cast<Slice*>(user)->length; }

sf_count_t sliceSeek(sf_count_t offset, int whence, void* user)
{
    auto* s = static_cast<Slice*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target = s->pos + offset;
    else if (whence == SEEK_END) target = s->length + offset;
    // Kept within the slice: a seek past either end stops at that end instead of reaching
    // neighbouring data in the archive.
    s->pos = std::clamp<sf_count_t>(target, 0, s->length);
    return s->pos;
}

sf_count_t sliceRead(void* ptr, sf_count_t count, void* user)
{
    auto* s = static_cast<Slice*>(user);
    // With length 1000 and pos 900, a request for 512 bytes gets 100. Without this limit the
    // decoder would run on into whatever follows the slice.
    const sf_count_t n = std::min(count, s->length - s->pos);
    if (n <= 0) return 0;
    // The file is positioned anew for each read because pos is the only record of the place;
    // sliceSeek does not touch the file.
    if (fseeko(s->file, off_t(s->base + s->pos), SEEK_SET) != 0) return 0;
    const auto got = sf_count_t(std::fread(ptr, 1, size_t(n), s->file));
    s->pos += got;
    return got;
}

sf_count_t sliceWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t sliceTell(void* user) { return static_cast<Slice*>(user)->pos; }

// An open sound, from a file or an archive slice.
class SoundFile {
public:
    // A failed open leaves sf_ null and a reason in error_, so callers test ok() before they use
    // the handle or the info.
    explicit SoundFile(const SampleSource& source)
    {
        if (source.path.empty()) { error_ = "no file name"; return; }
        // Only regular files, opened without waiting: a FIFO under the name must not hang.
        const int fd = DatenDateiOeffnen(source.path);
        if (!source.isSlice()) {
            if (fd < 0) { error_ = "file not found"; return; }
            // SF_TRUE hands the descriptor to libsndfile, which closes it in sf_close.
            sf_ = sf_open_fd(fd, SFM_READ, &info_, SF_TRUE);
            if (!sf_) error_ = sf_strerror(nullptr);
            return;
        }
        slice_.file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
        if (!slice_.file) {
            // A successful fdopen makes the stream the owner of the descriptor; it has to be
            // closed by hand only when that step failed.
            if (fd >= 0) ::close(fd);
            error_ = "archive not found";
            return;
        }
        if (fseeko(slice_.file, 0, SEEK_END) != 0) { error_ = "archive not readable"; return; }
        const off_t size = ftello(slice_.file);
        if (source.offset < 0 || source.offset + source.length > size) {
            error_ = "archive slice beyond the end of the archive (truncated)";
            return;
        }
        slice_.base = source.offset;
        slice_.length = source.length;
        SF_VIRTUAL_IO io{sliceLength, sliceSeek, sliceRead, sliceWrite, sliceTell};
        // libsndfile keeps the address of slice_ and calls back through it for as long as the
        // sound is open, so this object must stay where it is. Copying is deleted below for that
        // reason too.
        sf_ = sf_open_virtual(&io, SFM_READ, &info_, &slice_);
        if (!sf_) error_ = sf_strerror(nullptr);
    }
    ~SoundFile()
    {
        // The sound is closed before the stream, since libsndfile may still use the callbacks, and
        // through them the stream, while closing.
        if (sf_) sf_close(sf_);
        if (slice_.file) std::fclose(slice_.file);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    bool ok() const { return sf_ != nullptr; }
    const std::string& error() const { return error_; }
    SNDFILE* handle() const { return sf_; }
    const SF_INFO& info() const { return info_; }

    // libsndfile shortens a wave whose data chunk runs past the end of the file and notes it in
    // its log ("data : 40000 (should be 19978)"): that is a truncated file.
    bool headerSaysTruncated() const
    {
        char log[8192] = {};
        sf_command(sf_, SFC_GET_LOG_INFO, log, sizeof log);
        const char* line = log;
        while (line && *line) {
            const char* end = std::strchr(line, '\n');
            const std::string text(line, end ? size_t(end - line) : std::strlen(line));
            if ((text.rfind("data", 0) == 0 || text.rfind("SSND", 0) == 0) &&
                text.find("should be") != std::string::npos)
                return true;
            line = end ? end + 1 : nullptr;
        }
        return false;
    }

private:
    SNDFILE* sf_ = nullptr;
    SF_INFO info_{};
    Slice slice_;
    std::string error_;
};

// Converted length, rounded to the nearest frame: 1000 frames at 48000 Hz are 918.75 and give 919.
// Probing and decoding both use it, so they agree on a sample's length.
std::int64_t outputFrames(std::int64_t frames, int rate)
{
    if (rate == kSampleRate) return frames;
    return std::int64_t(std::nearbyint(double(frames) * kSampleRate / rate));
}

}  // namespace

std::int16_t sampleToInt16(float x)
{
    if (!(x == x)) return 0;  // NaN
    // 0.5 becomes 16384 and -1.0 becomes -32768, but 1.0 would be 32768, one more than 16 bits
    // hold. The limits are tested before the conversion, as lrintf has no defined result for
    // values that do not fit.
    const float scaled = x * 32768.0f;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return std::int16_t(std::lrintf(scaled));
}

void floatToInt16(const float* in, std::int16_t* out, std::size_t count)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight values at a time: NaN to 0, scale, round to nearest (even), saturate while packing.
    const __m128 scale = _mm_set1_ps(32768.0f);
    const __m128 hi = _mm_set1_ps(32767.0f), lo = _mm_set1_ps(-32768.0f);
    for (; i + 8 <= count; i += 8) {
        __m128 a = _mm_loadu_ps(in + i), b = _mm_loadu_ps(in + i + 4);
        // The comparison gives a mask of ones for a number and of zeros for NaN, so the AND turns
        // NaN into 0 and leaves the rest unchanged.
        a = _mm_and_ps(a, _mm_cmpord_ps(a, a));
        b = _mm_and_ps(b, _mm_cmpord_ps(b, b));
        // Limited before the conversion to integers: a float too large for 32 bits converts to the
        // most negative integer, and packing would then turn a loud positive value into -32768.
        a = _mm_min_ps(_mm_max_ps(_mm_mul_ps(a, scale), lo), hi);
        b = _mm_min_ps(_mm_max_ps(_mm_mul_ps(b, scale), lo), hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
    }
#endif
    // Takes the last values that do not fill a group of eight, or the whole input without SSE2.
    for (; i < count; ++i) out[i] = sampleToInt16(in[i]);
}

// The length a decode would have, or -1 for a sound that cannot be opened, has no usable header,
// is cut short or is too long. It reads no samples and gives no reason; decodeSample words the
// error when the same source goes through it.
std::int64_t probeFrames(const SampleSource& source)
{
    SoundFile f(source);
    if (!f.ok()) return -1;
    const SF_INFO& info = f.info();
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) return -1;
    if (f.headerSaysTruncated()) return -1;
    const std::int64_t frames = outputFrames(info.frames, info.samplerate);
    return frames > kLongestSampleFrames ? -1 : frames;
}

namespace {

// Cleans one decoded value: not finite or denormal becomes 0, the rest is kept within +-8.
float cleanValue(float x)
{
    if (!std::isfinite(x) || std::fabs(x) < 1e-30f) return 0.0f;
    return std::clamp(x, -8.0f, 8.0f);
}

// Appends frames read from the file as stereo: mono doubles, more channels keep the first two.
void appendStereo(std::vector<float>& out, const float* in, sf_count_t frames, int channels)
{
    for (sf_count_t i = 0; i < frames; ++i) {
        const float* f = in + i * channels;
        out.push_back(cleanValue(f[0]));
        out.push_back(cleanValue(channels > 1 ? f[1] : f[0]));
    }
}

// The reason given for a sample over the limit, with the limit in minutes of sound.
std::string tooLong(std::int64_t longestFrames)
{
    const std::int64_t minutes = longestFrames / (std::int64_t(kSampleRate) * 60);
    return "longer than a sample can be: at most " + std::to_string(minutes) + " minutes fit in memory";
}

// Does the decoding and reports failures through result.error, with ok left false. Running out of
// memory leaves it as an exception, which decodeSample catches.
DecodeResult decodeChecked(const SampleSource& source, std::int64_t longestFrames)
{
    DecodeResult result;
    SoundFile f(source);
    if (!f.ok()) {
        result.error = f.error().empty() ? "not a sound file" : f.error();
        return result;
    }
    const SF_INFO& info = f.info();
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        result.error = "no sound data";
        return result;
    }
    if (f.headerSaysTruncated()) {
        result.error = "truncated file";
        return result;
    }
    // A header may claim any rate: the output length is checked before anything is allocated
    // for it, and again while reading, since some formats (MP3, OGG) only know it roughly.
    if (outputFrames(info.frames, info.samplerate) > longestFrames) {
        result.error = tooLong(longestFrames);
        return result;
    }
    const int channels = info.channels;
    const bool convert = info.samplerate != kSampleRate;
    soxr_t resampler = nullptr;
    if (convert) {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        soxr_error_t err = nullptr;
        resampler = soxr_create(info.samplerate, kSampleRate, 2, &err, &io, &quality, nullptr);
        if (err || !resampler) {
            result.error = std::string("rate conversion failed: ") + (err ? err : "");
            return result;
        }
    }
    // Frees the converter on each way out of the function, including an exception from a growing
    // vector. It holds null when no conversion is needed.
    struct Closer {
        soxr_t r;
        ~Closer() { if (r) soxr_delete(r); }
    } closer{resampler};

    // Read in pieces straight into the stereo result (converted piece by piece), so memory grows
    // with the frames actually present and never holds more than one copy of the sound.
    const sf_count_t piece = 65536;
    std::vector<float> buffer(size_t(piece) * size_t(channels));
    std::vector<float> stereo;
    std::vector<float> converted;
    // The vector that becomes the result. Without conversion, pieces pile up in stereo; with it,
    // stereo is scratch space for one piece and converted grows.
    std::vector<float>& out = convert ? converted : stereo;
    const double ratio = double(kSampleRate) / info.samplerate;
    // Formats with an exact length get their room at once (never more than the longest sample),
    // so a long sample is not copied again and again while it grows.
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const bool exactLength = major != SF_FORMAT_OGG && major != SF_FORMAT_MPEG;
    if (exactLength && info.frames > 0)
        out.reserve(size_t(std::min(outputFrames(info.frames, info.samplerate) + 2048, longestFrames)) * 2);
    sf_count_t total = 0;
    auto push = [&](const float* in, size_t inFrames) -> bool {
        // Convert this piece (or flush with in == nullptr) and append what comes out.
        const size_t room = size_t(std::ceil(double(inFrames) * ratio)) + 1024;
        // Filling the room completely may mean that more output is waiting, so the loop goes round
        // again. It ends when the input is used up and the converter returned less than the room
        // offered.
        for (;;) {
            const size_t before = converted.size();
            // Grown by the full room for the converter to write into, then cut back below to the
            // frames it delivered.
            converted.resize(before + room * 2);
            size_t used = 0, done = 0;
            const soxr_error_t err =
                soxr_process(resampler, in, inFrames, &used, converted.data() + before, room, &done);
            converted.resize(before + done * 2);
            if (err) {
                result.error = std::string("rate conversion failed: ") + err;
                return false;
            }
            if (in) {
                in += used * 2;
                inFrames -= used;
                if (inFrames == 0 && done < room) return true;
            } else if (done < room) {
                return true;
            }
        }
    };
    for (;;) {
        const sf_count_t got = sf_readf_float(f.handle(), buffer.data(), piece);
        if (got <= 0) break;
        total += got;
        if (outputFrames(total, info.samplerate) > longestFrames) {
            result.error = tooLong(longestFrames);
            return result;
        }
        if (convert) {
            stereo.clear();
            appendStereo(stereo, buffer.data(), got, channels);
            if (!push(stereo.data(), size_t(got))) return result;
        } else {
            appendStereo(stereo, buffer.data(), got, channels);
        }
    }
    // A read returns no frames both at the end and on an error, so the error state has to tell the
    // two apart.
    if (sf_error(f.handle()) != SF_ERR_NO_ERROR) {
        result.error = std::string("decoding error: ") + sf_strerror(f.handle());
        return result;
    }
    // Formats with an exact length in their header that deliver less are truncated.
    if (exactLength && info.frames > 0 && total < info.frames) {
        result.error = "truncated file";
        return result;
    }
    if (total == 0) {
        result.error = "no sound data";
        return result;
    }
    if (convert) {
        // The converter still holds the last frames in its filter; without this flush the end of
        // the sound would be missing.
        if (!push(nullptr, 0)) return result;
        // Exactly the converted length of the frames read: pad or cut the converter's tail.
        const std::int64_t want = std::max<std::int64_t>(outputFrames(total, info.samplerate), 1);
        converted.resize(size_t(want) * 2, 0.0f);
        // The converter's output has not been through cleanValue, so tiny and non-finite values
        // are removed here. No limit of +-8 is applied to it.
        for (float& x : converted)
            if (!std::isfinite(x) || std::fabs(x) < 1e-30f) x = 0.0f;
    }
    // finish() charges the cache by size, not capacity, so more than a quarter of unused room is
    // given back to keep that figure close to the memory really held.
    if (out.capacity() > out.size() + out.size() / 4) out.shrink_to_fit();
    result.samples = std::move(out);
    result.ok = true;
    return result;
}

}  // namespace

std::int64_t longestFramesFor(std::int64_t memoryBytes)
{
    if (memoryBytes <= 0) return kLongestSampleFrames;
    const std::int64_t bytesPerFrame = 2 * std::int64_t(sizeof(float));
    // One sound may take half the memory at 8 bytes a frame. With 1 GiB that is 67108864 frames,
    // about 25 minutes, unless kLongestSampleFrames is lower.
    return std::min(kLongestSampleFrames, memoryBytes / 2 / bytesPerFrame);
}

std::int64_t longestDecodedFrames()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return kLongestSampleFrames;
    // Tested by division first, because the product itself could overflow.
    const std::int64_t memory =
        std::int64_t(pages) > INT64_MAX / pageSize ? INT64_MAX : std::int64_t(pages) * pageSize;
    return longestFramesFor(memory);
}

// Turns memory exceptions into ordinary failed results. worker() calls this on its own thread,
// where an exception that escaped would end the process.
DecodeResult decodeSample(const SampleSource& source, std::int64_t longestFrames)
{
    try {
        return decodeChecked(source, longestFrames);
    } catch (const std::bad_alloc&) {
        DecodeResult result;
        result.error = "not enough memory to decode it";
        return result;
    } catch (const std::length_error&) {
        DecodeResult result;
        result.error = tooLong(longestFrames);
        return result;
    }
}

namespace {

// Matches names such as ".mix.wav.aB3xY9": a leading dot, ".wav" in any case, a dot and six
// letters or digits. The length test comes first because the positions are counted back from the
// end and would wrap below zero for a short name.
bool isPendingWaveName(std::string_view name)
{
    // "." + a wave's name + "." + six characters of mkstemp.
    if (name.size() < 1 + 4 + 1 + 6 || name[0] != '.' || name[name.size() - 7] != '.') return false;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    std::string ext(name.substr(name.size() - 11, 4));
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".wav";
}

}  // namespace

void removeStaleWaveTemporaries(const std::string& folder)
{
    VerwaisteEntfernen(folder, isPendingWaveName);
}

bool openPendingWave(const std::string& target, PendingWave& wave)
{
    namespace fs = std::filesystem;
    if (target.empty()) return false;
    const fs::path t(target);
    const fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
    // A wave written by a process that was killed leaves its temporary file behind.
    removeStaleWaveTemporaries(dir.string());
    // Placed in the target's own folder so that the later rename stays within one file system. The
    // leading dot and the six characters must keep matching isPendingWaveName, or leftovers would
    // no longer be found.
    std::string pattern = (dir / ("." + t.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // mkstemp makes the file private: it gets the mode of the file it replaces, or that of a
    // new file of the user.
    const mode_t mode = static_cast<mode_t>(ErsatzRechte(target));
    SNDFILE* sf = ::fchmod(fd, mode) == 0 ? sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE) : nullptr;
    if (!sf) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return false;
    }
    wave.file = sf;
    wave.temp = pattern;
    wave.target = target;
    return true;
}

bool finishPendingWave(PendingWave& wave, bool ok)
{
    if (!wave.file) return false;
    auto* sf = static_cast<SNDFILE*>(wave.file);
    // Cleared before anything else can fail, so a second call returns false instead of closing the
    // sound twice.
    wave.file = nullptr;
    // Data goes to the disk before the rename, so the target's name does not come to stand for a
    // file whose content is still unwritten.
    if (ok) sf_write_sync(sf);
    // sf_close stands on the left so that it runs even when ok is already false.
    ok = sf_close(sf) == 0 && ok;
    if (ok) {
        std::error_code ec;
        // Replaces an existing target in one step. Until then the old file is untouched, and on
        // failure just the temporary one is deleted.
        std::filesystem::rename(wave.temp, wave.target, ec);
        ok = !ec;
    }
    if (!ok) ::unlink(wave.temp.c_str());
    wave.temp.clear();
    return ok;
}

// Converts and writes in pieces of 8192 frames: 20000 frames go out as 8192, 8192 and 3616. A
// short write ends the loop and makes finishPendingWave discard the temporary file.
bool writeWave16(const std::string& path, const float* samples, std::int64_t frames)
{
    PendingWave wave;
    if (!openPendingWave(path, wave)) return false;
    bool ok = true;
    std::vector<std::int16_t> buffer(2 * 8192);
    for (std::int64_t at = 0; at < frames && ok; at += 8192) {
        const std::int64_t n = std::min<std::int64_t>(8192, frames - at);
        floatToInt16(samples + at * 2, buffer.data(), size_t(n) * 2);
        ok = sf_writef_short(static_cast<SNDFILE*>(wave.file), buffer.data(), n) == n;
    }
    return finishPendingWave(wave, ok);
}

// ---------------------------------------------------------------------------------------------

namespace {
std::string keyOf(const SampleSource& s)
{
    // The offset and length are part of the key, so several slices of one archive are separate
    // entries. The control character keeps the path apart from the numbers.
    return s.path + '\x1f' + std::to_string(s.offset) + '\x1f' + std::to_string(s.length);
}

// A whole file's identity, size and change times in one number; 0 for a slice or a missing file.
// The inode tells a file replaced by a rename even within the clock's coarse steps.
std::int64_t stempelVon(const SampleSource& s)
{
    if (s.isSlice()) return 0;
    struct stat st {};
    if (::stat(s.path.c_str(), &st) != 0) return 0;
    std::uint64_t h = 1469598103934665603ULL;
    for (std::uint64_t v : {std::uint64_t(st.st_ino), std::uint64_t(st.st_size), std::uint64_t(st.st_mtim.tv_sec),
                            std::uint64_t(st.st_mtim.tv_nsec), std::uint64_t(st.st_ctim.tv_sec),
                            std::uint64_t(st.st_ctim.tv_nsec)})
        h = (h ^ v) * 1099511628211ULL;
    // The lowest bit is set so that a real stamp cannot be 0, which request() takes as "nothing to
    // compare".
    return std::int64_t(h | 1);
}

std::string describe(const SampleSource& s)
{
    if (!s.isSlice()) return s.path;
    return s.path + " @" + std::to_string(s.offset) + "+" + std::to_string(s.length);
}
}  // namespace

SampleStore::SampleStore(std::int64_t budgetBytes, std::int64_t streamFrom) : budget_(budgetBytes), stromAb_(streamFrom)
{
    thread_ = std::thread([this] { worker(); });
    stromThread_ = std::thread([this] { stromWorker(); });
}

SampleStore::~SampleStore()
{
    {
        // Set under the lock, so a thread that has just tested quit_ and is about to sleep cannot
        // miss the notification. Jobs still queued are dropped and stay Pending.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    stromWecken_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (stromThread_.joinable()) stromThread_.join();
}

std::shared_ptr<SampleData> SampleStore::request(const SampleSource& source)
{
    const std::string key = keyOf(source);
    // Taken before the lock, so a slow disk does not hold up the other threads.
    const std::int64_t stempel = stempelVon(source);
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // With stamp 0, for a slice or a file that has vanished, the cached sound is used as it
        // is.
        if (stempel == 0 || it->second.stempel == stempel) {
            it->second.lastUse = ++useCounter_;
            return it->second.data;
        }
        bytes_ -= it->second.bytes;  // the file changed: its holders keep the old sound
        entries_.erase(it);
    }
    auto data = std::make_shared<SampleData>();
    data->key = key;
    data->source = source;
    // The entry starts with 0 bytes and is charged in finish(), once the size is known.
    entries_[key] = Entry{data, ++useCounter_, 0, stempel};
    jobs_.push_back(data);
    wake_.notify_one();
    return data;
}

// Like request(), but decodes on the calling thread when the worker has not yet taken the job. If
// the worker has it, the wait ends after 30 seconds, and the result can then still be Pending.
std::shared_ptr<SampleData> SampleStore::load(const SampleSource& source)
{
    auto data = request(source);
    if (data->state.load(std::memory_order_acquire) != SampleData::Pending) return data;
    bool mine = false;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find(jobs_.begin(), jobs_.end(), data);
        if (it != jobs_.end()) {
            jobs_.erase(it);
            mine = true;
            // Counted as running work in the same locked step that removes the job, so waitIdle()
            // does not see an idle store in between. finish() takes it back.
            ++busy_;
        }
    }
    if (mine) {
        DecodeResult result = decodeSample(source);
        finish(data, std::move(result));
        return data;
    }
    // The worker has it: wait for it.
    {
        std::unique_lock lock(mutex_);
        idle_.wait_for(lock, std::chrono::seconds(30),
                       [&] { return data->state.load(std::memory_order_acquire) != SampleData::Pending; });
    }
    if (!data->strom) return data;
    // Streamed for playback: this caller wants the whole sound, decoded for it alone.
    auto ganz = std::make_shared<SampleData>();
    ganz->key = data->key;
    ganz->source = source;
    DecodeResult result = decodeSample(source);
    if (result.ok) {
        ganz->frames = std::int64_t(result.samples.size() / 2);
        ganz->samples = std::move(result.samples);
    }
    ganz->state.store(result.ok ? SampleData::Ready : SampleData::Failed, std::memory_order_release);
    return ganz;
}

void SampleStore::finish(const std::shared_ptr<SampleData>& data, DecodeResult&& result)
{
    std::lock_guard lock(mutex_);
    if (result.ok) {
        data->frames = std::int64_t(result.samples.size() / 2);
        data->samples = std::move(result.samples);
        // Stored last, with release: whoever reads Ready with acquire also sees frames and
        // samples, without taking the mutex.
        data->state.store(SampleData::Ready, std::memory_order_release);
        auto it = entries_.find(data->key);
        // A changed file may have replaced the entry while this decode ran. The old sound then
        // goes to its holders without being charged to the new entry.
        if (it != entries_.end() && it->second.data == data) {
            it->second.bytes = std::int64_t(data->samples.size() * sizeof(float));
            bytes_ += it->second.bytes;
        }
    } else {
        data->state.store(SampleData::Failed, std::memory_order_release);
        // The key stays in reported_, so a sample that fails again after forgetFailures() is not
        // reported twice.
        if (reported_.insert(data->key).second) {
            std::string text = "Sample not playable: " + describe(data->source) + " (" + result.error + ")";
            std::fprintf(stderr, "zelo engine: %s\n", text.c_str());
            reports_.push_back(std::move(text));
        }
    }
    --busy_;
    // The new sound is not evicted here, even when it is over the budget, because the caller's
    // pointer counts as a holder beside the cache.
    trimLocked();
    idle_.notify_all();
}

void SampleStore::worker()
{
    for (;;) {
        std::shared_ptr<SampleData> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
            if (quit_) return;
            job = jobs_.front();
            jobs_.pop_front();
            ++busy_;
        }
        // A long sample is streamed: its pages are decoded when and where playback reads.
        const std::int64_t laenge = probeFrames(job->source);
        // A failed probe gives -1, which is not above a threshold of 0 or more, so an unreadable
        // sample goes on to decodeSample and gets its error text there.
        if (laenge > stromAb_) {
            job->frames = laenge;
            job->strom = std::make_unique<SampleStrom>(job->source, laenge);
            job->strom->wuenschen(0);
            {
                std::lock_guard lock(mutex_);
                // A streamed entry keeps 0 bytes: it does not count towards the budget, and
                // trimLocked() passes over it.
                stroeme_.push_back(job);
                job->state.store(SampleData::Ready, std::memory_order_release);
                --busy_;
                idle_.notify_all();
            }
            stromWecken_.notify_one();
            continue;
        }
        DecodeResult result = decodeSample(job->source);
        finish(job, std::move(result));
    }
}

void SampleStore::stromWorker()
{
    for (;;) {
        std::vector<std::shared_ptr<SampleData>> aktiv;
        {
            std::unique_lock lock(mutex_);
            stromWecken_.wait_for(lock, std::chrono::milliseconds(20), [&] { return quit_; });
            if (quit_) return;
            std::erase_if(stroeme_, [](const std::weak_ptr<SampleData>& w) { return w.expired(); });
            // The strong pointers keep each sample alive while its stream is tended below, outside
            // the lock, so decoding pages does not block requests.
            for (const auto& w : stroeme_)
                if (auto d = w.lock()) aktiv.push_back(std::move(d));
        }
        for (const auto& d : aktiv) d->strom->pflegen(stromJetztMs());
    }
}

void SampleStore::stromWecken() { stromWecken_.notify_one(); }

// Removes failed entries so that the next request for them decodes again. They were charged 0
// bytes, so the total needs no change.
void SampleStore::forgetFailures()
{
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.data->state.load(std::memory_order_acquire) == SampleData::Failed) it = entries_.erase(it);
        else ++it;
    }
}

void SampleStore::trim()
{
    std::lock_guard lock(mutex_);
    trimLocked();
}

// The caller must hold mutex_. With a budget of 100 MB and 130 MB in use, unheld entries of 20 MB
// (older) and 50 MB (newer) both go: the first leaves 110 MB, the second 60.
void SampleStore::trimLocked()
{
    while (bytes_ > budget_) {
        // Least recently used entry that nobody else holds.
        auto victim = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            // Entries with 0 bytes would free nothing: they are pending, failed or streamed. A use
            // count of 1 means that the cache is the last holder.
            if (it->second.bytes == 0 || it->second.data.use_count() > 1) continue;
            if (victim == entries_.end() || it->second.lastUse < victim->second.lastUse) victim = it;
        }
        // What remains is in use, so the total may stay above the budget until a later trim.
        if (victim == entries_.end()) return;
        bytes_ -= victim->second.bytes;
        entries_.erase(victim);
    }
}

bool SampleStore::waitIdle(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    // An empty queue alone is not enough, since a job leaves it before its decoding begins; busy_
    // covers that time.
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return jobs_.empty() && busy_ == 0; });
}

std::vector<std::string> SampleStore::takeReports()
{
    std::lock_guard lock(mutex_);
    return std::exchange(reports_, {});
}

std::int64_t SampleStore::bytesInUse() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

// ---------------------------------------------------------------------------------------------

bool decodeFrames(const SampleSource& source, std::int64_t first, std::int64_t count, float* out)
{
    if (count <= 0) return true;
    // Silence first: whatever the file does not supply, such as frames past its end, stays silent
    // and still counts as success.
    std::fill(out, out + 2 * count, 0.0f);
    try {
        SoundFile f(source);
        if (!f.ok()) return false;
        const SF_INFO& info = f.info();
        if (info.channels < 1 || info.samplerate < 1) return false;
        const std::int64_t rate = info.samplerate;
        // The input frames to read: exactly the page at 44100 Hz; otherwise a window around it
        // that starts where input and output frames meet exactly, with room for the filter.
        std::int64_t a = first, b = first + count, aOut = first;
        if (rate != kSampleRate) {
            // At 48000 Hz, g is 300, so 160 input frames match 147 output frames exactly. For
            // first = 44100 the window would begin at 48000 - 3424 = 44576, is moved down to 44480
            // = 278 * 160, and aOut becomes 278 * 147 = 40866.
            const std::int64_t g = std::gcd(rate, std::int64_t(kSampleRate));
            const std::int64_t step = rate / g;
            const std::int64_t rand = 1024 + rate / 20;
            const std::int64_t anfang = std::max<std::int64_t>(0, first * rate / kSampleRate - rand);
            a = anfang / step * step;
            aOut = a / step * (kSampleRate / g);
            b = (first + count) * rate / kSampleRate + 1 + rand;
        }
        if (info.frames > 0) b = std::min<std::int64_t>(b, info.frames);
        if (b <= a) return true;
        if (sf_seek(f.handle(), sf_count_t(a), SEEK_SET) < 0) return false;
        std::vector<float> roh(size_t(b - a) * size_t(info.channels));
        const sf_count_t got = sf_readf_float(f.handle(), roh.data(), sf_count_t(b - a));
        if (got <= 0) return sf_error(f.handle()) == SF_ERR_NO_ERROR;
        std::vector<float> stereo;
        stereo.reserve(size_t(got) * 2);
        appendStereo(stereo, roh.data(), got, info.channels);
        if (rate == kSampleRate) {
            std::copy(stereo.begin(), stereo.end(), out);
            return true;
        }
        const std::int64_t outLen = std::int64_t(std::ceil(double(got) * kSampleRate / double(rate))) + 16;
        std::vector<float> konvertiert(size_t(outLen) * 2);
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        // The same converter run as a whole decode: the input, then the flush of its tail.
        soxr_error_t err = nullptr;
        soxr_t resampler = soxr_create(double(rate), kSampleRate, 2, &err, &io, &quality, nullptr);
        if (err || !resampler) return false;
        size_t fertig = 0, benutzt = 0, neu = 0;
        err = soxr_process(resampler, stereo.data(), size_t(got), &benutzt, konvertiert.data(), size_t(outLen), &fertig);
        // Flushes the converter behind the frames already written; otherwise the end of the window
        // would be missing.
        if (!err) err = soxr_process(resampler, nullptr, 0, nullptr, konvertiert.data() + 2 * fertig, size_t(outLen) - fertig, &neu);
        soxr_delete(resampler);
        if (err) return false;
        fertig += neu;
        // As in a whole decode, the converted sound ends at floor(input frames x ratio); up to
        // the rounded length it is silence.
        const std::int64_t ab = first - aOut;
        std::int64_t ende = count;
        // For a page that starts after the end of the sound this is negative; the loop then does
        // not run and the silence stays.
        if (info.frames > 0) ende = std::min(ende, info.frames * kSampleRate / rate - first);
        for (std::int64_t i = 0; i < ende && ab + i < std::int64_t(fertig); ++i) {
            out[2 * i] = cleanValue(konvertiert[size_t(2 * (ab + i))]);
            out[2 * i + 1] = cleanValue(konvertiert[size_t(2 * (ab + i) + 1)]);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace zelo

#include "engine/sample_store.h"

#include "engine/units.h"

#include <sndfile.h>
#include <soxr.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zelo {

namespace {

// A window onto part of an open file, read through libsndfile's virtual I/O.
struct Slice {
    std::FILE* file = nullptr;
    sf_count_t base = 0;
    sf_count_t length = 0;
    sf_count_t pos = 0;
};

sf_count_t sliceLength(void* user) { return static_cast<Slice*>(user)->length; }

sf_count_t sliceSeek(sf_count_t offset, int whence, void* user)
{
    auto* s = static_cast<Slice*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target = s->pos + offset;
    else if (whence == SEEK_END) target = s->length + offset;
    s->pos = std::clamp<sf_count_t>(target, 0, s->length);
    return s->pos;
}

sf_count_t sliceRead(void* ptr, sf_count_t count, void* user)
{
    auto* s = static_cast<Slice*>(user);
    const sf_count_t n = std::min(count, s->length - s->pos);
    if (n <= 0) return 0;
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
    explicit SoundFile(const SampleSource& source)
    {
        if (source.path.empty()) { error_ = "no file name"; return; }
        if (!source.isSlice()) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(source.path, ec)) { error_ = "file not found"; return; }
            sf_ = sf_open(source.path.c_str(), SFM_READ, &info_);
            if (!sf_) error_ = sf_strerror(nullptr);
            return;
        }
        slice_.file = std::fopen(source.path.c_str(), "rb");
        if (!slice_.file) { error_ = "archive not found"; return; }
        if (fseeko(slice_.file, 0, SEEK_END) != 0) { error_ = "archive not readable"; return; }
        const off_t size = ftello(slice_.file);
        if (source.offset < 0 || source.offset + source.length > size) {
            error_ = "archive slice beyond the end of the archive (truncated)";
            return;
        }
        slice_.base = source.offset;
        slice_.length = source.length;
        SF_VIRTUAL_IO io{sliceLength, sliceSeek, sliceRead, sliceWrite, sliceTell};
        sf_ = sf_open_virtual(&io, SFM_READ, &info_, &slice_);
        if (!sf_) error_ = sf_strerror(nullptr);
    }
    ~SoundFile()
    {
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

std::int64_t outputFrames(std::int64_t frames, int rate)
{
    if (rate == kSampleRate) return frames;
    return std::int64_t(std::nearbyint(double(frames) * kSampleRate / rate));
}

}  // namespace

std::int16_t sampleToInt16(float x)
{
    if (!(x == x)) return 0;  // NaN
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
        a = _mm_and_ps(a, _mm_cmpord_ps(a, a));
        b = _mm_and_ps(b, _mm_cmpord_ps(b, b));
        a = _mm_min_ps(_mm_max_ps(_mm_mul_ps(a, scale), lo), hi);
        b = _mm_min_ps(_mm_max_ps(_mm_mul_ps(b, scale), lo), hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
    }
#endif
    for (; i < count; ++i) out[i] = sampleToInt16(in[i]);
}

std::int64_t probeFrames(const SampleSource& source)
{
    SoundFile f(source);
    if (!f.ok()) return -1;
    const SF_INFO& info = f.info();
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) return -1;
    if (f.headerSaysTruncated()) return -1;
    return outputFrames(info.frames, info.samplerate);
}

DecodeResult decodeSample(const SampleSource& source)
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
    const int channels = info.channels;
    // Read in pieces: some formats (MP3, OGG) only know their length approximately.
    std::vector<float> raw;
    const sf_count_t piece = 65536;
    std::vector<float> buffer(size_t(piece) * size_t(channels));
    sf_count_t total = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(f.handle(), buffer.data(), piece);
        if (got <= 0) break;
        raw.insert(raw.end(), buffer.begin(), buffer.begin() + got * channels);
        total += got;
    }
    if (sf_error(f.handle()) != SF_ERR_NO_ERROR) {
        result.error = std::string("decoding error: ") + sf_strerror(f.handle());
        return result;
    }
    // Formats with an exact length in their header that deliver less are truncated.
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const bool exactLength = major != SF_FORMAT_OGG && major != SF_FORMAT_MPEG;
    if (exactLength && info.frames > 0 && total < info.frames) {
        result.error = "truncated file";
        return result;
    }
    if (total == 0) {
        result.error = "no sound data";
        return result;
    }

    // To stereo: mono doubles, more channels keep the first two.
    std::vector<float> stereo(size_t(total) * 2);
    for (sf_count_t i = 0; i < total; ++i) {
        const float* in = raw.data() + i * channels;
        float l = in[0];
        float r = channels > 1 ? in[1] : in[0];
        if (!std::isfinite(l) || std::fabs(l) < 1e-30f) l = 0.0f;
        if (!std::isfinite(r) || std::fabs(r) < 1e-30f) r = 0.0f;
        stereo[size_t(i) * 2] = std::clamp(l, -8.0f, 8.0f);
        stereo[size_t(i) * 2 + 1] = std::clamp(r, -8.0f, 8.0f);
    }
    raw.clear();
    raw.shrink_to_fit();

    if (info.samplerate == kSampleRate) {
        result.samples = std::move(stereo);
        result.ok = true;
        return result;
    }
    const std::int64_t outFrames = outputFrames(total, info.samplerate);
    std::vector<float> converted(size_t(std::max<std::int64_t>(outFrames, 1)) * 2, 0.0f);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    size_t done = 0;
    const soxr_error_t err = soxr_oneshot(info.samplerate, kSampleRate, 2, stereo.data(), size_t(total), nullptr,
                                          converted.data(), size_t(outFrames), &done, &io, &quality, nullptr);
    if (err) {
        result.error = std::string("rate conversion failed: ") + err;
        return result;
    }
    for (float& x : converted)
        if (!std::isfinite(x) || std::fabs(x) < 1e-30f) x = 0.0f;
    result.samples = std::move(converted);
    result.ok = true;
    return result;
}

bool openPendingWave(const std::string& target, PendingWave& wave)
{
    namespace fs = std::filesystem;
    if (target.empty()) return false;
    const fs::path t(target);
    const fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
    std::string pattern = (dir / ("." + t.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // mkstemp makes the file private; a written wave is the user's ordinary file.
    SNDFILE* sf = ::fchmod(fd, 0644) == 0 ? sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE) : nullptr;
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
    wave.file = nullptr;
    if (ok) sf_write_sync(sf);
    ok = sf_close(sf) == 0 && ok;
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(wave.temp, wave.target, ec);
        ok = !ec;
    }
    if (!ok) ::unlink(wave.temp.c_str());
    wave.temp.clear();
    return ok;
}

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
    return s.path + '\x1f' + std::to_string(s.offset) + '\x1f' + std::to_string(s.length);
}

std::string describe(const SampleSource& s)
{
    if (!s.isSlice()) return s.path;
    return s.path + " @" + std::to_string(s.offset) + "+" + std::to_string(s.length);
}
}  // namespace

SampleStore::SampleStore(std::int64_t budgetBytes) : budget_(budgetBytes)
{
    thread_ = std::thread([this] { worker(); });
}

SampleStore::~SampleStore()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::shared_ptr<SampleData> SampleStore::request(const SampleSource& source)
{
    const std::string key = keyOf(source);
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUse = ++useCounter_;
        return it->second.data;
    }
    auto data = std::make_shared<SampleData>();
    data->key = key;
    data->source = source;
    entries_[key] = Entry{data, ++useCounter_, 0};
    jobs_.push_back(data);
    wake_.notify_one();
    return data;
}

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
            ++busy_;
        }
    }
    if (mine) {
        DecodeResult result = decodeSample(source);
        finish(data, std::move(result));
        return data;
    }
    // The worker has it: wait for it.
    std::unique_lock lock(mutex_);
    idle_.wait_for(lock, std::chrono::seconds(30),
                   [&] { return data->state.load(std::memory_order_acquire) != SampleData::Pending; });
    return data;
}

void SampleStore::finish(const std::shared_ptr<SampleData>& data, DecodeResult&& result)
{
    std::lock_guard lock(mutex_);
    if (result.ok) {
        data->frames = std::int64_t(result.samples.size() / 2);
        data->samples = std::move(result.samples);
        data->state.store(SampleData::Ready, std::memory_order_release);
        auto it = entries_.find(data->key);
        if (it != entries_.end() && it->second.data == data) {
            it->second.bytes = std::int64_t(data->samples.size() * sizeof(float));
            bytes_ += it->second.bytes;
        }
    } else {
        data->state.store(SampleData::Failed, std::memory_order_release);
        if (reported_.insert(data->key).second) {
            std::string text = "Sample not playable: " + describe(data->source) + " (" + result.error + ")";
            std::fprintf(stderr, "zelo engine: %s\n", text.c_str());
            reports_.push_back(std::move(text));
        }
    }
    --busy_;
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
        DecodeResult result = decodeSample(job->source);
        finish(job, std::move(result));
    }
}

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

void SampleStore::trimLocked()
{
    while (bytes_ > budget_) {
        // Least recently used entry that nobody else holds.
        auto victim = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.bytes == 0 || it->second.data.use_count() > 1) continue;
            if (victim == entries_.end() || it->second.lastUse < victim->second.lastUse) victim = it;
        }
        if (victim == entries_.end()) return;
        bytes_ -= victim->second.bytes;
        entries_.erase(victim);
    }
}

bool SampleStore::waitIdle(int timeoutMs)
{
    std::unique_lock lock(mutex_);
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

}  // namespace zelo

// The audio engine. See engine.h for the threads and units.
#include "engine/engine.h"

#include "base/arith.h"
#include "engine/engine_internal.h"
#include "engine/stretch_render.h"
#include "engine/units.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/statvfs.h>
#include <thread>
#include <utility>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
// Set only where the SSE control register exists; elsewhere FlushDenormals compiles to nothing and
// mixing works the same.
#define ZELO_HAVE_MXCSR 1
#endif

namespace zelo {

namespace {

// Denormals flushed to zero on the thread that mixes, restored afterwards.
class FlushDenormals {
public:
    // Decaying sounds run into denormal numbers, which many processors handle far more slowly. The
    // register belongs to the thread, so the object must be created and destroyed on the thread
    // that mixes.
    FlushDenormals()
    {
#ifdef ZELO_HAVE_MXCSR
        saved_ = _mm_getcsr();
        _mm_setcsr(saved_ | 0x8040);  // FTZ | DAZ
#endif
    }
    ~FlushDenormals()
    {
#ifdef ZELO_HAVE_MXCSR
        _mm_setcsr(saved_);
#endif
    }

private:
    unsigned saved_ = 0;
};

// The cast matters: tolower is undefined for negative values, which a signed char gives for bytes
// above 127.
std::string lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The error_code overload reports failure without throwing, so a missing temporary folder ends in
// /tmp and not in an exception during construction.
std::string defaultTempDir(const std::string& given)
{
    if (!given.empty()) return given;
    std::error_code ec;
    auto p = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : p.string();
}

// Stands for "no end" and "nothing pending". It lies beyond real positions but well below the
// 64-bit limit, leaving room for sums.
constexpr std::int64_t kNoEnd = std::int64_t(1) << 60;

}  // namespace

// ---- Impl -------------------------------------------------------------------------------------

Engine::Impl::Impl(EngineOptions opts)
    : options(opts),
      tempDir(defaultTempDir(opts.tempDir)),
      store(opts.cacheBytes, opts.streamFromFrames),
      ring16(size_t(4 * kMaxChunkBytes / 2), 0),
      ringF(size_t(4 * kMaxChunkBytes / 2), 0.0f),
      scratch(size_t(2 * kMaxBlockFrames), 0.0f)
{
    // The following sequencer is handed to the mixer, while the free-running one is rendered by
    // renderAudio after the mix.
    mixer.setDrums(&drumFolge);
    trackPan.fill(128);
    trackVolume.fill(32767);
    manual = opts.audio == AudioMode::Manual;
    for (auto& p : filePlaying) p.store(false);
    stretch = std::make_unique<StretchStimme>(!manual);
}

// The driver's thread renders through this object, so it has to be stopped before the members it
// uses are destroyed.
Engine::Impl::~Impl()
{
    setAudioMixes(false);
    if (driver) driver->stop();
    driver.reset();
}

// Hands the mixer from one thread to the other. The main thread writes audioMixes and then reads
// audioInMix; the audio thread writes audioInMix and then reads audioMixes. Sequential consistency
// guarantees that at least one of them sees the other's write; with weaker ordering both could
// enter the mixer at once.
void Engine::Impl::setAudioMixes(bool on)
{
    if (on) {
        // Waiting commands are applied while this thread still owns the mixer, so the audio thread
        // starts from an up-to-date state.
        drainCommands();
        pubPosition.store(mixer.position(), std::memory_order_release);  // no stale position before the first block
        audioMixes.store(true, std::memory_order_seq_cst);
        return;
    }
    audioMixes.store(false, std::memory_order_seq_cst);
    // Wait until the audio thread has left the mixer (at most one block).
    while (audioInMix.load(std::memory_order_seq_cst)) std::this_thread::yield();
    // Commands the audio thread had not taken yet are applied here, in their order.
    drainCommands();
}

// Queues a command and, when the main thread owns the mixer, applies it at once. A full queue can
// be emptied and tried again only by the owner; otherwise the command is counted and dropped.
void Engine::Impl::pushCommand(const MixCommand& c)
{
    if (!mixCommands.push(c)) {
        if (mainOwnsMixer()) {
            drainCommands();
            mixCommands.push(c);
        } else {
            ++droppedCommands;
            // A dropped Play never gets a VoiceDone, so its entry must go now or it would hold its
            // sample for good.
            if (c.type == MixCommand::Play) inFlight.erase(c.id);
            return;
        }
    }
    if (mainOwnsMixer()) drainCommands();
}

void Engine::Impl::drainCommands()
{
    if (!mainOwnsMixer()) return;
    mixerBefehleNehmen();
}

// Runs on whichever thread owns the mixer: from renderAudio before each piece, or from
// drainCommands on the main thread.
void Engine::Impl::mixerBefehleNehmen()
{
    MixCommand c;
    while (mixCommands.pop(c)) mixer.apply(c);
    drumFolge.befehleNehmen(drumFolgeBefehle);
}

// Lets go of samples the mixing side has finished with. inFlight and fileInFlight hold the shared
// references behind the raw pointers in the commands, so an entry may go only after its event has
// arrived.
void Engine::Impl::drainEvents()
{
    MixEvent e;
    while (mixEvents.pop(e)) {
        if (e.type == MixEvent::VoiceDone) {
            inFlight.erase(e.id);
        } else {
            // This event covers a range of ids: with 7 it releases requests 3 and 7 but keeps 8,
            // which was issued later.
            for (auto it = inFlight.begin(); it != inFlight.end();) {
                if (it->first <= e.id) it = inFlight.erase(it);
                else ++it;
            }
        }
    }
    while (fileEvents.pop(e)) fileInFlight.erase(e.id);
}

// Opens the output once and remembers the status, so later calls return it without touching the
// device. In Auto mode the ZELO_AUDIO variable can ask for the null device; in Manual mode no
// driver is made and the caller pulls the blocks.
int Engine::Impl::openOutput()
{
    if (initStatus >= 0) return initStatus;
    AudioMode mode = options.audio;
    if (mode == AudioMode::Auto) {
        const char* env = std::getenv("ZELO_AUDIO");
        if (env && lower(env) == "null") mode = AudioMode::Null;
    }
    int status = 0;
    if (mode == AudioMode::Manual) {
        manual = true;
        nullDevice = true;
        initStatus = 0;
        return 0;
    }
    if (mode != AudioMode::Null) {
        std::string error, fehlt;
        driver = makePortAudioDriver(error, options.geraet, fehlt);
        // A driver that was created but does not start is treated like a missing one and leads to
        // the null driver below.
        if (driver && !driver->start(&Impl::renderThunk, this)) driver.reset();
        // A chosen device that is gone is reported by name, in place of the question about no output.
        if (!options.geraet.ausgang.empty() && (!driver || !fehlt.empty()))
            geraetMeldung = "The audio device \"" + options.geraet.ausgang + "\" is not available. Zelo plays through " +
                            (driver ? "the default device." : "the null device (no sound).");
        else if (!driver) status |= kStatusNoOutput;  // no device and none was chosen
    }
    // Reached by choice or by failure. The null driver gets the same callback, so the rest of the
    // engine needs no special case.
    if (!driver) {
        driver = makeNullDriver(512);
        driver->start(&Impl::renderThunk, this);
    }
    // Taken from the driver's name, so it holds for a null device that was asked for and for one
    // used as a fallback.
    nullDevice = std::string(driver->name()) == "null";
    initStatus = status;
    return status;
}

std::int64_t Engine::Impl::totalDropouts() const
{
    return overruns.load(std::memory_order_relaxed) + (driver ? driver->dropouts() : 0);
}

// The mixer's own position may be read only by its owner. While the audio thread mixes, the value
// published after the last mixed piece is used.
std::int64_t Engine::Impl::positionFrames() const
{
    if (mainOwnsMixer()) return mixer.position();
    return pubPosition.load(std::memory_order_acquire);
}

// Only Pending samples count: one that failed to decode would otherwise hold a render back
// forever.
std::int64_t Engine::Impl::firstUndecodedStart() const
{
    std::int64_t first = kNoEnd;
    for (const auto& [id, r] : inFlight)
        if (r.start < first && r.data->state.load(std::memory_order_acquire) == SampleData::Pending) first = r.start;
    return first;
}

// Mixes ahead into the ring for a render to a file, as far as the reader's position, the limit and
// the decoding allow, and returns the bytes produced in total. Callers ask repeatedly; a call that
// can't go on simply returns the old total. While the audio thread owns the mixer nothing is
// rendered here.
std::int64_t Engine::Impl::produce()
{
    if (!mainOwnsMixer()) return produced;
    FlushDenormals ftz;
    drainCommands();
    const std::int64_t ringBytes = 4 * chunkBytes;
    // At most one ring ahead of playTime, so bytes not yet read are not overwritten. With chunks
    // of 226800 bytes the ring holds 907200; from playTime 0 mixing stops there until
    // "SetPlayTime" moves on.
    const std::int64_t target = playTime + ringBytes;
    // Never mix past the requests handed over (AStart, APos), nor into a request whose sample is
    // still being decoded: a render waits for it instead of leaving it silent.
    const std::int64_t limitFrames = std::min(bytesToFrames(limitBytes), firstUndecodedStart());
    drumFolge.klickZulassen(false);  // a render to a file has no metronome
    mixer.blockierendLesen(true);
    while (produced < target && mixer.running()) {
        const std::int64_t at = produced % ringBytes;
        // Each piece is cut at the ring's end, at the mixer's largest block and at the limit, so
        // it is contiguous in memory and stops before the first frame that isn't ready.
        std::int64_t frames = std::min(target - produced, ringBytes - at) / kBytesPerFrame;
        frames = std::min<std::int64_t>(frames, kMaxBlockFrames);
        frames = std::min(frames, mixer.outputFramesBefore(limitFrames));
        if (frames <= 0) break;
        // at is in bytes and both buffers are indexed by sample, two bytes each: byte 226800 is
        // sample 113400.
        float* f = ringF.data() + at / 2;
        mixer.render(f, int(frames));
        floatToInt16(f, ring16.data() + at / 2, size_t(frames) * 2);
        produced += frames * kBytesPerFrame;
    }
    mixer.blockierendLesen(false);
    // The metronome is allowed again before returning, because the same sequencer later plays on
    // the audio thread.
    drumFolge.klickZulassen(true);
    drainEvents();
    return produced;
}

double Engine::Impl::offlineVerhaeltnis() const
{
    // The slider's 1/16384 steps would put a two-bar loop a few frames off its bars; the two
    // tempos behind that value, when given, make the ratio exact.
    const double quelle = double(stretchTempi >> 16), ziel = double(stretchTempi & 0xFFFF);
    // The packed tempos count only while they still round to the slider's value. Source 120 and
    // target 140 give 14043.43, so with the slider at 14043 the result is 120/140 = 0.8571429 and
    // not 14043/16384 = 0.8571167. If the slider has moved since, its own value applies.
    if (quelle > 0 && ziel > 0 && roundEven(quelle * 16384.0 / ziel) == stretchRegler) return quelle / ziel;
    return double(stretchRegler) / 16384.0;
}

void Engine::Impl::renderThunk(void* user, std::int16_t* out, int frames)
{
    static_cast<Impl*>(user)->renderAudio(out, frames);
}

// Fills the device's buffer in pieces of at most kMaxBlockFrames, the size of the scratch buffer.
// The arrangement, recording and output stage run only while the audio thread owns the mixer;
// previews, effect voice and free drums are added either way, so they keep sounding while the main
// thread has the mixer. Master volume comes last and covers them all.
void Engine::Impl::renderAudio(std::int16_t* out, int frames)
{
    FlushDenormals ftz;
    const auto begin = std::chrono::steady_clock::now();
    const int total = frames;
    while (frames > 0) {
        const int n = std::min(frames, kMaxBlockFrames);
        float* buf = scratch.data();
        // Announced before audioMixes is read; in the other order setAudioMixes could miss a
        // thread just entering the mixer.
        audioInMix.store(true, std::memory_order_seq_cst);
        if (audioMixes.load(std::memory_order_seq_cst)) {
            mixerBefehleNehmen();
            mixer.render(buf, n);
            if (mixer.running()) recorder.capture(n);  // the input frames of these output frames
            if (OutputCore* core = stage.load(std::memory_order_acquire)) core->process(buf, n);
            pubPosition.store(mixer.position(), std::memory_order_release);
            pubOutFrames.fetch_add(n, std::memory_order_release);
        } else {
            // The voices below add to the buffer, so without a mix it must be silent or the
            // previous piece would sound again.
            std::fill(buf, buf + 2 * n, 0.0f);
        }
        // Cleared right after the mixer's part, so a waiting setAudioMixes is held up for no
        // longer than that.
        audioInMix.store(false, std::memory_order_seq_cst);
        mixFilePlayer(buf, n);
        stretch->process(buf, n);
        effekt.render(buf, n);
        scratchStimme.render(buf, n);
        drumFrei.befehleNehmen(drumFreiBefehle);
        drumFrei.render(buf, n, 0);
        const int m = master.load(std::memory_order_relaxed);
        if (m < 32767) {
            const float g = float(m) / 32767.0f;
            for (int i = 0; i < 2 * n; ++i) buf[i] *= g;
        }
        floatToInt16(buf, out, size_t(n) * 2);
        out += 2 * n;
        frames -= n;
    }
    const auto spent = std::chrono::steady_clock::now() - begin;
    // A call that takes longer than the sound it delivers counts as an overrun: 441 frames must be
    // done within 10 ms.
    if (spent > std::chrono::nanoseconds(std::int64_t(total) * 1'000'000'000LL / kSampleRate))
        overruns.fetch_add(1, std::memory_order_relaxed);
}

// Plays the preview voices on the audio thread. Each voice has one slot for the current sound and
// one for a sound being faded out, so a new sound starts at once while the old one dies away.
// VoiceDone events tell the main thread when a sample can be released.
void Engine::Impl::mixFilePlayer(float* buffer, int frames)
{
    FileCommand c;
    while (fileCommands.pop(c)) {
        if (c.voice < 0 || c.voice >= kFileVoices) {
            // The sound will not play, but the main thread still holds its sample and needs the
            // event to let go.
            if (c.data) fileEvents.push(MixEvent{MixEvent::VoiceDone, c.id});
            continue;
        }
        FileVoice& v = fileVoices[size_t(c.voice)];
        if (v.data) {
            // A new sound or a close cuts the voice's sound with a short fade, not a click.
            FileVoice& alt = fileFading[size_t(c.voice)];
            // The fading slot holds one sound, so an earlier fade is cut short and reported before
            // its slot is reused.
            if (alt.data) fileEvents.push(MixEvent{MixEvent::VoiceDone, alt.id});
            alt = v;
            alt.fade = kSchnittFrames;
            // A sound that isn't decoded has not been heard yet, so there is nothing to fade and
            // it is reported at once.
            if (v.data->state.load(std::memory_order_acquire) != SampleData::Ready) {
                fileEvents.push(MixEvent{MixEvent::VoiceDone, v.id});
                alt = FileVoice{};
            }
        }
        v = FileVoice{};
        if (c.type == FileCommand::Play && c.data) {
            v = FileVoice{c.data, c.id, 0, 0};
            filePlaying[size_t(c.voice)].store(true, std::memory_order_relaxed);
        } else {
            filePlaying[size_t(c.voice)].store(false, std::memory_order_relaxed);
        }
    }
    for (int k = 0; k < kFileVoices; ++k) {
        FileVoice& a = fileFading[size_t(k)];
        if (a.data) {
            // Limited by the block, the rest of the sound and the rest of the fade. The gain falls
            // from 88/88 to 1/88 over the full fade.
            const std::int64_t n = std::min<std::int64_t>({frames, a.data->frames - a.pos, a.fade});
            const float* d = a.data->data() + 2 * a.pos;
            for (std::int64_t i = 0; i < n; ++i) {
                const float g = float(a.fade - i) / float(kSchnittFrames);
                buffer[2 * i] += d[2 * i] * g;
                buffer[2 * i + 1] += d[2 * i + 1] * g;
            }
            a.pos += std::max<std::int64_t>(n, 0);
            a.fade -= int(std::max<std::int64_t>(n, 0));
            // The slot is emptied only once the event has been queued. With a full queue it stays,
            // plays nothing more and tries again in the next piece; otherwise the sample would
            // stay held.
            if ((a.fade <= 0 || a.pos >= a.data->frames) && fileEvents.push(MixEvent{MixEvent::VoiceDone, a.id}))
                a = FileVoice{};
        }
        FileVoice& v = fileVoices[size_t(k)];
        if (!v.data) continue;
        if (v.data->state.load(std::memory_order_acquire) != SampleData::Ready) continue;
        const std::int64_t n = std::min<std::int64_t>(frames, v.data->frames - v.pos);
        const float* d = v.data->data() + 2 * v.pos;
        for (std::int64_t i = 0; i < 2 * n; ++i) buffer[i] += d[i];
        v.pos += std::max<std::int64_t>(n, 0);
        // The same rule as for the fade: the voice counts as playing until its end could be
        // reported.
        if (v.pos >= v.data->frames) {
            if (fileEvents.push(MixEvent{MixEvent::VoiceDone, v.id})) {
                v = FileVoice{};
                filePlaying[size_t(k)].store(false, std::memory_order_relaxed);
            }
        }
    }
}

// ---- Life cycle -------------------------------------------------------------------------------

Engine::Engine(EngineOptions options) : impl_(std::make_unique<Impl>(options)) {}

Engine::~Engine() { AExit(); }

int Engine::ATyp(int mode)
{
    // Start-up sends 210 ("Norvik Style Zelo") or 220 ("Brixa Zelo4") first, then 4 for every
    // edition: the edition mode stays, the 4 does not undo it.
    if (mode == 210 || mode == 220) impl_->type = mode;
    // The drum sequencer's bar: 90 BPM in "Norvik Style Zelo", 140 BPM otherwise ("TaktBytes" sets another).
    impl_->drum.taktBytes.store(impl_->type == 210 ? 470400 : 302400, std::memory_order_relaxed);
    // The ring's length follows from the chunk size, and produced is mapped into it by modulo, so
    // the size may change only before anything has been produced.
    if (impl_->produced == 0) impl_->chunkBytes = impl_->type == 210 ? 235200 : 226800;  // Norvik: larger chunks
    return mode;
}

int Engine::ADevice(int) { return 0; }

int Engine::AInit(std::intptr_t) { return impl_->openOutput(); }

std::string Engine::AGetString(int index) const
{
    // 0: recording, 1: effect studio wave (with "zsf32" for its two companions), 2: metronome,
    // 3..18: the rendered drum pads 1..16.
    return engineDatei(impl_->tempDir, index);
}

void Engine::ASelectMic() {}

// Only stores the choice: the output changes when it is next opened, and the input is looked up by
// ARecTest.
void Engine::AudioWahlSetzen(const AudioWahl& wahl) { impl_->options.geraet = wahl; }

// Hands the message out once; the exchange leaves it empty for the next call.
std::string Engine::GeraetMeldung() { return std::exchange(impl_->geraetMeldung, {}); }

// Changes the device without losing the playback state. The mixer is taken back before the old
// driver stops and given to the audio thread again only if that had it before.
int Engine::AusgabeNeuOeffnen()
{
    Impl& m = *impl_;
    if (m.manual || m.initStatus < 0) return m.openOutput();
    const bool mixes = !m.mainOwnsMixer();
    m.setAudioMixes(false);
    if (m.driver) m.driver->stop();
    m.driver.reset();
    // Without this reset openOutput would return the remembered status and open nothing.
    m.initStatus = -1;
    const int status = m.openOutput();
    if (mixes) m.setAudioMixes(true);
    return status;
}

void Engine::ASetPfad(const std::string& path) { impl_->dataPath = path; }

// Stops the arrangement and sets the render back to its beginning. Returns 8 if dropouts were
// added since AStart, otherwise 0.
int Engine::AStop()
{
    Impl& m = *impl_;
    m.drainEvents();
    MixCommand c;
    c.type = MixCommand::StopAll;
    // The highest id given so far: requests made after this call have larger ids and are not
    // released along with the stopped ones.
    c.id = m.nextId - 1;
    m.pushCommand(c);
    // The drums that followed the arrangement stop with it; the free run goes on.
    DrumBefehl stop;
    stop.generation = ++m.drumGeneration;
    m.drumBefehl(stop, true);
    // When the main thread owns the mixer the stop has already been applied, so its events can be
    // collected straight away.
    m.drainEvents();
    m.produced = 0;
    m.playTime = 0;
    m.limitBytes = 0;
    m.startFlag = false;
    // Has to be worked out before playing is cleared in the next line.
    const bool hadDropouts = m.playing && m.totalDropouts() > m.dropoutsAtStart;
    m.playing = false;
    m.store.forgetFailures();
    return hadDropouts ? 8 : 0;
}

void Engine::ADSoff()
{
    // The free-running drum machine (and its preview) stops; the arrangement's drums stop with "DrumPlayStop".
    impl_->keywords["dsoff"] = 1;
    DrumBefehl stop;
    stop.generation = ++impl_->drumGeneration;
    impl_->drumBefehl(stop, false);
}

// Can be called more than once; the destructor calls it again. The mixer is taken back first, then
// the driver stops.
void Engine::AExit()
{
    if (!impl_) return;
    impl_->setAudioMixes(false);
    if (impl_->driver) impl_->driver->stop();
}

void Engine::AEnd() { impl_->drainEvents(); }

// ---- Playback ---------------------------------------------------------------------------------

void Engine::APlay(const PlayRequest& request)
{
    Impl& m = *impl_;
    m.drainEvents();
    if (request.track < 0 || request.track >= kTracks) return;
    const std::int64_t start = bytesToFrames(request.position);
    // A duration of 0 or less means no end of its own. A positive one that rounds to no whole
    // frame is dropped by the next test.
    const std::int64_t end = request.duration > 0 ? bytesToFrames(request.position + request.duration) : kNoEnd;
    if (end <= start) return;
    auto data = m.store.request(request.source);
    // A block starting before frame 0 is first heard further into its sample: start -1000 with
    // offset 500 asks for frame 1500.
    if (data->state.load(std::memory_order_acquire) == SampleData::Ready && data->strom) {
        // A streamed sample: its first page heard is decoded before the block starts.
        data->strom->wuenschen(bytesToFrames(request.offset) + std::max<std::int64_t>(0, -start));
        m.store.stromWecken();
    }
    MixCommand c;
    c.type = MixCommand::Play;
    c.track = request.track;
    c.start = start;
    c.end = end;
    c.offset = bytesToFrames(request.offset);
    // 256 is unchanged volume and 512 doubles it.
    c.value = std::clamp(request.volume, 0, 512) / 256.0;
    c.data = data.get();
    c.id = m.nextId++;
    // Must come before pushCommand, which may drop the command and erase this entry again. The
    // command carries only a raw pointer; the entry keeps the sample alive.
    m.inFlight.emplace(c.id, Impl::Request{std::move(data), start});
    m.pushCommand(c);
}

void Engine::AStart(std::int64_t limitBytes)
{
    Impl& m = *impl_;
    // The limit only grows until AStop sets it to 0, so a smaller value given later can't pull a
    // running render back.
    m.limitBytes = std::max(m.limitBytes, limitBytes);
    MixCommand c;
    c.type = MixCommand::Start;
    m.pushCommand(c);
    m.startFlag = true;
    m.playing = true;
    m.dropoutsAtStart = m.totalDropouts();
}

void Engine::APos(std::int64_t limitBytes) { impl_->limitBytes = std::max(impl_->limitBytes, limitBytes); }

std::int64_t Engine::AGetTime(int which) const
{
    if (which == 3) {
        // The drum machine's time in milliseconds, counted so that step s of a bar lies at
        // s sixteenths of a bar (the step lamps); 0 while it is stopped.
        std::int64_t p = impl_->drumFrei.schrittPosition();
        // The free run takes precedence; the following sequencer is asked only when the free one
        // reports 0.
        if (p == 0) p = impl_->drumFolge.schrittPosition();
        if (p == 0) return 0;
        const std::int64_t takt = impl_->drum.taktBytes.load(std::memory_order_relaxed);
        // A bar is 16000 thousandths of a step and a millisecond 176.4 bytes, which together give
        // the divisor. A full bar of 302400 bytes at position 16000 yields 1714 ms. At least 1 is
        // returned, because 0 means stopped.
        return std::max<std::int64_t>(1, std::llround(double(p) * double(takt) / 2822400.0));
    }
    if (which != 0) return 0;
    return framesToBytes(impl_->positionFrames());
}

void Engine::ASetPitch(int value)
{
    impl_->pitchValue = value;
    MixCommand c;
    c.type = MixCommand::Pitch;
    // A value of 6300 gives 1.0, the unchanged speed; 0 gives about 0.857.
    c.value = (37800.0 + value) / 44100.0;
    impl_->pushCommand(c);
}

void Engine::ASetFader(int mode, int value)
{
    MixCommand c;
    c.type = MixCommand::Fader;
    // Mode 0 switches the fader off: full level, whatever the value.
    c.value = mode == 0 ? 1.0 : std::clamp(value, 0, 32767) / 32767.0;
    impl_->pushCommand(c);
}

void Engine::AMitte(int channel, int pan)
{
    if (channel < 0 || channel >= kTracks) return;
    pan = std::clamp(pan, 0, 255);
    impl_->trackPan[size_t(channel)] = pan;
    MixCommand c;
    c.type = MixCommand::TrackPan;
    c.track = channel;
    c.value = pan;
    impl_->pushCommand(c);
}

int Engine::ALautGet(int) const { return impl_->master.load(); }

// Takes effect with the next piece renderAudio works on; at 32767 the scaling is skipped.
void Engine::ALautSet(int value) { impl_->master.store(std::clamp(value, 0, 32767)); }

void Engine::ASetCur(int) {}

// ---- Sorting ----------------------------------------------------------------------------------

void Engine::ASortInit()
{
    Impl& m = *impl_;
    // The call has two meanings. Before the keys it clears the list; after a start it rewinds for
    // reading. The usual order is init, keys in, start, init, indices out.
    if (m.sortDone) {  // after a start: the sorted order is read out from its beginning
        m.sortDone = false;
        m.sortReading = true;
        m.sortCursor = 0;
        return;
    }
    m.sortKeys.clear();
    m.sortOrder.clear();
    m.sortCursor = 0;
    m.sortReading = false;
}

void Engine::ASortIn(const std::string& key)
{
    Impl& m = *impl_;
    // A key arriving after a sort belongs to a new list, so the old keys go first.
    if (m.sortReading || m.sortDone) {
        m.sortKeys.clear();
        m.sortOrder.clear();
        m.sortReading = m.sortDone = false;
    }
    m.sortKeys.push_back(key);
}

namespace {
// Compares byte by byte without regard to case; if one string begins with the other, the shorter
// comes first.
int compareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Compares runs of digits by value and everything else without regard to case, so "Loop 9" comes
// before "Loop 10".
int compareNatural(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            size_t ei = i, ej = j;
            while (ei < a.size() && a[ei] == '0') ++ei;
            while (ej < b.size() && b[ej] == '0') ++ej;
            size_t di = ei, dj = ej;
            while (di < a.size() && std::isdigit(static_cast<unsigned char>(a[di]))) ++di;
            while (dj < b.size() && std::isdigit(static_cast<unsigned char>(b[dj]))) ++dj;
            // With leading zeros skipped, the longer run is the larger number, and runs of equal
            // length compare as text. No number is built, so long runs can't overflow. "07" and
            // "7" count as equal here.
            if (di - ei != dj - ej) return di - ei < dj - ej ? -1 : 1;
            const int c = a.compare(ei, di - ei, b, ej, dj - ej);
            if (c != 0) return c < 0 ? -1 : 1;
            i = di;
            j = dj;
            continue;
        }
        const int x = std::tolower(ca), y = std::tolower(cb);
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    return (a.size() - i) < (b.size() - j) ? -1 : (a.size() - i) > (b.size() - j) ? 1 : 0;
}
}  // namespace

// Sorts indices and leaves the keys where they are, so ASortOut can return each key's place in the
// order of input. The stable sort keeps equal keys in that order.
void Engine::ASortStart()
{
    Impl& m = *impl_;
    m.sortOrder.resize(m.sortKeys.size());
    for (size_t i = 0; i < m.sortOrder.size(); ++i) m.sortOrder[i] = int(i);
    std::stable_sort(m.sortOrder.begin(), m.sortOrder.end(),
                     [&](int x, int y) { return compareNoCase(m.sortKeys[size_t(x)], m.sortKeys[size_t(y)]) < 0; });
    m.sortDone = true;
    m.sortCursor = 0;
}

// Works like ASortStart but with numbers compared by value; the results are read out the same way.
void Engine::ASortStart2()
{
    Impl& m = *impl_;
    m.sortOrder.resize(m.sortKeys.size());
    for (size_t i = 0; i < m.sortOrder.size(); ++i) m.sortOrder[i] = int(i);
    std::stable_sort(m.sortOrder.begin(), m.sortOrder.end(),
                     [&](int x, int y) { return compareNatural(m.sortKeys[size_t(x)], m.sortKeys[size_t(y)]) < 0; });
    m.sortDone = true;
    m.sortCursor = 0;
}

int Engine::ASortOut()
{
    Impl& m = *impl_;
    // -1 marks the end of the list, and an empty list gives it at once.
    if (m.sortCursor >= m.sortOrder.size()) return -1;
    return m.sortOrder[m.sortCursor++];
}

// ---- Wave files -------------------------------------------------------------------------------

std::int64_t Engine::AWaveDauer(const std::string& file)
{
    SampleSource s;
    s.path = file;
    return BWaveDauer(s);
}

std::int64_t Engine::BWaveDauer(const SampleSource& source)
{
    const std::int64_t frames = probeFrames(source);
    return frames > 0 ? framesToBytes(frames) : 0;
}

int Engine::RWaveLaden(const SampleSource& source, int mode)
{
    Impl& m = *impl_;
    if (source.path.empty()) {
        // Mode 123: the loaded wave again from its start.
        if (mode == 123 && m.stretch->ton()) m.stretch->starten();
        return mode == 123 ? 1 : 0;
    }
    auto data = m.store.load(source);
    if (data->state.load() != SampleData::Ready) return 0;
    // The decoded wave is also written to the effect studio's working file, and a failure here
    // counts as a failed load.
    if (!writeWave16(AGetString(1), data->data(), data->frames)) return 0;
    if (m.stretchModus) {
        // The stretch voice gets its own copy, so it doesn't depend on how long the store keeps
        // the sample.
        auto ton = std::make_shared<const std::vector<float>>(data->data(), data->data() + 2 * data->frames);
        m.stretch->laden(std::move(ton), m.konvertModus != 3 && m.konvertModus != 4);
    }
    return 1;
}

int Engine::RWavToTemp(const SampleSource& source, const std::string& target, int pad, int)
{
    const std::string dest = target.empty() ? AGetString(pad + 2) : target;
    // Only into the engine's own temporary folder, whatever name a mix file carried.
    if (!liegtImOrdner(dest, impl_->tempDir)) return 0;
    auto data = impl_->store.load(source);
    if (data->state.load() != SampleData::Ready) return 0;
    // Numbers outside 1 to 16 are no pads: the wave is written as decoded, without pad settings.
    if (pad < 1 || pad > kDrumPads) return writeWave16(dest, data->data(), data->frames) ? 1 : 0;
    const std::vector<float> klang = padRendern(data->data(), data->frames, impl_->padEinstellungen[size_t(pad - 1)]);
    return writeWave16(dest, klang.data(), std::int64_t(klang.size() / 2)) ? 1 : 0;
}

void Engine::RWaveParam(int param, int value)
{
    Impl& m = *impl_;
    if (param == 50) {
        m.wavePlayer = value;
        return;
    }
    // 60 and above address the track volumes, so 62 is track 2. Values are limited to 0..32767 and
    // sent to the mixer as 0..1.
    if (param >= 60 && param < 60 + kTracks) {
        const int track = param - 60;
        value = std::clamp(value, 0, 32767);
        m.trackVolume[size_t(track)] = value;
        MixCommand c;
        c.type = MixCommand::TrackVolume;
        c.track = track;
        c.value = value / 32767.0;
        m.pushCommand(c);
        return;
    }
    m.keywords["param" + std::to_string(param)] = value;
}

void Engine::RWaveStop()
{
    impl_->wavePlayer = 0;
    impl_->stretch->stoppen();
}

// ---- File player ------------------------------------------------------------------------------

int Engine::DPlayFile(const std::string& file, int, int voice)
{
    Impl& m = *impl_;
    m.drainEvents();
    // Without a running output nobody would take the command, and the sample would stay held.
    if (voice < 0 || voice >= kFileVoices || !m.outputRunning()) return 0;
    SampleSource s;
    s.path = file;
    auto data = m.store.load(s);
    if (data->state.load() != SampleData::Ready) return 0;
    FileCommand c{FileCommand::Play, voice, data.get(), m.nextId++};
    // The entry owns the sample while the audio thread reads it. If the queue is full it is
    // removed again, since no event would follow.
    m.fileInFlight.emplace(c.id, std::move(data));
    if (!m.fileCommands.push(c)) {
        m.fileInFlight.erase(c.id);
        return 0;
    }
    // Set here already, so DPlayFileCheck answers 1 even before the audio thread has taken the
    // command.
    m.filePlaying[size_t(voice)].store(true);
    return 1;
}

int Engine::DPlayFileCheck(int voice)
{
    if (voice < 0 || voice >= kFileVoices) return 0;
    return impl_->filePlaying[size_t(voice)].load() ? 1 : 0;
}

void Engine::DPlayFileClose(int voice)
{
    Impl& m = *impl_;
    if (voice < 0 || voice >= kFileVoices || !m.outputRunning()) return;
    m.fileCommands.push(FileCommand{FileCommand::Stop, voice, nullptr, 0});
}

void Engine::DPlayUpdate()
{
    // Events first: only the samples they release can be dropped by the trim that follows.
    impl_->drainEvents();
    impl_->store.trim();
}

// ---- Keyword commands -------------------------------------------------------------------------

std::int64_t Engine::REffekt(const std::string& keyword, std::int64_t value)
{
    Impl& m = *impl_;
    m.drainEvents();
    // The lower-case copy is for comparing only. The stretch export below needs the keyword as
    // given, because there it is a path.
    const std::string k = lower(keyword);
    if (k == "setplaytime") {
        m.playTime = std::max<std::int64_t>(0, value);
        return 0;
    }
    if (k == "getplaytime") return m.mainOwnsMixer() ? m.playTime : framesToBytes(m.pubPosition.load());
    // During a render this query does the work: each call mixes as far as it can. In live playback
    // it only reports the frames sent to the output.
    if (k == "getplayfertig") {
        if (m.mainOwnsMixer()) return m.produce();
        return framesToBytes(m.pubOutFrames.load());
    }
    // Reports a start once; the next query answers 0 until AStart is called again.
    if (k == "getplaystatus") {
        const bool started = m.startFlag;
        m.startFlag = false;
        return started ? 1 : 0;
    }
    // The caller gets the ring's address as a number and reads the samples from it directly, so
    // the buffer must keep its place for the life of the engine.
    if (k == "getplaybuffer") return std::int64_t(reinterpret_cast<std::intptr_t>(m.ring16.data()));
    if (k == "getplaybufferbreite") return 4 * m.chunkBytes;
    if (k == "playsimmulation") return 0;
    if (k == "recmode") m.recorder.roll(value != 0);
    if (k == "drummute") m.drum.stumm.store(value != 0, std::memory_order_relaxed);
    if (k == "metrostart") {
        // The click sound is loaded before the metronome is switched on, so the sequencer finds it
        // ready.
        m.klickLaden();
        m.drum.metronom.store(true, std::memory_order_relaxed);
        if (m.stretch->spielt()) m.stretch->metronom(int(value));
    }
    if (k == "metrostop") {
        m.drum.metronom.store(false, std::memory_order_relaxed);
        m.stretch->metronom(0);
    }
    if (k == "stretchmode") m.stretchModus = value == 1;
    if (k == "konvertmode") m.konvertModus = int(value);
    if (k == "loopmode") m.stretch->setSchleife(value != 0);
    if (k == "stretchregler") {
        m.stretchRegler = value;
        // 16384 on the slider is a ratio of 1.
        m.stretch->setVerhaeltnis(double(value) / 16384.0);
    }
    if (k == "stretchtempi") m.stretchTempi = value;
    // (path, -123): the loaded wave stretched by the current ratio, written to that path.
    if (value == -123 && m.stretchModus && m.stretch->ton()) {
        const auto& ton = *m.stretch->ton();
        return stretchRendern(ton.data(), std::int64_t(ton.size() / 2), m.offlineVerhaeltnis(), keyword) ? 1 : 0;
    }
    // "RecMode", "DrumMute", "KonvertMode", "StretchMode", "StretchRegler", "LoopMode", "MetroStart",
    // "MetroStop": kept for the features that use them; an idle engine answers 0.
    if (k.rfind("get", 0) != 0) m.keywords[k] = value;
    return 0;
}

int Engine::RTimer()
{
    impl_->drainEvents();
    return 0;
}

// ---- Recording (engine/aufnahme.h) -----------------------------------------------------------

int Engine::ARecTest(const std::string& file)
{
    // The input is chosen in this order: the engine option, the ZELO_AUDIO_INPUT variable, the
    // selected device. An empty result is passed on as it is.
    std::string input = impl_->options.input;
    if (input.empty())
        if (const char* env = std::getenv("ZELO_AUDIO_INPUT")) input = env;
    if (input.empty()) input = impl_->options.geraet.eingang;
    return impl_->recorder.arm(input, file, impl_->noDuplex);
}

int Engine::ARecDuplex(const std::string&)
{
    // The result is remembered, and ARecTest passes it on when it arms the recorder.
    impl_->noDuplex = !Recorder::duplexWorks();
    return impl_->noDuplex ? 0 : 1;
}

int Engine::ARecStop() { return impl_->recorder.stop(); }
int Engine::ARecTimer() { return impl_->recorder.timer(); }
int Engine::ARecPegel(int which) { return impl_->recorder.level(which); }
void Engine::ARecInput(int value) { impl_->recorder.setGain(value); }
int Engine::AGetInput() { return impl_->recorder.gain(); }

// ---- Drives -----------------------------------------------------------------------------------

std::int64_t Engine::AGetFree(int) const { return AGetFree(impl_->dataPath.empty() ? impl_->tempDir : impl_->dataPath); }
std::int64_t Engine::AGetFull(int) const { return AGetFull(impl_->dataPath.empty() ? impl_->tempDir : impl_->dataPath); }

std::int64_t Engine::AGetFree(const std::string& path)
{
    // A folder that doesn't exist yet is answered for by its nearest existing parent. If none is
    // left or the query fails, the result is 0.
    std::filesystem::path p(path);
    std::error_code ec;
    while (!p.empty() && !std::filesystem::exists(p, ec)) p = p.parent_path();
    struct statvfs s {};
    if (p.empty() || statvfs(p.c_str(), &s) != 0) return 0;
    // Counts the space open to ordinary users, not blocks reserved for the system, in units of
    // 1024 * 1024 bytes. The widening to 64 bits comes before the multiplication so large drives
    // don't overflow.
    return std::int64_t(s.f_bavail) * std::int64_t(s.f_frsize) / (1024 * 1024);
}

std::int64_t Engine::AGetFull(const std::string& path)
{
    std::filesystem::path p(path);
    std::error_code ec;
    while (!p.empty() && !std::filesystem::exists(p, ec)) p = p.parent_path();
    struct statvfs s {};
    if (p.empty() || statvfs(p.c_str(), &s) != 0) return 0;
    return std::int64_t(s.f_blocks) * std::int64_t(s.f_frsize) / (1024 * 1024);
}

// ---- Diagnostics ------------------------------------------------------------------------------

bool Engine::usingNullDevice() const { return impl_->nullDevice; }
std::int64_t Engine::dropouts() const { return impl_->totalDropouts(); }
std::vector<std::string> Engine::takeReports() { return impl_->store.takeReports(); }
bool Engine::waitForDecodes(int timeoutMs) { return impl_->store.waitIdle(timeoutMs); }

int Engine::activeVoices() const
{
    if (impl_->mainOwnsMixer()) return impl_->mixer.voiceCount();
    // While the audio thread mixes, its voices can't be counted from here, so requests not yet
    // reported done are counted, including those still waiting to sound.
    return int(impl_->inFlight.size());
}

// Runs the same path as a driver's callback, on the caller's thread; in Manual mode this is how
// sound is pulled.
void Engine::processAudioBlock(std::int16_t* out, int frames)
{
    impl_->renderAudio(out, frames);
}

}  // namespace zelo

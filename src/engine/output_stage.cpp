// The output stage and booster.
#include "engine/output_stage.h"

#include "engine/engine.h"
#include "engine/engine_internal.h"
#include "engine/units.h"

#include <algorithm>
#include <cmath>

namespace zelo {

// State behind the stage. The engine reaches core through the pointer e->stage, while the other
// members serve the methods below. fileMode and started decide what position() reports: the frames
// in the file, the engine's position, or lastPosition when neither is set.
struct OutputStage::Impl {
    Engine* engine = nullptr;
    Engine::Impl* e = nullptr;
    OutputCore core;
    bool started = false;
    bool fileMode = false;
    FileDriver file;
    int tempo = 500;
    int levelLeft = 0, levelRight = 0;
    std::int64_t startOutFrames = 0;
    std::int64_t chunksReported = 0;
    std::int64_t lastPosition = 0;
    // Source of the chunk being written (member 27).
    const float* chunkFloat = nullptr;
    const std::int16_t* chunkInt = nullptr;
    // Room for one block of kMaxBlockFrames stereo frames. renderChunk fills it without checking
    // the length, which is why writeChunk caps each pump at that size.
    std::vector<float> block = std::vector<float>(size_t(2 * kMaxBlockFrames));

    // Callback of the file driver: loads frames from the source chosen by writeChunk, runs them
    // through the core and converts them to 16 bit. It moves the source pointer on, so another
    // call within the same pump continues where this one ended.
    static void renderChunk(void* user, std::int16_t* out, int frames)
    {
        auto* self = static_cast<Impl*>(user);
        float* buf = self->block.data();
        if (self->chunkFloat) {
            std::copy(self->chunkFloat, self->chunkFloat + 2 * frames, buf);
            self->chunkFloat += 2 * frames;
        } else {
            for (int i = 0; i < 2 * frames; ++i) buf[i] = sampleFromInt16(self->chunkInt[i]);
            self->chunkInt += 2 * frames;
        }
        self->core.process(buf, frames);
        floatToInt16(buf, out, size_t(frames) * 2);
    }

    void closeFile()
    {
        if (!fileMode) return;
        if (file.framesWritten() > 0) file.finish();
        else file.abandon();
        fileMode = false;
    }
};

OutputStage::OutputStage(Engine& engine) : impl_(std::make_unique<Impl>())
{
    impl_->engine = &engine;
    impl_->e = &engine.impl();
    // Mixing is switched off before the pointer changes, and the release store makes the finished
    // core visible to a thread that loads the pointer with acquire.
    impl_->e->setAudioMixes(false);
    impl_->e->stage.store(&impl_->core, std::memory_order_release);
}

OutputStage::~OutputStage()
{
    // The pointer is withdrawn here while impl_ still exists, because the core it names is
    // destroyed right after this body.
    impl_->e->setAudioMixes(false);
    impl_->e->stage.store(nullptr, std::memory_order_release);
    impl_->closeFile();
}

// ---- Booster (members 1 to 8) -----------------------------------------------------------------

void OutputStage::setEqualizerOn(bool on) { impl_->core.booster.setEqualizerOn(on); }
void OutputStage::setEqualizerBand(int band, float level) { impl_->core.booster.setBand(band, level); }
void OutputStage::setCompressorOn(bool on) { impl_->core.booster.setCompressorOn(on); }
void OutputStage::setCompressorDrive(int value) { impl_->core.booster.setCompressorDrive(value); }
void OutputStage::setCompressorSpeed(int value) { impl_->core.booster.setCompressorSpeed(value); }
void OutputStage::setCompressorGain(int value) { impl_->core.booster.setCompressorGain(value); }
void OutputStage::setStereoWideOn(bool on) { impl_->core.booster.setStereoWideOn(on); }
void OutputStage::setStereoWidth(int value) { impl_->core.booster.setStereoWidth(value); }

// ---- Output -----------------------------------------------------------------------------------

void OutputStage::stop()
{
    Impl& s = *impl_;
    s.e->setAudioMixes(false);
    // Taken before started is cleared and the file is closed: after that position() returns
    // lastPosition itself, and the place reached would be lost.
    s.lastPosition = position();
    s.started = false;
    // A render that wrote sound is complete at the stop that ends it (`AllStop`); a file
    // switched on but not yet written stays open (the play start resets the stage after member 26).
    if (s.fileMode && s.file.framesWritten() > 0) s.closeFile();
}

void OutputStage::setQuarterChunk(std::int32_t bytes)
{
    // Widened before the multiplication, so a large quarter cannot overflow 32 bits. A quarter of
    // 1000 gives 4000 bytes, which the clamp raises to 4096.
    std::int64_t chunk = std::int64_t(bytes) * 4;
    chunk = std::clamp<std::int64_t>(chunk - chunk % 4, 4096, kMaxChunkBytes);
    // The ring's chunks are laid out by this size, so a call after the engine has produced
    // something leaves it unchanged.
    if (impl_->e->produced == 0) impl_->e->chunkBytes = chunk;
}

void OutputStage::start()
{
    Impl& s = *impl_;
    if (s.fileMode) {
        if (s.file.framesWritten() > 0) return;  // rendering: the chunks come through member 27
        s.file.abandon();                        // a render that never began gives way to playing
        s.fileMode = false;
    }
    if (!s.e->outputRunning()) s.e->openOutput();
    // Start of the count for takeFinishedChunks: frames put out before this point belong to an
    // earlier playback.
    s.startOutFrames = s.e->pubOutFrames.load();
    s.chunksReported = 0;
    if (s.e->outputRunning()) s.e->setAudioMixes(true);
    s.started = true;
}

void OutputStage::reset()
{
    Impl& s = *impl_;
    // Comes first so that mixing is off before the booster's state is cleared. lastPosition is
    // kept, so position() still tells where playback stopped.
    stop();
    s.core.booster.resetState();
    s.core.peakLeft.store(0.0f);
    s.core.peakRight.store(0.0f);
    s.levelLeft = s.levelRight = 0;
}

std::int32_t OutputStage::animatorValue1() const { return kSampleRate * kBytesPerFrame; }

void OutputStage::setTempo(int value) { impl_->tempo = value; }

std::int32_t OutputStage::animatorValue2() const { return std::int32_t(impl_->e->chunkBytes); }

int OutputStage::levelLeft() const { return impl_->levelLeft; }
int OutputStage::levelRight() const { return impl_->levelRight; }

// Each peak is read and zeroed in one atomic exchange, so a level covers the time since the
// previous call and no peak falls between read and reset. NaN gives 0, 0.5 gives 500 and 1.3 is
// held at 1000.
void OutputStage::updateLevels()
{
    auto level = [](float peak) {
        if (!(peak == peak)) return 0;
        return int(std::lround(std::clamp(peak, 0.0f, 1.0f) * 1000.0f));
    };
    impl_->levelLeft = level(impl_->core.peakLeft.exchange(0.0f));
    impl_->levelRight = level(impl_->core.peakRight.exchange(0.0f));
}

std::int64_t OutputStage::position() const
{
    const Impl& s = *impl_;
    if (s.fileMode) return framesToBytes(s.file.framesWritten());
    if (!s.started) return s.lastPosition;
    std::int64_t frames = s.e->positionFrames();
    // The latency is in output frames, the position in arrangement frames, so it is scaled by the
    // speed. With pitchValue 6300 the factor is 1; with 12600 it is 50400 / 44100, and 4410 frames
    // of latency take off 5040. Early in playback the latency can exceed the position, hence the
    // limit at 0 below.
    if (s.e->driver) frames -= std::int64_t(s.e->driver->latencyFrames() * (37800.0 + s.e->pitchValue) / 44100.0);
    return framesToBytes(std::max<std::int64_t>(0, frames));
}

void OutputStage::playChunk(const void*)
{
    // The stage pulls the engine's mix itself, sample-accurately; the chunk address the program
    // hands over is the same mix and needs no copying.
}

bool OutputStage::writeToFile(std::string& path, bool on)
{
    Impl& s = *impl_;
    if (!on) {
        if (!s.fileMode) return true;
        const bool wrote = s.file.framesWritten() > 0;
        // The comma expression discards a file without sound and counts that as success.
        const bool ok = wrote ? s.file.finish() : (s.file.abandon(), true);
        s.fileMode = false;
        return ok;
    }
    s.e->setAudioMixes(false);
    s.started = false;
    // Switching on while a file is open discards that file, even if it already holds sound.
    if (s.fileMode) s.file.abandon();
    s.fileMode = s.file.open(path);
    s.core.booster.resetState();
    return s.fileMode;
}

bool OutputStage::writeChunk(const std::int16_t* chunk, std::int32_t values)
{
    Impl& s = *impl_;
    if (!s.fileMode || !chunk || values <= 0) return false;
    std::int64_t frames = values / 2;
    // A chunk of the engine's own ring: take the unrounded mix beside it.
    const std::int16_t* ringStart = s.e->ring16.data();
    const std::int64_t ringValues = 2 * s.e->chunkBytes;  // 4 chunks of chunkBytes / 2 values
    const bool inRing = chunk >= ringStart && chunk < ringStart + ringValues;
    bool ok = true;
    while (frames > 0 && ok) {
        std::int64_t n = std::min<std::int64_t>(frames, kMaxBlockFrames);
        if (inRing) {
            const std::int64_t at = chunk - ringStart;
            // A piece ends at the ring's end at the latest. With chunkBytes 4096 the ring has 8192
            // values; from value 6144 at most 1024 frames are taken, then the pointer wraps to the
            // start and the loop goes on there.
            n = std::min<std::int64_t>(n, (ringValues - at) / 2);
            s.chunkFloat = s.e->ringF.data() + at;
            s.chunkInt = nullptr;
        } else {
            s.chunkFloat = nullptr;
            s.chunkInt = chunk;
        }
        s.file.start(&Impl::renderChunk, &s);
        ok = s.file.pump(int(n));
        frames -= n;
        chunk += 2 * n;
        if (inRing && chunk >= ringStart + ringValues) chunk = ringStart;
    }
    return ok;
}

int OutputStage::takeFinishedChunks()
{
    Impl& s = *impl_;
    if (!s.started) return 0;
    // Whole chunks since start() minus those already reported. With chunks of 4096 bytes, 2500
    // frames are 10000 bytes and give 2; the remaining 1808 bytes count towards a later call.
    const std::int64_t bytes = framesToBytes(s.e->pubOutFrames.load() - s.startOutFrames);
    const std::int64_t chunks = bytes / std::max<std::int64_t>(1, s.e->chunkBytes);
    const int fresh = int(chunks - s.chunksReported);
    s.chunksReported = chunks;
    return fresh;
}

bool OutputStage::isStarted() const { return impl_->started; }
bool OutputStage::isWritingFile() const { return impl_->fileMode; }
bool OutputStage::equalizerOn() const { return impl_->core.booster.equalizerOn(); }
bool OutputStage::compressorOn() const { return impl_->core.booster.compressorOn(); }
bool OutputStage::stereoWideOn() const { return impl_->core.booster.stereoWideOn(); }
float OutputStage::equalizerBand(int band) const { return impl_->core.booster.band(band); }
int OutputStage::compressorDrive() const { return impl_->core.booster.compressorDrive(); }
int OutputStage::compressorSpeed() const { return impl_->core.booster.compressorSpeed(); }
int OutputStage::compressorGain() const { return impl_->core.booster.compressorGain(); }
int OutputStage::stereoWidth() const { return impl_->core.booster.stereoWidth(); }

// ---- Render to file ---------------------------------------------------------------------------

bool renderToFile(Engine& engine, OutputStage& stage, std::string path, std::int64_t bytes)
{
    if (!stage.writeToFile(path, true)) return false;
    const std::int64_t chunk = engine.impl().chunkBytes;
    const auto base = reinterpret_cast<const std::int16_t*>(std::intptr_t(engine.REffekt("GetPlayBuffer", 0)));
    bytes -= bytes % kBytesPerFrame;
    std::int64_t rendered = 0;
    std::int64_t counter = 0;
    bool ok = true;
    while (rendered < bytes && ok) {
        const std::int64_t length = std::min(chunk, bytes - rendered);
        if (engine.REffekt("GetPlayFertig", 0) < rendered + length) {
            // Waiting for decoding, or nothing more to mix.
            if (!engine.waitForDecodes(30000) || engine.REffekt("GetPlayFertig", 0) < rendered + length) break;
        }
        // The ring's four chunks are taken in turn, each chunk / 2 values long. With a chunk of
        // 4096 bytes, counter 5 reads slot 1, which begins at value 2048.
        ok = stage.writeChunk(base + (counter % 4) * (chunk / 2), std::int32_t(length / 2));
        ++counter;
        // Advances after a failed write too, so the result below tests ok as well as the count. A
        // break for lack of sound leaves ok true but the count short.
        rendered += length;
        engine.REffekt("SetPlayTime", rendered);
    }
    const bool closed = stage.writeToFile(path, false);
    return ok && closed && rendered == bytes;
}

}  // namespace zelo

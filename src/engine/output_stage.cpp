// First cut of the output stage; the sound path follows.
#include "engine/output_stage.h"

#include "engine/engine.h"

namespace zelo {

struct OutputStage::Impl {
    Engine* engine = nullptr;
    bool eq = false, comp = false, wide = false, started = false, file = false;
};

OutputStage::OutputStage(Engine& engine) : impl_(std::make_unique<Impl>()) { impl_->engine = &engine; }
OutputStage::~OutputStage() = default;
void OutputStage::setEqualizerOn(bool on) { impl_->eq = on; }
void OutputStage::setEqualizerBand(int, float) {}
void OutputStage::setCompressorOn(bool on) { impl_->comp = on; }
void OutputStage::setCompressorDrive(int) {}
void OutputStage::setCompressorSpeed(int) {}
void OutputStage::setCompressorGain(int) {}
void OutputStage::setStereoWideOn(bool on) { impl_->wide = on; }
void OutputStage::setStereoWidth(int) {}
void OutputStage::stop() { impl_->started = false; }
void OutputStage::setQuarterChunk(std::int32_t) {}
void OutputStage::start() { impl_->started = true; }
void OutputStage::reset() { impl_->started = false; }
std::int32_t OutputStage::animatorValue1() const { return 176400; }
void OutputStage::setTempo(int) {}
std::int32_t OutputStage::animatorValue2() const { return 226800; }
int OutputStage::levelLeft() const { return 0; }
int OutputStage::levelRight() const { return 0; }
void OutputStage::updateLevels() {}
std::int64_t OutputStage::position() const { return 0; }
void OutputStage::playChunk(const void*) {}
bool OutputStage::writeToFile(std::string&, bool on) { impl_->file = on; return true; }
bool OutputStage::writeChunk(const std::int16_t*, std::int32_t) { return false; }
int OutputStage::takeFinishedChunks() { return 0; }
bool OutputStage::isStarted() const { return impl_->started; }
bool OutputStage::isWritingFile() const { return impl_->file; }
bool OutputStage::equalizerOn() const { return impl_->eq; }
bool OutputStage::compressorOn() const { return impl_->comp; }
bool OutputStage::stereoWideOn() const { return impl_->wide; }
bool renderToFile(Engine&, OutputStage&, std::string, std::int64_t) { return false; }

}  // namespace zelo

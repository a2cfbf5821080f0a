// First cut of the engine: start-up calls with real behaviour; playback follows.
#include "engine/engine.h"

#include <cstdlib>
#include <filesystem>
#include <sys/statvfs.h>

namespace zelo {

struct Engine::Impl {
    EngineOptions options;
    std::string tempDir;
    std::string dataPath;
    int mode = 4;
    bool initialised = false;
    bool nullDevice = true;
    int master = 32767;
    int pan[64] = {};
    int trackVolume[64] = {};
};

namespace {
std::string defaultTempDir(const std::string& given)
{
    if (!given.empty()) return given;
    std::error_code ec;
    auto p = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : p.string();
}
}  // namespace

Engine::Engine(EngineOptions options) : impl_(std::make_unique<Impl>())
{
    impl_->options = options;
    impl_->tempDir = defaultTempDir(options.tempDir);
    for (int& p : impl_->pan) p = 128;
    for (int& v : impl_->trackVolume) v = 26214;
}
Engine::~Engine() = default;

int Engine::ATyp(int mode) { impl_->mode = mode; return mode; }
int Engine::ADevice(int) { return 0; }
int Engine::AInit(std::intptr_t)
{
    impl_->initialised = true;
    return 0;
}
std::string Engine::AGetString(int index) const
{
    std::string name;
    switch (index) {
    case 0: name = "zsfrec.wav"; break;
    case 1: name = "zsf32.wav"; break;
    case 2: name = "zsfmetro.wav"; break;
    default:
        if (index < 0) return {};
        name = "zsfpad" + std::to_string(index - 2) + ".wav";
    }
    return (std::filesystem::path(impl_->tempDir) / name).string();
}
void Engine::ASelectMic() {}
void Engine::ASetPfad(const std::string& path) { impl_->dataPath = path; }
int Engine::AStop() { return 0; }
void Engine::ADSoff() {}
void Engine::AExit() {}
void Engine::AEnd() {}
void Engine::APlay(const PlayRequest&) {}
void Engine::AStart(std::int64_t) {}
void Engine::APos(std::int64_t) {}
std::int64_t Engine::AGetTime(int) const { return 0; }
void Engine::ASetPitch(int) {}
void Engine::ASetFader(int, int) {}
void Engine::AMitte(int channel, int pan)
{
    if (channel >= 0 && channel < 64) impl_->pan[channel] = pan < 0 ? 0 : pan > 255 ? 255 : pan;
}
int Engine::ALautGet(int) const { return impl_->master; }
void Engine::ALautSet(int value) { impl_->master = value < 0 ? 0 : value > 32767 ? 32767 : value; }
void Engine::ASetCur(int) {}
void Engine::ASortInit() {}
void Engine::ASortIn(const std::string&) {}
void Engine::ASortStart() {}
void Engine::ASortStart2() {}
int Engine::ASortOut() { return -1; }
std::int64_t Engine::AWaveDauer(const std::string&) { return 0; }
std::int64_t Engine::BWaveDauer(const SampleSource&) { return 0; }
int Engine::RWaveLaden(const SampleSource&, int) { return 0; }
int Engine::RWavToTemp(const SampleSource&, const std::string&, int, int) { return 0; }
void Engine::RWaveParam(int param, int value)
{
    if (param >= 60 && param < 124) impl_->trackVolume[param - 60] = value;
}
void Engine::RWaveStop() {}
int Engine::DPlayFile(const std::string&, int, int) { return 0; }
int Engine::DPlayFileCheck(int) { return 0; }
void Engine::DPlayFileClose(int) {}
void Engine::DPlayUpdate() {}
std::int64_t Engine::REffekt(const std::string&, std::int64_t) { return 0; }
std::int64_t Engine::RDrum(const std::string&, std::int64_t, std::int64_t) { return 0; }
std::int64_t Engine::RpDrum(const std::string&, const void*, std::int64_t) { return 0; }
int Engine::RTimer() { return 0; }
int Engine::ARecTest(const std::string&) { return 0; }
int Engine::ARecDuplex(const std::string&) { return 0; }
int Engine::ARecStop() { return 0; }
int Engine::ARecTimer() { return 0; }
int Engine::ARecPegel(int) { return 0; }
void Engine::ARecInput(int) {}
int Engine::AGetInput() { return 0; }
std::int64_t Engine::AGetFree(int) const { return AGetFree(impl_->dataPath.empty() ? impl_->tempDir : impl_->dataPath); }
std::int64_t Engine::AGetFull(int) const { return AGetFull(impl_->dataPath.empty() ? impl_->tempDir : impl_->dataPath); }
std::int64_t Engine::AGetFree(const std::string& path)
{
    struct statvfs s {};
    if (statvfs(path.c_str(), &s) != 0) return 0;
    return std::int64_t(s.f_bavail) * std::int64_t(s.f_frsize) / (1024 * 1024);
}
std::int64_t Engine::AGetFull(const std::string& path)
{
    struct statvfs s {};
    if (statvfs(path.c_str(), &s) != 0) return 0;
    return std::int64_t(s.f_blocks) * std::int64_t(s.f_frsize) / (1024 * 1024);
}
bool Engine::usingNullDevice() const { return impl_->nullDevice; }
std::int64_t Engine::dropouts() const { return 0; }
std::vector<std::string> Engine::takeReports() { return {}; }
bool Engine::waitForDecodes(int) { return true; }
int Engine::activeVoices() const { return 0; }

}  // namespace zelo

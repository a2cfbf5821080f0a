// Video export of the demo song of "Brixa Zelo3" at 640 × 480 and 25 frames per second: the
// wave pass (the export of the mix) and the pictures drawn and encoded by the animator. The
// counter "x_realtime" gives the speed against the song's length, "bytes" the video's size;
// the label names the container and codecs.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>
#include <sstream>
#include <thread>
#include <sndfile.h>

#include "playback/headless_export.h"
#include "studios/animator/animator.h"

namespace {

void BM_VideoExportDemoSong(benchmark::State& state)
{
    namespace fs = std::filesystem;
    using namespace zelo;
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    const std::string mix = std::string(ZELO_PRODUCT_DIR) + "/mix/Demo.mix";
    const fs::path ordner = fs::temp_directory_path() / "zelo_video_bench";
    fs::create_directories(ordner / "config");
    HeadlessExportOptionen o;
    o.basisPfad = std::string(ZELO_PRODUCT_DIR) + "/";
    o.windowsPfad = (ordner / "config").string() + "/";
    o.titel = "Brixa Zelo3";
    std::ostringstream still;
    o.aus = &still;
    o.fehler = &still;
    const std::string wave = (ordner / "song.wav").string(), video = (ordner / "song.avi").string();
    double sekunden = 0;
    studios::Animator animator;
    for (auto _ : state) {
        if (runHeadlessExport(mix, wave, o) != 0) {
            state.SkipWithError(("the wave pass failed: " + still.str()).c_str());
            break;
        }
        SF_INFO info{};
        if (SNDFILE* f = sf_open(wave.c_str(), SFM_READ, &info)) sf_close(f);
        sekunden = double(info.frames) / 44100.0;
        if (!animator.RenderStart(video, 640, 480, 25, -1, wave)) {
            state.SkipWithError(animator.RenderFehler().c_str());
            break;
        }
        while (animator.RenderLaeuft()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        animator.RenderEnde();
        if (animator.RenderFortschritt() < 1000) state.SkipWithError(animator.RenderFehler().c_str());
    }
    state.counters["x_realtime"] = benchmark::Counter(sekunden * double(state.iterations()), benchmark::Counter::kIsRate);
    std::error_code ec;
    state.counters["bytes"] = double(fs::file_size(video, ec));
    state.counters["song_s"] = sekunden;
    state.SetLabel(animator.RenderFormat());
    fs::remove_all(ordner);
}
BENCHMARK(BM_VideoExportDemoSong)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

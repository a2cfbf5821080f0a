// Wave editor benchmarks on a 10-minute stereo wave (26 460 000 frames):
//  - PyramideBauen: the min/max pyramid, built once per file (the first drawing).
//    Goal: under 300 ms.
//  - Zeichnen1280: a redraw of the whole file at 1280 pixels (zoom 0) after the first drawing,
//    and ZeichnenHalb at zoom 50 with the view in the middle. Goal: under 16 ms each.
#include "effects/editor/wellen_editor.h"
#include "effects/editor/wellen_pyramide.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace zelo::effects;

constexpr std::int64_t kFrames = std::int64_t(10) * 60 * 44100;

const std::vector<float>& zehnMinuten()
{
    static const std::vector<float> w = [] {
        std::vector<float> v(size_t(2 * kFrames));
        std::mt19937 z(3);
        std::uniform_real_distribution<float> rauschen(-0.1f, 0.1f);
        for (std::int64_t i = 0; i < kFrames; ++i) {
            const float s = 0.6f * std::sin(float(i) * 0.031f) + rauschen(z);
            v[size_t(2 * i)] = s;
            v[size_t(2 * i + 1)] = -s;
        }
        return v;
    }();
    return w;
}

void PyramideBauen(benchmark::State& state)
{
    const auto& w = zehnMinuten();
    for (auto _ : state) {
        WellenPyramide p;
        p.bauen(w.data(), kFrames);
        benchmark::DoNotOptimize(p.stufen());
    }
}
BENCHMARK(PyramideBauen)->Unit(benchmark::kMillisecond)->Iterations(5);

void Zeichnen(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "wave_editor_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    WellenEditor editor;
    editor.resize(1280, 144);
    editor.setWelle(zehnMinuten());
    editor.setZoom(float(state.range(0)));
    editor.setScrollPos(0.5f);
    editor.alleWaehlen();
    QImage bild(1280, 144, QImage::Format_RGB32);
    for (auto _ : state) {
        editor.zeichnen(bild);
        benchmark::DoNotOptimize(bild.bits());
    }
}
BENCHMARK(Zeichnen)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

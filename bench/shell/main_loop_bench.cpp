// CPU time of the running program while the demo song plays for 10 s on the null device, the
// view following the cursor: the real start-up, a real Space key, the real main-loop pass.
// Counters: "main_cpu_pct" is the main thread's CPU time per wall time, "process_cpu_pct" the
// whole process's (audio and decoding threads included), "plays" is 1 when the song still
// played at the end. Argument 1 is the program's loop; argument 0 the same loop with its wait
// for messages taken out, the spinning loop it replaced, for comparison.
#include "support/cpu_zeit.h"

#include <benchmark/benchmark.h>

#include "shell/application.h"
#include "shell/main_window.h"
#include "shell/options.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "main_loop_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

void taste(zelo::ZeloApp& app, Qt::Key k)
{
    QKeyEvent druck(QEvent::KeyPress, k, Qt::NoModifier, " ");
    QKeyEvent los(QEvent::KeyRelease, k, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(app.fenster.get(), &druck);
    QCoreApplication::sendEvent(app.fenster.get(), &los);
}

void BM_DemoSongPlays10s(benchmark::State& state)
{
    using namespace zelo;
    using Uhr = std::chrono::steady_clock;
    qtApp();
    QTemporaryDir konfig;
    ::setenv("XDG_CONFIG_HOME", konfig.path().toLocal8Bit().constData(), 1);
    ::setenv("ZELO_AUDIO", "null", 1);
    const bool warten = state.range(0) != 0;
    for (auto _ : state) {
        auto app = std::make_unique<ZeloApp>(leseOptionen({"--window", "--screen", "1280x960", "d"}),
                                             std::string(ZELO_PRODUCT_DIR) + "/zelo/zelo");
        app->startWerte();
        if (!app->FLoad1()) {
            state.SkipWithError("the program did not start");
            return;
        }
        app->fensterZeigen();
        app->FLoad2();
        app->FActivate();
        SchleifenSchritte l = app->schleifenSchritte();
        if (!warten) l.AufNachrichtWarten = nullptr;
        const auto laufe = [&](double sekunden) {
            const auto ende = Uhr::now() + std::chrono::duration<double>(sekunden);
            while (Uhr::now() < ende && Schleifendurchgang(app->schleife, l, app->tick)) {
            }
        };
        laufe(0.5);
        taste(*app, Qt::Key_Space);
        laufe(0.5);
        const double haupt0 = zelo::bench::cpuSekunden(CLOCK_THREAD_CPUTIME_ID);
        const double prozess0 = zelo::bench::cpuSekunden(CLOCK_PROCESS_CPUTIME_ID);
        const auto wand0 = Uhr::now();
        laufe(10.0);
        const double wand = std::chrono::duration<double>(Uhr::now() - wand0).count();
        state.counters["main_cpu_pct"] = 100.0 * (zelo::bench::cpuSekunden(CLOCK_THREAD_CPUTIME_ID) - haupt0) / wand;
        state.counters["process_cpu_pct"] = 100.0 * (zelo::bench::cpuSekunden(CLOCK_PROCESS_CPUTIME_ID) - prozess0) / wand;
        state.counters["plays"] = app->schleife.Spielt ? 1 : 0;
        app->AllStop();
        app.reset();
    }
}

}  // namespace

BENCHMARK(BM_DemoSongPlays10s)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

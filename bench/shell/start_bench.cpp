// Wall time from starting the built program (intro skipped, offscreen, null audio device) until
// it reports its main screen drawn and usable ("zelo: first frame" on its standard output).
// Counter "ms" is the mean of the iterations; the goal is under 1000 ms.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program and returns the milliseconds from its start to its first-frame line (the
// time it takes to end afterwards is not counted); -1 when it ended without printing it.
double startBisErstesBild()
{
    const auto t0 = std::chrono::steady_clock::now();
    const std::string programm = std::string(ZELO_PRODUCT_DIR) + "/zelo/zelo/zelo";
    int rohr[2];
    if (pipe(rohr) != 0) return -1;
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_adddup2(&aktionen, rohr[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&aktionen, rohr[0]);
    std::vector<std::string> args = {programm, "--window", "--exit-after-first-frame", "d"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int fehler = posix_spawn(&pid, programm.c_str(), &aktionen, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&aktionen);
    close(rohr[1]);
    bool gesehen = false;
    double ms = -1;
    if (fehler == 0) {
        std::string gelesen;
        char puffer[256];
        ssize_t n = 0;
        while (!gesehen && (n = read(rohr[0], puffer, sizeof puffer)) > 0) {
            gelesen.append(puffer, static_cast<std::size_t>(n));
            gesehen = gelesen.find("zelo: first frame") != std::string::npos;
        }
        if (gesehen) ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(rohr[0]);
    return ms;
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    QTemporaryDir konfig;
    ::setenv("XDG_CONFIG_HOME", konfig.path().toLocal8Bit().constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("ZELO_AUDIO", "null", 1);
    // The first start creates the user's folders and copies the start mix: not measured.
    if (startBisErstesBild() < 0) {
        state.SkipWithError("the program did not draw its first frame");
        return;
    }
    double summe = 0;
    for (auto _ : state) {
        const double ms = startBisErstesBild();
        if (ms < 0) {
            state.SkipWithError("the program did not draw its first frame");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        summe += ms;
    }
    state.counters["ms"] = summe / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

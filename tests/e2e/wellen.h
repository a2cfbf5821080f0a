#pragma once
// Wave files of the end-to-end tests: reading them sample for sample, and writing one with the
// built program's headless export (`zelo --export MIX OUT.wav`) on a given user folder.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace zelo::e2e {

struct Welle {
    SF_INFO info{};
    std::vector<short> samples;  // interleaved
};

inline Welle liesWelle(const std::string& pfad)
{
    Welle w;
    SNDFILE* f = sf_open(pfad.c_str(), SFM_READ, &w.info);
    if (!f) return w;
    w.samples.resize(static_cast<std::size_t>(w.info.frames * w.info.channels));
    const sf_count_t gelesen = sf_readf_short(f, w.samples.data(), w.info.frames);
    w.samples.resize(static_cast<std::size_t>(gelesen * w.info.channels));
    sf_close(f);
    return w;
}

inline int spitze(const Welle& w)
{
    int s = 0;
    for (short v : w.samples) s = std::max(s, std::abs(int(v)));
    return s;
}

// The index of the first sample in which two waves differ; -1 when they are identical.
inline long long ersterUnterschied(const Welle& a, const Welle& b)
{
    const std::size_t n = std::min(a.samples.size(), b.samples.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a.samples[i] != b.samples[i]) return static_cast<long long>(i);
    return a.samples.size() == b.samples.size() ? -1 : static_cast<long long>(n);
}

struct KonsolenExport {
    bool beendet = false;
    int exitCode = -1;
    std::string fehler;  // what the program wrote to its error stream
};

// Runs the built program's headless export with `konfig` as the user folder (XDG_CONFIG_HOME).
inline KonsolenExport konsolenExport(const std::string& mix, const std::string& wav, const QString& konfig)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", konfig);
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(ZELO_BINARY, {"--export", QString::fromStdString(mix), QString::fromStdString(wav)});
    KonsolenExport e;
    e.beendet = p.waitForFinished(120000);
    e.exitCode = p.exitCode();
    e.fehler = p.readAllStandardError().toStdString();
    return e;
}

}  // namespace zelo::e2e

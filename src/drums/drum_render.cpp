#include "drums/drum_render.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <filesystem>
#include <memory>
#include <vector>

#include "effects/effekt_kette.h"
#include "effects/effekt_render.h"
#include "engine/engine.h"
#include "engine/sample_store.h"

namespace zelo::drums {

namespace fs = std::filesystem;

bool ImOrdner(const std::string& datei, const std::string& ordner)
{
    if (datei.empty() || ordner.empty()) return false;
    std::error_code ec;
    if (fs::is_symlink(datei, ec)) return false;
    const fs::path o = fs::weakly_canonical(ordner, ec);
    if (ec) return false;
    const fs::path d = fs::weakly_canonical(datei, ec);
    if (ec) return false;
    return d.parent_path() == o;
}

namespace {

bool rendernMit(effects::EffektKette& kette, const std::string& datei, const std::string& ordner,
                const effects::EffektEinstellungen& e)
{
    if (!ImOrdner(datei, ordner)) return false;
    const DecodeResult ein = decodeSample(SampleSource{datei, 0, 0});
    if (!ein.ok) return false;
    const auto frames = static_cast<std::int64_t>(ein.samples.size() / 2);
    if (frames <= 0) return false;
    // The chain stops at the pad's tail limit instead of rendering a tail that is cut anyway.
    std::vector<float> aus = effects::effektRendern(kette, e, ein.samples.data(), frames, kPadTailHoechstens);
    return writeWave16(datei, aus.data(), static_cast<std::int64_t>(aus.size() / 2));
}

// A chain for blocks of 512 frames; its buffers (seconds of echo and reverb) are set up once per
// thread, not once per pad.
std::unique_ptr<effects::EffektKette> neueKette()
{
    auto kette = std::make_unique<effects::EffektKette>();
    kette->vorbereiten(512);
    return kette;
}

}  // namespace

bool PadEffektRendern(const std::string& datei, const std::string& ordner, const effects::EffektEinstellungen& e)
{
    return rendernMit(*neueKette(), datei, ordner, e);
}

std::vector<bool> PadsEffektRendern(const std::vector<std::string>& dateien, const std::string& ordner,
                                    const effects::EffektEinstellungen& e)
{
    const std::size_t n = dateien.size();
    std::vector<char> ok(n, 0);
    std::atomic<std::size_t> naechste{0};
    auto arbeiten = [&] {
        std::unique_ptr<effects::EffektKette> kette;
        for (std::size_t i; (i = naechste.fetch_add(1)) < n;) {
            if (!kette) kette = neueKette();
            ok[i] = rendernMit(*kette, dateien[i], ordner, e) ? 1 : 0;
        }
    };
    // Each pad's chain works alone; the processors share the pads.
    const std::size_t helfer =
        std::min<std::size_t>(n, std::max(1u, std::thread::hardware_concurrency())) - (n > 0 ? 1 : 0);
    std::vector<std::thread> faeden;
    for (std::size_t t = 0; t < helfer; ++t) faeden.emplace_back(arbeiten);
    arbeiten();
    for (std::thread& f : faeden) f.join();
    return {ok.begin(), ok.end()};
}

}  // namespace zelo::drums

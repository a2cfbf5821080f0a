#include "drums/drum_render.h"

#include <algorithm>
#include <filesystem>
#include <vector>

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

bool PadEffektRendern(const std::string& datei, const std::string& ordner, const effects::EffektEinstellungen& e)
{
    if (!ImOrdner(datei, ordner)) return false;
    const DecodeResult ein = decodeSample(SampleSource{datei, 0, 0});
    if (!ein.ok) return false;
    const auto frames = static_cast<std::int64_t>(ein.samples.size() / 2);
    if (frames <= 0) return false;
    // The chain stops at the pad's tail limit instead of rendering a tail that is cut anyway.
    std::vector<float> aus = effects::effektRendern(e, ein.samples.data(), frames, 512, kPadTailHoechstens);
    return writeWave16(datei, aus.data(), static_cast<std::int64_t>(aus.size() / 2));
}

}  // namespace zelo::drums

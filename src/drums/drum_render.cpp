#include "drums/drum_render.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/arith.h"
#include "effects/effekt_render.h"
#include "engine/engine.h"
#include "engine/sample_store.h"

namespace zelo::drums {

namespace fs = std::filesystem;

namespace {

double zahl(const MixEinstellungen& mix, std::string_view name)
{
    const std::string w = mix.MixWertLesen(name);
    return w.empty() ? 0.0 : std::atof(w.c_str());
}

bool an(const MixEinstellungen& mix, std::string_view name) { return mix.MixWertLesen(name) == "1"; }

// A slider value 0..32767 scaled to 0..`bis`.
int skaliert(const MixEinstellungen& mix, std::string_view name, int bis)
{
    return static_cast<int>(roundEven(zahl(mix, name) * bis / 32767));
}

}  // namespace

effects::EffektEinstellungen DrumEffekte(const MixEinstellungen& mix, int tempo)
{
    effects::EffektEinstellungen e;
    for (int i = 0; i < effects::EffektEinstellungen::kBaender; ++i)
        e.eqBaender[static_cast<std::size_t>(i)] =
            static_cast<int>(roundEven(zahl(mix, "DrumEQ" + std::to_string(i)) * 10));
    e.overFilter = skaliert(mix, "DrumK_SFX_OVERFILTER", 1000);
    e.overDrive = skaliert(mix, "DrumK_SFX_OVERDRIVE", 1000);
    e.echoTeilung = effects::echoTeilungAusRegler(skaliert(mix, "DrumK_SFX_ECHOTIME", 1000));
    e.echoFeedback = skaliert(mix, "DrumK_SFX_ECHOFEEDBACK", 1000);
    e.echoVolume = skaliert(mix, "DrumK_SFX_ECHOVOLUME", 1000);
    e.echoTyp = static_cast<int>(zahl(mix, "DrumEchoType"));
    e.echoTempo = tempo;
    e.hallZeit = skaliert(mix, "DrumK_SFX_REVERBTIME", 1000);
    e.hallPre = skaliert(mix, "DrumK_SFX_REVERBPRE", 8000);
    e.hallVolume = skaliert(mix, "DrumK_SFX_REVERBVOLUME", 1000);
    e.hallTyp = static_cast<int>(zahl(mix, "DrumRevNum")) - 1;
    e.chorus = an(mix, "DrumChorus");
    e.chorusVolume = skaliert(mix, "DrumK_CHORUSVOLUME", 1000);
    e.chorusFarbe = skaliert(mix, "DrumK_CHORUSCOLOR", 1000);
    e.midsweep = an(mix, "DrumMidsweep");
    e.midsweepRange = skaliert(mix, "DrumK_MIDSWEEPRANGE", 1000);
    e.midsweepGain = skaliert(mix, "DrumK_MIDSWEEPGAIN", 1000);
    e.midsweepSpeed = skaliert(mix, "DrumK_MIDSWEEPSPEED", 1000);
    e.eq = an(mix, "DrumEQ");
    e.over = an(mix, "DrumOver");
    e.hall = an(mix, "DrumHall");
    e.echo = an(mix, "DrumEcho");
    return e.geklemmt();
}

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

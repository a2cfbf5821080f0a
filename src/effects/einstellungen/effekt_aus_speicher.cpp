/*
 * Builds one EffektEinstellungen from stored texts. aus asks a reader function for each name,
 * converts and clamps what comes back, and passes the result through geklemmt. The two public
 * functions choose the store, the value of an absent band, and whether transposition and effect
 * volume are read at all. The drum reader puts "Drum" in front itself, so aus uses the same short
 * names for both stores.
 */
#include "effects/einstellungen/effekt_aus_speicher.h"

#include "base/arith.h"
#include "effects/einstellungen/effekt_steuerung.h"

#include <algorithm>
#include <functional>
#include <string>

namespace zelo::effects {

namespace {

using Leser = std::function<std::string(const std::string&)>;

EffektEinstellungen aus(const Leser& lies, int leeresBand, int tempo, bool mitStimme)
{
    const auto regler = [&](const char* name) {
        return static_cast<int>(std::clamp<std::int64_t>(leadingNumber(lies(name)), 0, 32767));
    };
    const auto tausend = [&](const char* name) { return aufTausend(regler(name)); };
    const auto an = [&](const char* name) { return lies(name) == "1"; };
    EffektEinstellungen e;
    e.eq = an("EQ");
    for (int i = 0; i < EffektEinstellungen::kBaender; ++i) {
        const std::string t = lies("EQ" + std::to_string(i));
        // An absent band is told apart from a stored "0" before parsing: with leeresBand 50 an
        // empty text ends as 500, while "0" ends as 0.
        const int band = t.empty() ? leeresBand : static_cast<int>(std::clamp<std::int64_t>(leadingNumber(t), 0, 100));
        e.eqBaender[std::size_t(i)] = band * 10;
    }
    e.over = an("Over");
    e.overFilter = tausend("K_SFX_OVERFILTER");
    e.overDrive = tausend("K_SFX_OVERDRIVE");
    e.echo = an("Echo");
    e.echoTyp = klemmeTyp(lies("EchoType"));
    e.echoTempo = tempo;
    e.echoTeilung = echoTeilungAusRegler(tausend("K_SFX_ECHOTIME"));
    e.echoFeedback = tausend("K_SFX_ECHOFEEDBACK");
    e.echoVolume = tausend("K_SFX_ECHOVOLUME");
    e.hall = an("Hall");
    e.hallTyp = klemmeTyp(lies("RevNum")) - 1;
    // A slider at 16384 gives 16384 * 8000 / 32767 = 4000.12, so 4000 frames.
    e.hallPre = static_cast<int>(roundEven(regler("K_SFX_REVERBPRE") * 8000.0 / 32767));
    e.hallZeit = static_cast<int>(roundEven(regler("K_SFX_REVERBTIME") * 800.0 / 32767));
    e.hallVolume = tausend("K_SFX_REVERBVOLUME");
    e.chorus = an("Chorus");
    e.chorusFarbe = tausend("K_CHORUSCOLOR");
    e.chorusVolume = tausend("K_CHORUSVOLUME");
    e.midsweep = an("Midsweep");
    e.midsweepRange = tausend("K_MIDSWEEPRANGE");
    e.midsweepGain = tausend("K_MIDSWEEPGAIN");
    e.midsweepSpeed = tausend("K_MIDSWEEPSPEED");
    if (mitStimme) {
        const std::string t = lies("K_EFFECTTRANSPOSE"), v = lies("K_EFFECTVOLUME");
        // The empty test comes first because an absent slider would otherwise count as 0, the
        // lowest transposition. 500 is also what aufTausend makes of the slider's middle: 16384 *
        // 1000 / 32767 = 500.02.
        e.transposition = t.empty() ? 500 : tausend("K_EFFECTTRANSPOSE");
        e.effektVolume = v.empty() ? 500 : tausend("K_EFFECTVOLUME");
    }
    return e.geklemmt();
}

}  // namespace

EffektEinstellungen EffektEinstellungenAus(const Einstellungen& programm, int tempo)
{
    return aus([&](const std::string& name) { return programm.WertLesen(name); }, 0, tempo, true);
}

EffektEinstellungen DrumEffektEinstellungen(const MixEinstellungen& mix, int tempo)
{
    return aus([&](const std::string& name) { return mix.MixWertLesen("Drum" + name); }, 50, tempo, false);
}

}  // namespace zelo::effects

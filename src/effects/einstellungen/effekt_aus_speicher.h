#pragma once
// The chain's settings (effects/effekt_einstellungen.h) from the stored effect settings, for the
// effect voice and for the drum machine's pad renderer. Every stored value is clamped to its
// range first; an absent or out-of-range echo or reverb type means type 1, an absent slider 0.
//
// Units: the chain's 0..1000 ranges (reverb time 0..800, pre-delay 0..8000 frames); tempo in BPM.
// Threads: any; the stores are read, never changed.

#include "base/settings_store.h"
#include "effects/effekt_einstellungen.h"

namespace zelo::effects {

// The effect scene's settings from the program store ("EQ", "K_SFX_ECHOTIME", ...). An absent
// band reads 0, as the scene shows it.
EffektEinstellungen EffektEinstellungenAus(const Einstellungen& programm, int tempo);

// The drum machine's settings from the mix store ("DrumEQ", "DrumK_SFX_ECHOTIME", ...), as the
// pad renderer sets itself before each pad: an absent band is the middle (0 dB); the drum
// machine has no transposition and no effect volume of its own (both neutral).
EffektEinstellungen DrumEffektEinstellungen(const MixEinstellungen& mix, int tempo);

}  // namespace zelo::effects

#pragma once
// The booster's state as the user left it: stopping everything turns the equalizer, the
// compressor and the widening of the output stage off while their switches stay lit, so each
// output start (play or export) sends them again from the switches and the stored values.

#include "engine/output_stage.h"
#include "base/settings_store.h"

namespace zelo {

struct BoosterSchalter {
    bool equalizer = false;   // switch 47
    bool kompressor = false;  // switch 49
    bool stereo = false;      // switch 51
};

// Bands from "BoostEQ_0".."BoostEQ_9" (level x 100; a text that is no number takes the band
// before, 0 for band 0); compressor speed, gain and drive and the stereo width from their
// slider values 0..32767 (a text that is no number is skipped).
void BoosterZustandSenden(OutputStage& stufe, const MixEinstellungen& mix, const BoosterSchalter& schalter);

// The switches as the program last wrote them into the mix ("BoostEQ", "BoostCompressorLED",
// "BoostStereoLED" = "1"): the headless export has no screen, so a saved mix sounds as it did
// when it was saved.
BoosterSchalter BoosterSchalterAusMix(const MixEinstellungen& mix);

}  // namespace zelo

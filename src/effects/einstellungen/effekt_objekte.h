#pragma once
// The object numbers of the effect controls. The effect scene has one set; the drum pad scene
// of the edition flagged Norvik has its own twins, and the other editions' drum pad scene uses
// the effect scene's numbers. Plain data, any thread.

#include <utility>
#include <vector>

namespace zelo::effects {

struct EffektObjekte {
    int preset0 = 0;         // presets 1..3, then user slots 1 and 2
    int presetSchritt = 1;   // distance between two preset buttons
    int eqAn = 0;
    int over = 0, overFilter = 0, overDrive = 0;
    int echo = 0, echoTyp0 = 0, echoZeit = 0, echoFeedback = 0, echoVolume = 0;
    int hall = 0, hallTyp0 = 0, hallPre = 0, hallZeit = 0, hallVolume = 0;
    int chorus = 0, chorusFarbe = 0, chorusVolume = 0;
    int midsweep = 0, sweepRange = 0, sweepGain = 0, sweepSpeed = 0;

    // Preset button i: 0..2 the fixed presets, 3 and 4 the user slots.
    int preset(int i) const { return preset0 + i * presetSchritt; }
    int presetIndex(int onr) const;   // 0..4, or -1 when onr is no preset button of this set
};

// The effect scene's controls and their Norvik drum twins, as pairs (effect object, twin):
// switches, presets, type buttons, sliders and the equalizer's field.
std::vector<std::pair<int, int>> drumZwillinge();

// The set that applies: the Norvik drum numbers when that edition shows the drum pad scene.
const EffektObjekte& effektObjekte(bool norvikDrumSzene);

// The transposition and the effect volume exist in the effect scene only.
int transpositionRegler();
int effektVolumenRegler();
// The transposition keyboard: 25 keys of two objects each.
int transpositionTaste0();
inline constexpr int kTransposeTasten = 25;

}  // namespace zelo::effects

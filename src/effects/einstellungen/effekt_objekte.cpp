/*
 * Maps the effect controls to object numbers, as two constant sets with the same fields, so that
 * callers work with one EffektObjekte whichever scene it describes. effektObjekte picks the set,
 * preset and presetIndex convert between a preset's position and its button number, and
 * drumZwillinge pairs the two sets field by field.
 */
#include "effects/einstellungen/effekt_objekte.h"

#include "screen/objekte.h"

namespace zelo::effects {

namespace {

// The values go to the struct's fields by position alone. A field added or moved in EffektObjekte
// has to be added or moved here and in kNorvikDrums too, or the controls after it get each other's
// numbers.
constexpr EffektObjekte kEffekt{obj::B_EQPreset0, 1,
                                obj::B_EQAn,
                                obj::B_Over, obj::R_OverFilter, obj::R_OverDrive,
                                obj::B_Echo, obj::B_EchoTyp0, obj::R_EchoZeit, obj::R_EchoFeedback, obj::R_EchoVolume,
                                obj::B_Hall, obj::B_HallTyp0, obj::R_HallPre, obj::R_HallZeit, obj::R_HallVolume,
                                obj::B_Chorus, obj::R_ChorusFarbe, obj::R_ChorusVolume,
                                obj::B_Midsweep, obj::R_SweepRange, obj::R_SweepGain, obj::R_SweepSpeed};

constexpr EffektObjekte kNorvikDrums{obj::B_DfxEQPreset0, obj::B_DfxEQPreset1 - obj::B_DfxEQPreset0,
                                     obj::B_DfxEQAn,
                                     obj::B_DfxOver, obj::R_DfxOverFilter, obj::R_DfxOverDrive,
                                     obj::B_DfxEcho, obj::B_DfxEchoTyp0, obj::R_DfxEchoZeit, obj::R_DfxEchoFeedback,
                                     obj::R_DfxEchoVolume,
                                     obj::B_DfxHall, obj::B_DfxHallTyp0, obj::R_DfxHallPre, obj::R_DfxHallZeit,
                                     obj::R_DfxHallVolume,
                                     obj::B_DfxChorus, obj::R_DfxChorusFarbe, obj::R_DfxChorusVolume,
                                     obj::B_DfxMidsweep, obj::R_DfxSweepRange, obj::R_DfxSweepGain, obj::R_DfxSweepSpeed};

// Later buttons of a row are reached by arithmetic from its first number, as in preset(i) or
// echoTyp0 + i. These checks stop the build when reihe finds that the numbers no longer fit that.
static_assert(obj::reihe(obj::B_EQPreset0, obj::B_EQPreset4, 5));
static_assert(obj::reihe(obj::B_DfxEQPreset0, obj::B_DfxEQPreset4, 5, 2));
static_assert(obj::reihe(obj::B_EchoTyp0, obj::B_EchoTyp4, 5) && obj::reihe(obj::B_HallTyp0, obj::B_HallTyp4, 5));
static_assert(obj::reihe(obj::B_DfxEchoTyp0, obj::B_DfxEchoTyp4, 5) &&
              obj::reihe(obj::B_DfxHallTyp0, obj::B_DfxHallTyp4, 5));
static_assert(obj::reihe(obj::B_Transpose0, obj::B_TransposeLed24, 2 * kTransposeTasten));

}  // namespace

int EffektObjekte::presetIndex(int onr) const
{
    for (int i = 0; i < 5; ++i)
        if (preset(i) == onr) return i;
    return -1;
}

std::vector<std::pair<int, int>> drumZwillinge()
{
    const EffektObjekte& e = kEffekt;
    const EffektObjekte& d = kNorvikDrums;
    std::vector<std::pair<int, int>> paare = {
        {e.eqAn, d.eqAn},           {e.over, d.over},           {e.overFilter, d.overFilter},
        {e.overDrive, d.overDrive}, {e.echo, d.echo},           {e.echoZeit, d.echoZeit},
        {e.echoFeedback, d.echoFeedback}, {e.echoVolume, d.echoVolume}, {e.hall, d.hall},
        {e.hallPre, d.hallPre},     {e.hallZeit, d.hallZeit},   {e.hallVolume, d.hallVolume},
        {e.chorus, d.chorus},       {e.chorusFarbe, d.chorusFarbe}, {e.chorusVolume, d.chorusVolume},
        {e.midsweep, d.midsweep},   {e.sweepRange, d.sweepRange}, {e.sweepGain, d.sweepGain},
        {e.sweepSpeed, d.sweepSpeed}, {obj::A_EQFenster, obj::A_DfxEQFenster}};
    // Five rounds of three add 15 pairs to the 20 above. Presets go through preset(i) because the
    // distance between two buttons can differ from set to set.
    for (int i = 0; i < 5; ++i) {
        paare.push_back({e.preset(i), d.preset(i)});
        paare.push_back({e.echoTyp0 + i, d.echoTyp0 + i});
        paare.push_back({e.hallTyp0 + i, d.hallTyp0 + i});
    }
    return paare;
}

const EffektObjekte& effektObjekte(bool norvikDrumSzene) { return norvikDrumSzene ? kNorvikDrums : kEffekt; }

int transpositionRegler() { return obj::R_Transpose; }
int effektVolumenRegler() { return obj::R_EffektVolume; }
int transpositionTaste0() { return obj::B_Transpose0; }

}  // namespace zelo::effects

/*
 * Brings raw slider values into the ranges the effects expect and converts them to semitones, note
 * divisions, frames and seconds. The functions keep no state, and geklemmt returns a corrected
 * copy.
 */
#include "effects/effekt_einstellungen.h"

#include <algorithm>
#include <cmath>

namespace zelo::effects {

namespace {
int klemme(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
}  // namespace

EffektEinstellungen EffektEinstellungen::geklemmt() const
{
    EffektEinstellungen e = *this;
    for (int& b : e.eqBaender) b = klemme(b, 0, 1000);
    e.overFilter = klemme(overFilter, 0, 1000);
    e.overDrive = klemme(overDrive, 0, 1000);
    // Types, tempo and division fall back to a default instead of the nearest limit: a tempo of
    // 400 becomes 140, not 300.
    if (echoTyp < 1 || echoTyp > 5) e.echoTyp = 1;
    if (echoTempo < 50 || echoTempo > 300) e.echoTempo = 140;
    if (echoTeilung != 32 && echoTeilung != 16 && echoTeilung != 4 && echoTeilung != 2 && echoTeilung != 1)
        e.echoTeilung = 4;
    e.echoFeedback = klemme(echoFeedback, 0, 1000);
    e.echoVolume = klemme(echoVolume, 0, 1000);
    if (hallTyp < 0 || hallTyp > 4) e.hallTyp = 0;
    e.hallPre = klemme(hallPre, 0, 8000);
    e.hallZeit = klemme(hallZeit, 0, 800);
    e.hallVolume = klemme(hallVolume, 0, 1000);
    e.chorusFarbe = klemme(chorusFarbe, 0, 1000);
    e.chorusVolume = klemme(chorusVolume, 0, 1000);
    e.midsweepRange = klemme(midsweepRange, 0, 1000);
    e.midsweepGain = klemme(midsweepGain, 0, 1000);
    e.midsweepSpeed = klemme(midsweepSpeed, 0, 1000);
    e.transposition = klemme(transposition, 0, 1000);
    e.effektVolume = klemme(effektVolume, 0, 1000);
    return e;
}

int halbtoene(int transposition)
{
    // 25 steps over the range; the keyboard's key k sits at (k + 1) x 1000 / 25.
    const int t = klemme(transposition, 0, 1000);
    // Adding 500 rounds to the nearest step: 500 to 539 give 0, and 540 gives 1. Values below 20
    // come out as -13, which the clamp lifts to -12. The inverse returns 520 for 0, the middle of
    // that step.
    const int s = (t * 25 + 500) / 1000 - 13;
    return klemme(s, -12, 12);
}

int transpositionFuerHalbtoene(int semitones) { return (klemme(semitones, -12, 12) + 13) * 40; }

int echoTeilungAusRegler(int fader)
{
    if (fader <= 83) return 32;
    if (fader <= 249) return 16;
    if (fader <= 624) return 4;
    if (fader <= 874) return 2;
    return 1;
}

// Expects tempo and division as geklemmt leaves them, both above zero; 140 and 4 give 18900
// frames.
double echoVerzoegerung(int tempo, int teilung) { return 44100.0 * 240.0 / (double(tempo) * double(teilung)); }

double hallSekunden(int hallZeit) { return 0.1 + 7.9 * double(klemme(hallZeit, 0, 800)) / 800.0; }

}  // namespace zelo::effects

/*
 * Scales raw slider and knob positions into tempo, scroll, pan, volume and pitch numbers,
 * computing in double and rounding to integers. Nothing is stored, and only some functions clamp
 * their input; the others rely on callers staying in range.
 */
#include "controls/regler_werte.h"

#include "base/arith.h"

#include <algorithm>

namespace zelo {

namespace {

int clng(double x)
{
    return static_cast<int>(roundEven(x));
}

}  // namespace

TempoWerte tempoAusWert(int wert, int basisTempo)
{
    TempoWerte t;
    wert = std::clamp(wert, 0, 32767);
    if (basisTempo <= 0) return t;
    int pitch = clng(wert * 12600.0 / 32767);
    t.bpm = clng(basisTempo * (pitch + 37800.0) / 44100);
    // The pitch is recomputed from the rounded tempo so that both agree: base 100 at 32767 gives
    // 114.29, shown as 114, and pitch 12474 instead of 12600.
    pitch = clng(t.bpm * 44100.0 / basisTempo - 37800);
    t.PitchWert = pitch;
    t.stufe = clng(429 + pitch * 142.0 / 12600);
    return t;
}

int spurOffsetAusWert(int wert, int n)
{
    wert = std::clamp(wert, 0, 32767);
    return n - std::min(n, clng(double(wert) * n / 32767));
}

int panAusKnopf(double wert)
{
    wert = std::clamp(wert, 2.0 / 255, 1.0);
    return clng(wert * 255);
}

int drumMasterAusWert(int v)
{
    if (v < 26915) return clng(v * 16384.0 / 26914);
    return clng(16383 + (v - 26914) / 5853.0 * 16383);
}

int padPitchAusWert(int wert)
{
    return clng((wert - 16384) / 1365.3333333333333);
}

int stretchTempoAusWert(int v, int T)
{
    // Both branches meet at the base tempo: with T = 120, 16383 and 16384 both give 120.
    if (v < 16384) return clng(2.0 * T * (32767 - v) / 32767);
    return clng(T / 2.0 + double(T) * (32767 - v) / 32767);
}

int ersteZeileAusWert(int wert, int zeilen)
{
    if (zeilen < 5) return 0;
    return clng((zeilen - 3) * double(32767 - wert) / 32767);
}

int ersterTaktAusWert(int wert, int spanne)
{
    return clng(double(spanne) * wert / 32767);
}


}  // namespace zelo

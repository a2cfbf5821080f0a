#include "drums/drum_werte.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/arith.h"

namespace zelo::drums {

int DrumVolumenAusFader(int v)
{
    if (v < 26915) return static_cast<int>(roundEven(v * 16384.0 / 26914));
    return static_cast<int>(roundEven(16383 + (v - 26914) / 5853.0 * 16383));
}

int DrumFaderWert(int volume)
{
    const int d = std::clamp(volume, 0, 32767);
    const double roh = d <= 16384 ? d * 26914.0 / 16384 : 26914 + (d - 16383) * 5853.0 / 16383;
    const int mitte = static_cast<int>(roundEven(roh));
    // The upper branch is steeper than one volume step a fader step: take the fader value whose
    // volume lies nearest, so that a still click keeps the volume it shows.
    int best = std::clamp(mitte, 0, 32767);
    for (int v = std::max(0, mitte - 2); v <= std::min(32767, mitte + 2); ++v) {
        const int abstand = std::abs(DrumVolumenAusFader(v) - d);
        const int bisher = std::abs(DrumVolumenAusFader(best) - d);
        if (abstand < bisher || (abstand == bisher && std::abs(v - mitte) < std::abs(best - mitte))) best = v;
    }
    return best;
}

int GesendetesPan(int pan, bool mitLautsprecherSchaltern)
{
    if (mitLautsprecherSchaltern && std::abs(pan) <= 2) return 0;
    return pan;
}

int PitchReglerWert(int pitch) { return 16384 + static_cast<int>(roundEven(pitch * 16384.0 / 12)); }

std::int64_t AufnahmeSchritt(std::int64_t bytes, std::int64_t startBytes, std::int64_t taktBytes)
{
    if (taktBytes <= 0) return -1;
    // The engine's time is in bytes; the heard position is kept in whole 5 ms steps.
    const std::int64_t pos = roundEven(double(bytes) / kBytesProFuenfMs) * kBytesProFuenfMs;
    if (pos < 31) return -1;
    const double d = double(pos + startBytes);
    const double f = double(taktBytes);
    const auto e = static_cast<std::int64_t>(std::floor((d + f / 32) / (f / 16)));
    if (e < 0 || e / 16 >= kAufnahmeTakte) return -1;
    return e;
}

void PadsBegrenzen(std::array<DrumPad, kDrumPadZahl>& pads, DrumMasterDaten& m)
{
    auto klemme = [](std::int16_t& w, int von, int bis) { w = static_cast<std::int16_t>(std::clamp<int>(w, von, bis)); };
    for (DrumPad& p : pads) {
        klemme(p.Pitch, -12, 12);
        klemme(p.Pan, 0, 255);
        klemme(p.Volume, 0, 32767);
        if (p.SampleNr < 0) p.SampleNr = 0;
        p.Reverse = p.Reverse != 0 ? -1 : 0;
        // The file names a mix carries are another machine's: the pad is rendered again here.
        p.TempDatei.clear();
        p.SpielDatei.clear();
        p.Berechnet = 0;
        p.Neuberechnen = 0;
    }
    for (std::int16_t* w : {&m.CutOff, &m.Resonance, &m.EchoTime, &m.Feedback, &m.Distortion, &m.Volume})
        klemme(*w, 0, 32767);
    m.FilterAn = m.FilterAn != 0 ? -1 : 0;
    m.EchoAn = m.EchoAn != 0 ? -1 : 0;
    m.DistortionAn = m.DistortionAn == 1 ? 1 : 0;
    m.Swing = m.Swing == 1 ? 1 : 0;
}

}  // namespace zelo::drums

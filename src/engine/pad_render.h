#pragma once
// Rendering a drum pad's sound: the pad's sample with its pitch, reverse, volume and pan, as the
// engine writes it into the pad's file (RWavToTemp with a pad number). Plain computation on the
// calling thread (the main thread); sound is interleaved stereo float at 44100 Hz.

#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

// What RDrum sent for one pad before its rendering.
struct PadEinstellung {
    int pitch = 0;        // "DrumPitch": semitones -12..12, a rate change of 2^(pitch/12)
    int pan = 0;          // "LautSprecher": 0 both speakers (a new pad), 1 left only; 2..255 the
                          // pan knob with the constant-power law, 2 its left end, 128 the centre.
                          // The knob gives 2 and 3, so they are positions, not the speaker-switch
                          // codes "right only" and "neither" (no page has pad speaker switches).
    bool reverse = false; // "Reverse": played backwards
    int volume = 32767;   // "DrumVolume": 0..32767, 32767 = unchanged
};

// The rendered sound: +12 semitones halves the length and doubles every frequency.
std::vector<float> padRendern(const float* samples, std::int64_t frames, const PadEinstellung& einstellung);

// The left and right gains of a pad's pan value.
void padPanGains(int pan, float& links, float& rechts);

// True when `ziel` names a file inside `ordner` (or below it), links followed: the engine writes
// pad files only into its own temporary folder, whatever name a mix file carried.
bool liegtImOrdner(const std::string& ziel, const std::string& ordner);

}  // namespace zelo

#pragma once
// The value mappings of the routed sliders: pure arithmetic on slider values 0..32767, kept
// apart so that each rule can be checked on its own.

#include <cstdint>

namespace zelo {

struct TempoWerte {
    int PitchWert = 0;   // 0..12600, sent with ASetPitch
    int bpm = 0;         // the tempo shown, a whole number
    int stufe = 0;       // the output stage's tempo value
};

// The tempo slider: the value spans 37800/44100 to 50400/44100 of the base tempo and is
// snapped so that the tempo is a whole BPM.
TempoWerte tempoAusWert(int wert, int basisTempo);

// The track-row scroll: tracks scrolled out above the 16 rows (`n` is 32 in the 64-track
// edition, 16 otherwise); the top of the slider shows the first tracks.
int spurOffsetAusWert(int wert, int n);

// A pan knob's value 0..1 as the pan sent to the engine: 2..255, 128 the centre.
int panAusKnopf(double wert);

// The drum master fader with its bend at 26914.
int drumMasterAusWert(int wert);

// Semitones -12..+12 of a drum pad pitch slider.
int padPitchAusWert(int wert);

// Time-stretch tempo: twice the base tempo at the left end, half at the right end.
int stretchTempoAusWert(int wert, int basisTempo);

// First visible line of a list with `zeilen` scroll lines.
int ersteZeileAusWert(int wert, int zeilen);

// First visible bar of the arrangement's bar scroll over `spanne` bars.
int ersterTaktAusWert(int wert, int spanne);


}  // namespace zelo

#pragma once
// The generator's instruments. Each renders one note or hit as a mono voice; loops place the
// voices on a grid and one-shots use them alone.

#include <vector>

#include "dsp.h"

namespace libgen {

using Voice = std::vector<float>;

struct KickParams { double startHz = 150, endHz = 55, sweep = 0.035, decay = 0.28, click = 0.4, drive = 1.6; };
Voice kick(const KickParams& p, double seconds = 0.5);
Voice snare(Rng& rng, double toneHz, double noiseDecay, double brightness, double seconds = 0.4);
Voice hat(Rng& rng, double decay, double cutoff, double seconds);
Voice clap(Rng& rng, double decay, double centre);
Voice tom(double startHz, double endHz, double decay);
Voice rim(Rng& rng, double hz);
Voice shaker(Rng& rng, double length);
Voice conga(double hz, double decay);
Voice cowbell(double decay);

// Pitched voices; seconds is the note length (gate), the voice rings on for its release.
Voice bassNote(double hz, double gate, int shape, double cutoff, double envAmount, double resonance);
Voice pluck(double hz, double gate, double cutoff, double decay, double detune);
Voice padNote(Rng& rng, double hz, double gate, double cutoff, double attack, double release);
Voice ePiano(double hz, double gate, double brightness);
Voice guitar(Rng& rng, double hz, double gate, double brightness);
Voice stab(double hz, double gate, double cutoff);
// A sung vowel (0 a, 1 e, 2 i, 3 o, 4 u) moving towards vowel2 over the note.
Voice voice(double hz, double gate, int vowel, int vowel2, double breath, Rng& rng);

}  // namespace libgen

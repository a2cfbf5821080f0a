#pragma once
// The time stretch's numbers: the tempo a sample's length suggests, the slider values of a tempo,
// the ratio sent to the engine and the dialog's reading of a typed tempo. Plain functions.
//
// Units: tempos in BPM; lengths in sample frames of 44100 Hz; slider values 0..32767 (the stored
// form: 0 at the fast end).
// Threads: any.

#include <cstdint>
#include <string>

namespace zelo::studios {

// One bar (four beats) in frames at a tempo: 44100 x 240 / tempo.
std::int64_t TaktFrames(int tempo);

// The tempo of a sample `frames` long, for an edition of tempo `tempo` (its bar `TaktFrames`):
// folded into one or two bars by halving; shorter than a bar, or within 600 frames of two bars,
// gives the edition's tempo. Unlimited.
int TempoAusLaenge(std::int64_t frames, int tempo);
// The source tempo kept: half to twice the edition's tempo.
int QuellTempoBegrenzt(int tempo, int editionTempo);

// The source slider's value when a sample is chosen, from the ratio of the two tempos.
int QuellReglerWert(int quellTempo, int zielTempo);
// A slider's value for tempo b with the edition's tempo t (the inverse of the slider's reading),
// kept within 0..32767 however far b lies outside the slider's range.
int ReglerWertAusTempo(int b, int t);

// The engine's "StretchRegler": source / target in 1/16384; 0 without a target.
int StretchRegler(int quellTempo, int zielTempo);

// A tempo typed in the dialog: the number its first six characters start with, rounded,
// limited to 70..280.
int DialogTempo(const std::string& text);

}  // namespace zelo::studios

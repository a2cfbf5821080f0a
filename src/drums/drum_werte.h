#pragma once
// The drum machine's small number rules, apart from any state: the drum fader's position for a
// volume, the pad pan sent to the engine, the pad pitch slider, the step of a recorded strike and
// the bounds every pad and master value from a mix file is held to.
//
// Units: volumes 0..32767, slider values 0..32767, pan 0..255 (2..255 the knob, 0..3 speaker
// codes), bytes of 44100 Hz 16-bit stereo output. Plain functions: any thread.

#include <cstdint>

#include "arrangement/song.h"

namespace zelo::drums {

inline constexpr int kPads = 16;
// The volume an empty pad takes with its first sample: the level of a new track.
inline constexpr std::int16_t kNeuerPadPegel = 22800;
inline constexpr int kTaktZeilen = 1003;     // bars 0..999, the preview rows up to 1002
inline constexpr int kMusterTakte = 1000;    // rows the drum track fills (bars 0..999)
inline constexpr int kAufnahmeTakte = 1001;  // recorded bars 0..1000
inline constexpr std::int64_t kBytesProFuenfMs = 882;

// The drum master fader's value for volume `d`: the inverse of the mixer's routing law, so that
// routing the shown value gives `d` back whenever the fader can express it (and the nearest
// volume it can express otherwise, which then stays put).
int DrumFaderWert(int volume);
// The mixer's routing law of the fader (kept here so the drum machine needs no controls code).
int DrumVolumenAusFader(int wert);

// The pan sent for a pad at a start: in the edition with speaker switches the codes 1 and 2
// (one speaker) and small knob values fold to 0 (both speakers); elsewhere a knob at full left
// stays full left.
int GesendetesPan(int pan, bool mitLautsprecherSchaltern);

// The pitch slider's value for `pitch` semitones.
int PitchReglerWert(int pitch);

// The recorded step (bar x 16 + step) for a strike heard `bytes` after the start of playback,
// which began at byte `startBytes` of the arrangement; one bar is `taktBytes`. -1 when the strike
// is too early (the first 5 ms) or the bar lies beyond the recording buffer.
std::int64_t AufnahmeSchritt(std::int64_t bytes, std::int64_t startBytes, std::int64_t taktBytes);

// Holds every pad and master value of a loaded mix to its range.
void PadsBegrenzen(std::array<DrumPad, kDrumPadZahl>& pads, DrumMasterDaten& master);

}  // namespace zelo::drums

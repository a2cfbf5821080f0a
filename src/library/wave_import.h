#pragma once
// Bringing a user's own sound file in: which files need a wave of their own (MP3 data), the
// name of that wave beside the source, and writing it. Any format libsndfile reads (any rate,
// any channel count) is converted to 44100 Hz 16-bit stereo. The wave is written under a
// temporary name and renamed into place only when complete, so a cancel or a failure leaves
// the folder as it was; a file of the chosen name that this program did not write is never
// replaced. Plain C++, called on the main thread.

#include <cstdint>
#include <functional>
#include <string>

namespace zelo {

// Whether a file holds MP3 data: at least 100 bytes, and one of its first twenty 32-bit
// little-endian values is an MPEG-1 Layer III frame header (bytes FF FB 92 64).
bool IstMP3(const std::string& pfad);

// Whether a wave file was written by WaveWandeln (it carries our tag).
bool VonUnsGeschrieben(const std::string& wave);

// The wave a sound file is to be decoded into, or the path itself when it needs none:
// "x.mp3" (when it exists) gives "x.wav", another file with MP3 data "x!.wav" (its last four
// characters replaced). When a file of that name exists that we did not write, the name gets
// "-2", "-3", ... before ".wav" until one is free or ours.
std::string WaveName(const std::string& pfad);

struct WandelErgebnis {
    bool ok = false;
    bool abgebrochen = false;    // the progress callback asked to stop
    std::string fehler;          // why it failed; empty when ok or cancelled
    std::int64_t frames = 0;     // frames written (44100 Hz stereo)
};

// Decodes `quelle` and writes it to `ziel` as 44100 Hz 16-bit stereo. `fortschritt` gets
// 0..1000 (1000 = done) and returns false to cancel; it may be empty. On failure or cancel
// nothing is left behind and an existing `ziel` is untouched.
WandelErgebnis WaveWandeln(const std::string& quelle, const std::string& ziel,
                           const std::function<bool(int)>& fortschritt = {});

}  // namespace zelo

#pragma once
// The audio devices PortAudio offers (every host API: ALSA, PulseAudio, PipeWire, JACK ...) and
// the user's choice of output, input, buffer size and sample rate. Main thread only; a lookup
// initialises PortAudio for its own duration. Rates in frames per second, buffers in frames.

#include "base/settings_store.h"

#include <string>
#include <vector>

namespace zelo {

struct AudioGeraet {
    std::string hostApi;     // "ALSA", "JACK Audio Connection Kit", ...
    std::string name;        // the device's name within its host API
    int ausgaenge = 0;       // output channels
    int eingaenge = 0;       // input channels
    double standardRate = 0; // the device's own sample rate
};

// The chosen devices; an empty name means the host's default device.
struct AudioWahl {
    std::string hostApi;
    std::string ausgang;
    std::string eingang;
    int puffer = 512;
    int rate = 44100;
    bool operator==(const AudioWahl&) const = default;
};

// The buffer sizes offered.
inline constexpr int kAudioPuffer[] = {256, 512, 1024, 2048};

// Every device of every host API; empty when PortAudio cannot start.
std::vector<AudioGeraet> geraeteAuflisten();

// The rates of `kandidaten` the device opens stereo 16-bit at (output or input side).
std::vector<int> geraetRaten(const AudioWahl& wahl, bool eingang, const std::vector<int>& kandidaten);

// The PortAudio device index of the named device (`hostApi` empty: any host API), or -1.
// PortAudio must be initialised by the caller.
int geraetIndex(const std::string& hostApi, const std::string& name, bool eingang);

// The choice kept in the installation's settings.
AudioWahl audioWahlLesen(const Einstellungen& e);
void audioWahlSchreiben(Einstellungen& e, const AudioWahl& w);

}  // namespace zelo

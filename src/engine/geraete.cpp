/*
 * Looks up sound devices through PortAudio, tests which sample rates they accept, and loads and
 * stores the user's choice as text settings. Listing and rate testing each open a PortAudio
 * session of their own, while the index lookup relies on one that is already open. Device indices
 * hold only within a session, so the stored choice consists of host and device names, which are
 * resolved again when needed.
 */
#include "engine/geraete.h"

#include <portaudio.h>

#include <cstdlib>

namespace zelo {

namespace {

// Keeps PortAudio initialised for one lookup.
struct PaSitzung {
    // PortAudio counts its initialisations, so each successful one needs exactly one terminate and
    // a failed one needs none. Nested sessions are therefore possible.
    bool ok = Pa_Initialize() == paNoError;
    ~PaSitzung()
    {
        if (ok) Pa_Terminate();
    }
};

// Returns a copy, since PortAudio owns the text and frees it with the session. A missing device or
// host gives an empty name.
std::string hostName(const PaDeviceInfo* info)
{
    const PaHostApiInfo* host = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
    return host && host->name ? host->name : "";
}

// The keys tie reading and writing together; changing one makes a stored choice unreadable.
constexpr const char* kHost = "AudioHost";
constexpr const char* kAusgang = "AudioAusgang";
constexpr const char* kEingang = "AudioEingang";
constexpr const char* kPuffer = "AudioPuffer";
constexpr const char* kRate = "AudioRate";

// Empty text, words, zero and negative numbers all give the default; "512" gives 512.
int zahl(const std::string& s, int vorgabe)
{
    const int n = std::atoi(s.c_str());
    return n > 0 ? n : vorgabe;
}

}  // namespace

std::vector<AudioGeraet> geraeteAuflisten()
{
    std::vector<AudioGeraet> liste;
    PaSitzung pa;
    if (!pa.ok) return liste;
    const PaDeviceIndex n = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < n; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info) continue;
        liste.push_back({hostName(info), info->name ? info->name : "", info->maxOutputChannels,
                         info->maxInputChannels, info->defaultSampleRate});
    }
    return liste;
}

// The name must match exactly and the first hit wins. The same device can appear under several
// host APIs, so an empty hostApi takes whichever is listed first.
int geraetIndex(const std::string& hostApi, const std::string& name, bool eingang)
{
    const PaDeviceIndex n = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < n; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || !info->name || name != info->name) continue;
        if (!hostApi.empty() && hostApi != hostName(info)) continue;
        // A device without channels on the wanted side is passed over, so an output and an input
        // of the same name are told apart.
        if ((eingang ? info->maxInputChannels : info->maxOutputChannels) < 1) continue;
        return i;
    }
    return -1;
}

// An empty name takes the default device, but a named device that is gone gives an empty list, not
// the default. Both lookups report a missing device as a negative index, caught by the null info.
std::vector<int> geraetRaten(const AudioWahl& wahl, bool eingang, const std::vector<int>& kandidaten)
{
    std::vector<int> raten;
    PaSitzung pa;
    if (!pa.ok) return raten;
    const std::string& name = eingang ? wahl.eingang : wahl.ausgang;
    const PaDeviceIndex device = name.empty() ? (eingang ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice())
                                              : geraetIndex(wahl.hostApi, name, eingang);
    const PaDeviceInfo* info = device >= 0 ? Pa_GetDeviceInfo(device) : nullptr;
    if (!info) return raten;
    // Zeroed so that the host-specific pointer is null, as PortAudio expects when it is not used.
    PaStreamParameters p{};
    p.device = device;
    p.channelCount = 2;
    p.sampleFormat = paInt16;
    p.suggestedLatency = eingang ? info->defaultLowInputLatency : info->defaultLowOutputLatency;
    // Only one side is passed and the other is null, so the rate is tested for a one-way stream.
    // The order of the candidates is kept.
    for (int r : kandidaten)
        if (Pa_IsFormatSupported(eingang ? &p : nullptr, eingang ? nullptr : &p, r) == paFormatIsSupported)
            raten.push_back(r);
    return raten;
}

// The defaults of AudioWahl serve as fallback, so a fresh installation gets 512 frames at 44100.
AudioWahl audioWahlLesen(const Einstellungen& e)
{
    AudioWahl w;
    w.hostApi = e.WertLesen(kHost);
    w.ausgang = e.WertLesen(kAusgang);
    w.eingang = e.WertLesen(kEingang);
    w.puffer = zahl(e.WertLesen(kPuffer), w.puffer);
    w.rate = zahl(e.WertLesen(kRate), w.rate);
    return w;
}

void audioWahlSchreiben(Einstellungen& e, const AudioWahl& w)
{
    e.WertSetzen(kHost, w.hostApi);
    e.WertSetzen(kAusgang, w.ausgang);
    e.WertSetzen(kEingang, w.eingang);
    e.WertSetzen(kPuffer, std::to_string(w.puffer));
    e.WertSetzen(kRate, std::to_string(w.rate));
}

}  // namespace zelo

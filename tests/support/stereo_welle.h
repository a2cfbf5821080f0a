#pragma once
// A 44100 Hz 16-bit stereo wave written from interleaved samples, for tests that need a real
// wave file of their own. False when the file cannot be written.
#include <sndfile.h>

#include <string>
#include <vector>

namespace zelo::test {

inline bool schreibeStereoWelle(const std::string& pfad, const std::vector<short>& pcm)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(pfad.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t frames = static_cast<sf_count_t>(pcm.size() / 2);
    const bool ganz = sf_writef_short(f, pcm.data(), frames) == frames;
    return sf_close(f) == 0 && ganz;
}

}  // namespace zelo::test

/*
 * Synthesises two short sounds sample by sample and stores them as 16-bit stereo WAV files. Each
 * public function fills a buffer of interleaved left and right floats at the shared rate, then
 * passes it to writeWave, which throws if the file cannot be opened or fully written.
 */
#include "sounds.h"

#include <sndfile.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace skingen {

namespace {

constexpr int kRate = 44100;

void writeWave(const std::string& path, const std::vector<float>& stereo)
{
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + path);
    const sf_count_t frames = sf_count_t(stereo.size() / 2);
    const sf_count_t written = sf_writef_float(f, stereo.data(), frames);
    sf_close(f);
    // Checked after sf_close, so a short write throws without leaking the handle, though the
    // partial file stays on disk.
    if (written != frames) throw std::runtime_error("short write " + path);
}

} // namespace

void writeLogoSound(const std::string& path)
{
    // A rising major chord of soft bells with a short delay spread across the stereo field.
    const double notes[] = {261.63, 329.63, 392.0, 523.25};
    const int frames = int(kRate * 1.6);
    std::vector<float> out(size_t(frames) * 2, 0.0f);
    for (int n = 0; n < 4; ++n) {
        const int start = int(kRate * 0.09 * n);
        // Runs from 0.3 for the first note to 0.7 for the last, so the chord moves from left to
        // right.
        const double pan = 0.3 + 0.4 * n / 3.0;
        for (int i = start; i < frames; ++i) {
            const double t = double(i - start) / kRate;
            // The attack climbs from zero to full in 5 ms, which avoids a click at the note's
            // start.
            const double env = std::min(1.0, t * 200.0) * std::exp(-t * 3.2);
            const double v = 0.16 * env * (std::sin(2 * M_PI * notes[n] * t) + 0.3 * std::sin(4 * M_PI * notes[n] * t));
            // Notes overlap, so samples are added. The left gains sum to 2.0, keeping the peak
            // below 0.16 * 1.3 * 2.0 = 0.416.
            out[size_t(i) * 2] += float(v * (1 - pan));
            out[size_t(i) * 2 + 1] += float(v * pan);
        }
    }
    writeWave(path, out);
}

void writeMetronome(const std::string& path)
{
    // A short woodblock-like click: a damped sine burst with a bright attack.
    const int frames = int(kRate * 0.06);
    std::vector<float> out(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double v = 0.7 * std::exp(-t * 90.0) * std::sin(2 * M_PI * 1800 * t) + 0.2 * std::exp(-t * 400.0) * std::sin(2 * M_PI * 4200 * t);
        out[size_t(i) * 2] = out[size_t(i) * 2 + 1] = float(v);
    }
    writeWave(path, out);
}

} // namespace skingen

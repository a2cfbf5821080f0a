#pragma once
// Encodes a video with FFmpeg's libraries: frame k is the picture drawn for k / fps seconds,
// the sound is a 44100 Hz stereo wave. The file is written under a temporary name in the
// target's folder and renamed over the target only when it is complete, so a failed or
// cancelled export leaves an older video as it was.
//
// Threads: `starten`, `abbrechen`, `beenden` and the readers are called from one thread (the
// main thread); the encoding runs on a worker thread of its own, which calls the drawing
// function. Units: pixels, frames per second, milliseconds.

#include <QImage>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace zelo::studios {

// The container and codecs this build of FFmpeg can write, in order of preference: AVI with
// MPEG-4 Part 2 and PCM sound, else MP4 with H.264 and AAC.
struct VideoWahl {
    std::string format;        // FFmpeg's name of the container ("avi", "mp4")
    int video = 0, audio = 0;  // AVCodecID values
    std::string beschreibung;  // for the user, e.g. "AVI: MPEG-4 Part 2 video, PCM sound"
};
std::optional<VideoWahl> VideoWahlFinden();

struct VideoAuftrag {
    std::string ziel;  // the video file
    std::string wave;  // the song, 44100 Hz stereo 16-bit
    int breite = 0, hoehe = 0, fps = 0;
    // Draws the picture at `ms` into the image (width × height, RGB32). Called on the worker thread.
    std::function<void(QImage& bild, std::uint32_t ms)> bild;
};

// The time of frame k: k / fps seconds, in whole milliseconds.
std::uint32_t BildZeit(std::int64_t k, int fps);
// Frames of a song of `samples` frames at 44100 Hz: its duration × fps, at least one.
std::int64_t BildAnzahl(std::int64_t samples, int fps);

class VideoKodierer {
public:
    VideoKodierer();
    ~VideoKodierer();  // cancels a running encoding and waits for it
    VideoKodierer(const VideoKodierer&) = delete;
    VideoKodierer& operator=(const VideoKodierer&) = delete;

    // Opens the wave and the output and starts the worker. False (and `fehler`) when it cannot
    // start; nothing is left behind then.
    bool starten(const VideoAuftrag& auftrag);
    int fortschritt() const { return fortschritt_.load(); }  // 0..1000; 1000 once the file is in place
    bool laeuft() const { return laeuft_.load(); }
    void abbrechen() { abbrechen_.store(true); }
    // Waits for the worker. True when the video is complete under its name.
    bool beenden();
    const std::string& fehler() const { return fehler_; }
    const VideoWahl& wahl() const { return wahl_; }

private:
    struct Ausgabe;
    void arbeiten();

    std::unique_ptr<Ausgabe> aus_;
    VideoAuftrag auftrag_;
    VideoWahl wahl_;
    std::thread arbeiter_;
    std::atomic<int> fortschritt_{0};
    std::atomic<bool> laeuft_{false}, abbrechen_{false}, fertig_{false};
    std::string fehler_;
};

}  // namespace zelo::studios

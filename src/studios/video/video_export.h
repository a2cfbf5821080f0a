#pragma once
// The video export of the disk menu: asks for the file, size and frame rate, renders the song
// into a temporary wave of its own (the wave pass of the export), then lets the animator draw
// and encode the video on its worker thread while a progress window can cancel it. Message
// texts 10/11 on success, 37/38 on failure.
//
// Threads: the main thread; it keeps the window alive while it waits. Units: pixels, frames
// per second, thousandths for progress.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zelo {
class Meldungen;
}

namespace zelo::studios {

class Animator;

struct VideoVorgabe {
    std::string titel, info, filter, format;  // format: the container and codecs that will be written
    std::string breiteText, hoeheText, bilderText;
    int breite = 640, hoehe = 480, bilder = 25;
};

struct VideoWunsch {
    std::string pfad;
    int breite = 0, hoehe = 0, bilder = 0;
};

enum class VideoErgebnis { Abgebrochen, Ungueltig, Fehler, Fertig };

struct VideoDienste {
    // The export dialog; nullopt when cancelled.
    std::function<std::optional<VideoWunsch>(const VideoVorgabe&)> Dialog;
    // Renders the song into the wave. `weiter` gets the progress 0..1000 and answers false to
    // cancel. True when the wave is complete; `gemeldet` when the render told the user itself.
    std::function<bool(const std::string& wave, const std::function<bool(int)>& weiter, bool& gemeldet)> WelleRendern;
    std::function<void()> TastenLoeschen;
    std::function<void(bool warten)> Zeiger;
    // Set up the animator for the render (its window initialised, the mix's take given).
    std::function<void()> Vorbereiten;
    std::function<void()> Beenden;  // "animator off"
    std::function<std::string(const std::string& key)> sprachText;
    Meldungen* meldungen = nullptr;
    QWidget* eltern = nullptr;   // of the progress window (none in tests)
    std::string tempOrdner;      // the private temporary folder, with or without trailing "/"
    // Between two looks at the progress (the window is repainted); default: 5 ms of events.
    std::function<void()> warten;
};

class VideoExport {
public:
    VideoExport(Animator& animator, VideoDienste dienste) : a_(animator), d_(std::move(dienste)) {}
    VideoErgebnis AviExport();
    VideoDienste& dienste() { return d_; }
    // The last failure, for the message.
    const std::string& grund() const { return grund_; }

private:
    VideoErgebnis fehler(const std::string& grund, bool melden = true);

    Animator& a_;
    VideoDienste d_;
    std::string grund_;
};

// A unique, empty wave file in the folder for the render ("videoXXXXXX.wav"); empty on failure.
std::string EinmaligeWelle(const std::string& ordner);

}  // namespace zelo::studios

#pragma once
// The animator control: visuals to the music, its takes and its video render. The members by
// the names the program calls them: reset, start, stop, play, position, keys, a picture and a
// style folder per key, record into a take file, open and close a take, merge two takes, the
// read-backs of its state, status, and the render of a video (start, progress, finish).
//
// A take file given as "name" lives in "name.qza" (an exact path with an extension is used as
// it stands). Threads: the main thread; the video render draws on a worker thread of its own.
// Units: milliseconds, values 0..1000, key codes as character codes.

#include <QImage>
#include <QElapsedTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "studios/animator/animator_maler.h"
#include "studios/animator/animator_zustand.h"
#include "studios/animator/take.h"

namespace zelo::studios {

class VideoKodierer;

// "name" → "name.qza"; a path whose file name already has an extension stays.
std::string TakeDatei(const std::string& pfad);

class Animator {
public:
    Animator();
    ~Animator();

    void Zuruecksetzen();                                     // 12
    void Starten();                                           // 1
    void Stoppen();                                           // 28: ends a recording (writes its take) and playing
    void Abspielen();                                         // 14: plays the open take from its start
    void Position(std::int32_t ms);                           // 15
    void Taste(int code);                                     // 3
    void Befehl(std::int32_t wert);                           // 2: -1 lets it change by itself
    void BildSetzen(const std::string& pfad, int code);       // 4
    void OrdnerSetzen(const std::string& ordner, int code);   // 5: the style of a key of the second row
    void Visuals(const std::string& pfad, const std::string& name);  // 35
    void Wert(int member, int wert);                          // 6, 7: values 0..1000
    void Aufnehmen(const std::string& pfad);                  // 8
    void DateiSetzen(const std::string& pfad);                // 13: "-" closes
    void Ausgabewerte(std::int32_t bytesProSekunde, std::int32_t chunk);  // 27
    bool AnimationDa(const std::string& pfad) const;          // 32
    // 33: the sorted union of two takes into `ergebnis`; false (and `fehler`) when a take is damaged.
    bool Mischen(const std::string& neu, const std::string& alt, const std::string& ergebnis);

    bool WerteDa();                    // 17: the state changed by a take since the last read-back
    int Reihe1() const { return z_.reihe1; }   // 19
    int Reihe2() const { return z_.reihe2; }   // 18
    int Reihe3() const { return z_.reihe3; }   // 20
    int Schalter692() const { return z_.freeze; }  // 24
    int Schalter717() const { return z_.blitz; }   // 25
    int Wert1() const { return z_.wert1; }     // 21
    int Wert2() const { return z_.wert2; }     // 22
    std::string Status() const;                // 23

    // 29: renders the open take (or the current state) with the wave into a video; false when it
    // cannot start. 31: progress 0..1000. 30: waits for the render, cancelling it when it still
    // runs. Whether it still runs, and why it failed.
    bool RenderStart(const std::string& video, int breite, int hoehe, int fps, int art, const std::string& wave);
    int RenderFortschritt() const;
    void RenderEnde();
    bool RenderLaeuft() const;
    void RenderAbbrechen();
    std::string RenderFehler() const;
    std::string RenderFormat() const;

    // For the window: the picture at the current moment.
    void malen(QImage& ziel);
    std::uint32_t jetzt() const;
    const AnimatorZustand& zustand() const { return z_; }
    const Take& take() const { return take_; }
    const Take& aufnahme() const { return aufnahme_; }
    bool nimmtAuf() const { return !aufnahmeDatei_.empty(); }
    std::string fehler;  // the last damaged take file's message

private:
    void ereignis(const Ereignis& e);
    void folgen(std::uint32_t ms);

    AnimatorBilder bilder_;
    std::unique_ptr<AnimatorMaler> maler_;
    AnimatorZustand z_, anfang_;
    Take take_, aufnahme_;
    std::string datei_, aufnahmeDatei_;
    std::uint32_t pos_ = 0, gefolgt_ = 0;
    bool laeuft_ = false, spieltTake_ = false, werteNeu_ = false;
    QElapsedTimer uhr_;
    std::unique_ptr<VideoKodierer> render_;
    int renderBreite_ = 0, renderHoehe_ = 0;
};

}  // namespace zelo::studios

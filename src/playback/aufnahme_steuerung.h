#pragma once
// Recording into a track: the record button (B_Aufnahme) with a recording group of a track row
// selected (B_Aufnahme0 + 2g) arms the engine's recorder, plays the arrangement from the marker
// with "RecMode", and every stop of the playback ends the take: the file is registered as a
// user sample and placed as a block on the recording track at the bar where recording began.
// The drum machine's recording group (B_AufnahmeDrum) belongs to the drum machine: its start
// and its end go through the two drum hooks. Main thread only.

#include <functional>
#include <string>

#include "screen/bildschirm_teil.h"

namespace zelo {

class Bildschirm;
class Spuren;
class Wiedergabe;

inline constexpr int kAufnahmeZielDrum = 16;      // the record target of the drum machine
inline constexpr int kAufnahmeMindestBytes = 8000; // a smaller take holds no sound worth keeping

struct AufnahmeDienste {
    // Registers a file as a user sample: its number, 0 or less when it was not registered.
    std::function<int(const std::string& pfad, const std::string& name, const std::string& name2, int gruppe)>
        Anmelden;
    // True when a user sample of the recordings' list has these two names.
    std::function<bool(const std::string& name, const std::string& name2)> NamenBelegt;
    std::function<void()> ListenNeu;        // group lists rebuilt and sorted, lists redrawn
    std::function<void()> SpurenNeu;        // the tracks redrawn
    std::function<int()> SpurOffset;        // the first visible track row
    std::function<std::string()> MixName;   // the current mix's file name with extension
    // The drum machine's recording (target kAufnahmeZielDrum); empty: nothing happens there.
    std::function<void()> DrumAufnahmeStarten;
    std::function<void()> DrumAufnahmeBeenden;
};

class AufnahmeSteuerung {
public:
    // `recSavPfad`: the folder of the takes (with its trailing "/"); `markerOrdner`: the folder
    // of the marker file "noduplex.zsf" that asks for the duplex test.
    AufnahmeSteuerung(Bildschirm& b, Wiedergabe& w, Spuren& spuren, std::string recSavPfad,
                      std::string markerOrdner);

    AufnahmeDienste dienste;

    // The record button was switched on or off.
    void Knopf();
    // A recording group button: a running recording stops, the group becomes the target.
    void GruppeWaehlen(int onr);
    // The stop of the playback: ends a running take (called by AllStop while recording).
    void Beenden();

    int Ziel() const { return ziel_; }          // 0..15 a track row, kAufnahmeZielDrum the drum machine
    int Spur() const { return spur_; }          // the track of the running take
    const std::string& Datei() const { return datei_; }

    TeilVerbindung bildschirmTeil;

private:
    void DateiWaehlen();                        // the take's file and its two names

    Bildschirm& b_;
    Wiedergabe& w_;
    Spuren& spuren_;
    std::string recSavPfad_, markerOrdner_;
    int ziel_ = 15;
    int spur_ = 15;
    std::int32_t startTakt_ = 0;
    std::string datei_, name_, name2_;
    bool duplexGewarnt_ = false;
};

// Takes the record button and the recording group buttons of the screen, and ends a take at
// every stop of `w`; registered as long as the connection in `a.bildschirmTeil` lives.
void installiereAufnahme(Bildschirm& b, Wiedergabe& w, AufnahmeSteuerung& a);

}  // namespace zelo

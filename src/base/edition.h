#pragma once
// The edition profile: one program serves five editions, chosen at start-up from the
// application title. The profile fixes tempo, track counts, capacities and file names.

#include <cstdint>
#include <string>
#include <string_view>

namespace zelo {

enum class Edition { Brixa3, Brixa4, Calvo, Norvik, SE2 };

struct EditionProfile {
    Edition edition = Edition::Brixa3;
    bool IstBrixa3 = true;
    bool IstBrixa4 = false;
    bool IstCalvo = false;
    bool IstNorvik = false;
    bool IstSE2 = false;

    std::string title;               // the title this profile was chosen by
    std::string SprachDatei;         // language file base name
    std::string HilfeDatei;          // help file name
    std::string BibliotheksKuerzel;  // code word of the sound library
    std::string InfDatei;            // sample catalog file name

    int Tempo = 140;                      // beats per minute
    std::int64_t VierTaktSamples = 0;     // one bar in bytes of 44100 Hz 16-bit stereo
    std::int64_t TaktSamples = 0;         // one bar in sample frames
    std::int64_t TaktMillisekunden = 0;   // one bar in ms, rounded up
    std::int64_t TaktHundertstel = 0;     // a hundredth of a bar in bytes

    int SpurZahl = 32;         // bound of the track array
    int LetzteSpur = 32;       // the drum track
    int SpurZahlNutzbar = 32;  // tracks used for arranging
    int MaxSamples = 21500;    // capacity of the sample catalog
    int MaxBlockTakte = 16;    // longest drawn block in bars
    int MixKennung = 9585;     // identification written into mix files
    int PanBildZahl = 61;
    int AnimatorBildVersatz = 0;
    int StilNummer = 0;        // SE2 only: music style 1 to 5
    std::string UpdateAdresse; // download address of the program update (a setting)

    // The drum track takes part in arranging only where it is counted as usable.
    bool drumTrackPlays() const { return SpurZahlNutzbar == LetzteSpur; }

    // Recomputes the bar lengths from the tempo; in SE2 the tempo follows the style.
    void SetSpeed();
};

// The title comparison ignores case; an unknown title selects Brixa Zelo3.
EditionProfile profileForTitle(std::string_view title);

// Bar lengths for a tempo (used by SetSpeed and by tests).
struct BarLengths {
    std::int64_t VierTaktSamples, TaktSamples, TaktMillisekunden, TaktHundertstel;
};
BarLengths barLengthsForTempo(int tempo);

// SE2 styles: 1 Dance, 2 HipHop, 3 Techno, 4 House, 5 Drum'N'Bass.
int tempoForStyle(int style);

}  // namespace zelo

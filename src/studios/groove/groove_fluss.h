#pragma once
// A flow of the groove generator: its step matrix, the sound it plays, and the settings of its
// effect surface (switches, sliders, equalizer bands, echo and reverb types), and the flow file
// (".hyp") that holds it. The file is UTF-8 text, one setting a line:
//   ZELO-HYP 1                  first line: the format and its version
//   name <text>                 the flow's sound (a catalog sample's Name); may be empty
//   schritte v0 v1 ... v31      the steps: 0..24 a pitch (12 = as recorded), -1 hold,
//                               -2 and -3 pause, -4 end
//   an <EFFEKT> 0|1             a switch: EQUALIZER, OVERDRIVE, ECHO, CHORUS, MIDSWEEP, REVERB
//   regler <NAME> <wert>        a slider of kGrooveRegler, in its range
//   eq b0 ... b9                the equalizer bands, 0..1000 (500 flat)
//   echo <1..5>, hall <1..5>    the echo type and the reverb type
// Reading skips unknown lines and missing values (they keep their defaults), clamps every
// number to its range and ignores steps beyond the matrix.
//
// Threads: any one thread. Owner: the groove server (groove/hyper_server.h) holds the flow shown.

#include <array>
#include <string>

namespace zelo::studios {

inline constexpr int kGrooveSchritte = 32;
inline constexpr int kGrooveEnde = -4;
inline constexpr int kGroovePause = -2;
inline constexpr int kGrooveHalten = -1;

// A slider of the groove surface: its event name, range, default and caption.
struct GrooveReglerArt {
    const char* name;
    int min, max, vorgabe;
    const char* titel;
};

inline constexpr std::array<GrooveReglerArt, 15> kGrooveRegler{{
    {"SCHREGLER1", 0, 1000, 1000, "Drive tone"},
    {"SCHREGLER2", 0, 1000, 300, "Drive"},
    {"SCHREGLER3", 0, 1000, 400, "Echo time"},
    {"SCHREGLER4", 0, 1000, 500, "Echo feedback"},
    {"SCHREGLER5", 0, 1000, 500, "Echo volume"},
    {"SCHREGLER6", 0, 1000, 500, "Chorus colour"},
    {"SCHREGLER7", 0, 1000, 500, "Chorus volume"},
    {"SCHREGLER8", 0, 1000, 500, "Sweep range"},
    {"SCHREGLER9", 0, 1000, 500, "Sweep gain"},
    {"SCHREGLER10", 0, 1000, 500, "Sweep speed"},
    {"SCHREGLER11", 0, 8000, 0, "Reverb pre-delay"},
    {"SCHREGLER12", 0, 800, 100, "Reverb time"},
    {"SCHREGLER13", 0, 1000, 500, "Reverb volume"},
    {"SCHVOLUME1", 0, 1000, 500, "Effect level"},
    {"SCHVOLUME2", -1000, 1000, 0, "Groove volume"},
}};

inline constexpr std::array<const char*, 6> kGrooveEffekte{"EQUALIZER", "OVERDRIVE", "ECHO",
                                                           "CHORUS",    "MIDSWEEP",  "REVERB"};

struct GrooveFluss {
    std::string name;
    std::array<int, kGrooveSchritte> schritte{};
    std::array<bool, kGrooveEffekte.size()> an{};
    std::array<int, kGrooveRegler.size()> regler{};
    std::array<int, 10> eq{500, 500, 500, 500, 500, 500, 500, 500, 500, 500};
    int echoTyp = 1;
    int hallTyp = 1;

    // A flow of one bar: the sound on every quarter, held between, then the end.
    GrooveFluss();

    // The step's value; a step outside the matrix reads as the end.
    int schritt(int i) const;
    void schrittSetzen(int i, int wert);

    std::string text() const;
    // Reads `text`; false (and the flow as it was) when it is not a flow file.
    bool ausText(const std::string& text);
};

// The flow file: written whole or not at all (base/sichere_datei.h); read with ausText.
bool FlussSpeichern(const GrooveFluss& f, const std::string& pfad);
bool FlussLaden(GrooveFluss& f, const std::string& pfad);

}  // namespace zelo::studios

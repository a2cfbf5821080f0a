#pragma once
// Saving a stretched sample as a new user sample derived from its source: the file in the
// time-stretch save folder under the next free name, the catalog names of the source with a
// numbered "[time]" second name, registered with the source as the sample it derives from.
//
// Threads: the main thread only (it renders through the engine and writes the catalog).

#include <functional>
#include <string>

namespace zelo {
class Engine;
struct Bibliothek;
}  // namespace zelo

namespace zelo::studios {

struct StretchSpeicherOrt {
    std::string ordner;        // TimeSavPfad, with its trailing separator
    std::string mixName;       // the current mix's file name ("" when none)
    bool istSE2 = false;       // the edition flagged IstSE2: the new sample keeps the source's Kennung
    // Registers the file (SampleAnmelden): path, names, the sample it derives from, group. Its number, 0 failed.
    std::function<int(const std::string&, const std::string&, const std::string&, int, int)> anmelden;
    std::function<void()> listenNeu;  // the group lists are rebuilt
};

// The file name the next save takes: ordner + stem + "001.wav", counting up past existing files
// (at most to 1200; after that the last name). The stem is the mix name's first five characters
// when it is longer than two, else "time".
std::string TimeDateiName(const StretchSpeicherOrt& ort);

// Saves the stretched `quelle` through the engine (REffekt(path, -123)) with the ratio of the
// two tempos. Returns the new sample number, 0 when nothing was saved.
int TimeSpeichern(Bibliothek& bib, Engine& engine, const StretchSpeicherOrt& ort, int quelle, int quellTempo,
                  int zielTempo);

}  // namespace zelo::studios

#pragma once
// The groove generator's state: what the program keeps of it between events (the names of its
// globals), apart from the server's flow. Plain data.
//
// Units: sample numbers of the catalog; `Mastervol` 0..1000 (500 as recorded).
// Owner: the groove generator (groove/groove_generator.h).

#include <cstdint>
#include <string>

namespace zelo::studios {

struct GrooveZustand {
    bool HyperErzeugt = false;    // the server exists (once per run)
    bool HyperAktiv = false;      // its window is open
    bool GrooveAufnahme = false;  // the next or current run is recorded
    // Request of the next timer step: 0 none, -1 stop, -2 start, n >= 1 pre-listen sample n.
    std::int32_t GrooveAuftrag = 0;
    int GrooveSample = 0;   // handed over from the sample list; 0 none
    int GrooveKlang = 0;    // the sample the groove plays; 0 none
    std::string HyperName;  // the current flow's file name
    std::int32_t GrooveSchritt = 0;
    int EchoTypGesetzt = 0, HallTypGesetzt = 0;
    std::int32_t Mastervol = 0;
    // An end step has been handed to the voice; its block end is the stop.
    bool EndeWartet = false;
};

}  // namespace zelo::studios

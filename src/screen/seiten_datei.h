#pragma once
// The page file "seiten": which objects belong to which scene, their types and extra lines,
// and the picture names of each scene. Also the picture table of controls and extra
// pictures, and the final choice of each object's source picture. Plain C++: loading a
// picture is a hook (the screen's picture store fills it).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen/data_message.h"
#include "screen/seiten_objekt.h"

namespace zelo {

// Scene bits of `Szenen` and `AktiveSzenen`.
namespace szene {
inline constexpr int Hauptbild = 1, Soundgruppen = 2, Drumpads = 4, Mixer = 8, Timestretch = 16, Matrix = 32,
                     Effect = 64, Booster = 512, Animator = 1024, Scratch = 2048;
}

// Header name -> bit and parameter index; nullptr-like {0,0} when unknown (case ignored,
// with or without the leading ":").
struct SzenenEintrag {
    int bit = 0;
    int index = 0;
};
SzenenEintrag szeneNachName(std::string_view header);

// One loaded picture: handle (0 = none), size, two further values and its path.
struct BildRecord {
    int handle = 0;
    int breite = 0;
    int hoehe = 0;
    std::int32_t wert1 = 0;
    std::int32_t wert2 = 0;
    std::string pfad;
};

// Loads a picture file and returns its record (handle 0 when it cannot be loaded).
using BildLader = std::function<BildRecord(const std::string& pfad)>;

struct BildTabelle {
    std::vector<BildRecord> eintraege;  // the used entries
    int anzahl() const { return static_cast<int>(eintraege.size()); }
};

// Where pictures live: the layout's bitmap folder (with "/") and the set letter.
struct BildOrt {
    std::string GrafikPfad;
    char BildKennbuchstabe = 'A';
    // Full path of a picture base name: the folder as it is, the name and letter in lower case.
    std::string pfad(const std::string& name) const;
};

// Index in `tabelle` of picture `name`; an already loaded path is reused (compared ignoring
// case). A picture that cannot be loaded keeps its entry with handle 0.
int LadepublicBild(BildTabelle& tabelle, const BildOrt& ort, const std::string& name, const BildLader& laden);

struct SzenenParameterTabelle {
    static constexpr int kIndizes = 13;  // scene indices 0 .. 12
    static constexpr int kZeilen = 8;    // parameter lines 0 .. 7
    std::array<std::array<std::string, kZeilen>, kIndizes> zeilen{};
    const std::string& zeile(int index, int nr) const;
};

// A message of the page-file reader: the text, where, and the box title.
struct SeitenMeldung {
    DataMessage meldung;
    std::string titel;  // "Unbekannte Seitenbezeichnung", "Unbekannter Konstantentyp"
};
using SeitenMeldungSink = std::function<void(const SeitenMeldung&)>;

struct SeitenErgebnis {
    int fehler = 0;          // unknown type keywords
    bool abgebrochen = false; // stopped after the fifth one
};

// Reads the page file's lines into the objects; `lineSink` gets the line reader's messages
// (names missing in "pkonst"). Calls JustageObjekte at the end.
SeitenErgebnis SzenenEinlesen(const std::vector<std::string>& lines, ObjektTabelle& objekte,
                              SzenenParameterTabelle& parameter, BildTabelle& bilder, const BildOrt& ort,
                              const BildLader& laden, const SeitenMeldungSink& sink,
                              const DataMessageSink& lineSink = {});

// Sets `Quellbild` of objects 1 .. HoechsteObjektnummer (overlay objects take 1); A_Liste gets 0.
void JustageObjekte(ObjektTabelle& objekte);

// Type keyword -> Typ; -1 when unknown (case ignored).
int typNachWort(std::string_view wort);

}  // namespace zelo

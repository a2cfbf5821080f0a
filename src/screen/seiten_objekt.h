#pragma once
// Screen objects: the numbered rectangles of the layout. Numbers and names come from
// "pkonst", coordinates from the layout file, help texts from the language file; the page
// file adds scenes, types and states.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/case_map.h"

namespace zelo {

// Indices into SeitenObjekt::Koordinaten.
enum Koordinate : int {
    ZielX = 0, ZielY = 1,
    AusschnittPassivX = 2, AusschnittPassivY = 3,
    AusschnittAktivX = 4, AusschnittAktivY = 5,
    AusschnittAktiv2X = 6, AusschnittAktiv2Y = 7,
    Breite = 8, Hoehe = 9,
};

struct SeitenObjekt {
    std::array<std::int16_t, 11> Koordinaten{};  // see Koordinate; entry 10 is not used
    std::uint16_t Szenen = 0;                     // scene bits
    std::int16_t Typ = 0;
    std::int16_t Gruppe = 0;
    std::string Text;                             // help text; group parameters for radio buttons
    std::string Name;                             // name from "pkonst"
    std::int32_t Zustand = 0;
    std::int32_t ReglerNummer = 0;
    std::int32_t BildNummer = 0;
    std::int16_t Quellbild = 0;
};

struct ObjektTabelle {
    static constexpr int kHoechsteNummer = 2000;  // objects 0 .. 2000; other numbers are ignored

    std::vector<SeitenObjekt> SeitenObjekte = std::vector<SeitenObjekt>(kHoechsteNummer + 1);
    CaseMap<int> Namenstabelle;                   // object name -> number
    std::map<int, std::string> Nummerntabelle;    // number -> object name
    int HoechsteObjektnummer = 0;                 // loops over objects run 1 .. this

    static bool gueltig(int nummer) { return nummer >= 0 && nummer <= kHoechsteNummer; }
    // The object, or nullptr when the number is out of range.
    SeitenObjekt* objekt(int nummer) { return gueltig(nummer) ? &SeitenObjekte[static_cast<std::size_t>(nummer)] : nullptr; }
    const SeitenObjekt* objekt(int nummer) const
    {
        return gueltig(nummer) ? &SeitenObjekte[static_cast<std::size_t>(nummer)] : nullptr;
    }
    // Object number by name (ignoring case), from "pkonst".
    std::optional<int> nummer(std::string_view name) const;
    // Object name by number, from "pkonst"; empty when unknown.
    std::string name(int nummer) const;
    // Raises HoechsteObjektnummer to `nummer` when larger and in range.
    void melde(int nummer);
};

}  // namespace zelo

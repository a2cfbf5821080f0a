#pragma once
// The sound-group lists: for each of the 18 groups the sample numbers in import order, and
// the same slices in the order the user chose. Derived samples stand next to their source.

#include <array>
#include <cstdint>
#include <vector>

#include "library/catalog.h"
#include "library/sorter.h"

namespace zelo {

inline constexpr std::int16_t kSortImport = 1;
inline constexpr std::int16_t kSortAlphabetisch = 2;
inline constexpr std::int16_t kSortAlphabetisch2 = 4;
inline constexpr std::int16_t kSortLaenge = 8;
inline constexpr int kDrumSlot = 18;

// Slot of a group: groups 1..10 in slots 1..10, 12..18 in 11..17, the drum group 11 in 18.
int SlotFuerGruppe(int gruppe);
int GruppeFuerSlot(int slot);
// Slot shown on a list page p (0-based, group p + 1).
inline int SlotFuerSeite(int seite) { return SlotFuerGruppe(seite + 1); }

// The list view's scroll state that a reset touches.
struct ListenZustand {
    int ErsteZeile = 0;
    int Markiert = 0;
    int ScrollPos = 0;
    int Seite = 0;            // current sound-group page
};

struct GruppenListen {
    // Positions 1..GruppenEnde[18]; index 0 unused. A derived sample whose own group differs
    // from its source's is listed in both, so the lists can hold more than MaxSamples.
    std::vector<int> ImportListe{0};
    std::vector<int> AnzeigeListe{0};
    std::array<int, kGruppenZahl + 1> GruppenEnde{};
    std::int16_t SortModus = kSortImport;
    int Grenze = 12999;       // 17249 in "Calvo Zelo"
    ListenZustand liste{};
    StringSortierer sortierer;

    explicit GruppenListen(const EditionProfile& edition);

    // The slice of a slot: first position and count.
    int SliceAnfang(int slot) const { return GruppenEnde[static_cast<std::size_t>(slot - 1)] + 1; }
    int SliceLaenge(int slot) const
    {
        return GruppenEnde[static_cast<std::size_t>(slot)] - GruppenEnde[static_cast<std::size_t>(slot - 1)];
    }
    // The samples of a slot in display order.
    std::vector<int> Anzeige(int slot) const;
    std::vector<int> Import(int slot) const;
};

void GruppenListenBauen(GruppenListen& listen, const Katalog& katalog);
void GruppenSortieren(GruppenListen& listen, const Katalog& katalog, int mode);
void DrumGruppeSortieren(GruppenListen& listen, const Katalog& katalog, int mode);
void ListeZuruecksetzen(GruppenListen& listen, BibliothekDienste& dienste);
// Redraws the list of a page; pages 20 and above are ignored.
void SButt(BibliothekDienste& dienste, int seite);
void sorting(GruppenListen& listen, const Katalog& katalog, BibliothekDienste& dienste, bool reset);
void sortingDrum(GruppenListen& listen, const Katalog& katalog, BibliothekDienste& dienste);

}  // namespace zelo

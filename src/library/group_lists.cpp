/*
 * Turns the catalog into per-group lists of sample numbers and reorders them for display.
 * GruppenListenBauen fills ImportListe and the slice ends in GruppenEnde; the sort functions then
 * rewrite slices of AnzeigeListe only, and sorting and sortingDrum add the screen updates. A build
 * must come before a sort and again after a change of Gruppe or Stamm, and it puts the display
 * back in import order. Building and sorting share one sorter, so each slice is finished before
 * the next begins.
 */
#include "library/group_lists.h"

#include <cstdio>

namespace zelo {

namespace {

// Zero padding makes text order match number order from 0 to 99999; unpadded, "9" would sort after
// "10".
std::string f5(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", v);
    return buf;
}

std::string f4(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", v);
    return buf;
}

// Number and key are entered together, so the position ASortOut returns later is an index into
// nummern. primaer decides the order; sekundaer separates samples that share it.
struct Nehmer {
    std::vector<int>& nummern;
    StringSortierer& s;
    void operator()(int i, int primaer, int sekundaer)
    {
        nummern.push_back(i);
        s.ASortIn(f5(primaer) + f5(sekundaer));
    }
};

}  // namespace

// 0 means no such group and is not a slot: SliceAnfang(0) would index GruppenEnde at -1, so a
// caller has to test for it.
int SlotFuerGruppe(int gruppe)
{
    if (gruppe >= 1 && gruppe <= 10) return gruppe;
    if (gruppe == kDrumGruppe) return kDrumSlot;
    if (gruppe >= 12 && gruppe <= kGruppenZahl) return gruppe - 1;
    return 0;
}

int GruppeFuerSlot(int slot)
{
    if (slot >= 1 && slot <= 10) return slot;
    if (slot == kDrumSlot) return kDrumGruppe;
    if (slot >= 11 && slot <= 17) return slot + 1;
    return 0;
}

GruppenListen::GruppenListen(const EditionProfile& edition) : Grenze(edition.IstCalvo ? 17249 : 12999) {}

std::vector<int> GruppenListen::Anzeige(int slot) const
{
    const int a = SliceAnfang(slot);
    return {AnzeigeListe.begin() + a, AnzeigeListe.begin() + a + SliceLaenge(slot)};
}

std::vector<int> GruppenListen::Import(int slot) const
{
    const int a = SliceAnfang(slot);
    return {ImportListe.begin() + a, ImportListe.begin() + a + SliceLaenge(slot)};
}

void GruppenListenBauen(GruppenListen& listen, const Katalog& k)
{
    const int max = k.MaxSamples();
    const int grenze = std::min(listen.Grenze, max);
    StringSortierer& s = listen.sortierer;
    listen.ImportListe.assign(1, 0);
    listen.GruppenEnde.fill(0);
    std::vector<int> nummern;
    for (int j = 1; j <= kGruppenZahl; ++j) {
        const int g = GruppeFuerSlot(j);
        s.ASortInit();
        nummern.clear();
        Nehmer nimm{nummern, s};
        // L: the source of a derived sample; a source outside the catalog counts as none.
        auto quelleVon = [&k](int i) {
            const int l = k[i].Stamm;
            return k.gueltig(l) ? l : 0;
        };

        // Pass 1: user samples.
        for (int i = kNutzerVon; i <= kNutzerBis && i <= max; ++i) {
            const int L = quelleVon(i);
            // L is tested first because k[L] needs a valid number. A sample whose source is in
            // group g is listed beside it whatever its own group; if that differs, it is listed
            // there too, under a key made from i.
            if (L < 1 || k[L].Gruppe != g) {
                if (k[i].Gruppe == g) nimm(i, i - 10200, 13000 - i);
            } else if (L > 10200 && L <= 12999) {
                // Example: source 10205, itself without a source, has primary key 5; sample 10300
                // derived from it gets 10205 - 10200 = 5 as well, so both stand together.
                nimm(i, L - 10200, 13000 - i);
            } else if (L <= 10200) {
                nimm(i, L + 14000, i);
            } else {
                nimm(i, L - 10000, i);
            }
        }
        // Pass 2: samples above Grenze.
        for (int i = listen.Grenze + 1; i <= max; ++i) {
            const int L = quelleVon(i);
            if (L < 1) {
                if (k[i].Gruppe == g) nimm(i, i - 10000, i);
            } else if (k[L].Gruppe != g) {
                if (k[i].Gruppe == g) nimm(i, L <= listen.Grenze ? i + 14000 : i - 10000, i);
            } else if (L > 10200 && L <= listen.Grenze) {
                nimm(i, L - 10200, 13000 - i);
            } else if (L <= 10200) {
                nimm(i, L + 14000, i);
            } else {
                nimm(i, L - 10000, i);
            }
        }
        // Pass 3: library samples up to Grenze, the user range excepted.
        for (int i = 1; i <= grenze; ++i) {
            if (i == kNutzerVon) {
                // The loop's ++i goes on just behind the user range, which pass 1 has already
                // listed; without the jump its samples would appear twice.
                i = kNutzerBis;
                continue;
            }
            const int L = quelleVon(i);
            if (L < 1 || k[L].Gruppe != g) {
                if (k[i].Gruppe == g) nimm(i, i + 14000, i);
            } else if (L > 10200 && L <= 12999) {
                nimm(i, L - 10200, 13000 - i);
            } else if (L >= 13000) {
                nimm(i, L - 10000, i);
            } else if (L == 10200) {
                nimm(i, 0, i);
            } else {
                nimm(i, L + 14000, i);
            }
        }

        s.ASortStart();
        s.ASortInit();
        const int n = static_cast<int>(nummern.size());
        for (int p = 0; p < n; ++p) listen.ImportListe.push_back(nummern[static_cast<std::size_t>(s.ASortOut())]);
        // A running end: slots with 3 and 2 samples end at 3 and 5, and an empty slot repeats the
        // end before it, which makes its length 0.
        listen.GruppenEnde[static_cast<std::size_t>(j)] = listen.GruppenEnde[static_cast<std::size_t>(j - 1)] + n;
    }
    listen.AnzeigeListe = listen.ImportListe;
}

namespace {

// Works from ImportListe, so the result does not depend on the mode used before. An unknown mode
// leaves the slice as it is.
void sliceSortieren(GruppenListen& listen, const Katalog& k, int j, int mode)
{
    const int laenge = listen.SliceLaenge(j);
    if (laenge <= 0) return;
    const int anfang = listen.SliceAnfang(j);
    if (mode == kSortImport) {
        for (int p = anfang; p < anfang + laenge; ++p)
            listen.AnzeigeListe[static_cast<std::size_t>(p)] = listen.ImportListe[static_cast<std::size_t>(p)];
        return;
    }
    if (mode != kSortAlphabetisch && mode != kSortAlphabetisch2 && mode != kSortLaenge) return;
    StringSortierer& s = listen.sortierer;
    s.ASortInit();
    for (int p = anfang; p < anfang + laenge; ++p) {
        const SampleInfo& e = k[listen.ImportListe[static_cast<std::size_t>(p)]];
        // The padded bar count leads the key: 8 bars of "Bass" start it with "0008Bass", so
        // samples of equal length are ordered by name.
        s.ASortIn(mode == kSortLaenge ? f4(e.Takte) + e.Name + e.Name2 : e.Name + e.Name2);
    }
    if (mode == kSortAlphabetisch2) s.ASortStart2();
    else s.ASortStart();
    s.ASortInit();
    for (int p = anfang; p < anfang + laenge; ++p)
        listen.AnzeigeListe[static_cast<std::size_t>(p)] =
            listen.ImportListe[static_cast<std::size_t>(anfang + s.ASortOut())];
}

}  // namespace

void GruppenSortieren(GruppenListen& listen, const Katalog& k, int mode)
{
    listen.AnzeigeListe.resize(listen.ImportListe.size(), 0);
    for (int j = 1; j <= kGruppenZahl; ++j) sliceSortieren(listen, k, j, mode);
}

void DrumGruppeSortieren(GruppenListen& listen, const Katalog& k, int mode)
{
    listen.AnzeigeListe.resize(listen.ImportListe.size(), 0);
    sliceSortieren(listen, k, kDrumSlot, mode);
}

void ListeZuruecksetzen(GruppenListen& listen, BibliothekDienste& dienste)
{
    listen.liste.ErsteZeile = 0;
    listen.liste.Markiert = 0;
    listen.liste.ScrollPos = 0;
    dienste.ListenReglerSetzen(32767);
}

void SButt(BibliothekDienste& dienste, int seite)
{
    if (seite >= 20 || seite < 0) return;
    dienste.ListeZeichnen(seite);
}

// With reset false only the stored order changes; scroll state and drawing are left to the caller.
void sorting(GruppenListen& listen, const Katalog& k, BibliothekDienste& dienste, bool reset)
{
    dienste.ZeigerWarten(true);
    GruppenSortieren(listen, k, listen.SortModus);
    if (reset) {
        ListeZuruecksetzen(listen, dienste);
        SButt(dienste, listen.liste.Seite);
    }
    dienste.ZeigerWarten(false);
}

void sortingDrum(GruppenListen& listen, const Katalog& k, BibliothekDienste& dienste)
{
    DrumGruppeSortieren(listen, k, listen.SortModus);
    // Pages count from 0, so drum group 11 is page 10; with another page showing, nothing is reset
    // or redrawn.
    if (listen.liste.Seite == kDrumGruppe - 1) {
        dienste.DrumAuswahlLeeren();
        ListeZuruecksetzen(listen, dienste);
        SButt(dienste, listen.liste.Seite);
    }
}

}  // namespace zelo

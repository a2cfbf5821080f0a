/*
 * Edits and searches the blocks of an arrangement's tracks. Each track is an array sorted by
 * Position, with Anzahl entries in use and an entry of Position -1 behind them; the binary
 * searches rely on that order, so edits must preserve it. Edits to blocks flag the track in
 * SpurNeu and, through SpurGeaendert, the mix as changed. The last track takes drum patterns only,
 * and a pattern refused elsewhere leaves a flag that DrumHinweisZeigen later turns into a message.
 */
#include "arrangement/tracks.h"

#include <algorithm>

#include "arrangement/meldung.h"
#include "base/arith.h"

namespace zelo {

// Keeps only the profile's address, which MixDauer reads later, so the profile must outlive this
// object.
Spuren::Spuren(const EditionProfile& profil)
    : profil_(&profil), spuren_(static_cast<std::size_t>(profil.SpurZahl) + 1)
{
    SpurNeu.assign(static_cast<std::size_t>(profil.SpurZahl) + 1, 0);
    // The mixer vectors differ in length, pan having 32 entries more than volume, mute and solo,
    // so a loop over one must not borrow another's bound.
    SpurPan.assign(static_cast<std::size_t>(profil.SpurZahl) + 34, kSpurPanMitte);
    SpurVolumen.assign(static_cast<std::size_t>(profil.SpurZahl) + 2, kSpurVolumenStandard);
    SpurStumm.assign(static_cast<std::size_t>(profil.SpurZahl) + 2, 0);
    SpurSolo.assign(static_cast<std::size_t>(profil.SpurZahl) + 2, 0);
}

void Spuren::MixerZuruecksetzen()
{
    std::fill(SpurPan.begin(), SpurPan.end(), kSpurPanMitte);
    std::fill(SpurVolumen.begin(), SpurVolumen.end(), kSpurVolumenStandard);
    std::fill(SpurStumm.begin(), SpurStumm.end(), 0);
    std::fill(SpurSolo.begin(), SpurSolo.end(), 0);
}

// Does not check the index; callers validate the track first.
void Spuren::SpurGeaendert(int spur)
{
    SpurNeu[static_cast<std::size_t>(spur)] = -1;
    MixGeaendert = true;
    if (spur == LetzteSpur()) DrumSpurLesen = true;
}

// Returns the slot of the placed block, or -1 when nothing was placed. Snapping turns tick 11 into
// 8 and tick 12 into 16, so the block may start elsewhere than asked.
int Spuren::BlockSetzen(int spur, std::int32_t tick, int sampleNr)
{
    if (tick >= LetzterTick + 1) return -1;
    if (spur < 0 || spur > SpurZahlNutzbar()) return -1;
    // Snap to the nearest sixteenth; -4..-1 become 0, anything further left stays negative.
    tick = static_cast<std::int32_t>((static_cast<std::int64_t>(tick) + 4) & ~std::int64_t{7});

    const bool muster = IstDrumMuster(sampleNr);
    if (!muster && spur == LetzteSpur()) return -1;
    if (muster && spur != LetzteSpur()) {
        DrumHinweisOffen = true;
        return -1;
    }

    SpurDaten& s = (*this)[spur];
    // Comes before the lookup below, so a full track refuses even a replacement at an occupied
    // tick.
    if (s.Anzahl >= MaxBloecke || tick < 0) return -1;
    s.Eintrag[static_cast<std::size_t>(s.Anzahl)].Position = -1;

    const int vorhanden = BlockGenau(spur, tick);
    if (vorhanden >= 0) {
        // Only the sample changes; the offsets and the mark of the existing block stay.
        s.Eintrag[static_cast<std::size_t>(vorhanden)].SampleNr = static_cast<std::int16_t>(sampleNr);
        SpurGeaendert(spur);
        return vorhanden;
    }

    int slot = ErsterNach(spur, tick);
    if (slot < 0) slot = s.Anzahl;
    auto* e = s.Eintrag.data();
    // Opens a gap at slot and overwrites the old end entry: with three blocks and slot 1, entries
    // 1 and 2 move to 2 and 3, and the end entry is rewritten at 4.
    std::move_backward(e + slot, e + s.Anzahl, e + s.Anzahl + 1);
    e[slot] = SpurEintrag{tick, static_cast<std::int16_t>(sampleNr), 0, 0, 0, 0};
    ++s.Anzahl;
    e[s.Anzahl].Position = -1;
    SpurGeaendert(spur);
    return slot;
}

bool Spuren::BlockLoeschen(int spur, int slot)
{
    if (!GueltigeSpur(spur)) return false;
    SpurDaten& s = (*this)[spur];
    if (slot < 0 || slot >= s.Anzahl) return false;
    auto* e = s.Eintrag.data();
    // The range includes the end entry, so it moves down together with the later blocks.
    std::move(e + slot + 1, e + s.Anzahl + 1, e + slot);
    --s.Anzahl;
    e[s.Anzahl].Position = -1;
    SpurGeaendert(spur);
    return true;
}

// Compacts each track in place. ziel never passes i, so no unread entry is overwritten and the
// order is kept: with slots 1 and 2 of five marked, old slots 3 and 4 land in 1 and 2.
void Spuren::MarkierteLoeschen()
{
    for (int spur = SpurZahlNutzbar(); spur >= 0; --spur) {
        SpurDaten& s = (*this)[spur];
        int ziel = 0;
        for (int i = 0; i < s.Anzahl; ++i) {
            const SpurEintrag& b = s.Eintrag[static_cast<std::size_t>(i)];
            if (b.Position >= 0 && b.Markiert != 0) continue;
            s.Eintrag[static_cast<std::size_t>(ziel++)] = b;
        }
        if (ziel != s.Anzahl) {
            s.Anzahl = ziel;
            s.Eintrag[static_cast<std::size_t>(ziel)].Position = -1;
            SpurGeaendert(spur);
        }
    }
}

void Spuren::SpurenLeeren()
{
    for (int spur = 0; spur <= SpurZahlNutzbar(); ++spur) {
        SpurDaten& s = (*this)[spur];
        // Clears at least slots 0 to 10, even on a shorter track, and limits a larger count to
        // MaxBloecke.
        const int bis = std::max(10, std::min(s.Anzahl, MaxBloecke));
        for (int i = 0; i <= bis; ++i) s.Eintrag[static_cast<std::size_t>(i)] = SpurEintrag{};
        s.Anzahl = 0;
        // Set directly, because SpurGeaendert would mark the mix as changed.
        SpurNeu[static_cast<std::size_t>(spur)] = -1;
    }
    MixGeaendert = false;
    DrumSpurLesen = true;
}

void Spuren::AlleMarkieren()
{
    for (int spur = 0; spur <= SpurZahlNutzbar(); ++spur) {
        SpurDaten& s = (*this)[spur];
        for (int i = 0; i < s.Anzahl; ++i) s.Eintrag[static_cast<std::size_t>(i)].Markiert = -1;
    }
}

void Spuren::SpurDemarkieren(int spur)
{
    if (!GueltigeSpur(spur)) return;
    SpurDaten& s = (*this)[spur];
    bool geaendert = false;
    for (int i = 0; i < s.Anzahl; ++i) {
        auto& b = s.Eintrag[static_cast<std::size_t>(i)];
        if (b.Markiert != 0) {
            b.Markiert = 0;
            geaendert = true;
        }
    }
    // Only the track is flagged; MixGeaendert stays as it was, so dropping a selection does not
    // count as a change to the mix.
    if (geaendert) SpurNeu[static_cast<std::size_t>(spur)] = -1;
    if (SpurNeu[static_cast<std::size_t>(LetzteSpur())] != 0) DrumSpurLesen = true;
}

bool Spuren::AlleDemarkieren()
{
    bool irgendwas = false;
    for (int spur = 0; spur <= SpurZahlNutzbar(); ++spur) {
        SpurDaten& s = (*this)[spur];
        bool geaendert = false;
        for (int i = 0; i < s.Anzahl; ++i) {
            auto& b = s.Eintrag[static_cast<std::size_t>(i)];
            if (b.Markiert != 0) {
                b.Markiert = 0;
                geaendert = true;
            }
        }
        if (geaendert) {
            SpurNeu[static_cast<std::size_t>(spur)] = -1;
            irgendwas = true;
        }
    }
    // Tests the flag rather than this call's result, so a drum track flagged earlier also requests
    // a new reading.
    if (SpurNeu[static_cast<std::size_t>(LetzteSpur())] != 0) DrumSpurLesen = true;
    return irgendwas;
}

// The next block cuts this one short. If a bar had 128 ticks, two bars at 256 with offsets of 16
// and 32 would end at 464, or at 400 if the next block starts there. The slot is not checked.
std::int64_t Spuren::BlockEnde(int spur, int slot, const SampleLaengen& laengen) const
{
    const SpurDaten& s = (*this)[spur];
    const SpurEintrag& b = s.Eintrag[static_cast<std::size_t>(slot)];
    // Block lengths come from the bar count, never from the drawing width.
    std::int64_t ende = static_cast<std::int64_t>(b.Position) +
                        static_cast<std::int64_t>(laengen.Takte(b.SampleNr)) * TicksProTakt - b.EndOffset -
                        b.AnfangsOffset;
    if (slot + 1 < s.Anzahl) {
        const std::int32_t naechste = s.Eintrag[static_cast<std::size_t>(slot) + 1].Position;
        if (naechste >= 0 && ende > naechste) ende = naechste;
    }
    return ende;
}

int Spuren::BlockAnPosition(int spur, std::int32_t tick, const SampleLaengen& laengen) const
{
    if (!GueltigeSpur(spur)) return -1;
    const SpurDaten& s = (*this)[spur];
    // Backwards, so that where one block ends and the next begins the later one is found.
    for (int i = s.Anzahl - 1; i >= 0; --i) {
        const SpurEintrag& b = s.Eintrag[static_cast<std::size_t>(i)];
        if (b.Position < 0) continue;
        // Both ends count as inside, so a tick exactly on a block's end still finds it unless a
        // later block matches.
        if (b.Position <= tick && tick <= BlockEnde(spur, i, laengen)) return i;
    }
    return -1;
}

namespace {
// First slot in 0..Anzahl-1 whose position is greater than the tick (Anzahl when none).
int obereGrenze(const SpurDaten& s, std::int32_t tick)
{
    // Slots before lo are at or before the tick, slots from hi on are after it. For positions 0,
    // 16, 32 and tick 16, lo goes to 2, then hi to 2, giving 2.
    int lo = 0, hi = std::clamp(s.Anzahl, 0, MaxBloecke);
    while (lo < hi) {
        const int mitte = lo + (hi - lo) / 2;
        if (s.Eintrag[static_cast<std::size_t>(mitte)].Position <= tick)
            lo = mitte + 1;
        else
            hi = mitte;
    }
    return lo;
}
}  // namespace

int Spuren::BlockGenau(int spur, std::int32_t tick) const
{
    if (!GueltigeSpur(spur)) return -1;
    const SpurDaten& s = (*this)[spur];
    // The slot before the bound is the last one at or before the tick, so it is the only
    // candidate; an empty track gives -1.
    const int i = obereGrenze(s, tick) - 1;
    if (i >= 0 && s.Eintrag[static_cast<std::size_t>(i)].Position == tick) return i;
    return -1;
}

int Spuren::ErsterNach(int spur, std::int32_t tick) const
{
    if (!GueltigeSpur(spur)) return -1;
    const SpurDaten& s = (*this)[spur];
    const int i = obereGrenze(s, tick);
    return i < s.Anzahl ? i : -1;
}

// Returns 0 also for an invalid track, an empty one or a tick before the first block, so the
// result alone does not prove that a block is there.
int Spuren::BlockVor(int spur, std::int32_t tick) const
{
    if (!GueltigeSpur(spur)) return 0;
    return std::max(0, obereGrenze((*this)[spur], tick) - 1);
}

std::int32_t Spuren::MixDauer(const SampleLaengen& laengen, int aktuellesTempo) const
{
    std::int64_t ende = 0;
    for (int spur = 0; spur <= SpurZahlNutzbar(); ++spur) {
        const SpurDaten& s = (*this)[spur];
        for (int i = 0; i < s.Anzahl; ++i) {
            if (s.Eintrag[static_cast<std::size_t>(i)].Position < 0) continue;
            ende = std::max(ende, BlockEnde(spur, i, laengen));
        }
    }
    const int tempo = aktuellesTempo > 0 ? aktuellesTempo : profil_->Tempo;
    // Ticks become bars, then samples, then seconds at the profile's tempo, then scale to the
    // current one: 40 bars of 88200 samples last 80 seconds at a profile tempo of 120, and 60 at
    // 160.
    const double sekunden = static_cast<double>(ende) / TicksProTakt * static_cast<double>(profil_->TaktSamples) /
                            44100.0 * profil_->Tempo / tempo;
    return static_cast<std::int32_t>(roundEven(sekunden));
}

void Spuren::AlleSpurenNeu()
{
    for (int spur = 0; spur <= SpurZahlNutzbar(); ++spur) SpurNeu[static_cast<std::size_t>(spur)] = -1;
}

bool DrumHinweisZeigen(Spuren& spuren, Meldungen& meldungen, bool arrangementSzeneAktiv)
{
    if (!spuren.DrumHinweisOffen) return false;
    // Cleared before the scene test, so a hint raised while another scene is active is dropped,
    // not postponed.
    spuren.DrumHinweisOffen = false;
    if (!arrangementSzeneAktiv) return false;
    Meldung m;
    m.prompt = {MeldungsTeil::Text(216)};
    m.titelSlot = 213;
    m.symbol = Meldung::Symbol::Keins;
    m.knoepfe = Meldung::Knoepfe::Ok;
    meldungen.Zeigen(m);
    return true;
}

}  // namespace zelo

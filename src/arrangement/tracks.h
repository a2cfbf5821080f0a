#pragma once
// The arrangement in memory: fixed arrays of tracks, each an ordered list of placed sample
// blocks. Positions are ticks, 128 to the bar, 999 bars. Nothing here allocates after
// construction; inserting and removing shift slots in place.

#include <array>
#include <cstdint>
#include <vector>

#include "base/edition.h"

namespace zelo {

class Meldungen;

inline constexpr int TicksProTakt = 128;
inline constexpr int MaxBloecke = 2500;               // blocks per track
inline constexpr std::int32_t LetzterTick = 127872;   // 999 bars: the last start tick
inline constexpr int DrumMusterVon = 7200;            // the drum pattern range of the catalog
inline constexpr int DrumMusterBis = 10199;
inline constexpr std::int16_t kSpurVolumenStandard = 22800;
inline constexpr std::int16_t kSpurPanMitte = 128;

inline bool IstDrumMuster(int sampleNr) { return sampleNr >= DrumMusterVon && sampleNr <= DrumMusterBis; }

struct SpurEintrag {
    std::int32_t Position = -1;  // start tick; -1 marks the end of the track
    std::int16_t SampleNr = 0;
    std::int32_t AnfangsOffset = 0;  // ticks cut at the start of the sample
    std::int32_t EndOffset = 0;      // ticks cut at the end
    std::int16_t Volume = 0;         // offset from the neutral level 16384
    std::int16_t Markiert = 0;       // -1 selected
    bool operator==(const SpurEintrag&) const = default;
};

struct SpurDaten {
    std::int32_t Anzahl = 0;
    std::array<SpurEintrag, MaxBloecke + 1> Eintrag{};  // slot Anzahl is the end mark
};

// The length of a sample in bars, as the catalog knows it. A block is Takte x 128 ticks long.
class SampleLaengen {
public:
    virtual ~SampleLaengen() = default;
    virtual std::int32_t Takte(int sampleNr) const = 0;
};

class Spuren {
public:
    explicit Spuren(const EditionProfile& profil);

    const EditionProfile& profil() const { return *profil_; }
    int SpurZahl() const { return profil_->SpurZahl; }
    int LetzteSpur() const { return profil_->LetzteSpur; }
    int SpurZahlNutzbar() const { return profil_->SpurZahlNutzbar; }
    bool GueltigeSpur(int spur) const { return spur >= 0 && spur <= profil_->SpurZahl; }

    SpurDaten& operator[](int spur) { return spuren_[static_cast<std::size_t>(spur)]; }
    const SpurDaten& operator[](int spur) const { return spuren_[static_cast<std::size_t>(spur)]; }

    // Block operations. Refusals are results (-1 or false); the data then stays as it was.
    int BlockSetzen(int spur, std::int32_t tick, int sampleNr);
    bool BlockLoeschen(int spur, int slot);
    void MarkierteLoeschen();
    void SpurenLeeren();
    void AlleMarkieren();
    void SpurDemarkieren(int spur);
    bool AlleDemarkieren();

    // Searches. BlockAnPosition and MixDauer need the block lengths of the catalog.
    int BlockAnPosition(int spur, std::int32_t tick, const SampleLaengen& laengen) const;
    int BlockGenau(int spur, std::int32_t tick) const;
    int ErsterNach(int spur, std::int32_t tick) const;
    int BlockVor(int spur, std::int32_t tick) const;
    // The tick where a block stops sounding: its nominal end, cut at the next block.
    std::int64_t BlockEnde(int spur, int slot, const SampleLaengen& laengen) const;
    std::int32_t MixDauer(const SampleLaengen& laengen, int aktuellesTempo) const;
    void AlleSpurenNeu();

    // Marks a track as changed: redraw, unsaved, and the drum track must be read again.
    void SpurGeaendert(int spur);
    // Resets the mixer to its start values (centre, default volume, nothing muted or solo).
    void MixerZuruecksetzen();

    // Flags beside the blocks.
    std::vector<std::int16_t> SpurNeu;  // -1: redraw the track
    bool MixGeaendert = false;
    bool DrumSpurLesen = false;
    bool DrumHinweisOffen = false;  // a drum pattern was dropped on a normal track

    // Mixer state per track, kept with the arrangement and stored in the mix file.
    std::vector<std::int16_t> SpurPan;  // 0..SpurZahl+33 (the drum pads' pans follow the tracks)
    std::vector<std::int16_t> SpurVolumen;  // 0..SpurZahl+1
    std::vector<std::int16_t> SpurStumm;
    std::vector<std::int16_t> SpurSolo;

private:
    const EditionProfile* profil_;
    std::vector<SpurDaten> spuren_;  // 0..SpurZahl, allocated once
};

// The pending drum-track notice of the main loop: shown once (text 216, title 213) while the
// arrangement scene is active, then cleared. Returns whether it was shown.
bool DrumHinweisZeigen(Spuren& spuren, Meldungen& meldungen, bool arrangementSzeneAktiv);

}  // namespace zelo

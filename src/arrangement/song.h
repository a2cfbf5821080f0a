#pragma once
// Everything one mix file holds besides the blocks: tempo, names, the mix settings, the
// drum machine's pads and master record. Owned by the application next to the tracks.

#include <array>
#include <cstdint>
#include <string>

#include "arrangement/tracks.h"
#include "base/settings_store.h"

namespace zelo {

struct DrumPad {
    std::string Datei;
    std::int16_t SampleNr = 0;
    std::string Name;
    std::int16_t Pitch = 0;
    std::int16_t Pan = 0;
    std::int16_t Reverse = 0;  // -1 on
    std::int16_t Volume = 0;
    std::string TempDatei;
    std::string SpielDatei;
    std::int16_t Berechnet = 0;     // -1: the rendered file is up to date
    std::int16_t Neuberechnen = 0;  // -1: a new rendering was requested
    std::array<std::uint8_t, 4> Frei{};  // a member the program never uses; kept for the file
    bool operator==(const DrumPad&) const = default;
};

struct DrumMasterDaten {
    std::int16_t FilterAn = 0;
    std::int16_t CutOff = 0;
    std::int16_t Resonance = 0;
    std::int16_t EchoAn = 0;
    std::int16_t EchoTime = 0;
    std::int16_t Feedback = 0;
    std::uint8_t DistortionAn = 0;
    std::uint8_t Swing = 0;
    std::int16_t Distortion = 0;
    std::int16_t Volume = 0;
    bool operator==(const DrumMasterDaten&) const = default;
};

inline constexpr int kDrumPadZahl = 18;
inline constexpr std::int16_t kDrumVolumenStandard = 9967;  // entries 0..17: pads 1..16, 17 the dragged sample

struct Song {
    explicit Song(const EditionProfile& profil) : spuren(profil), AktuellesTempo(profil.Tempo) {}

    Spuren spuren;
    int AktuellesTempo;
    std::string Komponist;  // as stored, the kit marker included
    std::string SongName;
    MixEinstellungen mixEinstellungen;
    std::array<DrumPad, kDrumPadZahl> DrumPads{};
    DrumMasterDaten DrumMaster{};
};

// The data part of clearing the arrangement for a new mix: no blocks, the mixer at its start
// values, the drum volume at its default. The caller saves the undo state first.
void MixDatenLoeschen(Song& song);

}  // namespace zelo

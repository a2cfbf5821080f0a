#pragma once
// The wave editor's operations as plain functions on a wave in memory: cut, copy, paste,
// delete, silence, normalise, reverse, fade in and fade out over a selection. Cut and copy fill
// the clipboard; paste puts the clipboard in place of the selection. An empty selection means
// the whole wave for the operations that change samples in place (silence, normalise, reverse,
// fades) and nothing for cut, copy and delete; paste inserts at its position.
//
// Units: stereo interleaved float frames at 44100 Hz, full scale 1.0; selections in frames,
// from `von` up to but not including `bis`.
//
// Threads: any thread; plain data.

#include <cstdint>
#include <vector>

namespace zelo::effects {

struct Welle {
    std::vector<float> stereo;
    std::int64_t frames() const { return std::int64_t(stereo.size() / 2); }
};

struct Auswahl {
    std::int64_t von = 0;
    std::int64_t bis = 0;
    bool leer() const { return bis <= von; }
    std::int64_t laenge() const { return leer() ? 0 : bis - von; }
    bool operator==(const Auswahl&) const = default;
};

enum class EditorOperation {
    Ausschneiden,
    Kopieren,
    Einfuegen,
    Loeschen,
    Stille,
    Normalisieren,
    Umkehren,
    Einblenden,
    Ausblenden,
};

struct EditorErgebnis {
    bool geaendert = false;  // the wave's samples or length changed
    Auswahl auswahl;         // the selection afterwards
};

// The selection limited to the wave (and von <= bis).
Auswahl begrenzt(Auswahl a, std::int64_t frames);

// Runs one operation on `w` over the selection `a`, with the clipboard `ablage` (stereo frames).
EditorErgebnis bearbeiten(EditorOperation op, Welle& w, Auswahl a, std::vector<float>& ablage);

}  // namespace zelo::effects

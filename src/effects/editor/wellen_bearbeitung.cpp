/*
 * Edits a wave of interleaved stereo floats in place and returns whether it changed, with the
 * selection to show next. bearbeiten first brings the selection into range, then either changes
 * the length through the clipboard or rewrites samples where they are. Positions count frames, so
 * each is doubled to reach a sample. With nothing selected, the operations that keep the length
 * act on the whole wave, while copy, cut and delete do nothing.
 */
#include "effects/editor/wellen_bearbeitung.h"

#include <algorithm>
#include <cmath>

namespace zelo::effects {

// Clamps first and then orders the ends: with 100 frames, a selection from 120 back to 30 becomes
// 30 to 100.
Auswahl begrenzt(Auswahl a, std::int64_t frames)
{
    a.von = std::clamp<std::int64_t>(a.von, 0, frames);
    a.bis = std::clamp<std::int64_t>(a.bis, 0, frames);
    if (a.bis < a.von) std::swap(a.von, a.bis);
    return a;
}

namespace {

// The range the in-place operations act on: the selection, or the whole wave when it is empty.
Auswahl bereich(Auswahl a, std::int64_t frames) { return a.leer() ? Auswahl{0, frames} : a; }

// The gain is asked for once per frame, by position within the range, and applied to both
// channels, so the stereo balance stays the same.
void verstaerken(Welle& w, Auswahl r, auto&& faktor)
{
    const std::int64_t n = r.laenge();
    for (std::int64_t i = 0; i < n; ++i) {
        const float g = faktor(i, n);
        w.stereo[size_t(2 * (r.von + i))] *= g;
        w.stereo[size_t(2 * (r.von + i) + 1)] *= g;
    }
}

}  // namespace

EditorErgebnis bearbeiten(EditorOperation op, Welle& w, Auswahl a, std::vector<float>& ablage)
{
    const std::int64_t frames = w.frames();
    a = begrenzt(a, frames);
    EditorErgebnis e{false, a};
    const auto anfang = w.stereo.begin();
    switch (op) {
    case EditorOperation::Kopieren:
    case EditorOperation::Ausschneiden:
    case EditorOperation::Loeschen:
        if (a.leer()) return e;
        // The clipboard is filled before the erase removes the samples; deleting leaves its old
        // content in place.
        if (op != EditorOperation::Loeschen) ablage.assign(anfang + 2 * a.von, anfang + 2 * a.bis);
        if (op == EditorOperation::Kopieren) return e;
        w.stereo.erase(anfang + 2 * a.von, anfang + 2 * a.bis);
        return {true, {a.von, a.von}};
    case EditorOperation::Einfuegen: {
        if (ablage.empty()) return e;
        // Pasting replaces the selection, or inserts at its position when it is empty. The erase
        // invalidates the earlier iterator, so the insert asks for begin() again.
        w.stereo.erase(anfang + 2 * a.von, anfang + 2 * a.bis);
        w.stereo.insert(w.stereo.begin() + 2 * a.von, ablage.begin(), ablage.end());
        return {true, {a.von, a.von + std::int64_t(ablage.size() / 2)}};
    }
    case EditorOperation::Stille: {
        const Auswahl r = bereich(a, frames);
        if (r.leer()) return e;
        std::fill(anfang + 2 * r.von, anfang + 2 * r.bis, 0.0f);
        return {true, a};
    }
    case EditorOperation::Normalisieren: {
        const Auswahl r = bereich(a, frames);
        float spitze = 0.0f;
        for (auto i = anfang + 2 * r.von; i != anfang + 2 * r.bis; ++i) spitze = std::max(spitze, std::fabs(*i));
        // Silence has no peak to scale to, and the division below would fail. Otherwise the peak
        // is taken over both channels: 0.25 gives a gain of 4.
        if (spitze <= 0.0f) return e;
        const float g = 1.0f / spitze;
        verstaerken(w, r, [g](std::int64_t, std::int64_t) { return g; });
        return {true, a};
    }
    case EditorOperation::Umkehren: {
        const Auswahl r = bereich(a, frames);
        if (r.laenge() < 2) return e;
        // Whole frames are swapped, so left stays left; with an odd length the middle frame stays
        // where it is.
        for (std::int64_t i = r.von, j = r.bis - 1; i < j; ++i, --j) {
            std::swap(w.stereo[size_t(2 * i)], w.stereo[size_t(2 * j)]);
            std::swap(w.stereo[size_t(2 * i + 1)], w.stereo[size_t(2 * j + 1)]);
        }
        return {true, a};
    }
    case EditorOperation::Einblenden:
    case EditorOperation::Ausblenden: {
        // Over 4 frames the fade in uses 0, 0.25, 0.5, 0.75 and the fade out the same values in
        // reverse, so neither reaches full gain inside the range.
        const Auswahl r = bereich(a, frames);
        if (r.leer()) return e;
        // Linear: a fade in starts at silence, a fade out ends at silence.
        if (op == EditorOperation::Einblenden)
            verstaerken(w, r, [](std::int64_t i, std::int64_t n) { return float(double(i) / double(n)); });
        else
            verstaerken(w, r, [](std::int64_t i, std::int64_t n) { return float(double(n - 1 - i) / double(n)); });
        return {true, a};
    }
    }
    return e;
}

}  // namespace zelo::effects

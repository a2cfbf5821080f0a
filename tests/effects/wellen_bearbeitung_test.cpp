// The wave editor's operations, one row each, on a small generated wave: the frames before and
// after, the selection afterwards and a checksum of the range the operation changed.
#include "effects/editor/wellen_bearbeitung.h"
#include "effects/editor/wellen_pyramide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zelo::effects {
namespace {

// 10 frames: left = frame / 10, right = -frame / 10.
Welle kleineWelle()
{
    Welle w;
    for (int i = 0; i < 10; ++i) {
        // The right channel mirrors the left with opposite sign, so an operation that treats the
        // two channels differently fails the mirror check of the table test.
        w.stereo.push_back(float(i) / 10.0f);
        w.stereo.push_back(-float(i) / 10.0f);
    }
    return w;
}

// The left channel of frames [von, bis) in tenths, rounded, as one number: digit by digit.
std::int64_t pruefsumme(const Welle& w, std::int64_t von, std::int64_t bis)
{
    std::int64_t s = 0;
    // Base 11, because a tenth can reach 10 after normalising, and base 10 would let it carry into
    // the next digit. {2, 0, 0, 0, 6} becomes 2 * 11^4 + 6 = 29288. Up to 18 digits fit in 64
    // bits; the longest range here has 11.
    for (std::int64_t f = von; f < bis; ++f) s = s * 11 + std::llround(w.stereo[size_t(2 * f)] * 10.0f);
    return s;
}

struct Zeile {
    std::string name;
    EditorOperation op;
    Auswahl auswahl;
    std::vector<float> ablage;     // left channel values of the clipboard before (right = -left)
    std::int64_t framesNachher;
    Auswahl auswahlNachher;
    Auswahl geprueft;              // range whose checksum is compared afterwards
    std::vector<int> erwartet;     // its left values in tenths
    bool geaendert;
    std::size_t ablageNachher;     // frames in the clipboard afterwards
};

std::vector<float> stereo(const std::vector<float>& links)
{
    std::vector<float> s;
    for (float l : links) {
        s.push_back(l);
        s.push_back(-l);
    }
    return s;
}

std::int64_t summeVon(const std::vector<int>& zehntel)
{
    std::int64_t s = 0;
    // Must use the same base as pruefsumme(), or equal ranges no longer compare equal.
    for (int z : zehntel) s = s * 11 + z;
    return s;
}

TEST(WellenBearbeitung, JedeOperationAlsZeile)
{
    using O = EditorOperation;
    // Selections are half open, and two equal ends mean a point. Cutting {2, 5} takes 3 frames: 10
    // become 7 and the selection shrinks to {2, 2}. Pasting 3 frames over {1, 3} gives 10 - 2 + 3
    // = 11 and selects {1, 4}. At a point, delete does nothing while reverse takes the whole wave.
    // Several checked ranges reach past the selection to show that its neighbours stay.
    const std::vector<Zeile> tabelle = {
        {"cut", O::Ausschneiden, {2, 5}, {}, 7, {2, 2}, {0, 7}, {0, 1, 5, 6, 7, 8, 9}, true, 3},
        {"copy leaves the wave", O::Kopieren, {2, 5}, {}, 10, {2, 5}, {0, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, 3},
        {"paste replaces the selection", O::Einfuegen, {1, 3}, {0.9f, 0.9f, 0.9f}, 11, {1, 4}, {0, 11},
         {0, 9, 9, 9, 3, 4, 5, 6, 7, 8, 9}, true, 3},
        {"paste at a point inserts", O::Einfuegen, {10, 10}, {0.5f}, 11, {10, 11}, {8, 11}, {8, 9, 5}, true, 1},
        {"paste with an empty clipboard", O::Einfuegen, {1, 3}, {}, 10, {1, 3}, {0, 3}, {0, 1, 2}, false, 0},
        {"delete", O::Loeschen, {0, 4}, {}, 6, {0, 0}, {0, 6}, {4, 5, 6, 7, 8, 9}, true, 0},
        {"delete without a selection", O::Loeschen, {3, 3}, {}, 10, {3, 3}, {0, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         false, 0},
        {"silence", O::Stille, {3, 6}, {}, 10, {3, 6}, {2, 7}, {2, 0, 0, 0, 6}, true, 0},
        {"normalise", O::Normalisieren, {1, 6}, {}, 10, {1, 6}, {0, 7}, {0, 2, 4, 6, 8, 10, 6}, true, 0},
        {"reverse", O::Umkehren, {2, 6}, {}, 10, {2, 6}, {1, 7}, {1, 5, 4, 3, 2, 6}, true, 0},
        {"reverse without a selection: the whole wave", O::Umkehren, {4, 4}, {}, 10, {4, 4}, {0, 10},
         {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, true, 0},
        // Fades over 5 frames: gains 0, .2, .4, .6, .8 (in) and .8 ... 0 (out).
        {"fade in", O::Einblenden, {5, 10}, {}, 10, {5, 10}, {4, 10}, {4, 0, 1, 3, 5, 7}, true, 0},
        {"fade out", O::Ausblenden, {0, 5}, {}, 10, {0, 5}, {0, 6}, {0, 1, 1, 1, 0, 5}, true, 0},
        {"selection beyond the end is limited", O::Stille, {8, 40}, {}, 10, {8, 10}, {7, 10}, {7, 0, 0}, true, 0},
    };
    for (const Zeile& z : tabelle) {
        SCOPED_TRACE(z.name);
        // bearbeiten() changes the wave and the clipboard in place, so each row starts from new
        // ones.
        Welle w = kleineWelle();
        std::vector<float> ablage = stereo(z.ablage);
        ASSERT_EQ(w.frames(), 10);
        const EditorErgebnis e = bearbeiten(z.op, w, z.auswahl, ablage);
        EXPECT_EQ(e.geaendert, z.geaendert);
        EXPECT_EQ(w.frames(), z.framesNachher);
        EXPECT_EQ(e.auswahl, z.auswahlNachher);
        // pruefsumme() does not check its bounds: a row's geprueft may not reach past its
        // framesNachher.
        EXPECT_EQ(pruefsumme(w, z.geprueft.von, z.geprueft.bis), summeVon(z.erwartet));
        EXPECT_EQ(ablage.size() / 2, z.ablageNachher);
        // The right channel stays the mirror of the left.
        for (std::int64_t f = 0; f < w.frames(); ++f) EXPECT_EQ(w.stereo[size_t(2 * f + 1)], -w.stereo[size_t(2 * f)]);
    }
}

TEST(WellenBearbeitung, AusschneidenUndEinfuegenGibtDieWelleZurueck)
{
    Welle w = kleineWelle();
    const Welle vorher = w;
    std::vector<float> ablage;
    const EditorErgebnis a = bearbeiten(EditorOperation::Ausschneiden, w, {3, 7}, ablage);
    // The cut leaves a point at 3, so the paste inserts there instead of replacing something.
    bearbeiten(EditorOperation::Einfuegen, w, a.auswahl, ablage);
    EXPECT_EQ(w.stereo, vorher.stereo);
}

TEST(WellenPyramide, MinMaxGleichDenSamplesInJedemBereich)
{
    std::mt19937 zufall(7);
    std::uniform_real_distribution<float> wert(-1.0f, 1.0f);
    // An odd length leaves a remainder for groups of two or any higher power of two, so the end of
    // the wave is tested too.
    const std::int64_t frames = 100003;
    std::vector<float> s(size_t(2 * frames));
    for (float& x : s) x = wert(zufall);
    WellenPyramide p;
    p.bauen(s.data(), frames);
    EXPECT_GT(p.stufen(), 5);
    std::uniform_int_distribution<std::int64_t> pos(0, frames);
    for (int i = 0; i < 300; ++i) {
        std::int64_t von = pos(zufall), bis = pos(zufall);
        if (von > bis) std::swap(von, bis);
        // In every third round the range is at most i frames long, from empty at i = 0 up to 297
        // frames at i = 297.
        if (i % 3 == 0) bis = std::min(frames, von + i);  // short ranges too
        float tief = 0, hoch = 0;
        p.minMax(von, bis, tief, hoch);
        // An empty range must give 0 and 0. Otherwise the start values lie far outside [-1, 1), so
        // the first sample replaces them; starting at 0 would spoil a range whose samples share
        // one sign.
        float t = bis > von ? 1e30f : 0.0f, h = bis > von ? -1e30f : 0.0f;
        for (std::int64_t k = 2 * von; k < 2 * bis; ++k) {
            t = std::min(t, s[size_t(k)]);
            h = std::max(h, s[size_t(k)]);
        }
        // Compared exactly, since a minimum is one of the samples and involves no rounding.
        ASSERT_EQ(tief, t) << von << ".." << bis;
        ASSERT_EQ(hoch, h) << von << ".." << bis;
    }
}

}  // namespace
}  // namespace zelo::effects

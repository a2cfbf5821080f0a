/*
 * Paints temporary marks straight into the persistent image and can undo them pixel by pixel. For
 * each marked pixel fuelle keeps the colour underneath, the colour it painted and a flag;
 * Invalidate uses these three to restore a rectangle and clears the flags. The count of set flags
 * lets Invalidate skip the pixel loop when no marks exist.
 */
#include "controls/schirm_flaeche.h"

#include "screen/zeichenflaeche.h"

#include <algorithm>

namespace zelo {

void SchirmFlaeche::vorbereiten()
{
    const QImage& bild = flaeche_.bild();
    // A change of the surface's size drops all kept pixels, as they no longer match its layout.
    // The new images start without defined content, which is harmless because they are read only
    // where a flag is set.
    if (darunter_.size() == bild.size()) return;
    darunter_ = QImage(bild.size(), QImage::Format_RGB32);
    gemalt_ = QImage(bild.size(), QImage::Format_RGB32);
    markiert_.assign(static_cast<std::size_t>(bild.width()) * static_cast<std::size_t>(bild.height()), 0);
    marken_ = 0;
}

void SchirmFlaeche::fuelle(int x, int y, int b, int h, QRgb farbe)
{
    if (b <= 0 || h <= 0) return;
    vorbereiten();
    QImage& bild = flaeche_.bild();
    QRect r = QRect(x, y, b, h).intersected(bild.rect());
    if (!clip_.isEmpty()) r = r.intersected(clip_);
    if (r.isEmpty()) return;
    const int breite = bild.width();
    for (int yy = r.top(); yy <= r.bottom(); ++yy) {
        auto* zeile = reinterpret_cast<QRgb*>(bild.scanLine(yy));
        auto* alt = reinterpret_cast<QRgb*>(darunter_.scanLine(yy));
        auto* mark = reinterpret_cast<QRgb*>(gemalt_.scanLine(yy));
        for (int xx = r.left(); xx <= r.right(); ++xx) {
            auto& m = markiert_[static_cast<std::size_t>(yy) * static_cast<std::size_t>(breite) + static_cast<std::size_t>(xx)];
            // The colour underneath is saved on the first mark only. A second mark over the first
            // would otherwise save the first mark's colour, and Invalidate would bring that back.
            if (!m) {
                m = 1;
                ++marken_;
                alt[xx] = zeile[xx];
            } else if (zeile[xx] != mark[xx]) {
                alt[xx] = zeile[xx];  // drawn anew since the last mark
            }
            zeile[xx] = farbe;
            mark[xx] = farbe;
        }
    }
    flaeche_.Invalidate(r.x(), r.y(), r.width(), r.height());
}

// Ignores the clip set for fuelle, so a caller can restore outside it.
void SchirmFlaeche::Invalidate(int x, int y, int b, int h)
{
    if (b <= 0 || h <= 0) return;
    vorbereiten();
    QImage& bild = flaeche_.bild();
    const QRect r = QRect(x, y, b, h).intersected(bild.rect());
    if (r.isEmpty()) return;
    if (marken_ > 0) {
        const int breite = bild.width();
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            auto* zeile = reinterpret_cast<QRgb*>(bild.scanLine(yy));
            const auto* alt = reinterpret_cast<const QRgb*>(darunter_.constScanLine(yy));
            const auto* mark = reinterpret_cast<const QRgb*>(gemalt_.constScanLine(yy));
            for (int xx = r.left(); xx <= r.right(); ++xx) {
                auto& m = markiert_[static_cast<std::size_t>(yy) * static_cast<std::size_t>(breite) + static_cast<std::size_t>(xx)];
                if (!m) continue;
                m = 0;
                --marken_;
                // A differing colour means the persistent drawing has been here since, so its
                // pixel stays; the flag is cleared either way.
                if (zeile[xx] == mark[xx]) zeile[xx] = alt[xx];
            }
        }
    }
    flaeche_.Invalidate(r.x(), r.y(), r.width(), r.height());
}

void SchirmFlaeche::sofortZeichnen()
{
    flaeche_.fensterAktualisieren();
}

// Restores nothing: the flags go, and whatever the surface now shows becomes the background for
// the next mark.
void SchirmFlaeche::vergessen()
{
    std::fill(markiert_.begin(), markiert_.end(), 0);
    marken_ = 0;
}

}  // namespace zelo

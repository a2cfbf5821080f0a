/*
 * Keeps the window's picture in one image and the areas still to be repainted in one region.
 * `Male` copies pixels and then reports the area through `InvalMale` and `Invalidate`, which adds
 * it to the region and tells the window; `BitB` alone reports nothing, so its caller must
 * invalidate. The window later takes the region and draws from the image with `paint`. The fade
 * mixture at the end works on its caller's images and shares none of this state.
 */
#include "screen/zeichenflaeche.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace zelo {

// The layout is held by reference: it must outlive the surface, and changed offsets apply from the
// next drawing on.
Zeichenflaeche::Zeichenflaeche(const LayoutZustand& layout) : layout_(layout)
{
    setGroesse(layout.LayoutBreite + 2 * layout.OffsetX, layout.LayoutHoehe + 2 * layout.OffsetY);
}

void Zeichenflaeche::setGroesse(int breite, int hoehe)
{
    if (bild_.width() == breite && bild_.height() == hoehe) return;
    // At least 1 x 1, because a QImage with a zero side is null and has no pixels to draw on.
    bild_ = QImage(std::max(1, breite), std::max(1, hoehe), QImage::Format_RGB32);
    bild_.fill(Qt::black);
    // Replaces the old region, whose rectangles may lie outside the new image. `invalidiert` is
    // not called here.
    ungueltig_ = QRegion(bild_.rect());
}

void kopiereRechteck(QImage& ziel, int zx, int zy, const QImage& quelle, int qx, int qy, int b, int h)
{
    // A negative source start moves the target by the same amount and shortens the copy: qx = -3,
    // zx = 10, b = 20 become 0, 13 and 17.
    if (qx < 0) { zx -= qx; b += qx; qx = 0; }
    if (qy < 0) { zy -= qy; h += qy; qy = 0; }
    if (zx < 0) { qx -= zx; b += zx; zx = 0; }
    if (zy < 0) { qy -= zy; h += zy; zy = 0; }
    b = std::min({b, quelle.width() - qx, ziel.width() - zx});
    h = std::min({h, quelle.height() - qy, ziel.height() - zy});
    if (b <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y)
        std::memmove(ziel.scanLine(zy + y) + 4 * zx, quelle.constScanLine(qy + y) + 4 * qx, 4 * static_cast<std::size_t>(b));
}

void Zeichenflaeche::BitB(int x, int y, int b, int h, const QImage* quelle, int xs, int ys)
{
    if (!quelle || quelle->isNull()) return;
    // `kopiereRechteck` counts four bytes per pixel, so other formats are converted first. Alpha
    // in ARGB32 is copied, not blended.
    if (quelle->format() != QImage::Format_RGB32 && quelle->format() != QImage::Format_ARGB32) {
        const QImage umgewandelt = quelle->convertToFormat(QImage::Format_RGB32);
        kopiereRechteck(bild_, x + layout_.OffsetX, y + layout_.OffsetY, umgewandelt, xs, ys, b, h);
        return;
    }
    kopiereRechteck(bild_, x + layout_.OffsetX, y + layout_.OffsetY, *quelle, xs, ys, b, h);
}

void Zeichenflaeche::Male(int x, int y, int b, int h, const QImage* quelle, int xs, int ys)
{
    // Copied before reporting, so a callback that paints at once already finds the new pixels.
    BitB(x, y, b, h, quelle, xs, ys);
    InvalMale(x, y, b, h);
}

void Zeichenflaeche::InvalMale(int x, int y, int b, int h)
{
    Invalidate(x + layout_.OffsetX, y + layout_.OffsetY, b, h);
}

void Zeichenflaeche::Invalidate(int x, int y, int b, int h)
{
    if (b <= 0 || h <= 0) return;
    const QRect r(x, y, b, h);
    ungueltig_ += r;
    if (invalidiert) invalidiert(r);
}

void Zeichenflaeche::schwarz(int x, int y, int b, int h)
{
    if (b <= 0 || h <= 0) return;
    QPainter p(&bild_);
    p.fillRect(QRect(x, y, b, h), Qt::black);
    Invalidate(x, y, b, h);
}

QRegion Zeichenflaeche::nimmUngueltig()
{
    QRegion r = ungueltig_;
    ungueltig_ = QRegion();
    return r;
}

void Zeichenflaeche::fensterAktualisieren()
{
    if (sofortAktualisieren) sofortAktualisieren();
}

void Zeichenflaeche::paint(QPainter& painter, const QRect& bereich) const
{
    painter.drawImage(bereich.topLeft(), bild_, bereich);
}

void GFX_AnimationPhase(QImage& ziel, const QImage* quelle, QPoint aktiv, QPoint passiv, int b, int h, int gewicht)
{
    b = std::min(b, ziel.width());
    h = std::min(h, ziel.height());
    if (b <= 0 || h <= 0) return;
    gewicht = std::clamp(gewicht, 0, 100);
    // Weights in 1/256 so the inner loop has no division.
    const std::uint32_t wp = static_cast<std::uint32_t>((gewicht * 256 + 50) / 100);
    // Both weights add up to 256, so equal colours stay unchanged. A `gewicht` of 25 gives (6400 +
    // 50) / 100 = 64 passive and 192 active.
    const std::uint32_t wa = 256 - wp;
    // Without a source both sizes are 0, so every lookup below yields black.
    const int qb = quelle ? quelle->width() : 0;
    const int qh = quelle ? quelle->height() : 0;
    for (int y = 0; y < h; ++y) {
        auto* z = reinterpret_cast<std::uint32_t*>(ziel.scanLine(y));
        const int ya = aktiv.y() + y, yp = passiv.y() + y;
        const bool za = ya >= 0 && ya < qh, zp = yp >= 0 && yp < qh;
        const auto* la = za ? reinterpret_cast<const std::uint32_t*>(quelle->constScanLine(ya)) : nullptr;
        const auto* lp = zp ? reinterpret_cast<const std::uint32_t*>(quelle->constScanLine(yp)) : nullptr;
        for (int x = 0; x < b; ++x) {
            const int xa = aktiv.x() + x, xp = passiv.x() + x;
            const std::uint32_t a = (la && xa >= 0 && xa < qb) ? la[xa] : 0xff000000u;
            const std::uint32_t p = (lp && xp >= 0 && xp < qb) ? lp[xp] : 0xff000000u;
            // Red and blue together, then green: two multiplies per pixel.
            const std::uint32_t rb = (((a & 0xff00ffu) * wa + (p & 0xff00ffu) * wp) >> 8) & 0xff00ffu;
            // The weights' sum of 256 keeps each product sum inside 32 bits and its own colour
            // field. Green 0x80 and 0x40 at half weight give 0x60.
            const std::uint32_t g = (((a & 0x00ff00u) * wa + (p & 0x00ff00u) * wp) >> 8) & 0x00ff00u;
            z[x] = 0xff000000u | rb | g;
        }
    }
}

}  // namespace zelo

#include "controls/popup_flaeche.h"

#include "screen/zeichenflaeche.h"

#include <algorithm>
#include <cstring>

namespace zelo {

void pixelKopie(QImage& ziel, int zx, int zy, const QImage& quelle, int qx, int qy, int b, int h)
{
    if (ziel.isNull() || quelle.isNull()) return;
    if (quelle.depth() != 32 || ziel.depth() != 32) {
        const QImage q = quelle.convertToFormat(QImage::Format_RGB32);
        if (ziel.depth() != 32) return;
        pixelKopie(ziel, zx, zy, q, qx, qy, b, h);
        return;
    }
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

void PopupFlaeche::zurueckgeben()
{
    if (!sichtbar_) return;
    pixelKopie(flaeche_.bild(), rechteck_.x(), rechteck_.y(), darunter_, 0, 0, rechteck_.width(), rechteck_.height());
    flaeche_.Invalidate(rechteck_.x(), rechteck_.y(), rechteck_.width(), rechteck_.height());
}

void PopupFlaeche::platzieren(int x, int y, int breite, int hoehe)
{
    const QRect neu(x, y, std::max(0, breite), std::max(0, hoehe));
    if (neu == rechteck_) return;
    const bool warSichtbar = sichtbar_;
    zurueckgeben();
    sichtbar_ = false;
    rechteck_ = neu;
    if (inhalt_.size() != neu.size()) {
        inhalt_ = QImage(std::max(1, neu.width()), std::max(1, neu.height()), QImage::Format_RGB32);
        inhalt_.fill(Qt::black);
    }
    if (warSichtbar) zeigen();
}

void PopupFlaeche::zeigen()
{
    if (sichtbar_) return;
    darunter_ = QImage(std::max(1, rechteck_.width()), std::max(1, rechteck_.height()), QImage::Format_RGB32);
    darunter_.fill(Qt::black);
    pixelKopie(darunter_, 0, 0, flaeche_.bild(), rechteck_.x(), rechteck_.y(), rechteck_.width(), rechteck_.height());
    sichtbar_ = true;
    auffrischen();
}

void PopupFlaeche::verbergen()
{
    zurueckgeben();
    sichtbar_ = false;
}

void PopupFlaeche::auffrischen()
{
    if (!sichtbar_) return;
    pixelKopie(flaeche_.bild(), rechteck_.x(), rechteck_.y(), inhalt_, 0, 0, rechteck_.width(), rechteck_.height());
    flaeche_.Invalidate(rechteck_.x(), rechteck_.y(), rechteck_.width(), rechteck_.height());
}

}  // namespace zelo

/*
 * Lays a picture over the drawing surface and takes it off again without a redraw of the scene
 * below. Showing saves the covered pixels before the content is painted; hiding and moving put
 * them back first, so the saved pixels belong to the current rectangle. While hidden, the pop-up
 * touches no pixel of the surface.
 */
#include "controls/popup_flaeche.h"

#include "screen/zeichenflaeche.h"

#include <algorithm>

namespace zelo {

void pixelKopie(QImage& ziel, int zx, int zy, const QImage& quelle, int qx, int qy, int b, int h)
{
    if (ziel.isNull() || quelle.isNull()) return;
    // The source is converted and the call repeated once with 32 bits. A target of another depth
    // is left untouched.
    if (quelle.depth() != 32 || ziel.depth() != 32) {
        const QImage q = quelle.convertToFormat(QImage::Format_RGB32);
        if (ziel.depth() != 32) return;
        pixelKopie(ziel, zx, zy, q, qx, qy, b, h);
        return;
    }
    kopiereRechteck(ziel, zx, zy, quelle, qx, qy, b, h);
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
    // A mere move keeps the drawn content. A new size starts black and must be drawn again; at
    // least 1 x 1 avoids a null image.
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
    // This must run before the content is painted, or the pop-up would save its own picture as
    // background.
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

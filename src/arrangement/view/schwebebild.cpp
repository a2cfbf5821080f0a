// The dragged block picture and the dotted selection frame lie over the surface. What they
// cover is kept, so moving or hiding them puts the surface back as it was.
#include "arrangement/view/anordnung.h"

#include <QPainter>

#include "screen/bildschirm.h"

namespace zelo {

void Anordnung::schwebeWeg(Schwebebild& s)
{
    // A null save means nothing of this picture is on the surface, so a second call does nothing.
    if (s.unter.isNull()) return;
    QPainter p(&b.flaeche.bild());
    // Source mode overwrites the pixels, alpha included, where the default mode would blend the
    // saved ones over the picture.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(s.unterRect.topLeft(), s.unter);
    p.end();
    b.flaeche.Invalidate(s.unterRect.x(), s.unterRect.y(), s.unterRect.width(), s.unterRect.height());
    s.unter = QImage();
}

void Anordnung::schwebeMalen(Schwebebild& s)
{
    const QRect r = s.rahmen.translated(b.data.layout.OffsetX, b.data.layout.OffsetY)
                        .intersected(b.flaeche.bild().rect());
    if (r.isEmpty()) return;
    s.unterRect = r;
    s.unter = b.flaeche.bild().copy(r);
    QPainter p(&b.flaeche.bild());
    const QPoint ziel = s.rahmen.topLeft() + QPoint(b.data.layout.OffsetX, b.data.layout.OffsetY);
    if (!s.bild.isNull()) {
        p.drawImage(ziel, s.bild);
    } else {
        QPen pen(Qt::white, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the given size: a frame 10 wide
        // is passed as 9 and fills 10 columns, staying inside the saved area.
        p.drawRect(QRect(ziel, s.rahmen.size() - QSize(1, 1)));
    }
    p.end();
    b.flaeche.Invalidate(r.x(), r.y(), r.width(), r.height());
}

void Anordnung::SchwebeZeigen(Schwebebild& s, QRect r)
{
    // Sampi lies on top, so its saved pixels may contain Shape. It is lifted before Shape changes
    // and painted last; otherwise its next removal would bring back the old Shape.
    const bool sampiDrueber = &s == &Shape && Sampi.sichtbar;
    if (sampiDrueber) schwebeWeg(Sampi);
    schwebeWeg(s);
    s.rahmen = r;
    s.sichtbar = true;
    schwebeMalen(s);
    if (sampiDrueber) schwebeMalen(Sampi);
}

void Anordnung::SchwebeVerbergen(Schwebebild& s)
{
    if (!s.sichtbar) return;
    const bool sampiDrueber = &s == &Shape && Sampi.sichtbar;
    if (sampiDrueber) schwebeWeg(Sampi);
    schwebeWeg(s);
    s.sichtbar = false;
    if (sampiDrueber) schwebeMalen(Sampi);
}

void Anordnung::SampiAus()
{
    SchwebeVerbergen(Sampi);
    SchwebeVerbergen(Shape);
    l.ListeZieht = l.ListeBewegt = l.ListeMehrfach = false;
}

// Takes both off in reverse painting order but leaves sichtbar set, which tells SchwebeAuf what to
// paint again.
void Anordnung::SchwebeAb()
{
    if (Sampi.sichtbar) schwebeWeg(Sampi);
    if (Shape.sichtbar) schwebeWeg(Shape);
}

void Anordnung::SchwebeAuf()
{
    if (Shape.sichtbar) schwebeMalen(Shape);
    if (Sampi.sichtbar) schwebeMalen(Sampi);
}

}  // namespace zelo

#pragma once
// The window's screen surface for marks that are not part of the persistent drawing: a mark
// is drawn over the persistent surface, the pixels it covers are kept, and invalidating a
// rectangle gives them back, so the window shows the arrangement there again. Marks stay until
// their rectangle is invalidated. A pixel that was drawn over by the persistent drawing since
// keeps the new drawing. Coordinates are window pixels.

#include <QColor>
#include <QImage>
#include <QRect>

#include <vector>

namespace zelo {

class Zeichenflaeche;

class SchirmFlaeche {
public:
    explicit SchirmFlaeche(Zeichenflaeche& flaeche) : flaeche_(flaeche) {}

    // Drawing is limited to this rectangle while it is set (empty: no limit).
    void setClip(const QRect& r) { clip_ = r; }
    void fuelle(int x, int y, int b, int h, QRgb farbe);
    void pixel(int x, int y, QRgb farbe) { fuelle(x, y, 1, 1, farbe); }
    // Gives the kept pixels of the rectangle back and has the window repaint it.
    void Invalidate(int x, int y, int b, int h);
    // The window repaints at once (the persistent surface already holds every pixel).
    void sofortZeichnen();
    // Forgets every kept pixel: the persistent surface was drawn anew underneath.
    void vergessen();
    bool hatMarken() const { return marken_ > 0; }

private:
    void vorbereiten();

    Zeichenflaeche& flaeche_;
    QRect clip_;
    QImage darunter_;
    QImage gemalt_;   // what the marks put there: a pixel drawn over since is not given back
    std::vector<unsigned char> markiert_;
    long marken_ = 0;
};

}  // namespace zelo

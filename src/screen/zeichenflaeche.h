#pragma once
// The main window's persistent drawing surface: every drawing goes into one image of the
// whole client area; changed rectangles are collected and the window repaints them from
// the image. Coordinates of Male/BitB/InvalMale are layout pixels (the layout offsets are
// added); Invalidate takes window pixels.

#include <QImage>
#include <QRegion>

#include <functional>

#include "screen/layout_file.h"

class QPainter;

namespace zelo {

// Copies b x h pixels between two 32-bit images, clipped to both; the rectangles may overlap.
void kopiereRechteck(QImage& ziel, int zx, int zy, const QImage& quelle, int qx, int qy, int b, int h);

class Zeichenflaeche {
public:
    explicit Zeichenflaeche(const LayoutZustand& layout);

    // Size of the window's client area in pixels; the image is black after a change.
    void setGroesse(int breite, int hoehe);
    QImage& bild() { return bild_; }
    const QImage& bild() const { return bild_; }
    const LayoutZustand& layout() const { return layout_; }

    // Copies b x h pixels of `quelle` at (xs, ys) to layout position (x, y) and invalidates it.
    void Male(int x, int y, int b, int h, const QImage* quelle, int xs, int ys);
    // The copy only.
    void BitB(int x, int y, int b, int h, const QImage* quelle, int xs, int ys);
    void InvalMale(int x, int y, int b, int h);
    void Invalidate(int x, int y, int b, int h);
    // Fills a window rectangle black (borders around a smaller layout).
    void schwarz(int x, int y, int b, int h);

    // The rectangles changed since the last call.
    QRegion nimmUngueltig();
    const QRegion& ungueltig() const { return ungueltig_; }

    // Update the window at once (the window's repaint; empty = nothing).
    void fensterAktualisieren();
    std::function<void(const QRect&)> invalidiert;    // the window schedules a repaint
    std::function<void()> sofortAktualisieren;         // the window repaints now

    // Paints the part `bereich` (window pixels) of the image.
    void paint(QPainter& painter, const QRect& bereich) const;

private:
    const LayoutZustand& layout_;
    QImage bild_;
    QRegion ungueltig_;
};

// The graphics module's fade mixture: renders b x h of the look at `aktiv` mixed with the
// look at `passiv` of `quelle` into `ziel` at 0,0. `gewicht` 0..100 is the passive share.
// Parts outside the source picture stay black.
void GFX_AnimationPhase(QImage& ziel, const QImage* quelle, QPoint aktiv, QPoint passiv, int b, int h, int gewicht);

}  // namespace zelo

#pragma once
// A small pop-up surface laid over the main window's drawing surface: it keeps the pixels it
// covers and gives them back when it is hidden or moved, so it behaves like a borderless
// picture box above the skinned screen. Coordinates are window pixels.

#include <QImage>
#include <QRect>

namespace zelo {

class Zeichenflaeche;

class PopupFlaeche {
public:
    explicit PopupFlaeche(Zeichenflaeche& flaeche) : flaeche_(flaeche) {}

    // Places the pop-up; a visible pop-up gives the old place back first.
    void platzieren(int x, int y, int breite, int hoehe);
    // Makes it visible: the covered pixels are kept, the content is shown.
    void zeigen();
    void verbergen();
    // Shows the content again after it was drawn into `bild()`.
    void auffrischen();

    bool sichtbar() const { return sichtbar_; }
    QRect rechteck() const { return rechteck_; }
    QImage& bild() { return inhalt_; }

private:
    void zurueckgeben();

    Zeichenflaeche& flaeche_;
    QRect rechteck_;
    QImage inhalt_;
    QImage darunter_;
    bool sichtbar_ = false;
};

// Copies b x h pixels from `quelle` at (qx, qy) into `ziel` at (zx, zy), clipped to both.
// Straight copies without transparency, as the controls draw.
void pixelKopie(QImage& ziel, int zx, int zy, const QImage& quelle, int qx, int qy, int b, int h);

}  // namespace zelo

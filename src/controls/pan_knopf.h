#pragma once
// The rotary pan knob: drawn over the skinned screen from a strip of knob pictures (one frame
// under the other, square frames), turned by vertical mouse drags, showing a value 0..1.

#include <QImage>
#include <QRect>

#include <string>

namespace zelo {

class Zeichenflaeche;

// A loaded strip of knob frames (the bitmap holder of a knob set).
struct KnopfBilder {
    QImage bild;
    int bildZahl = 0;   // frames in the strip
    bool geladen = false;
    // Loads the strip; `bildZahl` is the edition's frame count. Frames are square, so a strip
    // holding another count than announced still turns through its whole range.
    bool laden(const std::string& pfad, int bildZahl);
    int breite() const { return bild.width(); }
    int hoehe() const { return bild.width(); }
};

class PanKnopf {
public:
    bool erstellt = false;
    bool sichtbar = false;
    double Value = 0.5;      // 0..1
    QRect rechteck;          // window pixels

    void konfigurieren(const KnopfBilder& bilder);
    void setzen(double wert);
    // The frame for the value: 0 at the left stop, the last at the right stop.
    int bildIndex() const;
    void zeichnen(Zeichenflaeche& f) const;
    bool trifft(int x, int y) const { return sichtbar && rechteck.contains(x, y); }

    // Drag state
    bool aktiv = false;
    int downY = 0;
    double startWert = 0.5;

    // Pixels of vertical drag over the whole range.
    static constexpr int kPixelVoll = 128;

private:
    const KnopfBilder* bilder_ = nullptr;
};

}  // namespace zelo

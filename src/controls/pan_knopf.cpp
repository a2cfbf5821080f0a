/*
 * Shows a value as one square frame cut from a vertical strip of pictures. Loading works out the
 * frame count from the picture's own height and width, the value picks a frame, and drawing copies
 * that square and invalidates it. A knob holds just a pointer to its strip, so the strip must
 * outlive the knob.
 */
#include "controls/pan_knopf.h"

#include "controls/popup_flaeche.h"
#include "screen/zeichenflaeche.h"
#include "base/arith.h"

#include <QImageReader>

#include <algorithm>

namespace zelo {

bool KnopfBilder::laden(const std::string& pfad, int zahl)
{
    QImageReader leser(QString::fromStdString(pfad));
    leser.setDecideFormatFromContent(true);
    QImage b = leser.read();
    // The width test also guards the division below. On failure the old picture stays but geladen
    // turns false, which stops zeichnen.
    if (b.isNull() || b.width() <= 0) {
        geladen = false;
        return false;
    }
    bild = b.convertToFormat(QImage::Format_RGB32);
    const int vorhanden = std::max(1, bild.height() / bild.width());
    // The strip's own frame count rules: every strip turns through the whole range.
    (void)zahl;
    bildZahl = vorhanden;
    geladen = true;
    return true;
}

void PanKnopf::konfigurieren(const KnopfBilder& bilder)
{
    bilder_ = &bilder;
    rechteck.setSize(QSize(bilder.breite(), bilder.hoehe()));
}

void PanKnopf::setzen(double wert)
{
    Value = std::clamp(wert, 0.0, 1.0);
}

int PanKnopf::bildIndex() const
{
    if (!bilder_ || bilder_->bildZahl <= 1) return 0;
    // With 31 frames the value 0.5 gives 0.5 * 30 = frame 15, and 1.0 gives frame 30, the last
    // one.
    return static_cast<int>(roundEven(Value * (bilder_->bildZahl - 1)));
}

void PanKnopf::zeichnen(Zeichenflaeche& f) const
{
    if (!sichtbar || !bilder_ || !bilder_->geladen) return;
    const int d = bilder_->breite();
    pixelKopie(f.bild(), rechteck.x(), rechteck.y(), bilder_->bild, 0, bildIndex() * d, d, d);
    f.Invalidate(rechteck.x(), rechteck.y(), d, d);
}

}  // namespace zelo

/*
 * Paints one animator frame into the caller's image in layers, each over the one before: backdrop,
 * moving figures, the picture last called, beat flash. malen clamps the style once and uses it for
 * both backdrop and figure colour, then derives a single phase from the time, from which nearly
 * all figure positions and sizes follow. The only thing kept between calls is hintergrund's cache
 * of scaled backdrops, which changes the cost of a frame but not its look.
 */
#include "studios/animator/animator_maler.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelo::studios {

namespace {
// The palette of each style: backdrop top, bottom, and the figures' colour.
struct Palette {
    QColor oben, unten, figur;
};
// Indexed directly by style number, so the table has to keep one entry for each value that the
// clamps to 0..7 let through.
const Palette kPaletten[8] = {
    {QColor(20, 20, 30), QColor(60, 60, 90), QColor(220, 220, 255)},   // none
    {QColor(90, 0, 10), QColor(200, 30, 30), QColor(255, 200, 60)},    // red room
    {QColor(200, 230, 255), QColor(90, 140, 200), QColor(255, 255, 255)},  // frozen land
    {QColor(0, 60, 50), QColor(0, 150, 110), QColor(160, 255, 200)},   // green sea
    {QColor(250, 200, 80), QColor(190, 90, 20), QColor(120, 40, 0)},   // high noon
    {QColor(5, 25, 10), QColor(30, 70, 30), QColor(200, 255, 120)},    // dark forest
    {QColor(60, 20, 90), QColor(20, 120, 160), QColor(255, 120, 240)}, // terra nova
    {QColor(255, 120, 100), QColor(30, 90, 160), QColor(255, 240, 180)},  // coral reef
};

// One beat at 140 BPM lasts about 428.6 ms.
constexpr double kBeatMs = 60000.0 / 140.0;
}  // namespace

std::set<int> AnimatorBilder::bildTasten() const
{
    std::set<int> s;
    for (const auto& [code, bild] : bilder) s.insert(code);
    return s;
}

// The returned reference points into the cache. It survives the adding of further styles, since
// map nodes do not move, but not a call with another size, which empties the cache.
const QImage& AnimatorMaler::hintergrund(int stil, QSize groesse)
{
    if (groesse != skaliertGroesse_) {
        skaliert_.clear();
        skaliertGroesse_ = groesse;
    }
    auto it = skaliert_.find(stil);
    if (it != skaliert_.end()) return it->second;
    QImage bild;
    if (auto q = bilder_.stile.find(stil); q != bilder_.stile.end() && !q->second.isNull()) {
        bild = q->second.scaled(groesse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB32);
    } else {
        bild = QImage(groesse, QImage::Format_RGB32);
        // The painter must end before the image is moved into the cache; this block's end sees to
        // that.
        QPainter p(&bild);
        const Palette& pal = kPaletten[std::clamp(stil, 0, 7)];
        QLinearGradient g(0, 0, 0, groesse.height());
        g.setColorAt(0, pal.oben);
        g.setColorAt(1, pal.unten);
        p.fillRect(bild.rect(), g);
    }
    return skaliert_.emplace(stil, std::move(bild)).first->second;
}

void AnimatorMaler::malen(QImage& ziel, const AnimatorZustand& z, std::uint32_t ms)
{
    if (ziel.isNull()) return;
    const int w = ziel.width(), h = ziel.height();
    QPainter p(&ziel);
    p.setRenderHint(QPainter::Antialiasing);
    const int stil = std::clamp(z.reihe2, 0, 7);
    p.drawImage(0, 0, hintergrund(stil, ziel.size()));

    // Held motion keeps using the moment of the hold as its time. On release the time jumps to ms,
    // so the figures stand where they would have been without the hold.
    const double t = double(z.freeze ? z.freezeSeit : ms) / 1000.0;
    // The speed value gives 0.2 to 2.2 turns a second; 500 gives 1.2. The phase is time multiplied
    // by the current speed, so a changed speed also shifts the figures at once.
    const double phase = t * (0.2 + z.wert1 / 1000.0 * 2.0) * 2.0 * std::numbers::pi;
    QColor farbe = kPaletten[stil].figur;
    // Qt reports hue -1 for colours without one, such as the white of style 2. They take hue 0
    // and, with saturation 0, stay white. A shift of 500 adds 180 degrees.
    farbe.setHsv((farbe.hsvHue() < 0 ? 0 : farbe.hsvHue() + z.wert2 * 360 / 1000) % 360, farbe.hsvSaturation(),
                 farbe.value());
    // Density 0 counts as 2 and gives 10 figures; density 10 gives 34.
    const int anzahl = 4 + (z.reihe3 == 0 ? 2 : z.reihe3) * 3;
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    p.setPen(QPen(farbe, std::max(1.0, r / 40.0)));
    // The pen was made before this, so outlines stay opaque while the fill is translucent.
    farbe.setAlpha(150);
    p.setBrush(farbe);
    for (int i = 0; i < anzahl; ++i) {
        const double a = phase + i * 2.0 * std::numbers::pi / anzahl;
        const double s = r * (0.08 + 0.06 * std::sin(phase * 1.7 + i));
        switch (z.reihe1) {
        case 2: {  // bars
            const double bw = double(w) / anzahl;
            // The sine moves the bar height between 0.2 and 0.9 of the image height.
            const double bh = h * (0.2 + 0.35 * (1 + std::sin(phase * 2 + i * 0.9)));
            p.drawRect(QRectF(i * bw + bw * 0.1, h - bh, bw * 0.8, bh));
            break;
        }
        case 3:  // rays
            p.drawLine(QPointF(cx, cy), QPointF(cx + std::cos(a) * r * 1.5, cy + std::sin(a) * r * 1.5));
            break;
        case 4: {  // turning squares
            p.save();
            p.translate(cx + std::cos(a) * r * 0.6, cy + std::sin(a) * r * 0.6);
            p.rotate(a * 180 / std::numbers::pi * 2);
            p.drawRect(QRectF(-s, -s, 2 * s, 2 * s));
            p.restore();
            break;
        }
        case 5: {  // waves
            QPainterPath weg;
            const double y0 = h * (i + 0.5) / anzahl;
            weg.moveTo(0, y0);
            // The minimum step of 2 keeps the loop moving in images narrower than 32 pixels, where
            // w / 32 is 0.
            for (int x = 0; x <= w; x += std::max(2, w / 32))
                weg.lineTo(x, y0 + std::sin(phase + x * 6.0 / w + i) * h / (2.0 * anzahl));
            p.strokePath(weg, p.pen());
            break;
        }
        case 6: {  // stars
            QPolygonF stern;
            for (int k = 0; k < 10; ++k) {
                // Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it,
                // which makes five points.
                const double rr = (k % 2 ? 0.45 : 1.0) * s * 1.4, wk = a * 2 + k * std::numbers::pi / 5;
                stern << QPointF(cx + std::cos(a) * r * 0.7 + std::cos(wk) * rr, cy + std::sin(a) * r * 0.7 + std::sin(wk) * rr);
            }
            p.drawPolygon(stern);
            break;
        }
        case 7: {  // rings
            // Each ring grows from the centre to 1.4 r and starts again; the i / anzahl offset
            // spaces them evenly.
            const double rr = std::fmod(t * (0.3 + z.wert1 / 1000.0) + double(i) / anzahl, 1.0) * r * 1.4;
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(cx, cy), rr, rr);
            p.setBrush(farbe);
            break;
        }
        default:  // orbiting dots
            p.drawEllipse(QPointF(cx + std::cos(a) * r * 0.7, cy + std::sin(a * 1.3) * r * 0.7), s, s);
            break;
        }
    }

    if (z.bild != 0) {
        auto it = bilder_.bilder.find(z.bild);
        // The age runs on ms, not on the held time, so a hold does not stop this picture. A time
        // before the call counts as age 0.
        const double alter = ms >= z.bildSeit ? (ms - z.bildSeit) / 1000.0 : 0.0;
        if (it != bilder_.bilder.end() && !it->second.isNull() && alter < 6.0) {
            const QImage& b = it->second;
            const double gross = std::min(w, h) * (0.35 + 0.1 * std::sin(alter * 3.0));
            const double f = gross / std::max(b.width(), b.height());
            p.save();
            // Full opacity for five seconds, then a fade: at 5.5 s it is 0.5, and from 6 s nothing
            // is drawn.
            p.setOpacity(alter > 5.0 ? 6.0 - alter : 1.0);
            p.translate(cx, cy);
            p.rotate(alter * 20.0);
            p.scale(f, f);
            p.drawImage(QPointF(-b.width() / 2.0, -b.height() / 2.0), b);
            p.restore();
        }
    }
    if (z.blitz) {
        // rest falls from 1 at the beat to 0 just before the next. Squared, it gives alpha 180 on
        // the beat and 45 halfway.
        const double rest = 1.0 - std::fmod(double(ms), kBeatMs) / kBeatMs;
        p.fillRect(ziel.rect(), QColor(255, 255, 255, int(180 * rest * rest)));
    }
}

}  // namespace zelo::studios

// The equalizer control: ten equal columns, one level each.
#include "effects/ansicht/equalizer_regler.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zelo::effects {

namespace {
constexpr int kRand = 6;  // pixels kept free above and below the columns' travel
}

EqualizerRegler::EqualizerRegler(QWidget* eltern) : QWidget(eltern)
{
    hundertstel_.fill(50);
    // Qt no longer clears the background for this widget, so paintEvent has to fill the whole
    // rectangle before it draws anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void EqualizerRegler::setBand(int band, double pegel)
{
    // NaN is the one value that differs from itself; it is refused here because clamp would let it
    // through to lround, whose result would then be meaningless.
    if (band < 0 || band >= kBaender || !(pegel == pegel)) return;
    const int h = int(std::lround(std::clamp(pegel, 0.0, 1.0) * 100.0));
    if (hundertstel_[std::size_t(band)] == h) return;
    hundertstel_[std::size_t(band)] = h;
    update();
}

double EqualizerRegler::band(int band) const
{
    if (band < 0 || band >= kBaender) return 0.5;
    return hundertstel_[std::size_t(band)] / 100.0;
}

int EqualizerRegler::spalteBei(int x) const
{
    if (x < 0 || x >= width() || width() <= 0) return -1;
    return std::min(kBaender - 1, x * kBaender / width());
}

double EqualizerRegler::pegelBei(int y) const
{
    // The max keeps the divisor at 1 or more in a very low widget. With height 212 the travel is
    // 200, so y = 56 gives 1 - 50/200 = 0.75; a pointer dragged above or below the travel is held
    // at 1 or 0.
    const int weg = std::max(1, height() - 2 * kRand);
    const double p = 1.0 - double(y - kRand) / double(weg);
    return std::round(std::clamp(p, 0.0, 1.0) * 100.0) / 100.0;
}

void EqualizerRegler::nutzerSetzt(int x, int y)
{
    // A drag stays with the column it began in, even when the pointer crosses into a neighbour or
    // leaves the widget sideways.
    const int spalte = gezogen_ >= 0 ? gezogen_ : spalteBei(x);
    if (spalte < 0) return;
    // Rounding matters here: 0.29 * 100 is slightly below 29 in floating point, and a plain cast
    // would store 28.
    const int h = int(std::lround(pegelBei(y) * 100.0));
    if (hundertstel_[std::size_t(spalte)] == h) return;
    hundertstel_[std::size_t(spalte)] = h;
    update();
    // Reported after the level is stored, so a handler that calls band() reads the new value.
    if (SliderChanged) SliderChanged();
}

void EqualizerRegler::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    // The column is not reset on release: moves without the left button are ignored, and the next
    // left press overwrites it.
    gezogen_ = spalteBei(p.x());
    nutzerSetzt(p.x(), p.y());
}

void EqualizerRegler::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton) || gezogen_ < 0) return;
    const QPoint p = e->position().toPoint();
    nutzerSetzt(p.x(), p.y());
}

void EqualizerRegler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(24, 28, 36));
    const int weg = std::max(1, height() - 2 * kRand);
    const int mitte = kRand + weg / 2;
    p.setPen(QColor(70, 78, 92));
    p.drawLine(0, mitte, width(), mitte);
    for (int i = 0; i < kBaender; ++i) {
        // Computing both edges from the full width spreads the remainder without gaps: at width
        // 333 the columns are 33 or 34 pixels wide and the last one ends at 333.
        const int links = i * width() / kBaender, rechts = (i + 1) * width() / kBaender;
        const int breite = rechts - links;
        const int x = links + breite / 2;
        p.setPen(QColor(60, 66, 80));
        p.drawLine(x, kRand, x, kRand + weg);
        const int y = kRand + int(std::lround((1.0 - hundertstel_[std::size_t(i)] / 100.0) * weg));
        // The bar grows from the middle line towards the level, upwards above 50 and downwards
        // below it. With a travel of 200, level 50 puts y on the middle line, so no bar is drawn.
        const QRect balken = y < mitte ? QRect(x - breite / 6, y, breite / 3, mitte - y)
                                       : QRect(x - breite / 6, mitte, breite / 3, y - mitte);
        p.fillRect(balken, QColor(90, 170, 230, 120));
        p.fillRect(QRect(links + breite / 5, y - 3, breite - 2 * (breite / 5), 6), QColor(230, 236, 244));
    }
}

}  // namespace zelo::effects

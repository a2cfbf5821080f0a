#include "effects/ansicht/equalizer_regler.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zelo::effects {

EqualizerRegler::EqualizerRegler(QWidget* eltern) : QWidget(eltern)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void EqualizerRegler::setBand(int b, double level)
{
    if (b < 0 || b >= kBaender) return;
    baender_[std::size_t(b)] = std::clamp(level, 0.0, 1.0);
    update();
}

double EqualizerRegler::band(int b) const
{
    return b >= 0 && b < kBaender ? baender_[std::size_t(b)] : 0.0;
}

void EqualizerRegler::ziehen(int x, int y)
{
    if (width() <= 0 || height() <= 1) return;
    const int b = std::clamp(x * kBaender / width(), 0, kBaender - 1);
    const double level = std::clamp(1.0 - double(y) / double(height() - 1), 0.0, 1.0);
    baender_[std::size_t(b)] = level;
    update();
    if (SliderChanged) SliderChanged();
}

void EqualizerRegler::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) ziehen(int(e->position().x()), int(e->position().y()));
}

void EqualizerRegler::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) ziehen(int(e->position().x()), int(e->position().y()));
}

void EqualizerRegler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(24, 26, 32));
    const int w = width(), h = height();
    // The 0 dB line.
    p.setPen(QColor(90, 96, 110));
    p.drawLine(0, h / 2, w, h / 2);
    for (int b = 0; b < kBaender; ++b) {
        const int x0 = b * w / kBaender, x1 = (b + 1) * w / kBaender;
        const int oben = int((1.0 - baender_[std::size_t(b)]) * (h - 1));
        p.fillRect(QRect(x0 + 2, oben, std::max(1, x1 - x0 - 4), h - oben), QColor(70, 170, 120));
        p.fillRect(QRect(x0 + 1, std::max(0, oben - 2), std::max(1, x1 - x0 - 2), 4), QColor(220, 240, 230));
    }
}

}  // namespace zelo::effects

/*
 * Shows the animator's picture in a widget whose timer asks for repaints while it is visible; each
 * repaint also moves the take forward.
 */
#include "studios/animator/animator_fenster.h"

#include <QPainter>

#include "studios/animator/animator.h"

namespace zelo::studios {

AnimatorFenster::AnimatorFenster(Animator& animator, QWidget* eltern) : QWidget(eltern), animator_(animator)
{
    // The picture covers the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    takt_.setInterval(40);
    QObject::connect(&takt_, &QTimer::timeout, this, [this] { update(); });
}

void AnimatorFenster::paintEvent(QPaintEvent*)
{
    if (bild_.size() != size()) bild_ = QImage(size(), QImage::Format_RGB32);
    if (bild_.isNull()) return;
    animator_.malen(bild_);
    QPainter p(this);
    p.drawImage(0, 0, bild_);
}

void AnimatorFenster::showEvent(QShowEvent*) { takt_.start(); }
void AnimatorFenster::hideEvent(QHideEvent*) { takt_.stop(); }

}  // namespace zelo::studios

#include "shell/main_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace zelo {

xZelo::xZelo()
{
    setObjectName("xZelo");
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
}

void xZelo::setIntroBild(QImage bild)
{
    introBild_ = std::move(bild);
    update();
}

void xZelo::closeEvent(QCloseEvent* e)
{
    if (schliessenErlaubt_) {
        e->accept();
        return;
    }
    e->ignore();
    if (schliessenAngefragt) schliessenAngefragt();
}

void xZelo::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    if (zeichnen) {
        zeichnen(p, e->rect());
        return;
    }
    p.fillRect(rect(), Qt::black);
    if (!introBild_.isNull())
        p.drawImage(QPoint((width() - introBild_.width()) / 2, (height() - introBild_.height()) / 2), introBild_);
}

void xZelo::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: introTasten.eingabe = true; break;
    case Qt::Key_Space: introTasten.leertaste = true; break;
    case Qt::Key_Escape: introTasten.escape = true; break;
    default: break;
    }
    gehalten_.insert(e->key());
    if (!weiter(e)) QWidget::keyPressEvent(e);
}

void xZelo::keyReleaseEvent(QKeyEvent* e)
{
    if (!e->isAutoRepeat()) gehalten_.erase(e->key());
    if (!weiter(e)) QWidget::keyReleaseEvent(e);
}

void xZelo::focusOutEvent(QFocusEvent* e)
{
    // Releases that happen elsewhere never reach us.
    gehalten_.clear();
    QWidget::focusOutEvent(e);
}

void xZelo::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) introTasten.linkeMaustaste = true;
    if (!weiter(e)) QWidget::mousePressEvent(e);
}

void xZelo::mouseReleaseEvent(QMouseEvent* e)
{
    if (!weiter(e)) QWidget::mouseReleaseEvent(e);
}

void xZelo::mouseMoveEvent(QMouseEvent* e)
{
    if (!weiter(e)) QWidget::mouseMoveEvent(e);
}

void xZelo::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!weiter(e)) QWidget::mouseDoubleClickEvent(e);
}

void xZelo::wheelEvent(QWheelEvent* e)
{
    if (!weiter(e)) QWidget::wheelEvent(e);
}

}  // namespace zelo

#include "shell/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace zelo {

namespace {

// The local files a drag carries; without any, its text (an address, a path) as one item.
std::vector<std::string> ziehInhalt(const QMimeData* m)
{
    std::vector<std::string> daten;
    if (!m) return daten;
    if (m->hasUrls()) {
        for (const QUrl& u : m->urls())
            if (u.isLocalFile()) daten.push_back(u.toLocalFile().toStdString());
    }
    if (daten.empty() && m->hasText()) {
        const QString t = m->text().trimmed();
        if (!t.isEmpty()) daten.push_back(t.toStdString());
    }
    return daten;
}

}  // namespace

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

void xZelo::dragEnterEvent(QDragEnterEvent* e)
{
    // A new drag never sees what an earlier one carried.
    ziehDaten_ = ziehInhalt(e->mimeData());
    ziehtHerein_ = !ziehDaten_.empty() && ziehenBeginnt && ziehenBeginnt(ziehDaten_, e->position().toPoint());
    if (ziehtHerein_) e->acceptProposedAction();
    else e->ignore();
}

void xZelo::dragMoveEvent(QDragMoveEvent* e)
{
    if (!ziehtHerein_) {
        e->ignore();
        return;
    }
    if (ziehenBewegt) ziehenBewegt(e->position().toPoint());
    e->acceptProposedAction();
}

void xZelo::dragLeaveEvent(QDragLeaveEvent* e)
{
    if (ziehtHerein_ && ziehenVerlassen) ziehenVerlassen();
    ziehtHerein_ = false;
    ziehDaten_.clear();
    e->accept();
}

void xZelo::dropEvent(QDropEvent* e)
{
    if (!ziehtHerein_) {
        e->ignore();
        return;
    }
    ziehtHerein_ = false;
    const std::vector<std::string> daten = std::move(ziehDaten_);
    ziehDaten_.clear();
    e->acceptProposedAction();
    if (abgelegt) abgelegt(daten, e->position().toPoint());
}

}  // namespace zelo

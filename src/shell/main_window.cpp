/*
 * Turns window-system events into calls on hooks, converting pointer positions from window pixels
 * to unscaled pixels on the way in and scaling the drawing up on the way out. Mouse, wheel and key
 * events are offered to the input hook first and go to QWidget when it does not handle them. A
 * drag is decided once, on entry, and that answer governs its moves, its leaving and its drop.
 * Children are watched through an event filter, and the geometry last given to each tells the
 * window's own changes from those of the owners.
 */
#include "shell/main_window.h"

#include <QChildEvent>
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

#include <cmath>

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
    // Web links are not local files, so a drag carrying nothing else arrives here as its text.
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
    // Tells Qt not to clear the area before painting, so zeichnen has to fill the whole rectangle
    // it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
}

void xZelo::setIntroBild(QImage bild)
{
    introBild_ = std::move(bild);
    update();
}

void xZelo::setMassstab(double massstab)
{
    // Zero, a negative value or NaN becomes 1, which keeps the divisions by the scale defined.
    massstab_ = massstab > 0 ? massstab : 1.0;
    update();
}

QSize xZelo::logischeGroesse() const
{
    // Rounded up so that a partly visible last column or row counts: 1921 window pixels at 1.5
    // give 1281.
    return QSize(static_cast<int>(std::ceil(width() / massstab_)), static_cast<int>(std::ceil(height() / massstab_)));
}

// At 1.5, a rectangle at x 3 with width 5 spans 4.5 to 12; aligned outwards that is 4 to 12, and
// with the margin 3 to 13.
void xZelo::aktualisiere(const QRect& logisch)
{
    if (massstab_ == 1.0) {
        update(logisch);
        return;
    }
    // One pixel more around it: scaled edges fall between window pixels.
    update(QRectF(logisch.x() * massstab_, logisch.y() * massstab_, logisch.width() * massstab_, logisch.height() * massstab_)
               .toAlignedRect()
               .adjusted(-1, -1, 1, 1));
}

// Rounds down so that every window pixel of an enlarged block maps to the same drawn pixel. Points
// left of the window stay negative: at 1.5, -1 becomes -1, where a plain cast would give 0.
QPoint xZelo::zuLogisch(QPointF fensterPunkt) const
{
    if (massstab_ == 1.0) return fensterPunkt.toPoint();
    return QPoint(static_cast<int>(std::floor(fensterPunkt.x() / massstab_)),
                  static_cast<int>(std::floor(fensterPunkt.y() / massstab_)));
}

bool xZelo::mausWeiter(QMouseEvent* e)
{
    if (massstab_ == 1.0) return weiter(e);
    QMouseEvent logisch(e->type(), QPointF(zuLogisch(e->position())), QPointF(zuLogisch(e->scenePosition())),
                        e->globalPosition(), e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
    const bool erledigt = weiter(&logisch);
    // Qt looks at the original event to decide whether the parent gets it, so the copy's answer is
    // carried back.
    e->setAccepted(logisch.isAccepted());
    return erledigt;
}

void xZelo::childEvent(QChildEvent* e)
{
    if (e->child()->isWidgetType()) {
        auto* kind = static_cast<QWidget*>(e->child());
        if (e->added()) kind->installEventFilter(this);
        else if (e->removed()) kindGesetzt_.erase(kind);
    }
    QWidget::childEvent(e);
}

bool xZelo::eventFilter(QObject* objekt, QEvent* e)
{
    // Show is included because a hidden child may have been given its geometry before it appears.
    // The parent test leaves out widgets that have since moved elsewhere.
    if (massstab_ != 1.0 && objekt->isWidgetType() && objekt->parent() == this &&
        (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show))
        kindPlatzieren(static_cast<QWidget*>(objekt));
    return QWidget::eventFilter(objekt, e);
}

void xZelo::kindPlatzieren(QWidget* kind)
{
    // Dialogs owned by this window are placed in screen coordinates and keep their own size.
    if (kind->isWindow()) return;
    const QRect jetzt = kind->geometry();
    const auto gesetzt = kindGesetzt_.find(kind);
    // This is the echo of the setGeometry call below, not a new wish of the owner.
    if (gesetzt != kindGesetzt_.end() && gesetzt->second == jetzt) return;
    const QRect gross(QPoint(qRound(jetzt.x() * massstab_), qRound(jetzt.y() * massstab_)),
                      QSize(qRound(jetzt.width() * massstab_), qRound(jetzt.height() * massstab_)));
    // Stored before setGeometry, which can send its move and resize events at once. Otherwise the
    // filter would scale the result again: a width of 100 at 1.5 would become 150, then 225.
    kindGesetzt_[kind] = gross;
    kind->setGeometry(gross);
}

void xZelo::closeEvent(QCloseEvent* e)
{
    if (schliessenErlaubt_) {
        e->accept();
        return;
    }
    // The window stays open whatever the hook does; a real close needs schliessenErlauben first.
    e->ignore();
    if (schliessenAngefragt) schliessenAngefragt();
}

void xZelo::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    QRect bereich = e->rect();
    if (massstab_ != 1.0) {
        // Nearest pixel, no smoothing: every drawn pixel becomes a block of whole window pixels.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.scale(massstab_, massstab_);
        // The damaged area is converted back to unscaled pixels and widened by one, so drawn
        // pixels cut by its edge are repainted whole.
        bereich = QRectF(bereich.x() / massstab_, bereich.y() / massstab_, bereich.width() / massstab_,
                         bereich.height() / massstab_)
                      .toAlignedRect()
                      .adjusted(-1, -1, 1, 1);
    }
    if (zeichnen) {
        zeichnen(p, bereich);
        return;
    }
    const QSize g = logischeGroesse();
    p.fillRect(QRect(QPoint(0, 0), g), Qt::black);
    // A picture larger than the window gets a negative corner and is cropped about evenly on both
    // sides.
    if (!introBild_.isNull())
        p.drawImage(QPoint((g.width() - introBild_.width()) / 2, (g.height() - introBild_.height()) / 2), introBild_);
}

void xZelo::keyPressEvent(QKeyEvent* e)
{
    // Noted before the input hook sees the key, so the intro learns of it even when the hook
    // handles it.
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
    // Auto-repeat can send releases while the key is still down; they must not end the held state.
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
    if (!mausWeiter(e)) QWidget::mousePressEvent(e);
}

void xZelo::mouseReleaseEvent(QMouseEvent* e)
{
    if (!mausWeiter(e)) QWidget::mouseReleaseEvent(e);
}

void xZelo::mouseMoveEvent(QMouseEvent* e)
{
    if (!mausWeiter(e)) QWidget::mouseMoveEvent(e);
}

void xZelo::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!mausWeiter(e)) QWidget::mouseDoubleClickEvent(e);
}

void xZelo::wheelEvent(QWheelEvent* e)
{
    if (massstab_ != 1.0) {
        // Only the position is converted; the wheel deltas and the global position pass unchanged.
        QWheelEvent logisch(QPointF(zuLogisch(e->position())), e->globalPosition(), e->pixelDelta(), e->angleDelta(),
                            e->buttons(), e->modifiers(), e->phase(), e->inverted(), e->source(), e->pointingDevice());
        if (!weiter(&logisch)) QWidget::wheelEvent(e);
        return;
    }
    if (!weiter(e)) QWidget::wheelEvent(e);
}

void xZelo::dragEnterEvent(QDragEnterEvent* e)
{
    // A new drag never sees what an earlier one carried.
    ziehDaten_ = ziehInhalt(e->mimeData());
    // The hook is not asked about an empty drag, and a missing hook refuses every drag.
    ziehtHerein_ = !ziehDaten_.empty() && ziehenBeginnt && ziehenBeginnt(ziehDaten_, zuLogisch(e->position()));
    if (ziehtHerein_) e->acceptProposedAction();
    else e->ignore();
}

void xZelo::dragMoveEvent(QDragMoveEvent* e)
{
    if (!ziehtHerein_) {
        e->ignore();
        return;
    }
    if (ziehenBewegt) ziehenBewegt(zuLogisch(e->position()));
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
    // The drag state is reset before the hook runs, so a hook that processes further events finds
    // the drag already finished.
    ziehtHerein_ = false;
    const std::vector<std::string> daten = std::move(ziehDaten_);
    ziehDaten_.clear();
    e->acceptProposedAction();
    if (abgelegt) abgelegt(daten, zuLogisch(e->position()));
}

}  // namespace zelo

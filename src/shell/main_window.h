#pragma once
// The main window xZelo: one frameless, black, maximised window that the screens are drawn
// into. Closing it through the window manager asks the quit question instead of closing.

#include "shell/intro_cancel.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zelo {

class xZelo : public QWidget {
public:
    xZelo();

    // Window manager close and the like: the program's quit path.
    std::function<void()> schliessenAngefragt;
    // Input for the dispatch of the screens; true when handled.
    std::function<bool(QEvent*)> eingabe;
    // Drawing of the screens (the painter and the part of the window to paint); while it is
    // empty the window shows the intro picture on black.
    std::function<void(QPainter&, const QRect&)> zeichnen;

    // Presses noted for IntroAbbruch while the intro runs.
    IntroTasten introTasten;

    // The intro picture, drawn centred on black until the screens draw.
    void setIntroBild(QImage bild);
    const QImage& introBild() const { return introBild_; }

    // Keys held down now (the timer step asks for key combinations).
    bool gehalten(int taste) const { return gehalten_.count(taste) != 0; }

    // Files dragged from the desktop, in window pixels. What a drag carries is read afresh at
    // each drag start: its local files, else its text. `ziehenBeginnt` answers whether the
    // window takes the drag; only a taken drag moves, leaves or drops.
    std::function<bool(const std::vector<std::string>& daten, QPoint punkt)> ziehenBeginnt;
    std::function<void(QPoint punkt)> ziehenBewegt;
    std::function<void()> ziehenVerlassen;
    std::function<void(const std::vector<std::string>& daten, QPoint punkt)> abgelegt;

    // Drawing scale on a big screen (1, 1.5, 2, ...): the screens draw and read the mouse in
    // unscaled window pixels; the window enlarges the drawing pixel for pixel (no smoothing,
    // edges stay sharp) and divides mouse and drag positions by the scale. Main thread.
    void setMassstab(double massstab);
    double massstab() const { return massstab_; }
    // The window's size in unscaled pixels.
    QSize logischeGroesse() const;
    // Repaints a rectangle given in unscaled pixels.
    void aktualisiere(const QRect& logisch);
    // A point in window pixels (e.g. the pointer's) in unscaled pixels.
    QPoint zuLogisch(QPointF fensterPunkt) const;

    // Child widgets over the screens (studio windows, equalizers, help) are placed by their
    // owners in unscaled pixels; on a big screen the window moves and sizes them by the scale.
    bool eventFilter(QObject* objekt, QEvent* e) override;

    // Lets the next close through (the orderly end closes the window itself).
    void schliessenErlauben() { schliessenErlaubt_ = true; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void childEvent(QChildEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool weiter(QEvent* e) { return eingabe && eingabe(e); }
    // Hands a mouse event on with its position in unscaled pixels.
    bool mausWeiter(QMouseEvent* e);

    // Scales a child's geometry when its owner set a new one (not the one scaled here last).
    void kindPlatzieren(QWidget* kind);

    double massstab_ = 1.0;
    std::map<QWidget*, QRect> kindGesetzt_;  // the window-pixel geometry last given to each child

    QImage introBild_;
    bool schliessenErlaubt_ = false;
    std::set<int> gehalten_;
    std::vector<std::string> ziehDaten_;
    bool ziehtHerein_ = false;
};

}  // namespace zelo

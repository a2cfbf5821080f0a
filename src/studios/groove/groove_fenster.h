#pragma once
// The groove generator's window (`qz_Hyp`, also its object name): borderless and black over the whole layout, the
// surface of the groove server drawn into it: the buttons (PLAY, STOP, Rec, WAVE, Load, SAVE,
// close), the step matrix (a column per step, a row per pitch 0..24 and the rows pause and end;
// a click sets the step, a click on its own value holds it), the effect switches, sliders,
// equalizer bands, echo and reverb types, the groove sounds and the play time.
//
// Every user action reaches the server (and through it the program) queued, after the widget's
// own handler has returned: an action that closes the window never deletes it inside that
// handler, and the owner lets the window go with deleteLater.
//
// Units: pixels of the window. Threads: the main thread. Owner: the studios' wiring creates
// it at every opening as a child of the main window and lets it go at every closing; the
// server it shows outlives it.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace zelo::studios {

class HyperServer;

class GrooveFenster : public QWidget {
public:
    GrooveFenster(HyperServer& server, QWidget* eltern);

    // Redraws when the server's state has changed (every main-loop tick).
    void auffrischen();

    // The rectangle of a matrix cell (step, value), of a button by its event name, of a
    // switch and of a groove sound: where a click does that (tests press them).
    QRect zelle(int schritt, int wert) const;
    QRect knopf(const std::string& name) const;
    QRect schalter(int effekt) const;
    QRect klang(int index) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Flaeche {
        QRect rect;
        std::function<void(int x, int y)> aktion;  // the press at (x, y) inside rect
    };
    std::vector<Flaeche> flaechen() const;
    QRect matrix() const;
    QRect regler(int i) const;
    QRect band(int i) const;
    QRect typ(bool hall, int typ) const;
    // The action runs once the current event has been handled.
    void spaeter(std::function<void()> aktion);

    HyperServer& server_;
    unsigned gezeigt_ = ~0u;
};

}  // namespace zelo::studios

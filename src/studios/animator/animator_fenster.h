#pragma once
// The animator's window over the scene's picture area: it draws the animator's picture about
// 25 times a second while it is shown. Main thread.

#include <QTimer>
#include <QWidget>

namespace zelo::studios {

class Animator;

class AnimatorFenster : public QWidget {
public:
    AnimatorFenster(Animator& animator, QWidget* eltern);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    Animator& animator_;
    QTimer takt_;
    QImage bild_;
};

}  // namespace zelo::studios

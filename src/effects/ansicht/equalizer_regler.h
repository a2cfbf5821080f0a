#pragma once
// The equalizer control: ten equal columns, one band each, level 0 (bottom) to 1 (top). A press
// or drag in a column sets that band to the pointer's height and reports `SliderChanged`;
// setting a band from the program (`setBand`) reports nothing. Shown over the scene's
// equalizer field by the studio-window commands "eq on" / "eq off".
//
// Threads: the main thread.

#include <QWidget>

#include <array>
#include <functional>

namespace zelo::effects {

class EqualizerRegler : public QWidget {
public:
    static constexpr int kBaender = 10;

    explicit EqualizerRegler(QWidget* eltern = nullptr);

    // Member 1: a band from the program (no event); member 2: a band's level.
    void setBand(int band, double level);
    double band(int band) const;

    // A band changed by the user.
    std::function<void()> SliderChanged;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void ziehen(int x, int y);
    std::array<double, kBaender> baender_{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
};

}  // namespace zelo::effects

#pragma once
// The equalizer window: ten bands side by side in equal columns, each a level from 0 (bottom,
// -12 dB) to 1 (top, +12 dB), 0.5 flat, in steps of 1/100 so that what the window shows is what
// the settings store (level x 100). A press or drag in a column sets that band and reports
// `SliderChanged`; setting a band from the program (`setBand`) reports nothing.
//
// Units: levels 0..1; widget pixels.
// Threads: the main (user-interface) thread only.
// Owner: the effects (effect and drum pad scenes) and the booster's controls (booster scene)
// each create one as a child of the main window and keep it for the run.

#include <QWidget>

#include <array>
#include <functional>

namespace zelo::effects {

class EqualizerRegler : public QWidget {
public:
    static constexpr int kBaender = 10;

    explicit EqualizerRegler(QWidget* eltern = nullptr);

    // Member 1: sets band 0..9 to a level (clamped to 0..1, rounded to 1/100); no report.
    void setBand(int band, double pegel);
    // Member 2: the level of band 0..9 (0.5 outside).
    double band(int band) const;
    // The column under a widget x position, -1 outside; the level of a widget y position.
    int spalteBei(int x) const;
    double pegelBei(int y) const;

    // Reports a change made by the user.
    std::function<void()> SliderChanged;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void nutzerSetzt(int x, int y);

    std::array<int, kBaender> hundertstel_{};  // level x 100
    int gezogen_ = -1;                         // the column a drag began in
};

}  // namespace zelo::effects

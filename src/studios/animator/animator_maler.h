#pragma once
// Draws one picture of the animator: the style's backdrop, the figures of the first key row in
// the density of the third, the picture last called, the flash and the colour shift. The
// picture depends only on the state and the time, so a video's frame k is the picture at
// k / fps seconds, whatever the speed of the machine.
//
// Threads: one painter per thread (the screen's and the video worker's); it keeps the backdrops
// scaled to the last size it drew. Units: pixels, milliseconds.

#include <QImage>
#include <cstdint>
#include <map>
#include <set>

#include "studios/animator/animator_zustand.h"

namespace zelo::studios {

struct AnimatorBilder {
    std::map<int, QImage> stile;   // backdrop by style number 1..7 (missing: a gradient)
    std::map<int, QImage> bilder;  // picture by key code

    std::set<int> bildTasten() const;
};

class AnimatorMaler {
public:
    explicit AnimatorMaler(AnimatorBilder bilder) : bilder_(std::move(bilder)) {}
    void malen(QImage& ziel, const AnimatorZustand& z, std::uint32_t ms);
    const AnimatorBilder& bilder() const { return bilder_; }

private:
    const QImage& hintergrund(int stil, QSize groesse);

    AnimatorBilder bilder_;
    std::map<int, QImage> skaliert_;
    QSize skaliertGroesse_;
};

}  // namespace zelo::studios

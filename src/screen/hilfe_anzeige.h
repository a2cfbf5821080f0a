#pragma once
// The quick help of the main window: after the pointer has rested over a help object, its
// help text appears in a small picture box near the pointer; the next move, press, key or
// release takes it away again. The box is a child of the main window that lets the mouse
// through; "hidden" means parked far off screen, as the rest of the program expects.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QLabel>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "screen/objekte.h"

class QWidget;

namespace zelo {

class Bildschirm;
struct BildschirmEdition;

inline constexpr int kHilfeAussen = -3300;        // left edge of the parked box
inline constexpr int kHilfeSichtbarAb = -3000;    // a left edge above this is on screen
inline constexpr std::uint32_t kHilfeRuhe = 600;  // ms the pointer rests before the text shows
inline constexpr int kHilfeListe = obj::H_Liste;  // help object over the sample list

// Top-left corner of the box in layout pixels.
struct HilfeOrt {
    int x = 0;
    int y = 0;
    bool operator==(const HilfeOrt&) const = default;
};

// Where a box of `breite` x `hoehe` goes for a pointer at (zeigerX, zeigerY): above the pointer
// when it fits there (top edge at least 2), else below it; centred on the pointer and kept
// inside the layout width, 4 pixels from the right and at least 2 from the left.
HilfeOrt hilfePlatz(int zeigerX, int zeigerY, int breite, int hoehe, int layoutBreite);

struct HilfeFarben {
    QColor hintergrund;
    QColor schrift;
};
// The box colours of an edition.
HilfeFarben hilfeFarben(const BildschirmEdition& edition);

class HilfeAnzeige {
public:
    // The box becomes a child of `fenster`, with font slot 2 of `layoutIndex` and the colours
    // of the screen's edition, and starts parked.
    HilfeAnzeige(Bildschirm& b, QWidget* fenster, int layoutIndex);
    HilfeAnzeige(Bildschirm& b, QWidget* fenster, int layoutIndex, HilfeFarben farben);
    ~HilfeAnzeige();
    HilfeAnzeige(const HilfeAnzeige&) = delete;
    HilfeAnzeige& operator=(const HilfeAnzeige&) = delete;

    // The sample list item under a layout point: nullopt = no item; "" = an item that shows
    // no help at all; else its text.
    std::function<std::optional<std::string>(int x, int y)> listenText;

    // One step of the quick help; (x, y) is the pointer in layout pixels.
    void schritt(int x, int y, bool linkeTaste, bool popupSichtbar);
    void verbergen();
    bool sichtbar() const;
    void nachOben();

    // The help text for a pointer at (x, y): the first help object of an active scene under
    // it, or the list item's text over the sample list; nullopt when nothing is to be shown.
    std::optional<std::string> textUnter(int x, int y) const;

    QLabel* box() const { return box_; }

private:
    void zeigen(const std::string& text, int x, int y);

    Bildschirm& b_;
    QPointer<QLabel> box_;  // a child of the window
    QFont schrift_;
    int letzteX_ = 0;
    int letzteY_ = 0;
    bool ersterSchritt_ = true;
    std::uint32_t ruheSeit_ = 0;
};

}  // namespace zelo

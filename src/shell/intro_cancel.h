#pragma once
// IntroAbbruch: asked between the steps of the intro. A click, Return or Space only ends the
// logo sound; Escape asks whether to cancel the start.

#include <functional>

namespace zelo {

// Presses seen since the last question (the window notes them while the intro runs).
struct IntroTasten {
    bool linkeMaustaste = false;
    bool eingabe = false;  // Return
    bool leertaste = false;
    bool escape = false;
    void vergessen() { *this = IntroTasten{}; }
};

struct IntroSchritte {
    std::function<void()> TonStoppen;
    std::function<void()> MausWarten;
    std::function<void()> MausNormal;
    std::function<void()> MausUnsichtbar;
    // Yes/No message box with No as default (text slot 61, title slot 2); true for Yes.
    std::function<bool()> AbbruchFrage;
    // Persistent drawing off, black background, window visible.
    std::function<void()> FensterZeigen;
};

// Returns true when the user cancels the start. Consumes the noted presses.
bool IntroAbbruch(IntroTasten& tasten, bool& LogoTon, const IntroSchritte& s);

}  // namespace zelo

/*
 * Takes the presses noted so far, silences the logo sound if there was one, and reports a
 * cancelled start only after Escape and a Yes.
 */
#include "shell/intro_cancel.h"

namespace zelo {

bool IntroAbbruch(IntroTasten& tasten, bool& LogoTon, const IntroSchritte& s)
{
    // Copied and cleared first, so presses noted while the question is open count for the next
    // call.
    const IntroTasten t = tasten;
    tasten.vergessen();
    auto rufe = [](const std::function<void()>& f) {
        if (f) f();
    };
    if (t.linkeMaustaste || t.eingabe || t.leertaste) {
        rufe(s.TonStoppen);
        rufe(s.MausWarten);
        LogoTon = false;
    }
    if (!t.escape) return false;
    LogoTon = false;
    rufe(s.TonStoppen);
    rufe(s.MausNormal);
    if (s.AbbruchFrage && s.AbbruchFrage()) {
        rufe(s.MausWarten);
        rufe(s.FensterZeigen);
        return true;
    }
    rufe(s.MausUnsichtbar);
    return false;
}

}  // namespace zelo

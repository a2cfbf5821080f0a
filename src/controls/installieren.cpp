#include "controls/installieren.h"

#include "controls/regler_steuerung.h"
#include "screen/bildschirm.h"
#include "base/text.h"

namespace zelo {

namespace {

bool istPanBefehl(const std::string& c)
{
    for (const char* b : {"main ja", "main nein", "mixer ja", "mixer nein", "drum ja", "drum nein"})
        if (equalsIgnoreCase(c, b)) return true;
    return false;
}

bool istLautsprecher(int onr)
{
    return (onr >= 970 && onr <= 985) || (onr >= 987 && onr <= 1002) || (onr >= 1051 && onr <= 1082);
}

}  // namespace

void installiereRegler(Bildschirm& b, ReglerSteuerung& r)
{
    BildschirmHooks& h = b.hooks;
    h.reglerDown = [&r](const Klick& k) { return r.mausDown(k); };
    h.reglerMove = [&r](const Klick& k) { return r.mausMove(k); };
    h.reglerUp = [&r](const Klick& k) { return r.mausUp(k); };
    h.SetRegler = [&r](int antwort) { r.antwort(antwort); };
    h.reglerAktivieren = [&r](int) { r.ReglerAktivieren(); };
    h.editorDown = [&r](const Klick& k) { return r.editorDown(k); };
    h.editorMove = [&r](const Klick& k) { return r.editorMove(k); };
    h.editorUp = [&r](const Klick& k) { return r.editorUp(k); };

    h.PanKnoepfe = [&r](const std::string& befehl) {
        if (istPanBefehl(befehl)) r.PanKnoepfe(befehl);
    };
    auto befehl = h.befehl;
    h.befehl = [&r, befehl](Teil t, int onr, const Klick& k) {
        if (istLautsprecher(onr)) {
            r.LautsprecherSchalter(onr);
            return;
        }
        if (befehl) befehl(t, onr, k);
    };
    // Key commands and presses outside the controls close the block editor first.
    auto taste = h.taste;
    h.taste = [&r, taste](const std::string& aktion) {
        r.SofortAusQuick();
        if (taste) taste(aktion);
    };
    auto sofort = h.schnellVorhoerenStop;
    h.schnellVorhoerenStop = [&r, sofort](const std::string& mode) {
        r.SofortAusQuick();
        if (sofort) sofort(mode);
    };
}

}  // namespace zelo

/*
 * Ties the slider controls to the screen: its hooks receive lambdas that hand mouse, editor and
 * value events to one ReglerSteuerung, and a screen part takes speaker switches and keys. The
 * lambdas and the part hold only a reference, so the ReglerSteuerung must outlive them. The hooks
 * assigned here are replaced, except schnellVorhoerenStop, which is wrapped so that its earlier
 * function still runs.
 */
#include "controls/installieren.h"

#include <memory>

#include "controls/matrix_szene.h"
#include "controls/regler_steuerung.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"
#include "base/text.h"

namespace zelo {

namespace {

bool istPanBefehl(const std::string& c)
{
    for (const char* b : {"main ja", "main nein", "mixer ja", "mixer nein", "drum ja", "drum nein"})
        if (equalsIgnoreCase(c, b)) return true;
    return false;
}

// The mixer's switches are tested as one run from the first left to the last right one, so a
// number placed between them would count as a speaker too.
bool istLautsprecher(int onr)
{
    return (onr >= obj::B_LinksSpur0 && onr <= obj::B_LinksSpur15) ||
           (onr >= obj::B_RechtsSpur0 && onr <= obj::B_RechtsSpur15) ||
           (onr >= obj::B_MixLinks0 && onr <= obj::B_MixRechts15);
}

// Speaker switches are the controls' whatever their owner; every key closes the block editor
// first and goes on to the next part.
class ReglerTeil final : public BildschirmTeil {
public:
    explicit ReglerTeil(ReglerSteuerung& r) : r(r) {}

    bool befehl(Teil, int onr, const Klick&) override
    {
        if (!istLautsprecher(onr)) return false;
        r.LautsprecherSchalter(onr);
        return true;
    }
    bool taste(TastenAktion) override
    {
        r.SofortAusQuick();
        return false;
    }

private:
    ReglerSteuerung& r;
};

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
    installiereMatrix(b, r);
    r.bildschirmTeil = b.teile.anmelden(TeilRang::Regler, std::make_unique<ReglerTeil>(r));
    // Presses outside the controls close the block editor first.
    auto sofort = h.schnellVorhoerenStop;
    // The earlier function is held as a copy; reading it from the hook at call time would make
    // this lambda call itself.
    h.schnellVorhoerenStop = [&r, sofort](const std::string& mode) {
        r.SofortAusQuick();
        if (sofort) sofort(mode);
    };
}

}  // namespace zelo

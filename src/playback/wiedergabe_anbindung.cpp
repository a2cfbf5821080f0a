/*
 * Links the screen and the playback in both directions with closures stored in their hook structs.
 * Screen commands such as play and stop run through the screen's hooks into the transport, and the
 * transport's button hooks come back to set state and picture of the play, loop and stop buttons.
 * The closures hold references to both objects, so these must outlive the hooks. The stop button's
 * extra command runs through a registered screen part instead.
 */
#include "playback/wiedergabe_anbindung.h"

#include <memory>

#include "playback/transport.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

namespace zelo {

namespace {

constexpr int kPlayKnopf = obj::B_Play;
constexpr int kLoopPlayKnopf = obj::B_Loop;
constexpr int kStopKnopf = obj::B_Stop;

// Returns early when the object is missing or already shows the wanted state, so a repeated call
// draws nothing.
void knopf(Bildschirm& b, int n, bool an)
{
    if (!b.objekt(n) || (b.zustand(n) != 0) == an) return;
    b.setZustand(n, an ? 1 : 0);
    if (an) b.blenden.Plotaktiv2Schnell(n);
    else b.blenden.PlotpassivSchnell(n);
}

// The stop button also stops the drum sequencer.
class WiedergabeTeil final : public BildschirmTeil {
public:
    explicit WiedergabeTeil(Wiedergabe& w) : w(w) {}

    bool befehl(Teil t, int onr, const Klick&) override
    {
        if (t != Teil::Transport || onr != kStopKnopf) return false;
        w.engine().ADSoff();
        return true;
    }

private:
    Wiedergabe& w;
};

}  // namespace

TeilVerbindung installiereWiedergabe(Bildschirm& b, Wiedergabe& w)
{
    BildschirmHooks& h = b.hooks;
    h.PlayInit = [&w](const std::string& modus) { w.PlayInit(modus); };
    h.AllStop = [&w](const std::string& modus) { w.AllStop(modus); };
    h.PlayUpdate = [&w](int phase) { w.PlayUpdate(phase); };
    h.spielt = [&w] { return w.zustand().Spielt; };
    // Space stops a pending restart, a recording, or a playback that has run a few timer steps.
    h.etwasLaeuft = [&w] {
        const PlayZustand& z = w.zustand();
        return (z.Spielt && z.SpielSchritte >= 4) || z.NeustartZaehler > 0 || z.Aufnahme;
    };
    h.aufnahmeLaeuft = [&w] { return w.zustand().Aufnahme; };
    h.NeustartZaehler = [&w] { return w.zustand().NeustartZaehler; };
    h.setNeustartZaehler = [&w](int n) { w.zustand().NeustartZaehler = n; };
    h.RotTaktNull = [&w] {
        w.zustand().RotTakt = 0;
        if (w.hooks.MarkerSetzen) w.hooks.MarkerSetzen(0);
    };

    w.hooks.StopKnopf = [&b](bool an) { knopf(b, kStopKnopf, an); };
    w.hooks.PlayKnoepfe = [&b](bool an) {
        knopf(b, kPlayKnopf, an);
        // Off clears the loop button whatever LoopAn says, because LoopAn may have changed since
        // the button was lit.
        if (!an || b.z.LoopAn) knopf(b, kLoopPlayKnopf, an);
    };
    auto zeigerVorher = w.hooks.Zeiger;
    // The earlier hook is a fallback: it runs just while the screen has no pointer hook, which is
    // checked anew at the call.
    w.hooks.Zeiger = [&b, zeigerVorher](bool warten) {
        if (b.hooks.zeiger) b.hooks.zeiger(warten ? "warten" : "normal");
        else if (zeigerVorher) zeigerVorher(warten);
    };
    return b.teile.anmelden(TeilRang::Wiedergabe, std::make_unique<WiedergabeTeil>(w));
}

}  // namespace zelo

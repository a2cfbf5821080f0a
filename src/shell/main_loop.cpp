#include "shell/main_loop.h"

#include <exception>

namespace zelo {

namespace {

// Every step is guarded: an error in one is ignored and the tick goes on.
template <typename F, typename... A>
void geschuetzt(const F& f, A&&... a)
{
    if (!f) return;
    try {
        f(std::forward<A>(a)...);
    } catch (const std::exception&) {
    }
}

}  // namespace

void HauptschleifenSchritt(HauptschleifenZustand& z, const TickSchritte& s)
{
    if (!z.EngineBereit) return;
    if (z.DrumSpurLesen) geschuetzt(s.ReadDrumSpur);
    geschuetzt(s.TastenAbfrage);
    // Only while nothing plays does the tick give time away.
    if (!z.Spielt) geschuetzt(s.schlafen, 4);
    geschuetzt(s.SpielSchleife);
    geschuetzt(s.DPlayUpdate);
    geschuetzt(s.TimerUpdate);
    if (!z.EngineBereit) return;  // the shutdown began meanwhile
    if (z.Spielt) geschuetzt(s.PlayUpdate, 0);
    if (z.Aufnahme && s.ARecTimer) {
        try {
            z.EngineStatus = s.ARecTimer();
        } catch (const std::exception&) {
        }
        if (z.EngineStatus & kAufnahmeFehlerBit) {
            geschuetzt(s.AllStop, std::string_view("Normal"));
            // The stop ends the recording; cleared here as well so that the error is shown once.
            z.Aufnahme = false;
            geschuetzt(s.Warnung, kAufnahmeFehlerText, kAufnahmeFehlerTitel);
            z.AufnahmeFehlerGemeldet = kAufnahmeFehlerText;
        }
    }
    geschuetzt(s.Blender);
    if (z.HyperAktiv) geschuetzt(s.HyperMainLoop);
    if (z.ScratchAktiv) geschuetzt(s.ScratchMainLoop);
}

bool Schleifendurchgang(HauptschleifenZustand& z, const SchleifenSchritte& l, const TickSchritte& s)
{
    if (z.StartZaehler < 100) {
        ++z.StartZaehler;
        if (z.StartZaehler == 100) geschuetzt(l.MausNormal);  // the start-up hourglass ends
    }
    if (z.ProgrammEnde) return false;
    geschuetzt(l.HilfeBildNachOben);
    if (z.SchlafZaehler < 1) {
        if (z.EngineBereit && z.Spielt && l.AufNachrichtWarten) geschuetzt(l.AufNachrichtWarten, kSpielWarteMs);
        else geschuetzt(l.NachrichtenVerarbeiten);
    } else {
        --z.SchlafZaehler;
        geschuetzt(l.Abgeben);
    }
    if (z.ProgrammEnde) return false;
    HauptschleifenSchritt(z, s);
    return true;
}

}  // namespace zelo

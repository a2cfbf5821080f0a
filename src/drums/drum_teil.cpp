/*
 * Passes drum scene commands to the drum machine and starts or stops recording from the record
 * button while the drum machine is the target; the result tells whether the command was taken.
 */
#include "drums/drum_teil.h"

#include <memory>

#include "drums/drum_maschine.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

namespace zelo::drums {

namespace {
static_assert(obj::reihe(obj::B_Aufnahme0, obj::B_Aufnahme15, 16, 2));
}  // namespace

bool DrumTeil::befehl(Teil teil, int onr, const Klick&)
{
    if (teil == Teil::Drums) return m_.Befehl(onr);
    if (teil != Teil::Transport || onr != obj::B_Aufnahme) return false;
    // The record button: in the matrix scene it records into the drum machine.
    if (b_.SzeneAktiv(szene::Matrix)) {
        // The sixteen buttons sit two numbers apart, hence the step; they are cleared before the
        // drum target is set.
        for (int n = obj::B_Aufnahme0; n <= obj::B_Aufnahme15; n += 2) b_.setZustand(n, 0);
        b_.setZustand(obj::B_AufnahmeDrum, 1);
    }
    if (b_.zustand(obj::B_AufnahmeDrum) != 1) return false;
    // Any state but 1 means stop, and the command counts as handled even without an AllStop hook.
    if (b_.zustand(obj::B_Aufnahme) != 1) {
        if (m_.haken.AllStop) m_.haken.AllStop();
        return true;
    }
    m_.AufnahmeStart();
    if (m_.haken.AufnahmeSpielen) m_.haken.AufnahmeSpielen();
    return true;
}

TeilVerbindung installiereDrums(Bildschirm& b, DrumMaschine& maschine)
{
    return b.teile.anmelden(TeilRang::Drums, std::make_unique<DrumTeil>(b, maschine));
}

}  // namespace zelo::drums

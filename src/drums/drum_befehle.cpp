// The object commands of the drum pad and matrix scenes: pads, their effect switches, loop,
// metronome, the drum effect switches and swing.
#include "drums/drum_maschine.h"

#include "screen/bildschirm.h"
#include "screen/objekte.h"

namespace zelo::drums {

// Makes the metronome's sound file once, under the engine's name 2, just below the pad files,
// which start at name 3. Only a result of 1 sets the flag, so after a failure the next press of
// the button tries again.
void DrumMaschine::metronomVorbereiten()
{
    if (metronomBereit_ || haken.metronomQuelle.empty()) return;
    const std::string ziel = engine_.AGetString(2);
    metronomBereit_ = engine_.RWavToTemp(SampleSource{haken.metronomQuelle, 0, 0}, ziel, 0, 1) == 1;
}

bool DrumMaschine::Befehl(int onr)
{
    if (profil_.IstCalvo) return false;
    const int an = b_.zustand(onr) == 1 ? 1 : 0;
    DrumMasterDaten& m = song_.DrumMaster;
    if (onr >= obj::B_Pad0 && onr <= obj::B_Pad15) {
        const int p = onr - obj::B_Pad0 + 1;
        nameZeigen(p, true);
        PadSchlagen(p);
    } else if (onr >= obj::B_PadFX0 && onr <= obj::B_PadFX15) {
        const int p = onr - obj::B_PadFX0 + 1;
        // The key counts from 0, so pad 1 is stored as "FX_0", and padWandeln compares the value
        // with "1". Clearing Berechnet makes the pad due, with or without the effect step.
        song_.mixEinstellungen.MixWertSetzen("FX_" + std::to_string(p - 1), std::to_string(b_.zustand(onr)));
        pad(p).Berechnet = 0;
    } else if (onr >= obj::B_MatrixZeile0 && onr <= obj::B_MatrixZeile15) {
        // The reverse switch beside the pad's matrix row: the pad sounds backwards once rendered again.
        const int p = onr - obj::B_MatrixZeile0 + 1;
        DrumPad& d = pad(p);
        d.Reverse = static_cast<std::int16_t>(an ? -1 : 0);
        d.Berechnet = 0;
        rdrum("Reverse", d.Reverse, p - 1);
    } else if (onr == obj::B_DrumLoop) {
        rdrum("Loop", an, 0);
        if (an) {
            DrumLoop = true;
            // DrumLoop must be set first: DrumPlay turns the flag into the button's state and
            // sends that state as "Loop".
            if (!spielt_) DrumPlay("normal");
        } else {
            DrumStop();
            if (!(haken.ArrangementSpielt && haken.ArrangementSpielt()) && haken.AllStop) haken.AllStop();
            DrumLoop = false;
        }
    } else if (onr == obj::B_DrumMetro) {
        if (!an) {
            rdrum("MetroStop", 0, 0);
            return true;
        }
        if (haken.Zeiger) haken.Zeiger(true);
        metronomVorbereiten();
        // DrumPlay sends "MetroStart" itself when the metronome button is on, so only a sequencer
        // already running needs it here. With the loop off and nothing playing, the click waits
        // for the next DrumPlay.
        if (b_.zustand(obj::B_DrumLoop) == 1 && !spielt_) DrumPlay("normal");
        else if (spielt_) rdrum("MetroStart", 0, 0);
        if (haken.Zeiger) haken.Zeiger(false);
    } else if (onr == obj::B_DFilter || onr == obj::B_DEcho || onr == obj::B_DDistortion) {
        // Filter and echo are stored as -1 or 0, distortion as 1 or 0; ZeigeDrums tests distortion
        // for exactly 1.
        if (onr == obj::B_DFilter) m.FilterAn = an ? -1 : 0;
        if (onr == obj::B_DEcho) m.EchoAn = an ? -1 : 0;
        if (onr == obj::B_DDistortion) m.DistortionAn = static_cast<std::uint8_t>(an);
        const char* led = onr == obj::B_DFilter ? "DFilterLed" : onr == obj::B_DEcho ? "DEchoLed" : "DDistortionLed";
        rdrum(led, an ? (onr == obj::B_DDistortion ? 1 : -1) : 0, 0);
        DrumNeuberechnung();
    } else if (onr == obj::B_DSwing) {
        // Swing only goes to the sequencer, so no pad is marked for rendering.
        m.Swing = static_cast<std::uint8_t>(an);
        rdrum("DSwing", an, 0);
    } else {
        return false;
    }
    return true;
}

}  // namespace zelo::drums

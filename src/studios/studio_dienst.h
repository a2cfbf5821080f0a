#pragma once
// What the rest of the program asks of the studios: the time stretch (its overlay, its preview,
// the metronome sound and batch conversions), the animator, the groove generator and the
// scratch studio. Callers reach them through `Subsysteme::studios` (base/subsysteme.h) and skip
// the call while that pointer is null.
//
// Units: volume factors in 1/1000 (1000 = unchanged); the scratch pitch in 1/1000 of the
// edition's tempo; key codes are Qt::Key values.
//
// Threads: every method is called from the main (user-interface) thread.
// Owner: the application object creates the studios and keeps them for the whole run.

#include <cstdint>
#include <string>

namespace zelo::studios {

class StudioDienst {
public:
    virtual ~StudioDienst() = default;

    // Time stretch: the overlay is shown, a sample is loaded, the preview plays.
    virtual bool StretchOffen() const = 0;
    virtual bool StretchGeladen() const = 0;
    virtual bool StretchVorschauLaeuft() const = 0;
    // Starts the stretch preview: "neu", "alt", "null", "metro".
    virtual void StretchPlay(const std::string& modus) = 0;
    // Prepares the metronome sound when needed (every 100th timer step).
    virtual void MetronomVorbereiten() = 0;
    // One step of a running batch conversion (timer step).
    virtual void KonvertAbfrage() = 0;

    // Animator: a parameter member and its value (members 6 and 7), stop, and reset for a new mix.
    virtual void AnimatorWert(int member, int wert) = 0;
    virtual void AnimatorStop() = 0;
    virtual void AnimatorReset() = 0;
    // Every playback start (recording starts again, the mix's take is given to the animator);
    // the output position in ms while playing; the mirror of the animator's state into its
    // scene (every main-loop tick while the scene is shown).
    virtual void AnimatorPlayInit() {}
    virtual void AnimatorPosition(std::int32_t ms) { (void)ms; }
    virtual void AnimatorWerteLesen() {}
    // The video export of the disk menu: asks for the file and renders the animation with the mix.
    virtual void AviExport() = 0;

    // Groove generator: its window is open; its requests of the timer step.
    virtual bool HyperAktiv() const = 0;
    virtual void GrooveAuftrag() = 0;

    // Scratch studio: its window is open; a key for it; the turntable's pitch.
    virtual bool ScratchAktiv() const = 0;
    virtual void ScratchTaste(int key) = 0;
    virtual void SetPitchSpeed(int promille) = 0;
    // The arrangement volume factor 0..1000 of the scratch studio's crossfader (1000 unchanged),
    // taken at every playback start and pre-listening.
    virtual int FaderFaktor() const = 0;
};

}  // namespace zelo::studios

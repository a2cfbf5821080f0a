#pragma once
// The program's side of the animator: its scene's buttons, the record switch and its takes
// (record, then merge with the previous take), the lamp that shows a take exists, the mirror of
// the animator's state into the scene's controls, and its window over the picture area
// ("animator init", "animator on", "animator off").
//
// Threads: the main thread. Units: milliseconds; slider values 0..32767; animator values 0..1000.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "screen/bildschirm_teil.h"
#include "studios/animator/animator_fenster.h"

namespace zelo {
class Bildschirm;
class Einstellungen;
struct EditionProfile;
}  // namespace zelo

namespace zelo::studios {

class Animator;

struct AnimatorKontext {
    std::string programmPfad;  // with its trailing "/": the style folders lie in "animator/"
    const EditionProfile* profil = nullptr;
    Einstellungen* einstellungen = nullptr;
    // The take files named after the mix (AnimTemp, AnimTemp2): forms them from the mix name
    // again and returns them; and AnimatorPfad + the mix name without extension.
    std::function<std::pair<std::string, std::string>()> animNamen;
    std::function<std::pair<std::string, std::string>()> animDateien;  // as they stand
    std::function<std::string()> mixStamm;
    std::function<void()> startVersatzNull;
    std::function<bool()> startTasteLaeuft;
    // The output stage's two values for the animator (its members 16 and 19).
    std::function<std::pair<int, int>()> ausgabewerte;
    // The controls' slider setter and their "the animator's values are being read" flag.
    std::function<void(int onr, int wert)> reglerSetzen;
    bool* animatorLesen = nullptr;
    // The open-picture dialog: title and filter → the chosen path (empty when cancelled).
    std::function<std::string(const std::string& titel, const std::string& filter)> bildDialog;
};

class AnimatorSzene {
public:
    AnimatorSzene(Bildschirm& b, Animator& animator, AnimatorKontext kontext, QWidget* eltern);
    ~AnimatorSzene();

    void StudioFenster(const std::string& befehl);
    void AnimatorStart();
    void AnimatorStop();
    void AnimatorWerteLesen();
    void AnimatorBefehl(int n);
    // Every playback start: recording starts again, the take is given to the animator.
    void PlayInit();
    // The output position while playing.
    void Position(std::int32_t ms);
    // An object command of the animator scene; true when it was one.
    bool befehl(int onr);
    // The key code of picture k (1..8).
    int bildCode(int k) const;

    bool AnimatorAktiv = false, AnimatorGezeigt = false, AnimatorAufnahme = false;
    AnimatorFenster* fenster() const { return fenster_.data(); }
    TeilVerbindung bildschirmTeil;

private:
    void lesen(bool an);
    void radio(int onr, int erster, int letzter);
    void lampe();
    void einrichten();

    Bildschirm& b_;
    Animator& a_;
    AnimatorKontext k_;
    QWidget* eltern_;
    QPointer<AnimatorFenster> fenster_;  // the main window may delete it first
    bool lesenLaeuft_ = false;
};

// Registers the scene's part (rank `Animator`).
void installiereAnimator(Bildschirm& b, AnimatorSzene& s);

}  // namespace zelo::studios

#pragma once
// Zelo Special Edition2: the five style buttons (B_Stil1..B_Stil5) choose the music style, and
// with it the tempo and the style's own mix. The buttons are one radio group: the current
// style's button is lit, the others are dark. Everything outside the buttons arrives as
// functions, so the choice can be tested without the program.
//
// Threads: the main (user-interface) thread only.

#include <functional>
#include <string>

#include "base/edition.h"
#include "screen/bildschirm_teil.h"

namespace zelo {

class Bildschirm;

struct StilDienste {
    std::function<void()> AllStop;
    std::function<bool()> mixGeaendert;             // MixGeaendert
    std::function<bool()> trotzdemWechseln;         // the unsaved-changes question: true = Yes
    // The style number of the program (StilNummer) and the mix's "Style" setting; the tempo
    // and everything drawn from it (bar lengths, the samples' drawn lengths, the group list)
    // follow the style.
    std::function<void(int stil)> stilSetzen;
    std::function<std::string(int stil)> stilMix;   // the setting "MixStyle" + style
    std::function<void(const std::string& pfad)> mixLaden;
    std::function<void()> mixUnveraendert;          // MixGeaendert := false
};

class Stile final : public BildschirmTeil {
public:
    Stile(Bildschirm& b, int& stilNummer) : b_(b), stil_(stilNummer) {}

    StilDienste dienste;

    // A press on a style button (the object layer has toggled its state already).
    void knopf(int onr);
    // A mix was loaded: its style becomes the current one without loading another mix.
    void vonMix(int stil);
    // The current style's button lit, the others dark (after a scene change).
    void zeichnen();

    bool befehl(Teil teil, int onr, const Klick& k) override;

private:
    void setzen(int stil);

    Bildschirm& b_;
    int& stil_;
};

// Objects of one edition only: the styles and the speaker switches (the edition without pan
// knobs) belong to Zelo Special Edition2, the scratch studio's button to Norvik Style Zelo.
// Elsewhere they leave every scene (no press, no hover help), and their place in the
// sound-group panel shows the empty panel below the style buttons.
void EditionsObjekteEntfernen(Bildschirm& b, const EditionProfile& p);
void PanelFelderLeeren(Bildschirm& b, const EditionProfile& p);

}  // namespace zelo

/*
 * Runs the style buttons as a group in which one is lit, and fits the page to the edition. A click
 * comes in through befehl and knopf, a loaded mix through vonMix; both end in setzen, which stores
 * the number, tells the service and redraws. The two free functions take away objects an edition
 * lacks and paint over their places.
 */
#include "shell/stile.h"

#include "screen/bildschirm.h"
#include "screen/objekte.h"

#include <algorithm>

namespace zelo {

namespace {

// For services whose result is not needed; one that is not set is skipped.
template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

// The range comes from the object numbers, so the style buttons must be numbered without gaps.
bool istStil(int stil) { return stil >= 1 && stil <= obj::B_Stil5 - obj::B_Stil1 + 1; }
int knopfVon(int stil) { return obj::B_Stil1 + stil - 1; }

}  // namespace

void Stile::zeichnen()
{
    for (int n = obj::B_Stil1; n <= obj::B_Stil5; ++n) {
        const bool an = istStil(stil_) && n == knopfVon(stil_);
        if (an) b_.blenden.PlotaktivSchnell(n);
        else if (b_.zustand(n) != 0) b_.blenden.PlotpassivSchnell(n);
        // The stored state must follow the drawing, because the test above uses the old one to
        // redraw only buttons that were lit.
        b_.setZustand(n, an ? 1 : 0);
    }
}

void Stile::setzen(int stil)
{
    stil_ = stil;
    b_.z.StilNummer = stil;
    rufe(dienste.stilSetzen, stil);
    zeichnen();
}

void Stile::knopf(int onr)
{
    const int stil = onr - obj::B_Stil1 + 1;
    if (!istStil(stil)) return;
    // The current style's button stays on: a second press changes nothing.
    if (stil == stil_) {
        zeichnen();
        return;
    }
    // Comes before the question, so playback stays stopped even if the change is then declined.
    rufe(dienste.AllStop);
    const int vorher = stil_;
    // The pressed button lit, the others dark, while the question is open.
    for (int n = obj::B_Stil1; n <= obj::B_Stil5; ++n) {
        // zeichnen cannot be used here, as stil_ still holds the old style.
        if (n == onr) b_.blenden.PlotaktivSchnell(n);
        else if (b_.zustand(n) != 0) b_.blenden.PlotpassivSchnell(n);
        b_.setZustand(n, n == onr ? 1 : 0);
    }
    // An unchanged mix is replaced without asking. If it has changed and no question service is
    // set, that counts as a no.
    if (dienste.mixGeaendert && dienste.mixGeaendert() && !(dienste.trotzdemWechseln && dienste.trotzdemWechseln())) {
        stil_ = vorher;
        zeichnen();
        return;
    }
    setzen(stil);
    // The question has been answered: the load must not ask it again.
    rufe(dienste.mixUnveraendert);
    // Without a mix for the style, the style changes but nothing is loaded.
    const std::string mix = dienste.stilMix ? dienste.stilMix(stil) : std::string();
    if (!mix.empty()) rufe(dienste.mixLaden, mix);
    rufe(dienste.mixUnveraendert);
}

void Stile::vonMix(int stil)
{
    // A mix without a valid style keeps the current one.
    if (!istStil(stil)) stil = stil_;
    setzen(stil);
}

// Objects are only taken out of all scenes, not deleted. PanelFelderLeeren depends on this, as it
// still reads the coordinates of the removed buttons.
void EditionsObjekteEntfernen(Bildschirm& b, const EditionProfile& p)
{
    auto entfernen = [&b](int von, int bis) {
        for (int n = von; n <= bis; ++n)
            if (SeitenObjekt* o = b.objekt(n)) o->Szenen = 0;
    };
    if (!p.IstSE2) {
        entfernen(obj::B_Stil1, obj::B_Stil5);
        entfernen(obj::H_Stil, obj::H_Stil);
        entfernen(obj::B_LinksSpur0, obj::B_RechtsDrum);
        entfernen(obj::B_MixLinks0, obj::B_MixRechts15);
    }
    if (!p.IstNorvik) {
        entfernen(obj::B_Scratch, obj::B_Scratch);
        entfernen(obj::H_Scratch, obj::H_Scratch);
    }
}

void PanelFelderLeeren(Bildschirm& b, const EditionProfile& p)
{
    if (!b.SzeneAktiv(szene::Soundgruppen)) return;
    const SeitenObjekt* scratch = b.objekt(obj::B_Scratch);
    const SeitenObjekt* erster = b.objekt(obj::B_Stil1);
    const SeitenObjekt* letzter = b.objekt(obj::B_Stil5);
    const SeitenObjekt* panel = b.objekt(obj::F_Soundgruppen);
    const QImage* bild = b.bilder.bild(b.quellen[1].handle);
    if (!scratch || !erster || !letzter || !panel || !bild) return;
    const auto& ks = scratch->Koordinaten;
    const auto& k1 = erster->Koordinaten;
    const auto& k5 = letzter->Koordinaten;
    // The empty panel between the last style button and the panel's lower edge.
    const int quelleOben = k5[ZielY] + k5[Hoehe] + 2;
    // With the last button at 300, 20 high, the strip starts at 322; a panel from 100 with height
    // 260 ends it at 354, so it is 32 high.
    const int quelleHoehe = panel->Koordinaten[ZielY] + panel->Koordinaten[Hoehe] - 6 - quelleOben;
    auto leeren = [&](int x, int oben, int breite, int unten) {
        if (quelleHoehe <= 0 || breite <= 0) return;
        // Repeats the strip downwards and cuts the last piece: 70 rows with a strip of 32 take 32,
        // 32 and 6. A strip height of 0 would never end this loop, hence the guard. Source and
        // target share x, so the panel pattern lines up.
        for (int y = oben; y < unten; y += quelleHoehe)
            b.flaeche.Male(x, y, breite, std::min(quelleHoehe, unten - y), bild, x, quelleOben);
    };
    const int stileUnten = k5[ZielY] + k5[Hoehe] + 1;
    const int scratchUnten = ks[ZielY] + ks[Hoehe] + 1;
    // Lacking both groups, one area runs from the scratch button down to the last style button, as
    // wide as the wider of them. Norvik keeps scratch and loses the styles; SE2 is the reverse.
    if (!p.IstSE2 && !p.IstNorvik) leeren(std::min(ks[ZielX], k1[ZielX]), ks[ZielY] - 1, std::max(ks[Breite], k1[Breite]), stileUnten);
    else if (!p.IstSE2) leeren(k1[ZielX], k1[ZielY] - 1, k1[Breite], stileUnten);
    else leeren(ks[ZielX], ks[ZielY] - 1, ks[Breite], scratchUnten);
}

// True means the click belonged to this part, even if knopf ignored the number.
bool Stile::befehl(Teil teil, int onr, const Klick&)
{
    if (teil != Teil::Stil) return false;
    knopf(onr);
    return true;
}

}  // namespace zelo

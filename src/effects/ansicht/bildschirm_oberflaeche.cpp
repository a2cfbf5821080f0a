/*
 * Answers the effect settings' questions and orders by forwarding them to the screen, the
 * equalizer control and the drum service. It holds plain references, so the screen and the
 * equalizer must outlive it. The callbacks and the drum service may be absent: slider values then
 * go straight to the object's state, while pauses and the drum recalculation are skipped.
 */
#include "effects/ansicht/bildschirm_oberflaeche.h"

#include "drums/drum_dienst.h"
#include "effects/ansicht/equalizer_regler.h"
#include "screen/bildschirm.h"

namespace zelo::effects {

BildschirmOberflaeche::BildschirmOberflaeche(Bildschirm& b, EqualizerRegler& eq) : b_(b), eq_(eq) {}

bool BildschirmOberflaeche::drumSzene() const { return b_.SzeneAktiv(szene::Drumpads); }
bool BildschirmOberflaeche::effektSzene() const { return b_.SzeneAktiv(szene::Effect); }
bool BildschirmOberflaeche::norvik() const { return b_.edition.IstNorvik; }
bool BildschirmOberflaeche::se2() const { return b_.edition.IstSE2; }
int BildschirmOberflaeche::tempo() const { return b_.edition.Tempo; }
int BildschirmOberflaeche::zustand(int onr) const { return b_.zustand(onr); }
void BildschirmOberflaeche::setZustand(int onr, int wert) { b_.setZustand(onr, wert); }

// The looks are drawn only where the object is on screen: a scene not shown keeps its state
// and draws it when it is activated.
void BildschirmOberflaeche::zeigeAn(int onr)
{
    const SeitenObjekt* o = b_.data.objekt(onr);
    // Both sides are bit sets: one shared scene bit is enough to draw, and an object number
    // without page data is skipped.
    if (o && (o->Szenen & b_.z.AktiveSzenen)) b_.blenden.Plotaktiv2(onr);
}

void BildschirmOberflaeche::zeigeAus(int onr)
{
    const SeitenObjekt* o = b_.data.objekt(onr);
    if (o && (o->Szenen & b_.z.AktiveSzenen)) b_.blenden.Plotpassiv(onr);
}

void BildschirmOberflaeche::reglerSetzen(int onr, int wert)
{
    // Tested at each call, so the setter can be assigned after construction, as installiereEffekte
    // does.
    if (reglerSetzer) reglerSetzer(onr, wert);
    else b_.setZustand(onr, wert);
}

void BildschirmOberflaeche::tonHoehe(int halbtoene) { b_.Textanzeige("TonHöhe", std::to_string(halbtoene), 0); }

std::string BildschirmOberflaeche::sprachText(const std::string& key) const { return b_.data.textByKey(key); }

double BildschirmOberflaeche::eqBand(int band) const { return eq_.band(band); }
void BildschirmOberflaeche::eqBandSetzen(int band, double level) { eq_.setBand(band, level); }

void BildschirmOberflaeche::pause(int ms)
{
    if (warte) warte(ms);
}

void BildschirmOberflaeche::drumsNeuberechnen()
{
    if (b_.subsysteme.drums) b_.subsysteme.drums->DrumNeuberechnung2();
}

}  // namespace zelo::effects

#include "effects/ansicht/effekte.h"

#include "base/settings_store.h"
#include "base/text.h"
#include "effects/ansicht/bildschirm_oberflaeche.h"
#include "effects/ansicht/equalizer_regler.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

#include <QWidget>

namespace zelo::effects {

namespace {

// The effect buttons of the screen's commands, and the transposition value the keys set.
class EffektTeil : public BildschirmTeil {
public:
    explicit EffektTeil(EffektSteuerung& s) : s_(s) {}
    bool befehl(Teil teil, int onr, const Klick&) override
    {
        if (teil != Teil::Effekte) return false;
        if (onr == transpositionRegler()) {
            s_.transpositionsTaste();
            return true;
        }
        return s_.befehl(onr);
    }

private:
    EffektSteuerung& s_;
};

// One page file serves every edition, and its drum pad scene holds both the effect scene's
// controls and their Norvik drum twins at the same places. Each edition keeps the set it uses
// there; the other set leaves the drum pad scene (the effect scene keeps its own).
void drumSatzWaehlen(Bildschirm& b)
{
    for (const auto& [effekt, zwilling] : drumZwillinge())
        if (SeitenObjekt* o = b.data.objekt(b.edition.IstNorvik ? effekt : zwilling))
            o->Szenen = static_cast<std::uint16_t>(o->Szenen & ~szene::Drumpads);
}

}  // namespace

Effekte::Effekte(Bildschirm& b, QWidget* fenster, Einstellungen& programm, MixEinstellungen& mix)
    : b_(b), eq_(new EqualizerRegler(fenster))
{
    eq_->hide();
    drumSatzWaehlen(b);
    oberflaeche_ = std::make_unique<BildschirmOberflaeche>(b, *eq_);
    steuerung_ = std::make_unique<EffektSteuerung>(*oberflaeche_, programm, mix);
    eq_->SliderChanged = [this] { eqBewegt(); };
    teil_ = b.teile.anmelden(TeilRang::Effekte, std::make_unique<EffektTeil>(*steuerung_));
}

Effekte::~Effekte()
{
    teil_.trennen();
    delete eq_.data();
}

void Effekte::Effektstop(const std::string&) {}

bool Effekte::EffektAktiv() const { return false; }

void Effekte::eqBewegt()
{
    if (b_.SzeneAktiv(szene::Booster)) {
        if (boosterEqBewegt) boosterEqBewegt();
    } else if (b_.SzeneAktiv(szene::Effect | szene::Drumpads)) {
        steuerung_->EffektRouting(kEqualizerBewegt);
    }
}

// Placed over the booster's field, the Norvik drum field or the effect scene's field.
void Effekte::eqZeigen()
{
    int feld = obj::A_EQFenster;
    if (b_.SzeneAktiv(szene::Booster)) feld = obj::A_Equalizer;
    else if (b_.SzeneAktiv(szene::Drumpads) && b_.edition.IstNorvik) feld = obj::A_DfxEQFenster;
    if (const SeitenObjekt* o = b_.data.objekt(feld)) {
        const auto& k = o->Koordinaten;
        const LayoutZustand& l = b_.data.layout;
        eq_->setGeometry(k[ZielX] + l.OffsetX, k[ZielY] + l.OffsetY, k[Breite], k[Hoehe]);
    }
    if (eqGezeigt_) return;
    if (b_.SzeneAktiv(szene::Booster) && boostEQZeigen) boostEQZeigen();
    eq_->show();
    eq_->raise();
    eqGezeigt_ = true;
}

void Effekte::StudioFenster(const std::string& befehl)
{
    if (animatorFenster && befehl.size() >= 8 && equalsIgnoreCase(befehl.substr(0, 8), "animator")) {
        animatorFenster(befehl);
        return;
    }
    if (boosterFenster) {
        boosterFenster(befehl);
        if (b_.SzeneAktiv(szene::Booster) && equalsIgnoreCase(befehl, "eq on")) {
            if (eqGezeigt_) eq_->hide();
            eqGezeigt_ = false;
            return;
        }
    }
    if (equalsIgnoreCase(befehl, "eq on")) {
        eqZeigen();
    } else if (equalsIgnoreCase(befehl, "eq off") && eqGezeigt_) {
        eqGezeigt_ = false;
        eq_->hide();
    }
}

void Effekte::EffektRouting(int onr) { steuerung_->EffektRouting(onr); }

void Effekte::BoosterRouting(int onr)
{
    if (boosterRouting) boosterRouting(onr);
}

void Effekte::EditorScrollLesen(int& a, int& b, int& c) { a = b = c = 0; }
void Effekte::EditorScrollSetzen(int, int) {}
void Effekte::EditorZoom(float) {}

void Effekte::szeneGezeigt(int bit, bool vollbildNeu)
{
    if (!vollbildNeu) return;
    if (bit == szene::Effect) steuerung_->EffekteZeigen();
    else if (bit == szene::Drumpads) steuerung_->DrumEffekteZeigen();
}

const EffektEinstellungen& Effekte::einstellungen() const { return steuerung_->studio.einstellungen(); }

std::unique_ptr<Effekte> installiereEffekte(Bildschirm& b, QWidget* fenster, Einstellungen& programm,
                                            MixEinstellungen& mix, std::function<void(int, int)> reglerSetzen)
{
    auto e = std::make_unique<Effekte>(b, fenster, programm, mix);
    e->oberflaeche().reglerSetzer = std::move(reglerSetzen);
    Effekte* roh = e.get();
    auto szeneVorher = b.hooks.szeneVorbereiten;
    b.hooks.szeneVorbereiten = [roh, szeneVorher](int bit, bool vollbildNeu) {
        if (szeneVorher) szeneVorher(bit, vollbildNeu);
        roh->szeneGezeigt(bit, vollbildNeu);
    };
    auto wertVorher = b.hooks.WertSetzen;
    b.hooks.WertSetzen = [&programm, wertVorher](const std::string& name, int wert) {
        if (wertVorher) wertVorher(name, wert);
        programm.WertSetzen(name, std::to_string(wert));
    };
    return e;
}

}  // namespace zelo::effects

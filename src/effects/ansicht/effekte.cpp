#include "effects/ansicht/effekte.h"

#include "base/arith.h"
#include "base/settings_store.h"
#include "base/text.h"
#include "effects/ansicht/bildschirm_oberflaeche.h"
#include "effects/ansicht/equalizer_regler.h"
#include "effects/ansicht/studio_fenster.h"
#include "effects/studio/effekt_filter.h"
#include "engine/engine.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zelo::effects {

namespace {

// The effect buttons of the screen's commands, the transposition value the keys set, and the
// effect studio's buttons and its Ctrl+A once the studio is there.
class EffektTeil : public BildschirmTeil {
public:
    EffektTeil(Bildschirm& b, EffektSteuerung& s, const std::unique_ptr<EffektStudio>& studio)
        : b_(b), s_(s), studio_(studio)
    {
    }
    bool befehl(Teil teil, int onr, const Klick&) override
    {
        if (teil == Teil::EffektStudio) return studio_ && studio_->befehl(onr);
        if (teil != Teil::Effekte) return false;
        if (onr == transpositionRegler()) {
            s_.transpositionsTaste();
            return true;
        }
        return s_.befehl(onr);
    }
    bool taste(TastenAktion aktion) override
    {
        if (aktion != TastenAktion::AllesWaehlen || !b_.SzeneAktiv(szene::Effect) || !studio_) return false;
        studio_->alleWaehlen();
        return true;
    }

private:
    Bildschirm& b_;
    EffektSteuerung& s_;
    const std::unique_ptr<EffektStudio>& studio_;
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
    teil_ = b.teile.anmelden(TeilRang::Effekte, std::make_unique<EffektTeil>(b, *steuerung_, studio_));
    fenster_ = std::make_unique<StudioFensterSatz>(b, fenster);
    // The editor's zoom and view position move their sliders (horizontal: the stored form is
    // the mirror of the state).
    fenster_->editor().OnZoomChanged = [this](float z) {
        if (oberflaeche_->reglerSetzer) oberflaeche_->reglerSetzer(obj::R_EditorZoom, int(roundEven(327.67 * z)));
    };
    fenster_->editor().OnScrollPosChanged = [this](float p) {
        p = std::clamp(p, 0.0f, 1.0f);
        if (oberflaeche_->reglerSetzer) oberflaeche_->reglerSetzer(obj::R_EditorScroll, int(roundEven(32767.0 * p)));
    };
}

Effekte::~Effekte()
{
    studioAbbauen();
    teil_.trennen();
    delete eq_.data();
}

void Effekte::studioEinrichten(StudioAnbindung a)
{
    studioAbbauen();
    engine_ = a.engine;
    filter_ = std::make_unique<EffektFilter>();
    if (!a.einstellungen) a.einstellungen = [this] { return einstellungen(); };
    if (!a.effekteZeigen) a.effekteZeigen = [this] { steuerung_->EffekteZeigen(); };
    studioEinstellungen_ = a.einstellungen;
    studio_ = std::make_unique<EffektStudio>(b_, fenster_->editor(), std::move(a));
    filter_->setzen(studioEinstellungen_());
    if (engine_) engine_->EffektFilter(filter_.get());
    fenster_->fxPlay = [this] {
        filter_->setzen(studioEinstellungen_());
        studio_->fxPlay();
    };
    fenster_->fxOff = [this] { studio_->fxOff(); };
    fenster_->editorLaden = [this] { studio_->editorZeigen(); };
    fenster_->dateiGezogen = [this](const std::string& pfad) { studio_->DateiGezogen(pfad); };
}

void Effekte::studioAbbauen()
{
    if (engine_) {
        engine_->EffektStoppen();
        engine_->EffektFilter(nullptr);
    }
    if (fenster_) fenster_->fxPlay = fenster_->fxOff = fenster_->editorLaden = nullptr;
    if (fenster_) fenster_->dateiGezogen = nullptr;
    studio_.reset();
    // The audio thread may be inside the filter's block right now: it stays until the engine
    // has had time for one more block.
    if (filter_ && engine_) QThread::msleep(100);
    filter_.reset();
    engine_ = nullptr;
}

void Effekte::schritt()
{
    if (!studio_) return;
    if (studio_->StudioSpielt) filter_->setzen(studioEinstellungen_());
    studio_->schritt();
}

void Effekte::Effektstop(const std::string& modus)
{
    if (studio_) studio_->Effektstop(modus);
}

bool Effekte::EffektAktiv() const { return studio_ && studio_->EffektAktiv; }

bool Effekte::EffektSampleSetzen(int sample) { return studio_ && studio_->SampleGezogen(sample); }

bool Effekte::LadeEffekt(int sample) { return studio_ && studio_->LadeEffekt(sample); }

int Effekte::TimeEffektSave(const std::string& modus) { return studio_ ? studio_->TimeEffektSave(modus) : 0; }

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
    if (hyperFenster && befehl.size() >= 5 && equalsIgnoreCase(befehl.substr(0, 5), "hyper")) {
        hyperFenster(befehl);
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
    fenster_->befehl(befehl);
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

// The editor's view in frames: A its first frame, B the frame after its last, C the wave's length.
void Effekte::EditorScrollLesen(int& a, int& b, int& c)
{
    const WellenEditor& e = fenster_->editor();
    a = int(e.ersterFrame());
    b = int(e.ersterFrame() + e.sichtbareFrames());
    c = int(e.welle().frames());
}

// The view starts at frame s; the position is its share of the part that does not fit.
void Effekte::EditorScrollSetzen(int s, int)
{
    WellenEditor& e = fenster_->editor();
    const std::int64_t rest = e.welle().frames() - e.sichtbareFrames();
    e.setScrollPos(rest > 0 ? float(double(s) / double(rest)) : 0.0f);
}

void Effekte::EditorZoom(float prozent) { fenster_->editor().setZoom(prozent); }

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

// The drum machine in the running program: made once the state exists, its hooks reaching the
// arrangement view, playback and the controls, its table handed to the view, its keys fed from
// the main window, its part registered on the screen.
#include "shell/application.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include "arrangement/view/anordnung.h"
#include "base/platform.h"
#include "controls/regler_steuerung.h"
#include "drums/drum_teil.h"
#include "playback/fest.h"
#include "playback/timer_schritt.h"
#include "screen/objekte.h"
#include "shell/main_window.h"
#include "studios/studio_dienst.h"

namespace zelo {

namespace {

// Key events of the main window feed the pad keys; a lost focus releases them all.
class DrumTastenFilter : public QObject {
public:
    explicit DrumTastenFilter(std::function<drums::DrumMaschine*()> maschine) : maschine_(std::move(maschine)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        drums::DrumMaschine* m = maschine_();
        if (!m) return QObject::eventFilter(o, e);
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (!k->isAutoRepeat()) {
                if (e->type() == QEvent::KeyPress) m->tasten.runter(k->key());
                else m->tasten.hoch(k->key());
            }
        } else if (e->type() == QEvent::FocusOut) {
            m->tasten.alleHoch();
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<drums::DrumMaschine*()> maschine_;
};

}  // namespace

void ZeloApp::drumsVerbinden(Anwendungszustand& d)
{
    // A drum machine handed in before (a test's double) stays the one every part calls.
    if (subsysteme.drums) return;
    Bildschirm& b = *bildschirm;
    d.drums = std::make_unique<drums::DrumMaschine>(b, d.song, d.bibliothek, *engine, profil,
                                                    privaterTempOrdner().string());
    drums::DrumMaschine& m = *d.drums;
    drums::DrumHaken& h = m.haken;
    h.Quelle = [&d](int nr, SampleSource& q) { return d.quellen.QuelleFuer(nr, q); };
    h.RotTakt = [&d] { return d.anordnung ? d.anordnung->v.RotTakt : 0; };
    h.LoopLinks = [&d] { return d.anordnung ? d.anordnung->v.LoopAnfang : 0; };
    h.LoopTabelle = [&d]() -> const void* { return d.play.LoopStartPos.data(); };
    h.ArrangementSpielt = [&d] { return d.play.Spielt; };
    h.AllStop = [&d] { d.wiedergabe.AllStop("Normal"); };
    h.StartBytes = [&d] { return FestRunden(d.play.StartVersatz); };
    h.SetTaktLeds = [&d](int t) { d.anordnung->SetTaktLeds(t); };
    h.GetTaktLeds = [&d](int t, int modus) { d.anordnung->GetTaktLeds(t, modus); };
    h.AufnahmeHaeltZurueck = [&d](bool an) { d.anordnung->dienste.AufnahmeHaeltZurueck = an; };
    h.SpurenNeu = [&d] { d.anordnung->ZSpuren(); };
    h.ReglerSetzen = [&d](int onr, int wert) { d.regler->reglerSetzen(onr, wert); };
    h.PanKnopf = [&d](int pad, double wert) { d.regler->knopfSetzen(48 + pad, wert); };
    h.Zeiger = [this](bool warten) {
        if (warten) MausWarten();
        else MausNormal();
    };
    // Pad keys sound once the loop has settled, with the window up and no scratch studio.
    h.DarfSpielen = [this] {
        return schleife.StartZaehler >= 100 && !fenster->isMinimized() &&
               !(subsysteme.studios && subsysteme.studios->ScratchAktiv());
    };
    h.AufnahmeSpielen = [&d] {
        d.play.Aufnahme = true;
        d.wiedergabe.PlayInit("RecMode");
    };
    h.metronomQuelle = programmOrdner + "/metro.zsf";
    h.ZiehPad = [&d] {
        const ListeDaten& l = d.anordnung->l;
        return l.ListeZieht && l.ListeBewegt ? std::pair{l.ZielPad, l.ZiehSample} : std::pair{99, 0};
    };
    h.SchrittLampeAus = [&d] {
        if (d.timer) d.timer->SchrittLampeAus();
    };

    AnordnungDienste& ad = d.anordnung->dienste;
    ad.TaktMuster = m.TaktMuster().first(drums::kMusterTakte);
    ad.RDrum = [this](const std::string& n, std::int64_t a, std::int64_t p) { engine->RDrum(n, a, p); };
    if (!ad.DrumListeNeu) ad.DrumListeNeu = [&d] { d.mixDienste.GruppenListenNeu(); };

    // Every stop ends a recording into the drum machine: its strikes join the drum track.
    WiedergabeHooks& wh = d.wiedergabe.hooks;
    wh.SzenenKnoepfeAus = [&d, vorher = wh.SzenenKnoepfeAus] {
        if (vorher) vorher();
        d.drums->AufnahmeEnde();
    };
    // A click on a pad name of the matrix strikes the pad.
    b.hooks.drumSpurText = [&d, vorher = b.hooks.drumSpurText](const Klick& k) {
        if (d.drums->DrumTextKlick(k.x, k.y)) return true;
        return vorher ? vorher(k) : false;
    };

    // A press on a lamp of the step matrix plays the pattern from the matrix.
    b.hooks.matrixDown = [&d, vorher = b.hooks.matrixDown](const Klick& k) {
        const int antwort = vorher ? vorher(k) : -1;
        if (antwort >= 0) d.drums->MatrixGedrueckt();
        return antwort;
    };
    // The drum scenes show the pads as they are when they open.
    b.hooks.szeneVorbereiten = [&d, vorher = b.hooks.szeneVorbereiten](int bit, bool vollbildNeu) {
        if (vorher) vorher(bit, vollbildNeu);
        if (vollbildNeu && (bit == szene::Drumpads || bit == szene::Matrix)) d.drums->ZeigeDrums();
    };

    tick.ReadDrumSpur = [this, &d] {
        d.drums->ReadDrumSpur();
        schleife.DrumSpurLesen = false;
    };
    tick.TastenAbfrage = [this, &d] {
        d.drums->TastenAbfrage();
        schleife.DrumSpurLesen = d.song.spuren.DrumSpurLesen;
    };
    drumTastenFilter_ = std::make_unique<DrumTastenFilter>([this] { return daten_ ? daten_->drums.get() : nullptr; });
    if (fenster) fenster->installEventFilter(drumTastenFilter_.get());

    d.drumTeil = drums::installiereDrums(b, m);
    subsysteme.drums = &m;
}

}  // namespace zelo

// The studios in the running program: the time-stretch studio made once the state exists, its
// hooks reaching the sample list, the controls' tempo sliders and the library, and a filter on
// the main window that offers to stop a running batch conversion at a press or key.
#include "shell/application.h"

#include <QEvent>
#include <QObject>

#include "arrangement/view/anordnung.h"
#include "controls/regler_steuerung.h"
#include "library/catalog.h"
#include "playback/import_anbindung.h"
#include "shell/main_window.h"
#include "studios/stretch/stretch_studio.h"
#include "studios/stretch/tempo_dialog.h"
#include "studios/studios.h"

namespace zelo {

namespace {

class KonvertFilter : public QObject {
public:
    explicit KonvertFilter(studios::StretchStudio& s) : s_(s) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (s_.KonvertLaeuft && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)) {
            s_.KonvertFrage();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    studios::StretchStudio& s_;
};

}  // namespace

void ZeloApp::studiosVerbinden(Anwendungszustand& d)
{
    // A studios subsystem handed in before (a test's double) stays the one every part calls.
    if (subsysteme.studios || !d.regler || !d.anordnung) return;
    Bildschirm& b = *bildschirm;
    auto stretch = std::make_unique<studios::StretchStudio>(b, *engine, d.bibliothek, profil, d.regler->z.SourceBPM,
                                                            d.regler->z.ZielBPM);
    studios::StretchHaken& h = stretch->haken;
    Anordnung& an = *d.anordnung;
    h.ziehSampleNehmen = [&an] {
        if (!an.l.ListeZieht || !an.l.ListeBewegt) return 0;
        const int s = an.l.ZiehSample;
        an.SampiAus();
        an.l.ListeZieht = false;
        return s;
    };
    auto auswahl = [&an] {
        std::vector<int> liste(static_cast<std::size_t>(std::max(an.l.ListeAnzahl, 0)), 0);
        for (std::size_t k = 0; k < liste.size() && k < an.l.ListeSample.size() && k < an.l.ListeMarkiert.size(); ++k)
            if (an.l.ListeMarkiert[k] != 0) liste[k] = an.l.ListeSample[k];
        return liste;
    };
    h.listeAuswahl = auswahl;
    h.mehrereMarkiert = [auswahl] {
        const std::vector<int> l = auswahl();
        return std::count_if(l.begin(), l.end(), [](int s) { return s != 0; }) > 1;
    };
    h.listeDemarkieren = [&an] { an.ListeDemarkieren(); };
    h.reglerSetzen = [&d](int onr, int wert) { d.regler->reglerSetzen(onr, wert); };
    h.AllStop = [this](const std::string& modus) { AllStop(modus); };
    h.quelle = [&d](int nr, SampleSource& q) { return d.quellen.QuelleFuer(nr, q); };
    h.tempoDialog = [this](int& quelle, int& ziel) {
        return studios::TempoDialogZeigen(bildschirm->data.texte, quelle, ziel, {}, fenster.get());
    };
    h.gruppenSeite = [&an] { return std::max(an.l.ListeGruppe - 1, 0); };
    h.metroQuelle = [this] { return programmOrdner + "/metro.zsf"; };
    konvertFilter_ = std::make_unique<KonvertFilter>(*stretch);
    if (fenster) fenster->installEventFilter(konvertFilter_.get());
    studios_ = std::make_unique<studios::Studios>(std::move(stretch));
    subsysteme.studios = studios_.get();
}

}  // namespace zelo

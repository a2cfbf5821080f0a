// The studios in the running program: the time-stretch studio (its hooks reaching the sample
// list, the controls' tempo sliders and the library, and a filter on the main window that offers
// to stop a running batch conversion at a press or key), the animator (its scene, window and
// takes named after the mix), the video export (its dialog, the wave pass of the export, its
// messages), in "Norvik Style Zelo" the scratch studio (button 1280, its window commands
// "Scratch on" / "Scratch off", its main-loop step, the left deck following playback) and, in
// "Calvo Zelo", the groove generator (its window over the layout, button 30 and drops on it, its
// main-loop step, its flow dialogs and saves).
#include "shell/application.h"

#include <QEvent>
#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QThread>

#include "arrangement/view/anordnung.h"
#include "base/arith.h"
#include "base/platform.h"
#include "controls/regler_steuerung.h"
#include "effects/ansicht/effekte.h"
#include "library/catalog.h"
#include "library/vorhoeren.h"
#include "playback/export.h"
#include "playback/import_anbindung.h"
#include "playback/mix_befehle.h"
#include "screen/bildschirm.h"
#include "shell/main_window.h"
#include "studios/groove/groove_fenster.h"
#include "studios/scratch/scratch_studio.h"
#include "studios/stretch/stretch_studio.h"
#include "studios/stretch/tempo_dialog.h"
#include "studios/studios.h"
#include "studios/video/video_dialog.h"

namespace zelo {

namespace {

// Keeps a reference, so the studio must live as long as this filter is installed.
class KonvertFilter : public QObject {
public:
    explicit KonvertFilter(studios::StretchStudio& s) : s_(s) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Returning true swallows the press or key, so the click that raises the question does not
        // also work a button underneath. Everything else, such as moves, releases and repaints,
        // passes through.
        if (s_.KonvertLaeuft && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)) {
            s_.KonvertFrage();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    studios::StretchStudio& s_;
};

// Button 30 of the groove edition: a press hands the remembered sample over again, a sample
// dropped on it becomes the groove's sample and opens the window.
class GrooveTeil : public BildschirmTeil {
public:
    GrooveTeil(Bildschirm& b, studios::GrooveGenerator& g, std::function<int()> ziehSample)
        : b_(b),
          g_(g),
          ziehSample_(std::move(ziehSample))
    {}

    bool befehl(Teil teil, int onr, const Klick&) override
    {
        if (teil != Teil::Groove || onr != obj::B_Matrix) return false;
        g_.KnopfGedrueckt();
        return true;
    }

    // ziehSample_ is asked only after the button test, because a successful answer also ends the
    // list's drag: asked for another button, it would take the sample away from that one. It is
    // empty when there is no arrangement, and calling an empty std::function would throw.
    bool upBefehl(Teil, int onr, const Klick&) override
    {
        if (onr != obj::B_Matrix || !ziehSample_) return false;
        const int sample = ziehSample_();
        if (sample <= 0) return false;
        // The sample is handed over before the window command and the scene change, so the press
        // at the end already finds it.
        g_.SampleUebergeben(sample);
        b_.StudioFenster("Hyper on");
        b_.SzeneAktivieren("Matrixbild", 0);
        g_.KnopfGedrueckt();
        return true;
    }

private:
    Bildschirm& b_;
    studios::GrooveGenerator& g_;
    std::function<int()> ziehSample_;
};

}  // namespace

// Needs studios_, engine and bildschirm to exist already. The hooks keep references to d, the
// effects studio and the catalog, so these must outlive the generator.
void ZeloApp::grooveVerbinden(Anwendungszustand& d, std::function<int()> ziehSample)
{
    studios::Studios& s = *studios_;
    effects::EffektStudio* fx = effekte_ ? effekte_->studio() : nullptr;
    // A non-null fx also proves that effekte_ is set, which is why the assignment of hyperFenster
    // below does not test it.
    if (!profil.IstCalvo || !fx) return;
    Bildschirm& b = *bildschirm;
    auto kontrolle = std::make_unique<studios::GrooveKontrolle>(*engine);
    studios::GrooveAnbindung a;
    a.ProgrammPfad = programmOrdner + "/";
    a.NutzerPfad = pfade.WindowsPfad;
    a.SystemPfad = pfade.SystemPfad;
    a.HyperPfad = pfade.HyperPfad;
    // These are addresses of the effects studio's own fields, not copies, so both studios see the
    // same values at any moment.
    a.studio = {&fx->StudioSpielt, &fx->GrooveSpielt, &fx->GeladenesSample, &fx->StudioDatei};
    a.EffektDatei = [fx] { return fx->EffektDatei(); };
    a.EffektNeu = [fx] { return fx->EffektNeu(); };
    a.AllStop = [this](const std::string& modus) { AllStop(modus); };
    a.LadeEffekt = [fx](int sample) { return fx->LadeEffekt(sample); };
    a.RWaveStop = [this] { engine->RWaveStop(); };
    a.TimeEffektSave = [fx](const std::string& modus) { return fx->TimeEffektSave(modus); };
    // Both range ends go to 0 before listening starts, so a range left from an earlier preview
    // does not apply to this sample.
    a.Vorhoeren = [&d](int sample) {
        if (!d.anordnung) return;
        d.anordnung->m.VorhoerSample = sample;
        d.anordnung->m.VorhoerAnfang = d.anordnung->m.VorhoerEnde = 0;
        d.anordnung->Vorhoeren();
    };
    Katalog& katalog = d.bibliothek.katalog;
    a.sampleNamen = [&katalog](int sample) {
        const SampleInfo* i = katalog.finden(sample);
        return i ? std::pair{i->Name, i->Name2} : std::pair<std::string, std::string>{};
    };
    // A groove sound is an occupied entry whose Kennung begins with H or h; an empty Kennung is
    // ruled out before its first character is read.
    const auto grooveKlang = [&katalog](const SampleInfo& i) {
        return i.belegt() && !i.Kennung.empty() && (i.Kennung[0] == 'H' || i.Kennung[0] == 'h');
    };
    // Searches from the highest number down, so of two groove sounds with the same name the higher
    // number wins: found at 12 and 340, the answer is 340. Case is ignored, and 0 means not found.
    a.grooveKlang = [&katalog, grooveKlang](const std::string& name) {
        for (int n = katalog.MaxSamples(); n >= 1; --n)
            if (grooveKlang(katalog[n]) && equalsIgnoreCase(katalog[n].Name, name)) return n;
        return 0;
    };
    a.grooveKlaenge = [&katalog, grooveKlang] {
        std::vector<std::string> namen;
        for (int n = 1; n <= katalog.MaxSamples(); ++n)
            if (grooveKlang(katalog[n])) namen.push_back(katalog[n].Name);
        return namen;
    };
    // The window over the whole layout, made at every opening; let go later at every closing,
    // never inside one of its own events.
    auto fensterZeiger = std::make_shared<QPointer<studios::GrooveFenster>>();
    a.fenster = [this, &s, fensterZeiger](bool zeigen) {
        // The shared QPointer lets this hook and the main-loop step see the same window. It turns
        // null by itself when Qt destroys the window, for instance together with its parent.
        QPointer<studios::GrooveFenster>& f = *fensterZeiger;
        if (zeigen && s.groove() && s.groove()->hyp() && fenster) {
            if (!f) f = new studios::GrooveFenster(*s.groove()->hyp(), fenster.get());
            const LayoutZustand& l = bildschirm->data.layout;
            f->setGeometry(l.OffsetX, l.OffsetY, l.LayoutBreite, l.LayoutHoehe);
            f->show();
            f->raise();
            f->setFocus();
        } else if (!zeigen && f) {
            // hide works at once, while deleteLater waits for the event loop. Clearing the pointer
            // now keeps the main-loop step off the dying window and makes the next opening build a
            // new one.
            f->hide();
            f->deleteLater();
            f = nullptr;
            if (fenster) {
                fenster->raise();
                fenster->setFocus();
            }
        }
        schleife.HyperAktiv = zeigen;
    };
    a.arrangementZeigen = [&b] {
        b.SzeneAktivieren("Hauptbild", 0);
        for (int n : {obj::B_Matrix, obj::B_Pads, obj::B_Effekt}) b.setZustand(n, 0);
    };
    // Makes the load and the save dialog from one body. The texts are looked up when a dialog
    // opens, not here. ordner and datei are joined as they are, so ordner must bring its own
    // separator; a cancelled dialog gives an empty string.
    const auto dialog = [this, &b](bool speichern) {
        return [this, &b, speichern](const std::string& ordner, const std::string& datei) {
            const QString titel =
                QString::fromStdString(b.data.textByKey(speichern ? "A_SAVE_HYP_TITLE" : "A_LOAD_HYP_TITLE"));
            // Keeps what stands before the first bar: "Groove (*.abc)|*.abc" becomes "Groove
            // (*.abc)", the form Qt's file dialogs take.
            const QString filter = QString::fromStdString(b.data.textByKey("A_FILTER_HYP")).section('|', 0, 0);
            const QString start = QString::fromStdString(ordner + datei);
            return (speichern ? QFileDialog::getSaveFileName(fenster.get(), titel, start, filter)
                              : QFileDialog::getOpenFileName(fenster.get(), titel, start, filter))
                .toStdString();
        };
    };
    a.ladeDialog = dialog(false);
    a.speicherDialog = dialog(true);
    a.warte = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    // Every hook must be set by now, as a is moved into the generator. Moving the unique_ptrs
    // afterwards passes on ownership but leaves the objects in place, so the reference g used by
    // the hooks below stays valid.
    auto groove = std::make_unique<studios::GrooveGenerator>(*kontrolle, std::move(a));
    studios::GrooveGenerator& g = *groove;
    s.grooveEinrichten(std::move(kontrolle), std::move(groove));
    effekte_->hyperFenster = [&g](const std::string& befehl) { g.StudioFenster(befehl); };
    // The window is refreshed after the step, so it shows the new state; its pointer is tested
    // only then, in case the step closed it.
    tick.HyperMainLoop = [&g, fensterZeiger] {
        g.HyperMainLoop();
        if (*fensterZeiger) (*fensterZeiger)->auffrischen();
    };
    grooveTeil_ = b.teile.anmelden(TeilRang::Stretch, std::make_unique<GrooveTeil>(b, g, std::move(ziehSample)));
}

// A studio whose needs are missing is left out: stretch needs controls and arrangement, scratch
// the Norvik edition, groove the Calvo edition with an effects studio. The hooks keep references
// to d and this object, so both must outlive the studios.
void ZeloApp::studiosVerbinden(Anwendungszustand& d)
{
    // Studios handed in before (a test's double) stay the ones every part calls.
    if (subsysteme.studios) return;
    studios_ = std::make_unique<studios::Studios>();
    studios::Studios& s = *studios_;
    // The sample dragged from the list onto a studio's button; the drag ends there.
    std::function<int()> ziehSampleNehmen;
    // Without an arrangement the function stays empty, so whoever receives it must test it before
    // calling.
    if (d.anordnung) {
        ziehSampleNehmen = [&an = *d.anordnung] {
            // A press that has not moved yet is no drag: it gives 0 and leaves the list's state
            // alone.
            if (!an.l.ListeZieht || !an.l.ListeBewegt) return 0;
            const int s = an.l.ZiehSample;
            an.SampiAus();
            an.l.ListeZieht = false;
            return s;
        };
    }
    if (d.regler && d.anordnung) {
        Bildschirm& b = *bildschirm;
        auto stretch = std::make_unique<studios::StretchStudio>(b, *engine, d.bibliothek, profil, d.regler->z.SourceBPM,
                                                                d.regler->z.ZielBPM);
        studios::StretchHaken& h = stretch->haken;
        Anordnung& an = *d.anordnung;
        h.ziehSampleNehmen = ziehSampleNehmen;
        // One entry per list row: the sample number where the row is marked, else 0. The two
        // vectors may be shorter than ListeAnzahl, hence the three limits. With ListeAnzahl 4,
        // samples 7, 8, 9 and marks 1, 0, 1 the result is 7, 0, 9, 0.
        auto auswahl = [&an] {
            // A negative count becomes 0 first; cast straight to size_t it would ask for a huge
            // vector.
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
        // List groups count from 1 and pages from 0: group 3 is page 2, and group 0 also gives
        // page 0.
        h.gruppenSeite = [&an] { return std::max(an.l.ListeGruppe - 1, 0); };
        h.metroQuelle = [this] { return programmOrdner + "/metro.zsf"; };
        // installEventFilter takes no ownership, so konvertFilter_ has to hold the filter. It
        // refers to the studio object itself, which stays in place when its unique_ptr is moved
        // below.
        konvertFilter_ = std::make_unique<KonvertFilter>(*stretch);
        if (fenster) fenster->installEventFilter(konvertFilter_.get());
        s.stretchEinrichten(std::move(stretch));
    }

    if (profil.IstNorvik) {
        studios::ScratchHaken h;
        h.AllStop = [this](const std::string& modus) { AllStop(modus); };
        h.spielt = [&d] { return d.play.Spielt; };
        h.ausgabePos = [&d] { return d.play.AusgabePos; };
        // The current tempo against the edition's own, in thousandths: 130 against 120 gives 1083.
        // Without a positive edition tempo the ratio counts as 1000, which avoids a division by
        // zero.
        h.tempoVerhaeltnis = [this, &d] {
            return profil.Tempo > 0 ? int(roundEven(d.song.AktuellesTempo * 1000.0 / profil.Tempo)) : 1000;
        };
        h.PlayWaveSample = [&d](const std::string& pfad) {
            if (d.vorhoerer) d.vorhoerer->PlayWaveSample(pfad);
        };
        h.sampleName = [&d](int sample) {
            const Katalog& k = d.bibliothek.katalog;
            return k.gueltig(sample) ? k[sample].Name + " " + k[sample].Name2 : std::string();
        };
        h.ziehSampleNehmen = ziehSampleNehmen;
        h.MasterLautstaerke = [&d] { return d.regler ? d.regler->z.MasterLautstaerke : 32767; };
        h.aktiv = [this](bool offen) { schleife.ScratchAktiv = offen; };
        h.EffektDatei = [this] {
            return effekte_ && effekte_->studio() ? effekte_->studio()->EffektDatei() : std::string();
        };
        auto scratch = std::make_unique<studios::ScratchStudio>(*bildschirm, *engine, effekte_.get(), std::move(h),
                                                                fenster.get(), privaterTempOrdner().string());
        studios::ScratchStudio& st = *scratch;
        studios_->scratchEinrichten(std::move(scratch));
        tick.ScratchMainLoop = [&st] { st.ScratchMainLoop(); };
        // "Scratch on" and "Scratch off" reach the studio with every other studio-window command,
        // which the effects hand on through this hook.
        if (effekte_) {
            // The hook found here is kept and called after the scratch studio, so neither side
            // loses a command. It can be empty, hence the test.
            auto vorher = std::move(effekte_->boosterFenster);
            effekte_->boosterFenster = [&st, vorher](const std::string& befehl) {
                st.StudioFenster(befehl);
                if (vorher) vorher(befehl);
            };
        }
    }

    MixBefehlZustand& mz = d.mixZustand;

    studios::AnimatorKontext k;
    k.programmPfad = programmOrdner + "/";
    k.profil = &profil;
    k.einstellungen = &einstellungen;
    // Works out both take names from the current mix and stores them in mz, where animDateien
    // finds them later.
    k.animNamen = [&mz] {
        auto [a, b] = AnimDateien(mz.AnimatorPfad, mz.MixName);
        mz.AnimTemp = a;
        mz.AnimTemp2 = b;
        return std::pair{a, b};
    };
    // Works the names out only when none are stored, so a mix renamed in between keeps its earlier
    // take files until animNamen runs again. namen is a copy, as k itself is moved away below.
    k.animDateien = [&mz, namen = k.animNamen] {
        if (mz.AnimTemp.empty()) return namen();
        return std::pair{mz.AnimTemp, mz.AnimTemp2};
    };
    k.mixStamm = [&mz] { return AnimDateien(mz.AnimatorPfad, mz.MixName).first; };
    k.startVersatzNull = [&d] { d.play.StartVersatz = 0; };
    k.ausgabewerte = [this] { return std::pair{int(endstufe->animatorValue1()), int(endstufe->animatorValue2())}; };
    k.reglerSetzen = [&d](int onr, int wert) {
        if (d.regler) d.regler->reglerSetzen(onr, wert);
    };
    k.animatorLesen = d.regler ? &d.regler->z.AnimatorLesen : nullptr;
    k.bildDialog = [this](const std::string& titel, const std::string& filter) {
        const QString f = QString::fromStdString(filter).section('|', 0, 0);
        return QFileDialog::getOpenFileName(fenster.get(), QString::fromStdString(titel), {}, f).toStdString();
    };
    s.animatorEinrichten(*bildschirm, std::move(k), fenster.get());
    if (effekte_) effekte_->animatorFenster = [&s](const std::string& befehl) { s.AnimatorFenster(befehl); };

    studios::VideoDienste v;
    v.Dialog = [this, &d](const studios::VideoVorgabe& vorgabe) {
        return studios::VideoDialogZeigen(fenster.get(), vorgabe, d.play.ExportOrdner);
    };
    // Runs the normal wave export without a dialog: e.Dialog answers at once with the given path.
    // VideoModus is on only meanwhile and goes off after success, refusal and cancel alike.
    v.WelleRendern = [&d](const std::string& wave, const std::function<bool(int)>& weiter, bool& gemeldet) {
        ExportDienste e;
        e.Dialog = [wave](std::int64_t, const std::string&) { return wave; };
        // Put back after the start, so the path of the video's wave does not change the folder of
        // the user's own exports.
        const std::string ordnerVorher = d.play.ExportOrdner;
        d.play.VideoModus = true;
        const ExportStart start = WaveExport(d.wiedergabe, e);
        d.play.ExportOrdner = ordnerVorher;
        gemeldet = start == ExportStart::KeinPlatz || start == ExportStart::NichtSchreibbar;
        bool ok = false;
        if (start == ExportStart::Laeuft) {
            ok = RenderBisEnde(d.wiedergabe, [&](std::int64_t fertig, std::int64_t alle) {
                // weiter receives thousandths: 441000 of 1764000 gives 250, and a total of 0 gives
                // 0. When it returns false the render is stopped through AllStop; the RenderModus
                // test keeps one that has already ended from being stopped again.
                if (!weiter(alle > 0 ? int(fertig * 1000 / alle) : 0) && d.play.RenderModus) d.wiedergabe.AllStop("Normal");
            });
        }
        d.play.VideoModus = false;
        return ok;
    };
    v.Zeiger = [&d](bool warten) {
        if (d.wiedergabe.hooks.Zeiger) d.wiedergabe.hooks.Zeiger(warten);
    };
    // The take must be open before the render starts, because Animator::RenderStart copies the
    // open take at that moment.
    v.Vorbereiten = [&s, &mz, this] {
        studios::Animator& a = s.animator();
        const std::string stamm = AnimDateien(mz.AnimatorPfad, mz.MixName).first;
        a.DateiSetzen(stamm);
        a.Ausgabewerte(endstufe->animatorValue1(), endstufe->animatorValue2());
        a.DateiSetzen(stamm);
        s.AnimatorFenster("animator init");
    };
    v.Beenden = [&s, this] {
        s.AnimatorFenster("animator off");
        // Exported from the animator scene: its window comes back over its area.
        if (bildschirm->SzeneAktiv(szene::Animator)) s.AnimatorFenster("animator on");
    };
    v.sprachText = [this](const std::string& key) { return bildschirm->data.textByKey(key); };
    v.meldungen = &d.wiedergabe.meldungen();
    v.eltern = fenster.get();
    v.tempOrdner = privaterTempOrdner().string();
    s.videoEinrichten(std::move(v));
    grooveVerbinden(d, ziehSampleNehmen);
    // Set last, so other parts find the studios only when the hooks are in place. It also makes a
    // second call return at the top.
    subsysteme.studios = studios_.get();
}

}  // namespace zelo

#include "shell/application.h"

#include "arrangement/view/anordnung.h"
#include "controls/installieren.h"
#include "controls/regler_steuerung.h"
#include "library/activation.h"
#include "library/catalog.h"
#include "library/vorhoeren.h"
#include "playback/aufnahme_steuerung.h"
#include "playback/audio_geraet_dialog.h"
#include "playback/import_anbindung.h"
#include "playback/mix_anbindung.h"
#include "playback/timer_schritt.h"
#include "screen/dialoge.h"
#include "screen/hilfe_anzeige.h"
#include "screen/meldung_box.h"
#include "screen/menues.h"
#include "screen/bild_speicher.h"
#include "screen/data_file.h"
#include "screen/objekte.h"
#include "studios/studios.h"
#include "base/copy_if_newer.h"
#include "drums/drum_dienst.h"
#include "effects/ansicht/bildschirm_oberflaeche.h"
#include "effects/ansicht/effekte.h"
#include "effects/ansicht/studio_fenster.h"
#include "effects/booster/booster_steuerung.h"
#include "effects/effekt_dienst.h"
#include "online/online.h"
#include "studios/scratch/scratch_studio.h"
#include "studios/stretch/stretch_studio.h"
#include "online/online_dienst.h"
#include "shell/datei_ziehen.h"
#include "shell/main_window.h"
#include "playback/wiedergabe_anbindung.h"
#include "base/platform.h"
#include "base/verwaiste_dateien.h"
#include "engine/sample_store.h"
#include "shell/quit_signal.h"
#include "shell/single_instance.h"
#include "shell/stile.h"
#include "base/text.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QCursor>
#include <QThread>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace zelo {

namespace fs = std::filesystem;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The application's own commands on the screen: the quit question, whichever object asks it,
// and the minimise button.
class AnwendungsTeil final : public BildschirmTeil {
public:
    AnwendungsTeil(std::function<void(int)> ende, std::function<void()> minimieren)
        : ende(std::move(ende)), minimieren(std::move(minimieren))
    {
    }

    bool befehl(Teil t, int onr, const Klick&) override
    {
        if (t == Teil::Ende) {
            ende(onr);
            return true;
        }
        if (t == Teil::Fenster) {
            minimieren();
            return true;
        }
        return false;
    }

private:
    std::function<void(int)> ende;
    std::function<void()> minimieren;
};

// Plain texts for the few slots the shell needs before or without a language file.
const std::map<int, std::string>& ersatzTexte()
{
    static const std::map<int, std::string> texte = {
        {1, "The arrangement has changed. Quit anyway?"},
        {2, "Zelo"},
        {14, "The recording stopped because of an error."},
        {15, "Recording"},
        {24, "No sound output was found. End the program?\n(No: go on without sound.)"},
        {25, "Sound output"},
        {54, "The file could not be saved:"},
        {55, "The previous file is unchanged."},
        {56, "Save"},
        {61, "Quit Zelo?"},
        {150, "The sound output reports a problem."},
        {151, "Sound output"},
    };
    return texte;
}

// A killed run leaves the temporary files of the safe file writer and of wave exports in the
// folders it wrote to; only ours (by name, owner and age) go, and only this instance runs here.
void entferneVerwaisteTemporaere(std::vector<std::string> ordner, const Pfade& pfade)
{
    ordner.push_back(pfade.WindowsPfad);
    BibliotheksPfade mixe;
    mixe.WindowsPfad = pfade.WindowsPfad;
    mixe.MixWurzel = pfade.MixWurzel;
    ordner.push_back(StandardArbeitsPfad(mixe));
    for (const std::string& o : ordner) {
        VerwaisteEntfernen(o, IstSichereAusgabeTemp);
        removeStaleWaveTemporaries(o);
    }
}

}  // namespace

int standardMeldung(QWidget* eltern, const std::string& text, int stil, const std::string& titel)
{
    const bool jaNein = (stil & 7) == meldung::kJaNein;
    const QString antwort = qEnvironmentVariable("ZELO_TEST_ANSWER").trimmed().toLower();
    if (antwort == "yes" || antwort == "no") {
        const int code = !jaNein ? meldung::kOk : antwort == "yes" ? meldung::kJa : meldung::kNein;
        std::fprintf(stderr, "zelo: message \"%s\": %s -> %s\n", titel.c_str(), text.c_str(),
                     code == meldung::kJa ? "yes" : code == meldung::kNein ? "no" : "ok");
        return code;
    }
    QMessageBox box(eltern);
    box.setWindowTitle(q(titel));
    box.setText(q(text));
    switch (stil & 0x70) {
    case 16: box.setIcon(QMessageBox::Critical); break;
    case 32: box.setIcon(QMessageBox::Question); break;
    case meldung::kWarnung: box.setIcon(QMessageBox::Warning); break;
    case 64: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    if (jaNein) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton((stil & meldung::kZweiterKnopfStandard) ? QMessageBox::No : QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int r = box.exec();
    if (!jaNein) return meldung::kOk;
    return r == QMessageBox::Yes ? meldung::kJa : meldung::kNein;
}

bool pruefeEngineStatus(int status, const std::function<int(int, int, int)>& frage,
                        const std::function<void()>& mausNormal, const std::function<void()>& mausWarten)
{
    if (status & kStatusNoOutput) {
        const int a = frage ? frage(24, meldung::kJaNein | meldung::kWarnung, 25) : meldung::kNein;
        if (a != meldung::kNein) return false;  // every answer but No ends; No plays through the null device
    }
    if (status & kStatusWarning) {
        if (mausNormal) mausNormal();
        if (frage) frage(150, meldung::kNurOk | meldung::kWarnung, 151);
        if (mausWarten) mausWarten();
    }
    return true;
}

std::array<std::string, 2> engineBegleiter(const std::string& zweiteDatei)
{
    const std::size_t p = findIgnoreCase(zweiteDatei, "zsf32");
    if (p == std::string::npos) return {};
    std::string a = zweiteDatei, b = zweiteDatei;
    a.replace(p, 5, "zsf33");
    b.replace(p, 5, "zsf34");
    return {a, b};
}

ZeloApp::ZeloApp(Optionen o, std::string ordner) : optionen(std::move(o)), programmOrdner(std::move(ordner))
{
    EngineOptions eo;
    eo.tempDir = privaterTempOrdner().string();
    engine = std::make_unique<Engine>(eo);
    endstufe = std::make_unique<OutputStage>(*engine);

    fenster = std::make_unique<xZelo>();
    zeiger.setFenster(fenster.get());
    bildschirm = std::make_unique<Bildschirm>(screen, BildOrt{}, BildschirmEdition{},
                                              [] { return static_cast<std::uint32_t>(millisekunden()); });
    // Every question goes through the skinned box; ZELO_TEST_ANSWER answers without a box.
    Meldung = [this](const std::string& t, int stil, const std::string& titel) {
        return bildschirm->Meldung(t, stil, titel);
    };
    meldungen = std::make_unique<BoxMeldungen>([this](int slot) { return text(slot); },
                                               [this](const std::string& t, int stil, const std::string& titel) {
                                                   return Meldung(t, stil, titel);
                                               });
    bildschirmVerbinden();
    bibliothekVerbinden();
    // Closing the window and SIGTERM take the quit path of Escape.
    const auto beenden = [this] {
        if (subsysteme.online) subsysteme.online->DownloadAbbrechen();
        bildschirm->teile.befehl(Teil::Ende, obj::B_Ende, Klick{});
    };
    fenster->schliessenAngefragt = beenden;
    signal_ = std::make_unique<BeendenSignal>(beenden);

    // The tick's steps: the engine's own, the rest reach later subsystems through `teile`.
    tick.schlafen = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    tick.DPlayUpdate = [this] { engine->DPlayUpdate(); };
    tick.ARecTimer = [this] { return static_cast<std::uint32_t>(engine->ARecTimer()); };
    tick.AllStop = [this](std::string_view modus) { AllStop(std::string(modus)); };
    tick.Warnung = [this](int t, int titel) { Meldung(text(t), meldung::kNurOk | meldung::kWarnung, text(titel)); };
    tick.Blender = [this] { bildschirm->tick(); };
}

ZeloApp::~ZeloApp()
{
    // The screen's parts (arrangement view, controls, mix commands) go first, once no hook
    // and no command of the application or the transport reaches them any more; then the window before the screen it shows, the screen (whose
    // hooks reach playback) before the playback state, and all of them before the engine.
    anwendungsTeil_.trennen();
    grooveTeil_.trennen();
    stilTeil_.trennen();
    // The effect studio lets go of the engine's effect voice while both are still there.
    if (effekte_) effekte_->studioAbbauen();
    if (daten_) {
        bildschirm->hooks = BildschirmHooks{};
        daten_->wiedergabeTeil.trennen();
        daten_->wiedergabe.hooks = WiedergabeHooks{};
        daten_->teileAbbauen();
        bildschirm->subsysteme.studios = nullptr;
        // Nothing reaches the groove generator once it is gone.
        if (effekte_) effekte_->hyperFenster = nullptr;
        tick.HyperMainLoop = nullptr;
        studios_.reset();
    }
    fenster.reset();
    bildschirm.reset();
    daten_.reset();
    endstufe.reset();
    engine.reset();
}

void ZeloApp::bildschirmVerbinden()
{
    Bildschirm& b = *bildschirm;
    fenster->eingabe = [this](QEvent* e) { return bildschirm->eingabe(e); };
    b.flaeche.invalidiert = [this](const QRect& r) { fenster->aktualisiere(r); };
    b.flaeche.sofortAktualisieren = [this] { fenster->repaint(); };

    // The minimised window never sees the release of its button: the command lets it go.
    anwendungsTeil_ = b.teile.anmelden(TeilRang::Anwendung,
                                       std::make_unique<AnwendungsTeil>([this](int onr) { EndeMeldung(onr); },
                                                                        [this, &b] {
                                                                            b.blenden.Plotpassiv(obj::B_Minimieren);
                                                                            b.setZustand(obj::B_Minimieren, 0);
                                                                            fenster->showMinimized();
                                                                        }));
    BildschirmHooks& h = b.hooks;
    h.prozessEnde = [this] { SofortBeenden(); };
    // Questions the screen's parts ask themselves take the same test answer as the program's.
    h.meldung = [this](const std::string& t, int stil, const std::string& titel) {
        if (!qEnvironmentVariableIsEmpty("ZELO_TEST_ANSWER")) return standardMeldung(fenster.get(), t, stil, titel);
        return zelo::Meldung(screen.texte, t, stil, titel, profil.IstNorvik);
    };
    h.logoStumm = [this] { engine->DPlayFileClose(0); };
    h.log = [this](const std::string& t) { LogSchreiben(t); };
    h.zeiger = [this](const std::string& form) {
        if (form == "warten") MausWarten();
        else if (form == "radierer") MausRadierer();
        else MausNormal();
    };
}

void ZeloApp::bibliothekVerbinden()
{
    ProgrammBibliothekDienste& d = bibliothekDienste;
    d.meldung = [this](const std::string& t, int stil, const std::string& titel) { return Meldung(t, stil, titel); };
    d.text = [this](int slot) { return text(slot); };
    d.zeigerWarten = [this](bool warten) {
        if (warten) MausWarten();
        else MausNormal();
    };
    d.arbeitsPfad = [this](const std::string& pfad) {
        soundDatenPfad = pfad;
        engine->ASetPfad(pfad);
    };
    d.hauptszene = [this] { bildschirm->SzeneAktivieren("Hauptbild", 0); };
    d.arrangementLeeren = [this] { MixDatenLoeschen(daten().song); };
    // A mix named on the command line comes first; when it cannot be opened, the usual one.
    d.startMix = [this](const std::string& pfad) {
        if (!optionen.mixDatei.empty() && startMixLaden(optionen.mixDatei)) return;
        startMixLaden(pfad);
    };
    // MP3 data is decoded into a wave beside it, under the progress window of the import.
    d.updatePruefung = [this](int starts) {
        if (subsysteme.online) subsysteme.online->UpdatePruefungSetzen(starts);
    };
    d.mp3Vorbereiten = [this](std::string& pfad) {
        if (!daten_ || !daten_->importAnbindung) return true;
        return daten_->importAnbindung->Mp3Vorbereiten(pfad);
    };
}

Anwendungszustand& ZeloApp::daten()
{
    if (daten_) return *daten_;
    const fs::path temp = screen.tempOrdner.empty() ? privaterTempOrdner() : screen.tempOrdner;
    daten_ = std::make_unique<Anwendungszustand>(profil, einstellungen, bibliothekDienste, *meldungen, *engine,
                                                 *endstufe, temp.empty() ? std::string() : temp.string());
    Anwendungszustand& d = *daten_;
    BibliotheksPfade& bp = d.bibliothek.pfade;
    bp.WindowsPfad = pfade.WindowsPfad;
    bp.DatenPfad = pfade.DatenPfad;
    bp.BasisPfad = pfade.BasisPfad;
    bp.MixWurzel = pfade.MixWurzel;
    if (screen.start.taktBreite > 0) d.bibliothek.PixelProTakt = screen.start.taktBreite;
    d.mixKontext.MixWavesPfad = pfade.MixWavesPfad;
    d.mixKontext.ProgrammTitel = screen.textByKey("M_PROGEND_TITLE");

    d.wiedergabeTeil = installiereWiedergabe(*bildschirm, d.wiedergabe);
    teileVerbinden(d);
    stileVerbinden(d);
    // The play loop of the tick: output pump, then the restart countdown as the timer step.
    // The loop's own `Spielt` mirrors the playback's after each step that may change it.
    tick.SpielSchleife = [this] {
        daten_->wiedergabe.AusgabePumpe();
        schleife.Spielt = daten_->play.Spielt;
    };
    timerVerbinden(d);
    effekteVerbinden(d);
    drumsVerbinden(d);
    studiosVerbinden(d);
    subsystemeVerteilen(d);
    tick.TimerUpdate = [this] {
        (*daten_->timer)();
        if (effekte_) effekte_->schritt();
        if (subsysteme.studios && bildschirm->SzeneAktiv(szene::Animator)) subsysteme.studios->AnimatorWerteLesen();
        schleife.Spielt = daten_->play.Spielt;
        schleife.Aufnahme = daten_->play.Aufnahme;
    };
    tick.PlayUpdate = [this](int phase) {
        daten_->wiedergabe.PlayUpdate(phase);
        schleife.Spielt = daten_->play.Spielt;
    };
    return d;
}

void ZeloApp::AllStop(const std::string& modus)
{
    if (daten_) daten_->wiedergabe.AllStop(modus);
    schleife.Spielt = daten_ && daten_->play.Spielt;
}

bool ZeloApp::startMixLaden(const std::string& pfad)
{
    Anwendungszustand& d = daten();
    // Without a start mix the mixer shows the arrangement's defaults (in one edition the
    // speaker switches stand for the pan and would otherwise all show off).
    const auto ohneMix = [&d] {
        if (d.regler) d.regler->mixerAuffrischen();
        return false;
    };
    std::error_code ec;
    if (pfad.empty() || !fs::is_regular_file(pfad, ec)) return ohneMix();
    // The library knows its work folder by now: the dialogs start there.
    d.mixZustand.ArbeitsPfad = d.bibliothek.kopf.ArbeitsPfad;
    if (d.mixZustand.SpeicherOrdner.empty()) d.mixZustand.SpeicherOrdner = d.mixZustand.ArbeitsPfad;
    const std::string vorher = d.mixZustand.AktuelleDatei;
    d.mixZustand.AktuelleDatei = pfad;
    if (d.mixBefehle->MixLaden("start")) return true;
    d.mixZustand.AktuelleDatei = vorher;
    return ohneMix();
}

// The effect settings of the effect and drum pad scenes, the equalizer over the main window.
void ZeloApp::effekteVerbinden(Anwendungszustand& d)
{
    // An effects subsystem handed in before (a test's double) stays the one every part calls.
    if (subsysteme.effekte) return;
    effekte_ = effects::installiereEffekte(*bildschirm, fenster.get(), einstellungen, d.song.mixEinstellungen,
                                           [&d](int onr, int wert) {
                                               if (d.regler) d.regler->reglerSetzen(onr, wert);
                                           });
    // The preset buttons stay lit for their pause while the window keeps drawing.
    effekte_->oberflaeche().warte = [this](int ms) {
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            bildschirm->tick();
            QThread::msleep(5);
        }
    };
    // A mix loaded while the drum pads are shown brings its drum effects into their controls.
    auto mixerVorher = d.mixDienste.MixerZeichnen;
    d.mixDienste.MixerZeichnen = [this, mixerVorher] {
        if (mixerVorher) mixerVorher();
        if (bildschirm->SzeneAktiv(szene::Drumpads)) effekte_->steuerung().DrumEffekteZeigen();
    };
    // The booster's sliders and its own equalizer window.
    effekte_->boosterRouting = [&d](int onr) {
        if (d.booster) d.booster->BoosterRouting(onr);
    };
    effekte_->boosterFenster = [&d](const std::string& befehl) {
        if (d.booster) d.booster->StudioFenster(befehl);
    };
    // The effect studio: the engine's working files and effect voice, the catalog, the saves.
    effects::StudioAnbindung a;
    a.engine = engine.get();
    a.bibliothek = &d.bibliothek;
    a.EffektSavPfad = pfade.EffektSavPfad;
    a.TimeSavPfad = pfade.TimeSavPfad;
    a.RecSavPfad = pfade.RecSavPfad;
    a.HyperPfad = pfade.HyperPfad;
    a.ScratchPfad = pfade.ScratchPfad;
    a.IstSE2 = profil.IstSE2;
    a.quelle = [&d](int nr, SampleSource& q) { return d.quellen.QuelleFuer(nr, q); };
    a.listenNeu = [&d] {
        if (d.importAnbindung && d.importAnbindung->ListenNeu) d.importAnbindung->ListenNeu();
    };
    a.mixName = [&d] { return d.mixZustand.MixName; };
    a.arrangementSpielt = [&d] { return d.play.Spielt; };
    a.allStop = [this](const std::string& modus) { AllStop(modus); };
    a.zeiger = [this](const std::string& z) {
        if (z == "warten") MausWarten();
        else MausNormal();
    };
    // The time stretch's save: its sample, and the engine's offline stretch as the result.
    a.stretchSample = [this] { return studios_ && studios_->stretch() ? studios_->stretch()->StretchSample : 0; };
    // The groove generator plays through the studio's voice with its own effects and hears its block ends.
    a.einstellungen = [this] {
        studios::GrooveGenerator* g = studios_ ? studios_->groove() : nullptr;
        return g && g->GrooveSpielt() ? studios_->grooveKontrolle()->einstellungen() : effekte_->einstellungen();
    };
    a.grooveBlockEnde = [this](std::int64_t position) {
        if (studios_ && studios_->groove()) studios_->groove()->BlockEnde(position);
    };
    a.scratchDatei = [this] {
        return studios_ && studios_->scratch() ? studios_->scratch()->z.ScratchDatei : std::string();
    };
    a.zeitErgebnis = [this](const std::string& pfad) {
        std::error_code ec;
        fs::create_directories(fs::path(pfad).parent_path(), ec);
        return engine->REffekt(pfad, -123) == 1 ? pfad : std::string();
    };
    effekte_->studioEinrichten(std::move(a));
    // The sound archive's page goes over its area once the area is shown, and before it hides.
    effekte_->fenster().archivHost = [this](QWidget*, const std::string& befehl) {
        if (subsysteme.online) subsysteme.online->ArchivFenster(befehl);
    };
    effekte_->fenster().vorhoeren = [&d](const std::string& pfad) {
        if (d.vorhoerer) d.vorhoerer->PlayWaveSample(pfad);
    };
    subsysteme.effekte = effekte_.get();
}

// The update question, the sound archive and the web downloads; a service handed in before
// (a test's double) stays.
void ZeloApp::onlineVerbinden()
{
    if (subsysteme.online) return;
    online::OnlineAnbindung an;
    an.spielt = [this] { return daten_ && daten_->play.Spielt; };
    an.allStop = [this] { AllStop("Normal"); };
    an.text = [this](const std::string& schluessel) { return screen.textByKey(schluessel); };
    an.frage = [this](const std::string& t, const std::string& titel) {
        return Meldung(t, meldung::kJaNein, titel) == meldung::kJa;
    };
    an.hinweis = [this](const std::string& t, const std::string& titel) {
        Meldung(t, meldung::kNurOk | meldung::kWarnung, titel);
    };
    online_ = std::make_unique<online::Online>(*bildschirm, fenster.get(), profil, einstellungen, pfade, std::move(an));
    subsysteme.online = online_.get();
}

void ZeloApp::subsystemeVerteilen(Anwendungszustand& d)
{
    bildschirm->subsysteme = subsysteme;
    d.wiedergabe.subsysteme = subsysteme;
    d.mixDienste.subsysteme = subsysteme;
    if (d.vorhoerer) d.vorhoerer->subsysteme = subsysteme;
    if (d.anordnung) d.anordnung->subsysteme = subsysteme;
    if (d.regler) d.regler->subsysteme = subsysteme;
    if (d.timer) d.timer->subsysteme = subsysteme;
}

void ZeloApp::teileVerbinden(Anwendungszustand& d)
{
    Bildschirm& b = *bildschirm;
    const std::string temp = (screen.tempOrdner.empty() ? privaterTempOrdner() : screen.tempOrdner).string() + "/";

    // 1: the playback display and the mix commands.
    MixBefehlZustand& mz = d.mixZustand;
    mz.TempPfad = temp;
    mz.ArbeitsPfad = d.bibliothek.kopf.ArbeitsPfad;
    mz.SpeicherOrdner = mz.ArbeitsPfad;
    mz.AnimatorPfad = pfade.AnimatorPfad;
    d.mixBefehle = std::make_unique<MixBefehle>(d.song, d.mixKontext, *engine, *endstufe, d.play, mz, d.mixDienste);
    d.mixAnbindung = std::make_unique<MixAnbindung>(b, *d.mixBefehle, d.wiedergabe, mz, d.mixDienste);
    MixAnbindung& ma = *d.mixAnbindung;
    ma.fenster = fenster.get();
    ma.quickHilfe = &d.bibliothek.kopf.QuickHilfe;
    ma.einstellungen = &einstellungen;
    ma.hilfe = {pfade.BasisPfad, profil.HilfeDatei, profil.IstNorvik, programmOrdner + "/qz_ico", {}, {}};

    AnzeigeAnsicht sicht;
    sicht.LinealNeu = [&d] { d.anordnung->LinealNeu(); };
    sicht.ZSpuren = [&d] { d.anordnung->ZSpuren(); };
    sicht.TaktNeu = [&d] { d.anordnung->TaktNeu(); };
    // The view's cell takes "not the marker".
    sicht.TaktZelle = [&d](int zelle, bool marker) { d.anordnung->TaktZelle(zelle, !marker); };
    sicht.AktuellesTempo = [&d] { return d.song.AktuellesTempo; };
    sicht.ersterTakt = [&d] { return d.anordnung->v.ErsterTakt; };
    sicht.setErsterTakt = [&d](std::int32_t t) {
        d.anordnung->v.ErsterTakt = t;
        d.anordnung->SetHScroll();
    };
    d.anzeige = installiereAnzeige(b, d.wiedergabe, d.song.mixEinstellungen, std::move(sicht));
    installiereMixBefehle(b, ma);
    ma.menues.aktionen.audioGeraet = [this] {
        audioGeraetWaehlen(fenster.get(), einstellungen, *engine, daten_ && daten_->play.Spielt,
                           [this](const std::string& m) { Meldung(m, meldung::kNurOk | meldung::kWarnung, "Zelo"); });
    };
    // The product's web page: the address is a setting (by default the language's), and a
    // desktop without a browser is said so, with the address to open by hand.
    einstellungen.WertVorgeben("WebAdresse", WebAdresse(screen.texte));
    ma.menues.aktionen.webAdresse = [this] { return einstellungen.WertLesen("WebAdresse"); };
    ma.menues.aktionen.keinBrowser = [this](const std::string& adresse) {
        Meldung(screen.texte.textByKey("M_NO_BROWSER") + "\n" + adresse, meldung::kNurOk | meldung::kWarnung,
                text(2));
    };
    d.importAnbindung = std::make_unique<ImportAnbindung>();
    ImportAnbindung& ia = *d.importAnbindung;
    ia.dialoge = &ma.dialoge;
    ia.fenster = fenster.get();
    ia.ArbeitsPfad = [&d] { return d.bibliothek.kopf.ArbeitsPfad; };
    ia.Anmelden = [&d](const std::string& pfad, const std::string& name, const std::string& name2) {
        return SampleAnmelden(d.bibliothek, pfad, name, name2, 0, 12);
    };
    installiereImport(b, ia);
    // Recording: a take becomes a user sample of the recordings, placed where recording began.
    d.aufnahme =
        std::make_unique<AufnahmeSteuerung>(b, d.wiedergabe, d.song.spuren, pfade.RecSavPfad, pfade.WindowsPfad);
    AufnahmeDienste& rd = d.aufnahme->dienste;
    rd.Anmelden = [&d](const std::string& pfad, const std::string& name, const std::string& name2, int gruppe) {
        return SampleAnmelden(d.bibliothek, pfad, name, name2, 0, gruppe);
    };
    rd.NamenBelegt = [&d](const std::string& name, const std::string& name2) {
        const Katalog& k = d.bibliothek.katalog;
        for (int n = kNutzerVon; n <= kNutzerBis && n <= k.MaxSamples(); ++n)
            if (k[n].belegt() && k[n].Name == name && k[n].Name2 == name2) return true;
        return false;
    };
    rd.ListenNeu = [&d] { d.importAnbindung->ListenNeu(); };
    rd.SpurenNeu = [&d] { d.anordnung->ZSpuren(); };
    rd.SpurOffset = [&d] { return d.anordnung->ErsteSpur(); };
    rd.MixName = [&d] { return d.mixZustand.MixName; };
    installiereAufnahme(b, d.wiedergabe, *d.aufnahme);

    // 2: pre-listening and the arrangement view.
    d.vorhoerer = std::make_unique<Vorhoerer>(*engine, d.bibliothek.katalog, profil);
    VorhoerDienste& vd = d.vorhoerer->dienste;
    vd.Quelle = [&d](int nr, SampleSource& q) { return d.quellen.QuelleFuer(nr, q); };
    vd.spielt = [&d] { return d.play.Spielt; };
    vd.AllStop = [&d](const std::string& m) { d.wiedergabe.AllStop(m); };
    vd.StufeZuruecksetzen = [this] { endstufe->reset(); };
    vd.Zeiger = [this](bool warten) {
        if (warten) MausWarten();
        else MausNormal();
    };
    vd.SchlafZaehler = [&b](int n) { b.z.SchlafZaehler = n; };
    vd.EditorOeffnenAbbrechen = [&d] {
        if (d.timer) d.timer->EditorAbbrechen();
    };
    vd.DateiFehlt = [this](const std::string& name, const std::string&, const std::string&) {
        Meldung(text(257) + " " + name + " " + text(258), meldung::kNurOk | meldung::kWarnung, text(259));
    };
    d.anordnung = std::make_unique<Anordnung>(b, d.song, d.bibliothek, d.gruppen, d.undo, *d.vorhoerer, temp);
    Anordnung& an = *d.anordnung;
    AnordnungDienste& ad = an.dienste;
    ad.RotPlayRestart = [&d](std::int32_t t) { d.wiedergabe.RotPlayRestart(t); };
    // One marker and one loop range: the view holds what the user set, every start takes it,
    // and the marker follows the playback back into the view.
    WiedergabeHooks& wh = d.wiedergabe.hooks;
    wh.StartWerte = [&d, &b](PlayZustand& z) {
        const AnsichtZustand& v = d.anordnung->v;
        z.RotTakt = v.RotTakt;
        z.LoopAn = b.z.LoopAn;
        z.LoopAnfang = static_cast<std::int16_t>(v.LoopAnfang);
        z.LoopEnde = static_cast<std::int16_t>(v.LoopEnde);
    };
    wh.MarkerSetzen = [&d, vorher = wh.MarkerSetzen](std::int32_t t) {
        if (vorher) vorher(t);
        d.anordnung->MarkerFolgt(t);
    };
    wh.AnsichtZeigen = [&d](std::int32_t t) { d.anordnung->MarkerZeigen(t); };
    ad.CursorWeg = [&d] {
        if (d.wiedergabe.hooks.CursorWeg) d.wiedergabe.hooks.CursorWeg();
    };
    ad.SavOrdner = {pfade.EffektSavPfad, pfade.TimeSavPfad, pfade.RecSavPfad, pfade.MixWavesPfad, pfade.WebWavesPfad};
    ad.ReglerSetzen = [&d](int onr, int wert) { d.regler->reglerSetzen(onr, wert); };
    ad.mixerZuruecksetzen = [&d] { d.regler->mixerAuffrischen(); };
    ad.SpurStreifenNeu = [&d] { d.regler->spurStreifenZeigen(); };
    // The editor opens after a few timer steps while nothing plays: a double click pre-listens
    // instead and cancels it.
    ad.EditorOeffnen = [&d](const SpurEintrag& blk, int x, int y) {
        Anordnung& a = *d.anordnung;
        const int spur = a.m.ZiehSpur, slot = a.m.ZiehSlot;
        const int breite = d.laengen.Takte(blk.SampleNr) * a.a.PixelProTakt;
        const int hoehe = a.a.ZeilenHoehe, proTakt = a.a.PixelProTakt;
        d.timer->EditorVormerken([&d, spur, slot, x, y, breite, hoehe, proTakt] {
            d.regler->SEOeffnen(spur, slot, x, y, breite, hoehe, proTakt);
        });
    };
    // The list's context menu: the entries the view offers, the current sort order checked.
    ad.KontextMenue = [this, &d](int x, int y, const std::vector<MenueEintrag>& eintraege) -> std::string {
        ListenMenue m(screen.texte);
        m.sortWaehlen(d.gruppen.SortModus);
        const std::pair<QAction*, const char*> aktionen[] = {
            {m.hyper, "hyper"},           {m.sortimport, "sortimport"}, {m.sortalpha, "sortalpha"},
            {m.sortharm, "sortharm"},     {m.sortlang, "sortlang"},     {m.samplename, "samplename"},
            {m.sampleloesch, "sampleloesch"}};
        for (const auto& [aktion, name] : aktionen) {
            const auto e = std::find_if(eintraege.begin(), eintraege.end(),
                                        [n = name](const MenueEintrag& eintrag) { return eintrag.name == n; });
            aktion->setVisible(e != eintraege.end());
            if (e != eintraege.end() && !e->text.empty()) aktion->setText(q(e->text));
        }
        QAction* gewaehlt = m.menue.exec(fenster->mapToGlobal(QPoint(x, y)));
        for (const auto& [aktion, name] : aktionen)
            if (gewaehlt == aktion) return name;
        return {};
    };
    // The rename form on a copy of the entry: the view writes the names back itself.
    ad.NamenFragen = [this](const std::string& name, const std::string& name2,
                            const std::string& datei) -> std::optional<std::pair<std::string, std::string>> {
        (void)datei;  // the form shows the names only
        return UmbenennenZeigen(screen.texte, name, name2, {}, false, fenster.get());
    };
    installiereAnordnung(b, an);
    dateiZiehenVerbinden(*fenster, b, an, [&d](const std::string& mix) { d.mixBefehle->MixOeffnen(mix); });

    // The view steps of a mix load: marker and view to bar 0, every track and the ruler
    // drawn, the mixer showing the mix.
    MixDienste& md = d.mixDienste;
    md.AnsichtNeu = [&d] {
        Anordnung& a = *d.anordnung;
        a.MixName = d.mixZustand.MixName;
        a.v.ErsterTakt = 0;
        a.v.RotTakt = 0;
        a.SetHScroll();
        a.LinealNeu();
        a.sp.AlleSpurenNeu();
        a.ZSpuren();
    };
    md.MixerZeichnen = [&d] { d.regler->mixerAuffrischen(); };
    md.TempoRegler = [&d](int wert) { d.regler->reglerSetzen(obj::R_Tempo, wert); };
    // A loaded mix may bring user samples: the group lists take them in their sort order.
    md.GruppenListenNeu = [&d] {
        GruppenListenBauen(d.gruppen, d.bibliothek.katalog);
        GruppenSortieren(d.gruppen, d.bibliothek.katalog, d.gruppen.SortModus);
    };
    md.AllStop = [&d] { d.wiedergabe.AllStop("Normal"); };
    // Imported samples join the lists, which start again at their top.
    d.importAnbindung->ListenNeu = [&d] {
        d.mixDienste.GruppenListenNeu();
        ListeZuruecksetzen(d.gruppen, d.bibliothek.dienste);
        d.anordnung->l.ListeZeile = 0;
        d.anordnung->l.ListeZielZeile = 0;
        if (d.regler) d.regler->reglerSetzen(obj::R_Liste, 32767);
    };

    // 2b: the booster scene: its switches, presets, sliders and equalizer window.
    d.booster = std::make_unique<effects::BoosterSteuerung>(b, *endstufe, d.song.mixEinstellungen, fenster.get());
    effects::installiereBooster(b, *d.booster);

    // 3: the controls, last: they wrap the studio routing, commands, keys and quick stop.
    d.regler = std::make_unique<ReglerSteuerung>(b, d.song, d.play, profil, engine.get(), endstufe.get());
    ReglerZiele& z = d.regler->ziele;
    // The view's own slider rules (its sliders run from the top and the right end).
    z.listenZeilen = [&d] { return d.anordnung->l.ListeZeilen; };
    z.listenErsteZeile = [&d, &b](int) {
        if (const SeitenObjekt* o = b.data.objekt(obj::R_Liste)) d.anordnung->ListenRegler(o->Zustand);
    };
    z.taktSpanne = [] { return GesamtTakte - SichtbareTakte; };
    z.ersterTakt = [&d, &b](int) {
        if (const SeitenObjekt* o = b.data.objekt(obj::R_Takte)) d.anordnung->HScrollRegler(o->Zustand);
    };
    z.spurZeilenGescrollt = [&d, &b] {
        if (const SeitenObjekt* o = b.data.objekt(obj::R_Spuren)) d.anordnung->VScrollRegler(o->Zustand);
    };
    z.spurenZeichnen = [&d] { d.anordnung->SpurenZeichnen(); };
    z.zeiger = [&b](const std::string& form) {
        if (b.hooks.zeiger) b.hooks.zeiger(form);
    };
    // The drum matrix's grid is the step matrix of the marker's bar.
    z.matrixGeaendert = [&d] { d.anordnung->GetTaktLeds(d.anordnung->v.RotTakt, 0); };
    z.matrixZeigen = [&d] {
        d.anordnung->v.LetzterTaktMuster = d.anordnung->v.RotTakt;
        d.anordnung->SetTaktLeds(d.anordnung->v.RotTakt);
    };
    ad.MatrixGetLeds = [&d] { return d.regler->RExtra.Matrix.MatrixGetLeds(); };
    ad.MatrixSetLeds = [&d](const TempMatrixWorte& w) { d.regler->RExtra.Matrix.MatrixSetLeds(w); };
    d.regler->z.MasterLautstaerke = start.MasterLautstaerke;
    installiereRegler(b, *d.regler);
}

void ZeloApp::stileVerbinden(Anwendungszustand& d)
{
    Bildschirm& b = *bildschirm;
    EditionsObjekteEntfernen(b, profil);
    if (!profil.IstSE2) {
        b.hooks.stileZeichnen = [this, &b] { PanelFelderLeeren(b, profil); };
        return;
    }
    stile_ = std::make_unique<Stile>(b, profil.StilNummer);
    StilDienste& s = stile_->dienste;
    s.AllStop = [&d] { d.wiedergabe.AllStop("Normal"); };
    s.mixGeaendert = [&d] { return d.song.spuren.MixGeaendert; };
    s.trotzdemWechseln = [this] { return Meldung(text(1), meldung::kJaNein, text(2)) == meldung::kJa; };
    s.stilSetzen = [this, &d, &b](int stil) {
        d.song.mixEinstellungen.MixWertSetzen("Style", std::to_string(stil));
        profil.SetSpeed();
        b.edition.Tempo = profil.Tempo;
        // The drawn lengths follow the bars; the list shows them again.
        d.bibliothek.katalog.BreitenSetzen(d.bibliothek.PixelProTakt);
        d.mixBefehle->TempoSetzen();
        if (b.SzeneAktiv(szene::Soundgruppen) && b.hooks.sampleListeZeichnen) b.hooks.sampleListeZeichnen();
    };
    // A style whose mix is not there switches without one, instead of asking for another file.
    s.stilMix = [this](int stil) {
        const std::string pfad = einstellungen.WertLesen("MixStyle" + std::to_string(stil));
        std::error_code ec;
        return !pfad.empty() && fs::is_regular_file(pfad, ec) ? pfad : std::string();
    };
    s.mixLaden = [&d](const std::string& pfad) { d.mixBefehle->MixOeffnen(pfad); };
    s.mixUnveraendert = [&d] { d.song.spuren.MixGeaendert = false; };
    d.mixDienste.StilKnopf = [this](int stil) { stile_->vonMix(stil); };
    b.hooks.stileZeichnen = [this, &b] {
        PanelFelderLeeren(b, profil);
        stile_->zeichnen();
    };
    stilTeil_ = b.teile.anmelden(TeilRang::Anwendung, *stile_);
}

void ZeloApp::timerVerbinden(Anwendungszustand& d)
{
    Bildschirm& b = *bildschirm;
    d.timer = std::make_unique<TimerSchritt>(b, d.wiedergabe, b.jetzt());
    TimerDienste& t = d.timer->dienste;
    t.ZeigerAuffrischen = [] { QCursor::setPos(QCursor::pos()); };
    t.MinimierTaste = [this] { return fenster->gehalten(Qt::Key_Super_R) && fenster->gehalten(Qt::Key_M); };
    t.Minimieren = [this] { fenster->showMinimized(); };
    t.Abgeben = [] { QThread::yieldCurrentThread(); };
    t.ListeScrollt = [&d] { return d.anordnung->ListeScrollt(); };
    t.ListeUebernehmen = [&d] { d.anordnung->ListeUebernehmen(); };
    t.AnsichtAmZiel = [&d] { return d.anordnung->AnsichtAmZiel(); };
    t.AnsichtUebernehmen = [&d] { d.anordnung->AnsichtUebernehmen(); };
    t.AnsichtSchritt = [&d] { d.anordnung->ZiehSchritt(); };
    // A drum pattern dropped on an ordinary track: stop, then say why it was refused.
    t.DrumHinweis = [this, &d, &b] {
        if (!d.song.spuren.DrumHinweisOffen) return;
        d.wiedergabe.AllStop("Normal");
        MausNormal();
        DrumHinweisZeigen(d.song.spuren, *meldungen, b.SzeneAktiv(szene::Hauptbild));
    };
    static_assert(obj::reihe(obj::B_Gruppe0, obj::B_Gruppe11, 12));
    t.GezogeneGruppe = [&d] {
        const Anordnung& a = *d.anordnung;
        return a.l.ListeZieht && a.l.ListeBewegt && a.l.ZielGruppe < 12 ? obj::B_Gruppe0 + a.l.ZielGruppe : 0;
    };
    t.QuickHilfe = [&d] { return d.bibliothek.kopf.QuickHilfe; };
    // A new full-screen background covers the status field: every scene shows the tempo again.
    auto szeneVorher = b.hooks.szeneVorbereiten;
    b.hooks.szeneVorbereiten = [&d, &b, szeneVorher](int bit, bool vollbildNeu) {
        if (szeneVorher) szeneVorher(bit, vollbildNeu);
        if (!vollbildNeu || !b.z.Gestartet || bit == szene::Timestretch) return;
        const int tempo = d.song.AktuellesTempo;
        b.Textanzeige("Status", (tempo != 0 ? std::to_string(tempo) : std::string()) + b.data.text(177), 0);
    };
    // The quick help box over the window; the timer step shows it under a resting pointer.
    d.hilfe = std::make_unique<HilfeAnzeige>(b, fenster.get(), screen.layout.LayoutIndex);
    d.hilfe->listenText = [&d](int x, int y) { return d.anordnung->ListenHilfeText(x, y); };
    auto hilfeVorher = b.hooks.hilfeVerbergen;
    b.hooks.hilfeVerbergen = [&d, hilfeVorher] {
        if (hilfeVorher) hilfeVorher();
        if (d.hilfe && d.hilfe->sichtbar()) d.hilfe->verbergen();
    };
    teile.hilfeBildNachOben = [&d] {
        if (d.hilfe) d.hilfe->nachOben();
    };
    t.HilfeSchritt = [this, &d, &b] {
        const QPoint p = fenster->zuLogisch(fenster->mapFromGlobal(QCursor::pos()));
        const LayoutZustand& l = screen.layout;
        const bool vorschau = b.hooks.vorschauSichtbar && b.hooks.vorschauSichtbar();
        d.hilfe->schritt(p.x() - l.OffsetX, p.y() - l.OffsetY,
                         (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0, vorschau);
    };
    t.MausBisZeit = &d.regler->z.MausBisZeit;
    t.zeiger = [&b](const std::string& form) {
        if (b.hooks.zeiger) b.hooks.zeiger(form);
    };
    t.VolBars = [&d] {
        if (d.anzeige) VolBars(*d.anzeige);
    };
    // The playing step's column shows red, the one before green again (none after a stop).
    t.MatrixSpalte = [&d](int alterSchritt, int neuerSchritt) {
        LedMatrix& m = d.regler->RExtra.Matrix;
        if (alterSchritt >= 0) m.MatrixDrawRotToGruen(alterSchritt + 1);
        if (neuerSchritt >= 0) m.MatrixDrawGruenToRot(neuerSchritt + 1);
    };
}

std::string ZeloApp::text(int slot) const
{
    const std::string& t = screen.text(slot);
    if (!t.empty()) return t;
    const auto it = ersatzTexte().find(slot);
    return it == ersatzTexte().end() ? std::string() : it->second;
}

void ZeloApp::ereignisse()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A play or stop key asks the loop to skip message processing for a few passes.
    if (bildschirm->z.SchlafZaehler > 0) {
        schleife.SchlafZaehler = bildschirm->z.SchlafZaehler;
        bildschirm->z.SchlafZaehler = 0;
    }
}

void ZeloApp::aufNachrichtWarten(int ms)
{
    // A precise single-shot timer bounds the wait; any message that arrives first ends it.
    if (!weckTimer_) {
        weckTimer_ = std::make_unique<QTimer>();
        weckTimer_->setSingleShot(true);
        weckTimer_->setTimerType(Qt::PreciseTimer);
    }
    weckTimer_->start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    weckTimer_->stop();
    ereignisse();
}

SchleifenSchritte ZeloApp::schleifenSchritte()
{
    SchleifenSchritte l;
    l.MausNormal = [this] { MausNormal(); };
    l.HilfeBildNachOben = [this] {
        if (teile.hilfeBildNachOben) teile.hilfeBildNachOben();
    };
    l.NachrichtenVerarbeiten = [this] { ereignisse(); };
    l.AufNachrichtWarten = [this](int ms) { aufNachrichtWarten(ms); };
    l.Abgeben = [] { QThread::yieldCurrentThread(); };
    return l;
}

void ZeloApp::startWerte()
{
    // 1-3: edition, arrays, settings defaults.
    profil = profileForTitle(anwendungsTitel(optionen.titel, programmOrdner));
    arrays = arrayGrenzen(profil);
    setzeEinstellungsVorgaben(einstellungen, mixEinstellungen);
    // 4: earlier presses do not count during the intro.
    bildschirm->z.LogoTon = true;
    fenster->introTasten.vergessen();
    // 5: command line and the user's folder.
    start.Kommandozeile = optionen.Kommandozeile;
    pfade.WindowsPfad = windowsPfad();
    pfade.SystemPfad = pfade.WindowsPfad;
    // 6: the component check has nothing to copy or register on this platform.
    KomponentenPruefen(komponentenListe(), programmOrdner, pfade.SystemPfad);
}

bool ZeloApp::FLoad1()
{
    // 1-2: folders; slot 2 = "Zelo", then the key table and the first pass over the language file.
    pfade = bestimmeNutzerPfade(programmOrdner, pfade.WindowsPfad, nutzerDatenPfad());
    ladeTexteFuerStart(screen.texte, pfade.ProgrammPfad, profil);

    // 3: one program per user.
    instanz_ = std::make_unique<EinzelInstanz>(q(pfade.WindowsPfad));
    if (instanz_->andereNachVorne()) return false;
    instanz_->werden([this] {
        if (!fenster) return;
        fenster->show();
        if (!optionen.fenster) fenster->setWindowState((fenster->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        ZeigeWindow();
    });

    // 4-5: colours, fonts and the screen size (--screen pretends another size).
    const QScreen* bildschirm = QGuiApplication::primaryScreen();
    anzeige.FarbTiefe = 32000;
    anzeige.GrosseSchrift = bildschirm && grosseSchrift(bildschirm->logicalDotsPerInchX());
    if (optionen.bildschirmX > 0) {
        anzeige.BildschirmX = optionen.bildschirmX;
        anzeige.BildschirmY = optionen.bildschirmY;
    } else if (bildschirm) {
        anzeige.BildschirmX = bildschirm->geometry().width();
        anzeige.BildschirmY = bildschirm->geometry().height();
    } else {
        anzeige.BildschirmX = 1280;
        anzeige.BildschirmY = 960;
    }

    // 6: layout and bitmap set; a big screen draws it enlarged, chosen for the screen's size
    // in enlarged pixels.
    const double massstab = darstellungsMassstab(anzeige.BildschirmX, anzeige.BildschirmY);
    fenster->setMassstab(massstab);
    LayoutEingabe ein;
    ein.BildschirmX = static_cast<int>(anzeige.BildschirmX / massstab);
    ein.BildschirmY = static_cast<int>(anzeige.BildschirmY / massstab);
    ein.FarbTiefe = anzeige.FarbTiefe;
    ein.GrosseSchrift = anzeige.GrosseSchrift;
    ein.ordnerDa = [this](std::string_view name) {
        const auto p = findeDatendatei(pfade.ProgrammPfad, name);
        std::error_code ec;
        return p && fs::is_directory(*p, ec);
    };
    anzeige.layout = waehleLayout(ein);
    const auto grafik = findeDatendatei(pfade.ProgrammPfad, anzeige.layout.Grafikordner);
    pfade.GrafikPfad = (grafik ? grafik->string() : pfade.ProgrammPfad + anzeige.layout.Grafikordner) + "/";
    pfade.BildKennbuchstabe = anzeige.layout.BildKennbuchstabe;

    // 7-8: animator pictures; the style mixes of the Special Edition.
    setzeAnimatorBilder(profil, pfade.ProgrammPfad, einstellungen);
    setzeStilMixe(profil, pfade.BasisPfad, einstellungen, mixEinstellungen);
    // 9: the online-update window.
    onlineVerbinden();
    if (subsysteme.online) subsysteme.online->OnlineFenster();
    // 10: save folders, in the product root or, when that is read-only, in the user's data folder.
    legeSpeicherOrdnerAn(profil, pfade);
    entferneVerwaisteTemporaere(speicherOrdner(profil, pfade), pfade);
    return true;
}

void ZeloApp::FLoad2()
{
    LadenEingabe ein;
    ein.programmPfad = pfade.ProgrammPfad;
    ein.profile = profil;
    ein.layout.LayoutBreite = anzeige.layout.LayoutBreite;
    ein.layout.LayoutHoehe = anzeige.layout.LayoutHoehe;
    ein.layout.Umrechnungsfaktor = anzeige.layout.Umrechnungsfaktor;
    ein.layout.LayoutIndex = anzeige.layout.LayoutIndex;
    ein.layout.OffsetX = anzeige.layout.OffsetX;
    ein.layout.OffsetY = anzeige.layout.OffsetY;
    ein.layout.GrafikPfad = pfade.GrafikPfad;
    ein.tempOrdner = privaterTempOrdner();

    // The screen: its pictures, edition facts and drawing surface (screen pixels; the layout
    // offsets place the layout inside it).
    Bildschirm& b = *bildschirm;
    b.ort = BildOrt{pfade.GrafikPfad, pfade.BildKennbuchstabe};
    b.edition.IstCalvo = profil.IstCalvo;
    b.edition.IstNorvik = profil.IstNorvik;
    b.edition.IstSE2 = profil.IstSE2;
    b.edition.Tempo = profil.Tempo;
    b.edition.SpurZahlNutzbar = profil.drumTrackPlays() ? profil.LetzteSpur : profil.SpurZahlNutzbar;
    b.edition.SpurZahl = profil.SpurZahl;
    const QSize logisch = fenster->logischeGroesse();
    b.flaeche.setGroesse(std::max(static_cast<int>(anzeige.BildschirmX / fenster->massstab()), logisch.width()),
                         std::max(static_cast<int>(anzeige.BildschirmY / fenster->massstab()), logisch.height()));
    fenster->zeichnen = [this](QPainter& p, const QRect& r) {
        Zeichenflaeche& f = bildschirm->flaeche;
        if (!f.bild().rect().contains(r)) p.fillRect(r, Qt::black);
        bildschirm->zeichnen(p, r.intersected(f.bild().rect()));
    };

    LadenHooks hooks;
    hooks.mausWarten = [this] { MausWarten(); };
    hooks.zeigerLaden = [this](const fs::path& nullCur, const fs::path& eraseCur) { zeiger.ladeBilder(nullCur, eraseCur); };
    // The page file: a message shows its own title with OK; reading goes on.
    hooks.seitenDatei = [this](ScreenData&, const DataMessageSink& zeilenSink) {
        bildschirm->seitenLesen(
            readDataFile(pfade.ProgrammPfad, "seiten"),
            [this](const SeitenMeldung& m) {
                std::fprintf(stderr, "zelo: %s\n", m.meldung.display().c_str());
                Meldung(m.meldung.display(), meldung::kNurOk, m.titel);
            },
            zeilenSink);
    };
    hooks.bildLaden = teile.bildLaden;
    hooks.dlgSetKey = teile.dlgSetKey;
    hooks.soundLaufwerk = teile.soundLaufwerk;
    hooks.logSchreiben = [this](const std::string& t) { LogSchreiben(t); };
    hooks.mixerKanal = [this](int kanal, int pan, int) { engine->AMitte(kanal, pan); };
    hooks.fensterTitel = [this](const std::string& titel) { fenster->setWindowTitle(q(titel)); };

    // Developer messages about broken data files: shown with OK, reading goes on.
    const DataMessageSink sink = [this](const DataMessage& m) {
        std::fprintf(stderr, "zelo: %s\n", m.display().c_str());
        Meldung(m.display(), meldung::kNurOk, text(2));
    };
    Laden(screen, ein, sink, hooks);
    b.ort.GrafikPfad = screen.layout.GrafikPfad.empty() ? pfade.GrafikPfad : screen.layout.GrafikPfad;
    b.z.ersteAktivierungAusstehend = screen.start.ersteAktivierungAusstehend;
    b.z.aktuelleSoundgruppe = b.z.aktuelleGruppe = screen.start.aktuelleSoundgruppe;
    b.z.aktuelleDrumgruppe = screen.start.aktuelleDrumgruppe;

    // Every scene's background and source picture decoded ahead on a worker while the first
    // scene is already usable: a scene switch then copies decoded pixels instead of decoding a
    // full-screen picture.
    for (int i = 0; i < SzenenParameterTabelle::kIndizes; ++i) {
        for (int zeile : {0, 1}) {
            const std::string& name = b.parameter.zeile(i, zeile);
            if (!name.empty()) b.bilder.vorladen(b.ort.pfad(name));
        }
    }
}

void ZeloApp::FActivate()
{
    if (start.ersteAktivierungErledigt) return;
    start.ersteAktivierungErledigt = true;

    // 1: the sound data path from the user's catalog, handed to the engine.
    MausWarten();
    Anwendungszustand& d = daten();
    ArbeitsPfadVorladen(d.bibliothek);

    // 2: AudioStart.
    MausWarten();
    if (!EngineInit()) {
        start.abgebrochen = true;
        return;
    }
    MausUnsichtbar();
    int lautstaerke = engine->ALautGet(0);
    if (lautstaerke > 32767) lautstaerke = 32767;
    if (lautstaerke < 6000) {
        lautstaerke = 6000;
        engine->ALautSet(6000);
    }
    start.MasterLautstaerke = lautstaerke;
    if (d.regler) d.regler->z.MasterLautstaerke = lautstaerke;

    // 3: the first activation of the screens.
    if (!schleife.EngineBereit) return;
    Bildschirm& b = *bildschirm;
    b.z.LogoTon = false;
    // The library with the main scene and the start mix; the program counts as started then.
    BibliothekAktivieren(d.bibliothek, d.archive, d.gruppen);
    b.z.Gestartet = true;
    b.OKlick(obj::B_Aufnahme15, Klick{});
    if (d.regler) d.regler->reglerSetzen(obj::R_RecPegel, engine->AGetInput());
    if (teile.soundgruppe) teile.soundgruppe(15);
    for (int n : {obj::B_DrumLoop, obj::B_StretchLoop}) b.setZustand(n, 0);
    studioSchleifen = {true, true, true};
    b.blenden.PlotaktivSchnell(obj::B_Aufnahme15);
    b.setZustand(obj::B_Aufnahme15, 1);
    screen.start.ersteAktivierungAusstehend = false;
    b.z.ersteAktivierungAusstehend = false;
    ZeigeWindow();
}

bool ZeloApp::EngineInit()
{
    if (schleife.EngineBereit) return true;
    // 1.
    if (profil.IstNorvik) engine->ATyp(210);
    if (profil.IstBrixa4) engine->ATyp(220);
    engine->ATyp(4);
    engine->ADevice(0);
    engine->AudioWahlSetzen(audioWahlLesen(einstellungen));
    const int status = engine->AInit(static_cast<std::intptr_t>(fenster->winId()));
    // 2.
    if (teile.fadePufferInit) teile.fadePufferInit();
    // 3.
    for (int i = 0; i < 3; ++i) engineDateien[i] = engine->AGetString(i);
    const auto begleiter = engineBegleiter(engineDateien[1]);
    engineDateien[3] = begleiter[0];
    engineDateien[4] = begleiter[1];
    // 4.
    engine->ASelectMic();
    // 5.
    const auto frage = [this](int t, int stil, int titel) { return Meldung(text(t), stil, text(titel)); };
    if (!pruefeEngineStatus(status, frage, [this] { MausNormal(); }, [this] { MausWarten(); })) return false;
    if (const std::string m = engine->GeraetMeldung(); !m.empty()) Meldung(m, meldung::kNurOk | meldung::kWarnung, "Zelo");
    // 6: the file dialogs reach SpieleDatei directly; the data path.
    if (!soundDatenPfad.empty()) engine->ASetPfad(soundDatenPfad);
    // 7.
    engine->AStop();
    engine->ADSoff();
    endstufe->reset();
    engine->AMitte(0, 128);
    engine->RWaveParam(60, 26214);
    engine->ASetFader(0, 0);
    VorhoerParameter[0] = 99;
    // 8-9: block drawing and its textures.
    if (teile.blockZeichnungInit) teile.blockZeichnungInit();
    // 10.
    schleife.EngineBereit = true;
    return true;
}

void ZeloApp::SpieleDatei(const std::string& pfad)
{
    std::error_code ec;
    if (!fs::is_regular_file(pfad, ec)) return;
    engine->AStop();
    engine->REffekt("SetPlayTime", 0);
    engine->AMitte(0, 128);
    engine->RWaveParam(60, 26214);
    VorhoerParameter[0] = 99;
    PlayRequest r;
    r.source.path = pfad;  // file names keep their case on this platform
    r.track = 0;
    engine->APlay(r);
    engine->ASetFader(0, 0);
    engine->AStart(176223600);
    engine->RWaveParam(50, 1);
}

void ZeloApp::ZeigeWindow()
{
    fenster->raise();
    fenster->activateWindow();
    fenster->repaint();
}

void ZeloApp::fensterZeigen()
{
    if (optionen.fenster) {
        const double m = fenster->massstab();
        const int w = optionen.bildschirmX > 0 ? optionen.bildschirmX : qRound(anzeige.layout.LayoutBreite * m);
        const int h = optionen.bildschirmY > 0 ? optionen.bildschirmY : qRound(anzeige.layout.LayoutHoehe * m);
        fenster->resize(w, h);
        fenster->show();
    } else {
        fenster->setWindowFlag(Qt::FramelessWindowHint, true);
        fenster->setGeometry(0, 0, anzeige.BildschirmX, anzeige.BildschirmY);
        if (optionen.bildschirmX > 0)
            fenster->show();  // a pretended screen keeps its size
        else
            fenster->showMaximized();
    }
}

bool ZeloApp::IntroAbbruch()
{
    ereignisse();  // presses reach the window's notes
    IntroSchritte s;
    s.TonStoppen = [this] { engine->DPlayFileClose(0); };
    s.MausWarten = [this] { MausWarten(); };
    s.MausNormal = [this] { MausNormal(); };
    s.MausUnsichtbar = [this] { MausUnsichtbar(); };
    s.AbbruchFrage = [this] {
        return Meldung(text(61), meldung::kJaNein | meldung::kZweiterKnopfStandard, text(2)) == meldung::kJa;
    };
    s.FensterZeigen = [this] { fensterZeigen(); };
    return zelo::IntroAbbruch(fenster->introTasten, bildschirm->z.LogoTon, s) || beendet();
}

void ZeloApp::introZeigen()
{
    // The intro picture of the bitmap set; a missing one shows black.
    const std::string name = std::string("zelo34") + asciiLower(pfade.BildKennbuchstabe);
    QImage bild;
    for (const std::string& n : {name, name + ".png", name + ".bmp"})
        if (const auto p = findeDatendatei(pfade.GrafikPfad, n); p && !(bild = bildAusDatei(p->string())).isNull()) break;
    if (bildschirm->z.LogoTon) {
        if (const auto logo = findeDatendatei(pfade.ProgrammPfad, "logo.wav")) engine->DPlayFile(logo->string(), 0, 0);
    }
    start.IntroStart = millisekunden();
    fenster->setIntroBild(bild);
}

int ZeloApp::Main()
{
    startWerte();
    if (!FLoad1()) return 0;  // the running program came to the front
    if (IntroAbbruch()) return 0;

    if (introUeberspringen(start.Kommandozeile,
                           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier))) {
        bildschirm->z.LogoTon = false;
        fensterZeigen();
        FLoad2();
        if (!beendet()) FActivate();
        if (optionen.nachErstemBildEnden) {
            // The start benchmark: the main screen is drawn and usable now.
            std::puts("zelo: first frame");
            std::fflush(stdout);
            return exitCode;
        }
    } else {
        introZeigen();
        if (IntroAbbruch()) return 0;
        fensterZeigen();
        ZeigeWindow();
        if (IntroAbbruch()) return 0;
        FLoad2();
        if (IntroAbbruch()) return 0;
        ZeigeWindow();
        if (!beendet()) FActivate();
    }

    // The main loop.
    if (!beendet()) {
        if (subsysteme.drums) subsysteme.drums->DrumTastenLoeschen();
        MausWarten();
        schleife.LoopStart = millisekunden();
        const SchleifenSchritte l = schleifenSchritte();
        while (Schleifendurchgang(schleife, l, tick)) {
        }
    }

    // The end.
    fenster->schliessenErlauben();
    fenster->hide();
    QThread::msleep(40);
    if (!beendetMitExit_) LogSchreiben("Programmende Normal");
    return exitCode;
}

void ZeloApp::EndeMeldung(int knopf)
{
    Bildschirm& b = *bildschirm;
    if (ende.EndeFrageAktiv || b.z.EndeAbfrage > 0) return;
    ende.EndeFrageAktiv = true;
    AllStop("Normal");
    int antwort = Meldung(text(61), meldung::kJaNein, text(2));
    if (antwort == meldung::kJa && daten_ && daten_->song.spuren.MixGeaendert)
        antwort = Meldung(text(1), meldung::kJaNein, text(2));
    if (antwort != meldung::kJa) {
        if (knopf > 0 && b.objekt(knopf)) {
            b.blenden.Plotpassiv(knopf);
            b.setZustand(knopf, 0);
        }
        ende.EndeFrageAktiv = false;
        return;
    }
    Schluss();
}

void ZeloApp::Schluss()
{
    Bildschirm& b = *bildschirm;
    MausWarten();
    b.z.EndeAbfrage = 1;
    AllStop("Normal");
    endstufe->reset();
    engine->AStop();
    engine->ADSoff();
    if (schleife.EngineBereit) {
        AllStop("Normal");
        engine->ADSoff();
        if (subsysteme.effekte) subsysteme.effekte->StudioFenster("Animator off");
        // The library: archives closed, the user's catalog written when something changed.
        if (daten_ && !BibliothekBeenden(daten_->bibliothek, daten_->archive)) {
            Meldung(text(54) + " " + daten_->bibliothek.NutzerKatalog() + " " + text(55),
                    meldung::kNurOk | meldung::kWarnung, text(56));
        }
        engine->AExit();
        KillTemps();
        engine->AEnd();
        schleife.EngineBereit = false;
    }
    fenster->schliessenErlauben();
    fenster->hide();
    b.z.SofortEnde = true;
    SofortBeenden();
}

void ZeloApp::SofortBeenden()
{
    // The loop ends before its next pass and Main returns 0: nothing else runs.
    if (!beendetMitExit_) LogSchreiben("Programmende Exit");
    beendetMitExit_ = true;
    exitCode = 0;
    schleife.ProgrammEnde = true;
}

bool ZeloApp::DateiLoeschen(const std::string& pfad) { return !pfad.empty() && dateiLoeschen(pfad); }

void ZeloApp::KillTemps()
{
    auto weg = [this](const std::string& p) {
        std::error_code ec;
        if (!p.empty() && fs::exists(fs::symlink_status(p, ec))) DateiLoeschen(p);
    };
    for (const fs::path& p : screen.TempDateien) weg(p.string());
    weg(pfade.ProgrammPfad.empty() ? std::string() : pfade.ProgrammPfad + "temp.flo");
    for (const std::string& p : engineDateien) weg(p);
    if (daten_ && fs::path(daten_->undo.Datei()).is_absolute()) weg(daten_->undo.Datei());
    if (subsysteme.drums)
        for (const std::string& p : subsysteme.drums->TempDateien()) weg(p);
}

void ZeloApp::LogSchreiben(const std::string& t)
{
    // Only with the marker file "qzlog" in the program folder.
    if (!screen.start.logAktiv || pfade.WindowsPfad.empty()) return;
    std::ofstream log(pfade.WindowsPfad + "vdebug.txt", std::ios::app);
    log << t << '\n';
}

}  // namespace zelo

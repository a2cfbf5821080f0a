/*
 * Drives the periodic work of the screen from one repeated call. Group blinking, the groove job
 * and the step lamps get their turn on each call; the rest waits in gedrosselt until kTimerAbstand
 * has passed since its last run. There a step counter spreads slower jobs over every second,
 * twelfth or hundredth pass, and an editor request left by EditorVormerken is opened after a
 * delay. The blinking button and the lit lamp are remembered, so the old one can be switched off
 * when another takes over.
 */
#include "playback/timer_schritt.h"

#include "base/arith.h"
#include "screen/objekte.h"
#include "drums/drum_dienst.h"
#include "studios/studio_dienst.h"

namespace zelo {

namespace {

template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

template <typename F>
bool frage(const F& f)
{
    return f && f();
}

}  // namespace

// Turns an output position into one of 16 steps; adding 16 before the second remainder keeps
// negative positions in 0..15 too. In the plain case position 750 gives 7, and 1714 rounds to 16,
// which wraps to 0.
int DrumLampenSchritt(std::int64_t position, bool norvik, bool swing)
{
    auto schritt = [](double wert) { return static_cast<int>(((roundEven(wert) % 16) + 16) % 16); };
    if (norvik) {
        const double p = static_cast<double>(position) * 3;
        // At position 450 p is 1350, and 2.7 rounds to step 3; with swing 1144 / 500 rounds to 2,
        // so step 3 lights later.
        int s = schritt(p / 500);
        // With swing the odd steps come later.
        if (swing && (s % 2) == 1) s = schritt((p - 206) / 500);
        return s;
    }
    return schritt(static_cast<double>(position) * 7 / 750);
}

TimerSchritt::TimerSchritt(Bildschirm& b, Wiedergabe& w, std::uint32_t fensterStart)
    : b_(b), w_(w), fensterStart_(fensterStart)
{
}

void TimerSchritt::operator()()
{
    const std::uint32_t jetzt = b_.jetzt();
    blinken(jetzt);
    if (subsysteme.studios) subsysteme.studios->GrooveAuftrag();
    drumLampen();
    // Unsigned subtraction stays right when the clock wraps past zero. gelaufen_ lets the first
    // call through, when letzterLauf_ holds no real time yet.
    if (gelaufen_ && jetzt - letzterLauf_ < static_cast<std::uint32_t>(kTimerAbstand)) return;
    gelaufen_ = true;
    letzterLauf_ = jetzt;
    gedrosselt(jetzt);
}

int TimerSchritt::knopfZumBlinken() const
{
    if (const int gezogen = dienste.GezogeneGruppe ? dienste.GezogeneGruppe() : 0; gezogen > 0) return gezogen;
    int knopf = 0;
    static_assert(obj::reihe(obj::B_Gruppe0, obj::B_Gruppe12, 13) &&
                  obj::reihe(obj::B_DrumGruppe0, obj::B_DrumGruppe5, 6));
    if (b_.SzeneAktiv(szene::Soundgruppen | szene::Timestretch)) {
        // With several buttons active the highest number wins; a result of 0 tells blinken that
        // nothing is selected.
        for (int n = obj::B_Gruppe0; n <= obj::B_Gruppe12; ++n)
            if (b_.zustand(n) > 0) knopf = n;
    } else {
        for (int n = obj::B_DrumGruppe0; n <= obj::B_DrumGruppe5; ++n)
            if (b_.zustand(n) > 0) knopf = n;
    }
    return knopf;
}

void TimerSchritt::blinken(std::uint32_t jetzt)
{
    if (!b_.SzeneAktiv(szene::Soundgruppen | szene::Timestretch | szene::Drumpads)) return;
    const bool phase = ((jetzt - fensterStart_) % kBlinkPeriode) < static_cast<std::uint32_t>(kBlinkAn);
    const bool gezogen = dienste.GezogeneGruppe && dienste.GezogeneGruppe() > 0;
    // Between the edges of the blink period the button already looks right and nothing is drawn. A
    // drag skips this shortcut, so a change of the dragged group shows at once.
    if (phase == (blinkKnopf_ != 0) && !gezogen) return;
    // In help mode the upper half of the screen is left alone: the help box may lie there.
    if (frage(dienste.QuickHilfe) && b_.z.MausY < b_.data.layout.LayoutHoehe / 2) return;

    const int knopf = knopfZumBlinken();
    if (knopf == 0) {
        // Nothing selected: the remembered group of the scene becomes the selection again.
        const int gruppe = b_.SzeneAktiv(szene::Drumpads) && !b_.SzeneAktiv(szene::Soundgruppen)
                               ? b_.z.aktuelleDrumgruppe
                               : b_.z.aktuelleSoundgruppe;
        b_.AktiviereGruppe(gruppe, false, "save");
        return;
    }
    if (phase || gezogen) {
        // The selection moved while its button was lit: the old one goes passive first, or it
        // would stay lit.
        if (blinkKnopf_ != 0 && blinkKnopf_ != knopf) b_.blenden.PlotpassivSchnell(blinkKnopf_);
        const BildschirmEdition& e = b_.edition;
        if (e.IstCalvo || e.IstNorvik || e.IstSE2) b_.blenden.Plotaktiv2Schnell(knopf);
        else b_.blenden.PlotaktivSchnell(knopf);
        blinkKnopf_ = knopf;
    } else if (blinkKnopf_ != 0) {
        b_.blenden.PlotpassivSchnell(blinkKnopf_);
        blinkKnopf_ = 0;
    }
}

void TimerSchritt::drumLampen()
{
    if (!b_.SzeneAktiv(szene::Matrix)) return;
    drums::DrumDienst* drums = subsysteme.drums;
    if (!w_.zustand().Spielt && !(drums && drums->DrumSpielt())) return;
    std::int64_t position = w_.engine().AGetTime(3);
    if (position == 0) position = w_.engine().AGetTime(0);
    const int schritt = DrumLampenSchritt(position, b_.edition.IstNorvik, drums && drums->Swing());
    if (schritt == lampe_) return;
    if (lampe_ >= 0) b_.blenden.PlotpassivSchnell(kErsteLampe + lampe_);
    b_.blenden.PlotaktivSchnell(kErsteLampe + schritt);
    // Before the first lamp lampe_ is -1, so the service can get -1 as the old step here, and it
    // gets -1 as the new one in SchrittLampeAus.
    rufe(dienste.MatrixSpalte, lampe_, schritt);
    lampe_ = schritt;
}

void TimerSchritt::SchrittLampeAus()
{
    if (lampe_ < 0) return;
    b_.blenden.PlotpassivSchnell(kErsteLampe + lampe_);
    rufe(dienste.MatrixSpalte, lampe_, -1);
    lampe_ = -1;
}

// During playback the editor opens at once and a waiting request is dropped. Otherwise the request
// waits for gedrosselt, and a newer one replaces it and starts the wait again.
void TimerSchritt::EditorVormerken(std::function<void()> oeffnen)
{
    if (!oeffnen) return;
    if (w_.zustand().Spielt) {
        editorOeffnen_ = nullptr;
        oeffnen();
        return;
    }
    editorOeffnen_ = std::move(oeffnen);
    editorZaehler_ = 0;
}

void TimerSchritt::mausBisZeit(std::uint32_t jetzt)
{
    if (!dienste.MausBisZeit || *dienste.MausBisZeit == 0) return;
    // The signed difference survives a clock wrap: with a deadline of 5 and a clock at 0xFFFFFFF0
    // it is 21, so the wait goes on.
    if (static_cast<std::int32_t>(*dienste.MausBisZeit - jetzt) > 0) {
        if (!belegtGezeigt_) rufe(dienste.zeiger, std::string("warten"));
        belegtGezeigt_ = true;
        return;
    }
    w_.engine().ASetCur(1);
    *dienste.MausBisZeit = 0;
    belegtGezeigt_ = false;
    rufe(dienste.zeiger, std::string("normal"));
    rufe(dienste.ZeigerAuffrischen);
}

void TimerSchritt::NichtSpielbareMelden()
{
    std::vector<std::string> berichte = w_.quellen().FehlendeArchive();
    for (std::string& b : w_.engine().takeReports()) berichte.push_back(std::move(b));
    if (berichte.empty()) return;
    std::string text = "These sounds could not be played:\n";
    for (const std::string& b : berichte) text += b + "\n";
    Meldung m;
    m.prompt = {MeldungsTeil::Wort(text)};
    m.titelSlot = 2;
    m.symbol = Meldung::Symbol::Warnung;
    w_.meldungen().Zeigen(m);
}

void TimerSchritt::gedrosselt(std::uint32_t jetzt)
{
    // Held as a reference, so the check before NichtSpielbareMelden sees changes that
    // NeustartSchritt makes in this same pass.
    PlayZustand& z = w_.zustand();
    if (z.Spielt) rufe(dienste.Abgeben);
    if (frage(dienste.MinimierTaste)) rufe(dienste.Minimieren);

    schritte_ = schritte_ >= kSchrittUmlauf ? 0 : schritte_ + 1;
    if (z.Spielt && z.SpielSchritte < kSchrittUmlauf) ++z.SpielSchritte;

    if (z.Spielt || z.NeustartWunsch) {
        if (jetzt - zeigerZeit_ >= kZeigerAuffrischen) {
            zeigerZeit_ = jetzt;
            rufe(dienste.ZeigerAuffrischen);
        }
    } else if (editorOeffnen_ && ++editorZaehler_ >= kEditorVerzoegerung) {
        // Moved out and cleared before the call, so the opened editor may register a new request
        // without it being wiped afterwards.
        auto oeffnen = std::move(editorOeffnen_);
        editorOeffnen_ = nullptr;
        oeffnen();
    }
    // Overflow restarts and the delayed restart countdown.
    w_.NeustartSchritt();
    // Samples the engine could not play are named once, after the playback or export.
    if (!z.Spielt && !z.RenderModus) NichtSpielbareMelden();

    studios::StudioDienst* studios = subsysteme.studios;
    if (schritte_ % 100 == 0 && studios) studios->MetronomVorbereiten();
    if (schritte_ % 2 == 0) {
        rufe(dienste.VolBars);
        mausBisZeit(jetzt);
    }
    if (studios) studios->KonvertAbfrage();

    // While the list scrolls or the view is not at its target, the pass ends early and the steps
    // below wait for a later one.
    if (frage(dienste.ListeScrollt)) {
        rufe(dienste.ListeUebernehmen);
        return;
    }
    if (dienste.AnsichtAmZiel && !dienste.AnsichtAmZiel()) {
        rufe(dienste.AnsichtUebernehmen);
        return;
    }
    rufe(dienste.AnsichtSchritt);
    rufe(dienste.DrumHinweis);
    if (schritte_ % 12 == 0 && subsysteme.drums) subsysteme.drums->AllDrumSet();
    if (frage(dienste.QuickHilfe)) rufe(dienste.HilfeSchritt);
    if (subsysteme.drums) subsysteme.drums->PadNamenSchritt();
}

}  // namespace zelo

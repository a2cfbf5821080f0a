// Wiring of the arrangement into the screen: its hooks, and its part of the screen for the
// commands, releases and keys that are the arrangement's (the rest go on to the next part).
#include "arrangement/view/anordnung.h"

#include <chrono>
#include <memory>
#include <thread>

#include "mixfile/undo.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

namespace zelo {

namespace {

// The range test in scrollKnopf names only the first and last of these four buttons. If they were
// renumbered apart, it would take in strangers, so the build stops instead.
static_assert(obj::reihe(obj::B_ScrollRechts, obj::B_SpurenRunter, 4));
bool scrollKnopf(int onr)
{
    return onr == obj::B_Links || onr == obj::B_Rechts || (onr >= obj::B_ScrollRechts && onr <= obj::B_SpurenRunter);
}

// Answers true when a command or key is used up here and false to let the next part see it. It
// holds plain references, so the screen and the arrangement have to outlive the registered part.
class AnordnungTeil final : public BildschirmTeil {
public:
    AnordnungTeil(Bildschirm& b, Anordnung& an) : b(b), an(an) {}

    bool befehl(Teil t, int onr, const Klick& k) override
    {
        if (t == Teil::Anordnung) {
            switch (onr) {
            case obj::S_Lineal: an.LinealKlick(k); return true;
            case obj::B_Neu:
                b.SzeneAktivieren("Hauptbild", 0);
                for (int n : {obj::B_Matrix, obj::B_Pads, obj::B_Effekt}) b.setZustand(n, 0);
                an.mixloesch(1);
                b.blenden.Plotpassiv(obj::B_Neu);
                return true;
            // The eraser button only saves the undo state; the erasing itself arrives through the
            // press, move and release hooks with radieren set.
            case obj::B_Radierer: an.undo.UndoSichern(an.song); return true;
            case obj::B_Links:
            case obj::B_ScrollLinks: an.ScrollLinks(); return true;
            case obj::B_Rechts:
            case obj::B_ScrollRechts: an.ScrollRechts(); return true;
            case obj::B_Ende2: an.ZumEnde(); return true;
            case obj::B_SpurenHoch: an.SpurenScrollen(-1); return true;
            case obj::B_SpurenRunter: an.SpurenScrollen(1); return true;
            case obj::B_Papierkorb:
                // The pause blocks this thread for a tenth of a second before the question opens;
                // the button goes back to passive only after the question has been dealt with.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                an.MarkierteLoeschenFragen();
                b.blenden.Plotpassiv(obj::B_Papierkorb);
                return true;
            default: break;
            }
        } else if (t == Teil::Vorhoeren && onr == obj::B_Vorhoeren) {
            an.Vorhoeren();
            return true;
        }
        return false;
    }

    // Releasing a scroll button ends its repeat; the release goes on to the next part.
    bool upBefehl(Teil, int onr, const Klick&) override
    {
        if (scrollKnopf(onr) && !an.v.WiederholungAnsicht) an.v.Wiederholung = 0;
        return false;
    }

    bool taste(TastenAktion aktion) override
    {
        // Cut, copy and paste need the main or matrix scene. Elsewhere they return false, so the
        // key stays available to the next part.
        const bool bearbeitbar = b.SzeneAktiv(szene::Hauptbild) || b.SzeneAktiv(szene::Matrix);
        switch (aktion) {
        case TastenAktion::Hoch: an.SpurenScrollen(-1); return true;
        case TastenAktion::Runter: an.SpurenScrollen(1); return true;
        case TastenAktion::SeiteVor: an.SeiteScrollen(19); return true;
        case TastenAktion::SeiteZurueck: an.SeiteScrollen(-19); return true;
        case TastenAktion::Loeschen:
            // The delete key serves two selections: marked samples while the sound-group overlay
            // is active, otherwise the marked blocks of the arrangement.
            if (b.SzeneAktiv(szene::Soundgruppen) && an.l.ListeAuswahl) an.imloe();
            else an.MarkierteLoeschenFragen();
            return true;
        case TastenAktion::Neu: an.mixloesch(1); return true;
        case TastenAktion::Ausschneiden:
            if (!bearbeitbar) return false;
            an.Ausschneiden(kKlemmDatei);
            an.ZSpuren();
            return true;
        case TastenAktion::Kopieren:
            if (!bearbeitbar) return false;
            an.Kopieren(kKlemmDatei);
            return true;
        case TastenAktion::Einfuegen:
            if (!bearbeitbar) return false;
            // The paste position is RotTakt times 128, so a RotTakt of 3 pastes at 384.
            an.Einfuegen(kKlemmDatei, an.m.EinfuegeSpur, an.v.RotTakt * 128, false);
            an.ZSpuren();
            return true;
        case TastenAktion::Rueckgaengig: an.Rueckgaengig(); return true;
        case TastenAktion::AllesWaehlen:
            if (b.SzeneAktiv(szene::Effect)) return false;
            an.sp.AlleMarkieren();
            an.sp.AlleSpurenNeu();
            an.ZSpuren();
            return true;
        case TastenAktion::NichtsWaehlen:
            an.sp.AlleDemarkieren();
            an.sp.AlleSpurenNeu();
            an.ZSpuren();
            return true;
        default: return false;
        }
    }

private:
    Bildschirm& b;
    Anordnung& an;
};

}  // namespace

// Call it once per screen: the last two hooks wrap whatever was installed before, so a second call
// would run the arrangement's share twice. The lambdas keep references to both objects, which must
// live as long as the hooks.
void installiereAnordnung(Bildschirm& b, Anordnung& an)
{
    BildschirmHooks& h = b.hooks;
    // Presses under the sound-group overlay and in the matrix scene reach the drum row only.
    auto nurDrum = [&b] { return b.SzeneAktiv(szene::Matrix) || !b.SzeneAktiv(szene::Hauptbild); };

    h.anordnungDown = [&an, nurDrum](const Klick& k, bool radieren) {
        if (radieren) an.RadierDruck(k);
        else an.SpurDruck(k, nurDrum());
    };
    h.anordnungMove = [&an](const Klick& k, bool radieren) {
        if (an.l.ListeZieht) an.ListeZiehen(k);
        else if (radieren) an.RadierZiehen(k);
        else an.SpurZiehen(k);
    };
    h.anordnungUp = [&an, nurDrum](const Klick& k, bool radieren) {
        // A release that ends a list drag is left to anordnungDrop; handling it here too would
        // treat it as the end of a press on a track.
        if (an.l.ListeZieht) return;
        if (radieren) an.RadierEnde();
        else an.SpurLoslassen(k, nurDrum());
    };
    h.anordnungDrop = [&an](const Klick& k) { an.ListeAblegen(k); };
    h.SampleKlick = [&an](const Klick& k) { return an.SampleKlick(k); };
    h.KontextKlick = [&an](const Klick& k) { return an.KontextKlick(k); };
    h.taktLineal = [&an](const Klick& k) { return an.TaktKlick(k); };
    // A double click previews only if the press hit a sample, the eraser is off and no list drag
    // has moved; every other case goes to the ruler.
    h.doppelKlick = [&an, &b](const Klick& k) {
        if (an.m.DruckAufSample && an.m.VorhoerSample > 0 && !b.z.Radiermodus && !an.l.ListeBewegt &&
            an.m.MausZustand != 1) {
            an.Vorhoeren();
            if (b.hooks.zeiger) b.hooks.zeiger("normal");
            return;
        }
        an.LinealDoppelKlick(k);
    };
    h.rad = [&an](const Klick& k, int schritte, bool waagerecht) { an.Rad(k, schritte, waagerecht); };
    h.sampleListeZeichnen = [&an] { an.SButt(); };
    h.gruppeZeigen = [&an](int seite, bool sortieren) {
        (void)sortieren;
        // Pages count from 0 and groups from 1, so page 4 is group 5. Another group starts at its
        // top row without marks, because marks belong to list positions and would land on
        // different samples.
        if (an.l.ListeGruppe != seite + 1) {
            an.l.ListeZeile = an.l.ListeZielZeile = 0;
            an.ListeDemarkieren();
        }
        an.ListeZeichnen(seite + 1);
    };
    if (!h.mixName) h.mixName = [&an] { return an.MixName; };
    {
        // The earlier handler is copied into the new one and runs first; assigning without it
        // would cut off whoever installed it.
        auto vorher = h.RotTaktNull;
        h.RotTaktNull = [&an, vorher] {
            if (vorher) vorher();
            an.TaktAufNull();
        };
    }
    {
        auto vorher = h.szeneVorbereiten;
        h.szeneVorbereiten = [&an, vorher](int bit, bool vollbildNeu) {
            if (vorher) vorher(bit, vollbildNeu);
            // Only a full redraw of the main or matrix scene rebuilds the view: settings first,
            // then the ruler and tracks, and ZSpuren last.
            if ((bit == szene::Hauptbild || bit == szene::Matrix) && vollbildNeu) {
                an.AnsichtSetzen();
                an.LinealNeu();
                an.sp.AlleSpurenNeu();
                an.ZSpuren();
            }
        };
    }
    an.bildschirmTeil = b.teile.anmelden(TeilRang::Anordnung, std::make_unique<AnordnungTeil>(b, an));
}

}  // namespace zelo

// Wiring of the arrangement into the screen's hooks. Shared hooks keep their previous
// function for every command and key that is not the arrangement's.
#include "arrangement/view/anordnung.h"

#include <chrono>
#include <thread>

#include "mixfile/undo.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

namespace zelo {

namespace {

static_assert(obj::reihe(obj::B_ScrollRechts, obj::B_SpurenRunter, 4));
bool scrollKnopf(int onr)
{
    return onr == obj::B_Links || onr == obj::B_Rechts || (onr >= obj::B_ScrollRechts && onr <= obj::B_SpurenRunter);
}

}  // namespace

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
        if (an.l.ListeZieht) return;
        if (radieren) an.RadierEnde();
        else an.SpurLoslassen(k, nurDrum());
    };
    h.anordnungDrop = [&an](const Klick& k) { an.ListeAblegen(k); };
    h.SampleKlick = [&an](const Klick& k) { return an.SampleKlick(k); };
    h.KontextKlick = [&an](const Klick& k) { return an.KontextKlick(k); };
    h.taktLineal = [&an](const Klick& k) { return an.TaktKlick(k); };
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
        if (an.l.ListeGruppe != seite + 1) {
            an.l.ListeZeile = an.l.ListeZielZeile = 0;
            an.ListeDemarkieren();
        }
        an.ListeZeichnen(seite + 1);
    };
    if (!h.mixName) h.mixName = [&an] { return an.MixName; };
    {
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
            if ((bit == szene::Hauptbild || bit == szene::Matrix) && vollbildNeu) {
                an.AnsichtSetzen();
                an.LinealNeu();
                an.sp.AlleSpurenNeu();
                an.ZSpuren();
            }
        };
    }
    {
        auto vorher = h.befehl;
        h.befehl = [&an, &b, vorher](Teil t, int onr, const Klick& k) {
            if (t == Teil::Anordnung) {
                switch (onr) {
                case obj::S_Lineal: an.LinealKlick(k); return;
                case obj::B_Neu:
                    b.SzeneAktivieren("Hauptbild", 0);
                    for (int n : {obj::B_Matrix, obj::B_Pads, obj::B_Effekt}) b.setZustand(n, 0);
                    an.mixloesch(1);
                    b.blenden.Plotpassiv(obj::B_Neu);
                    return;
                case obj::B_Radierer: an.undo.UndoSichern(an.song); return;
                case obj::B_Links:
                case obj::B_ScrollLinks: an.ScrollLinks(); return;
                case obj::B_Rechts:
                case obj::B_ScrollRechts: an.ScrollRechts(); return;
                case obj::B_Ende2: an.ZumEnde(); return;
                case obj::B_SpurenHoch: an.SpurenScrollen(-1); return;
                case obj::B_SpurenRunter: an.SpurenScrollen(1); return;
                case obj::B_Papierkorb:
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    an.MarkierteLoeschenFragen();
                    b.blenden.Plotpassiv(obj::B_Papierkorb);
                    return;
                default: break;
                }
            } else if (t == Teil::Vorhoeren && onr == obj::B_Vorhoeren) {
                an.Vorhoeren();
                return;
            }
            if (vorher) vorher(t, onr, k);
        };
    }
    {
        auto vorher = h.upBefehl;
        h.upBefehl = [&an, vorher](Teil t, int onr, const Klick& k) {
            // Releasing a scroll button ends its repeat.
            if (scrollKnopf(onr) && !an.v.WiederholungAnsicht) an.v.Wiederholung = 0;
            return vorher ? vorher(t, onr, k) : false;
        };
    }
    {
        auto vorher = h.taste;
        h.taste = [&an, &b, vorher](const std::string& aktion) {
            const bool bearbeitbar = b.SzeneAktiv(szene::Hauptbild) || b.SzeneAktiv(szene::Matrix);
            if (aktion == "hoch") an.SpurenScrollen(-1);
            else if (aktion == "runter") an.SpurenScrollen(1);
            else if (aktion == "seiteVor") an.SeiteScrollen(19);
            else if (aktion == "seiteZurueck") an.SeiteScrollen(-19);
            else if (aktion == "loeschen") {
                if (b.SzeneAktiv(szene::Soundgruppen) && an.l.ListeAuswahl) an.imloe();
                else an.MarkierteLoeschenFragen();
            } else if (aktion == "neu") an.mixloesch(1);
            else if (aktion == "ausschneiden" && bearbeitbar) {
                an.Ausschneiden(kKlemmDatei);
                an.ZSpuren();
            } else if (aktion == "kopieren" && bearbeitbar) an.Kopieren(kKlemmDatei);
            else if (aktion == "einfuegen" && bearbeitbar) {
                an.Einfuegen(kKlemmDatei, an.m.EinfuegeSpur, an.v.RotTakt * 128, false);
                an.ZSpuren();
            } else if (aktion == "rueckgaengig") an.Rueckgaengig();
            else if (aktion == "allesWaehlen" && !b.SzeneAktiv(szene::Effect)) {
                an.sp.AlleMarkieren();
                an.sp.AlleSpurenNeu();
                an.ZSpuren();
            } else if (aktion == "nichtsWaehlen") {
                an.sp.AlleDemarkieren();
                an.sp.AlleSpurenNeu();
                an.ZSpuren();
            } else if (vorher) vorher(aktion);
        };
    }
}

}  // namespace zelo

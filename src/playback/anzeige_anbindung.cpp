/*
 * Ties the playback display to the arrangement view. One heap object holds the view's callbacks,
 * the display's own view and cursor state and the display itself; the hooks installed here copy
 * the first visible bar between the two sides around each drawing step. Those hooks keep a plain
 * pointer to that object, so the returned owner must live as long as the playback can call them.
 */
#include "playback/anzeige_anbindung.h"

#include "playback/wiedergabe_anzeige.h"

namespace zelo {

struct AnzeigeTeil {
    AnzeigeTeil(Bildschirm& b, Wiedergabe& w, AnzeigeAnsicht v) : sicht(std::move(v)), anzeige{b, w, ansicht, cursor} {}

    // The cursor's first bar goes to the view when a page turn changed it.
    void uebernehmen()
    {
        if (sicht.ersterTakt && sicht.setErsterTakt && sicht.ersterTakt() != ansicht.ErsterTakt)
            sicht.setErsterTakt(ansicht.ErsterTakt);
    }
    void holen()
    {
        if (sicht.ersterTakt) ansicht.ErsterTakt = sicht.ersterTakt();
    }

    // Members are initialised in this order, and anzeige is built from ansicht and cursor, so it
    // has to stay last.
    AnzeigeAnsicht sicht;
    CursorAnsicht ansicht{0, 22, 999, 0};
    CursorZustand cursor{0, 0, 0, -1, -1, 0};
    WiedergabeAnzeige anzeige;
};

// Defined here because AnzeigeTeil is a complete type only in this translation unit.
void AnzeigeTeilLoeschen::operator()(AnzeigeTeil* t) const { delete t; }

AnzeigeTeilZeiger installiereAnzeige(Bildschirm& b, Wiedergabe& w, const MixEinstellungen& mix, AnzeigeAnsicht ansicht)
{
    AnzeigeTeilZeiger t(new AnzeigeTeil(b, w, std::move(ansicht)));
    AnzeigeTeil* p = t.get();
    AnzeigeDienste& d = p->anzeige.dienste;
    // Hands over the first bar before the view draws, so that the view draws the page just turned
    // to. An empty callback still hands over the bar.
    const auto weiter = [p](const std::function<void()>& f) {
        return [p, f] {
            p->uebernehmen();
            if (f) f();
        };
    };
    d.LinealNeu = weiter(p->sicht.LinealNeu);
    d.ZSpuren = weiter(p->sicht.ZSpuren);
    d.TaktNeu = weiter(p->sicht.TaktNeu);
    d.TaktZelle = [p](int zelle, bool marker) {
        p->uebernehmen();
        if (p->sicht.TaktZelle) p->sicht.TaktZelle(zelle, marker);
    };
    d.AktuellesTempo = p->sicht.AktuellesTempo;

    // Has to run before the wrapping below, which captures whatever CursorZeichnen holds at that
    // moment.
    installiereWiedergabeAnzeige(b, w, p->anzeige, mix);
    // Each cursor step starts from the view's first bar and hands a page turn back to it.
    auto cursor = w.hooks.CursorZeichnen;
    w.hooks.CursorZeichnen = [p, cursor](std::int64_t dd, std::int32_t takt) {
        p->holen();
        if (cursor) cursor(dd, takt);
        p->uebernehmen();
    };
    return t;
}

void VolBars(AnzeigeTeil& t) { t.anzeige.VolBars(); }

}  // namespace zelo

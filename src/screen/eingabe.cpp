// Input dispatch: the chain of receivers for presses, moves and releases, and the key tables.
#include "screen/bildschirm.h"
#include "screen/objekte.h"

#include "studios/studio_dienst.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

namespace zelo {

namespace {

// Turns Qt's mouse, wheel and key events into the program's own calls and offers each to a chain
// of receivers until one takes it. A press goes through the logo and dialog checks, the controls,
// the editor, the matrix, the page objects and at last the arrangement; moves and releases follow
// similar chains. The order decides who wins where areas overlap. Receivers outside this class are
// optional hooks: rufe skips an empty one and frage answers in its place. State shared between
// events lies in `z` and in each object's Zustand, which a press sets and a release may clear.
template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

// `sonst` is the answer of a hook that is not set. The calls choose it so that a missing receiver
// counts as not having taken the event. R is named at the call and fixes the result type.
template <typename R, typename F, typename... A>
R frage(const F& f, R sonst, A&&... a)
{
    return f ? f(std::forward<A>(a)...) : sonst;
}

}  // namespace

// Has to answer false without a studios object: tasteDown uses the pointer directly after a true
// answer.
bool Bildschirm::scratchAktiv() const { return subsysteme.studios && subsysteme.studios->ScratchAktiv(); }

bool Bildschirm::trifft(int n, int x, int y) const
{
    const SeitenObjekt* o = data.objekt(n);
    if (!o) return false;
    const auto& k = o->Koordinaten;
    // Right edge exclusive, bottom edge inclusive.
    return x >= k[ZielX] && y >= k[ZielY] && x < k[ZielX] + k[Breite] && y <= k[ZielY] + k[Hoehe];
}

void Bildschirm::mausDown(const Klick& k)
{
    // Comes before the lock test, so a press moves a pending query from 1 to 2 even while input is
    // locked.
    if (z.EndeAbfrage == 1) z.EndeAbfrage = 2;
    if (z.EingabeGesperrt) return;
    FMouseDown(k);
}

void Bildschirm::FMouseDown(const Klick& fenster)
{
    rufe(hooks.hilfeVerbergen);
    // The first press while the logo sound plays only silences it and goes no further. An open
    // dialog below is different: it is closed, and the same press carries on.
    if (z.LogoTon) {
        z.LogoTon = false;
        rufe(hooks.logoStumm);
        return;
    }
    if (z.DialogOffen) {
        z.DialogOffen = false;
        rufe(hooks.dialogSchliessen);
    }
    if (frage<bool>(hooks.vorschauSichtbar, false)) rufe(hooks.vorschauVerbergen);
    // Cleared for each press that gets this far; MausDownObj sets it again when it hits a button.
    z.MausObjekt = 0;
    // Two coordinate systems run side by side: `fenster` counts from the window's corner, `k` from
    // the layout's. Each hook expects a particular one, so they must not be swapped.
    Klick k = fenster;
    k.x -= data.layout.OffsetX;
    k.y -= data.layout.OffsetY;
    z.MausX = k.x;
    z.MausY = k.y;
    if (z.ersteAktivierungAusstehend || z.zeichnenSperrt || (fenster.x == 0 && fenster.y == 0)) return;
    // The answer goes to SetRegler even when it is 0; any other value means a control took the
    // press.
    if (hooks.reglerDown) {
        const int antwort = hooks.reglerDown(fenster);
        rufe(hooks.SetRegler, antwort);
        if (antwort != 0) return;
    }
    if (SzeneAktiv(szene::Hauptbild) && frage<bool>(hooks.editorDown, false, fenster)) return;
    rufe(hooks.schnellVorhoerenStop, std::string("quickRegler"));
    if (SzeneAktiv(szene::Matrix) && hooks.matrixDown) {
        const int antwort = hooks.matrixDown(fenster);
        // Bit 0x8000 in the answer lets the press pass on to the objects. Without it the matrix
        // has used the press up.
        if (!(antwort & 0x8000)) return;
    }
    if (MausDownObj(k)) return;
    const int lh = data.layout.LayoutHoehe;
    // The arrangement lies in different parts of the scenes: anywhere in the main picture, below
    // the top third in the matrix, in the lower half in the sound groups. With a layout height of
    // 600 that means y > 200 and y > 300. FMouseMove and FMouseUp use the same limits and must be
    // changed together with these.
    const bool anordnung = SzeneAktiv(szene::Hauptbild) || (SzeneAktiv(szene::Matrix) && k.y > lh / 3) ||
                           (SzeneAktiv(szene::Soundgruppen) && k.y > lh / 2);
    if (anordnung) rufe(hooks.anordnungDown, k, z.Radiermodus);
}

// Gives a press to the page objects, lowest number first, and returns whether it is used up. False
// sends it on to the arrangement.
bool Bildschirm::MausDownObj(const Klick& k)
{
    bool genommen = false;
    bool typ1 = false;
    bool nurObjekt4 = true;
    for (int n = 1; n <= data.objekte.HoechsteObjektnummer && !genommen; ++n) {
        SeitenObjekt* o = data.objekt(n);
        if (!o || !(o->Szenen & z.AktiveSzenen) || !trifft(n, k.x, k.y)) continue;
        const int typ = o->Typ;
        // Type 1 objects get the click but do not end the search, so a button with a higher number
        // at the same spot can still take it.
        if (typ == 1) {
            typ1 = true;
            if (n != obj::S_Lineal) nurObjekt4 = false;
            OKlick(n, k);
            continue;
        }
        if (typ < 4 || typ > 9 || typ == 8) continue;
        z.MausObjekt = n;
        // Types 5 and 6 are switches: a press on an active one turns it off. Types 4 and 9 are set
        // to 1 here and released in MausUpObj.
        if (typ == 5 && o->Zustand == 1) {
            blenden.Plotpassiv(n);
            o->Zustand = 0;
        } else if (typ == 4 || typ == 5) {
            if (n != obj::B_Schluss) blenden.Plotaktiv2(n);
            o->Zustand = 1;
        } else if (typ == 6 && o->Zustand != 0) {
            blenden.Plotpassiv(n);
            o->Zustand = 0;
        } else {
            blenden.Plotaktiv(n);
            o->Zustand = 1;
        }
        // The button now shows its pressed state. If it stayed the rollover, the next move off it
        // would make MausMoveObj restore its field as if it had only been hovered over.
        if (z.Rollover == n) z.Rollover = 0;
        OKlick(n, k);
        genommen = true;
    }
    if (!genommen) {
        // The scroll buttons are tested again without regard to scene or type, and with all four
        // edges inclusive. They get the click but no change of state.
        for (int n : {obj::B_ScrollRechts, obj::B_ScrollLinks, obj::B_SpurenHoch, obj::B_SpurenRunter}) {
            const SeitenObjekt* o = data.objekt(n);
            if (!o) continue;
            const auto& c = o->Koordinaten;
            if (k.x >= c[ZielX] && k.y >= c[ZielY] && k.x <= c[ZielX] + c[Breite] && k.y <= c[ZielY] + c[Hoehe]) {
                OKlick(n, k);
                genommen = true;
            }
        }
    }
    if (genommen) return true;
    if (frage<bool>(hooks.SampleKlick, false, k)) return true;
    if (frage<bool>(hooks.KontextKlick, false, k)) return true;
    // A true answer from taktLineal skips drumSpurText. In that case, or when both decline, the
    // press is used up only if a type 1 object other than S_Lineal was hit. A press on the ruler
    // alone gives false and still reaches the arrangement.
    if (frage<bool>(hooks.taktLineal, false, k) || !frage<bool>(hooks.drumSpurText, false, k))
        return typ1 && !nurObjekt4;
    return true;
}

void Bildschirm::mausMove(const Klick& k)
{
    FMouseMove(k);
}

void Bildschirm::FMouseMove(const Klick& fenster)
{
    if (z.zeichnenSperrt) return;
    // With no button held nothing can be dragged any more, so a preview still showing is taken
    // away.
    if (fenster.button == 0 && frage<bool>(hooks.vorschauSichtbar, false)) rufe(hooks.vorschauVerbergen);
    Klick k = fenster;
    k.x -= data.layout.OffsetX;
    k.y -= data.layout.OffsetY;
    const int lh = data.layout.LayoutHoehe;
    if (SzeneAktiv(szene::Hauptbild) || (SzeneAktiv(szene::Matrix) && k.y > lh / 3) ||
        (SzeneAktiv(szene::Soundgruppen) && k.y > lh / 2)) {
        if (SzeneAktiv(szene::Hauptbild) && frage<bool>(hooks.editorMove, false, fenster)) return;
        rufe(hooks.anordnungMove, k, z.Radiermodus);
    }
    // The arrangement above gets its moves even before the program has started; controls, rollover
    // and hover wait for it.
    if (z.ersteAktivierungAusstehend || !z.Gestartet) return;
    if (SzeneAktiv(szene::Matrix) && hooks.matrixMove && !frage<bool>(hooks.vorschauSichtbar, false)) {
        if (!(hooks.matrixMove(fenster) & 0x8000)) return;
    }
    // Controls follow the mouse only while the left button, bit 1, is held.
    if ((fenster.button & 1) && hooks.reglerMove) {
        const int antwort = hooks.reglerMove(fenster);
        rufe(hooks.SetRegler, antwort);
        if (antwort != 0) return;
    }
    MausMoveObj(k);
    rufe(hooks.anordnungHover, k);
}

// Keeps track of the button lit under the mouse. z.Rollover holds its number, or 0 for none.
void Bildschirm::MausMoveObj(const Klick& k)
{
    bool getroffen = false;
    bool erleuchtet = false;
    for (int n = 1; n <= data.objekte.HoechsteObjektnummer; ++n) {
        const SeitenObjekt* o = data.objekt(n);
        if (!o || (o->Typ != 4 && o->Typ != 5) || !(o->Szenen & z.AktiveSzenen) || !trifft(n, k.x, k.y)) continue;
        getroffen = true;
        if (n == z.Rollover) {
            erleuchtet = true;
            continue;
        }
        // Moving straight from one button to the next: the old one is restored before the new one
        // is lit.
        if (!erleuchtet && z.Rollover) {
            blenden.WiederherstelleFeld(z.Rollover);
            z.Rollover = 0;
        }
        // An active button is not lit, so its picture for the active state stays.
        if (o->Zustand != 0) continue;
        z.Rollover = n;
        blenden.Plotaktiv(n);
        erleuchtet = true;
    }
    // The mouse has left all buttons, so the last one lit goes back to normal.
    if (!getroffen && z.Rollover) {
        blenden.WiederherstelleFeld(z.Rollover);
        z.Rollover = 0;
    }
}

void Bildschirm::mausUp(const Klick& k)
{
    if (z.EingabeGesperrt) return;
    FMouseUp(k);
}

void Bildschirm::FMouseUp(const Klick& fenster)
{
    if (z.ersteAktivierungAusstehend || z.LogoTon) return;
    Klick k = fenster;
    k.x -= data.layout.OffsetX;
    k.y -= data.layout.OffsetY;
    // Unlike on a press, SetRegler is called here only when a control took the release.
    const int antwort = frage<int>(hooks.reglerUp, 0, fenster);
    if (antwort != 0) {
        rufe(hooks.SetRegler, antwort);
        return;
    }
    if (MausUpObj(k)) return;
    const int lh = data.layout.LayoutHoehe;
    if (SzeneAktiv(szene::Hauptbild) || (SzeneAktiv(szene::Matrix) && k.y > lh / 3) ||
        (SzeneAktiv(szene::Soundgruppen) && k.y > lh / 2)) {
        if (SzeneAktiv(szene::Hauptbild) && frage<bool>(hooks.editorUp, false, fenster)) return;
        rufe(hooks.anordnungUp, k, z.Radiermodus);
    }
    // Comes after anordnungUp and also runs when the release lies outside the arrangement's area.
    // It is skipped when a control, an object or the editor took the release.
    if (!z.zeichnenSperrt && z.Gestartet) rufe(hooks.anordnungDrop, k);
}

// Unlike a press, a release does not stop at the first hit: each button under the mouse gets
// OUpKlick, and one true answer is enough to use the release up.
bool Bildschirm::MausUpObj(const Klick& k)
{
    bool ergebnis = false;
    bool getroffen = false;
    bool erster = false;
    for (int n = 1; n <= data.objekte.HoechsteObjektnummer; ++n) {
        SeitenObjekt* o = data.objekt(n);
        if (!o || !(o->Szenen & z.AktiveSzenen) || !trifft(n, k.x, k.y)) continue;
        if (o->Typ != 4 && o->Typ != 9 && o->Typ != 5 && o->Typ != 6) continue;
        getroffen = true;
        // Only the first active push button springs back; types 5 and 6 keep the state the press
        // gave them.
        if (!erster && (o->Typ == 4 || o->Typ == 9) && o->Zustand != 0) {
            erster = true;
            z.MausObjekt = n;
            blenden.Plotpassiv(n);
            o->Zustand = 0;
            if (z.Rollover == n) z.Rollover = 0;
        }
        if (OUpKlick(n, k)) ergebnis = true;
    }
    const bool vorschau = frage<bool>(hooks.vorschauSichtbar, false);
    // Object number 0 stands for no object, so a release beside all buttons is still reported.
    // With a preview showing, the two editions named here report it in addition to the buttons
    // hit.
    if (!getroffen || (edition.IstSE2 && vorschau) || (edition.IstNorvik && SzeneAktiv(szene::Effect) && vorschau))
        if (OUpKlick(0, k)) ergebnis = true;
    return ergebnis;
}

// Qt sends press, release, double click, release. The second press thus arrives here instead of in
// mausDown, while the second release goes to mausUp as usual.
void Bildschirm::doppelKlick(const Klick& k)
{
    if (z.SofortEnde) {
        rufe(hooks.prozessEnde);
        return;
    }
    Klick l = k;
    l.x -= data.layout.OffsetX;
    l.y -= data.layout.OffsetY;
    rufe(hooks.doppelKlick, l);
}

// Plays a button press from the keyboard: it draws the button active, runs its click and draws it
// passive again. Zustand is not set here.
void Bildschirm::tasteAktion(int onr)
{
    blenden.Plotaktiv(onr);
    OKlick(onr, {});
    blenden.Plotpassiv(onr);
    // A key press is a press and release of the scroll button in one: the release ends the
    // repeat that a held button starts, so one tap moves one step.
    if (onr == obj::B_Links || onr == obj::B_Rechts) OUpKlick(onr, {});
    flaeche.fensterAktualisieren();
}

void Bildschirm::rad(const QWheelEvent& e)
{
    if (z.EingabeGesperrt || z.zeichnenSperrt || z.ersteAktivierungAusstehend || !z.Gestartet) return;
    rufe(hooks.hilfeVerbergen);
    const QPoint d = e.angleDelta();
    const bool umschalt = (e.modifiers() & Qt::ShiftModifier) != 0;
    // Shift turns the wheel sideways; a wheel that turns sideways by itself does the same.
    const bool waagerecht = umschalt || std::abs(d.x()) > std::abs(d.y());
    // With Shift the turn may arrive on either axis, so y is taken first and x when y is 0.
    // Without Shift a sideways turn uses its own x value.
    const int delta = waagerecht ? (d.x() != 0 && !umschalt ? d.x() : (d.y() != 0 ? d.y() : d.x())) : d.y();
    // A reference, so the rest is carried over to the next event. Each direction has its own, and
    // a half turn down does not add to a turn sideways.
    int& rest = waagerecht ? z.radRestX : z.radRestY;
    // Fine-grained wheels send parts of a notch: whole notches are used, the rest is kept.
    rest += delta;
    // One notch is 120 in Qt. Three events of 50 add up to 150: one step is sent and 30 stays.
    // Division rounds towards zero, so -150 gives -1 and leaves -30.
    const int rasten = rest / 120;
    rest -= rasten * 120;
    if (rasten == 0) return;
    Klick k;
    k.button = 0;
    k.shift = (umschalt ? 1 : 0) | (e.modifiers() & Qt::ControlModifier ? 2 : 0) | (e.modifiers() & Qt::AltModifier ? 4 : 0);
    k.x = qRound(e.position().x()) - data.layout.OffsetX;
    k.y = qRound(e.position().y()) - data.layout.OffsetY;
    // Turning the wheel towards the user scrolls down, or to the right.
    rufe(hooks.rad, k, -rasten, waagerecht);
    flaeche.fensterAktualisieren();
}

void Bildschirm::tasteDown(int taste, int shift)
{
    rufe(hooks.log, std::string("taste start"));
    // Scratching sees each key first, including those that the checks below swallow.
    if (scratchAktiv()) subsysteme.studios->ScratchTaste(taste);
    // Here the key is used up, while a mouse press in the same state goes on to its normal work.
    if (z.EndeAbfrage == 1) {
        z.EndeAbfrage = 2;
        return;
    }
    rufe(hooks.schnellVorhoerenStop, std::string("quickregler"));
    if (z.EingabeGesperrt) return;
    if (z.SofortEnde) {
        rufe(hooks.prozessEnde);
        return;
    }
    if (z.LogoTon) {
        z.LogoTon = false;
        rufe(hooks.logoStumm);
        return;
    }
    rufe(hooks.hilfeVerbergen);
    z.tastenZeit = jetzt();

    const bool altF4 = taste == Qt::Key_F4 && (shift & 4);
    // Escape leaves the innermost mode first: scratch, then hyper, and only then the program.
    // Alt+F4 takes the same path but ignores EscapeBelegt.
    if (altF4 || (taste == Qt::Key_Escape && !z.EscapeBelegt)) {
        if (scratchAktiv()) StudioFenster("Scratch off");
        else if (subsysteme.studios && subsysteme.studios->HyperAktiv()) StudioFenster("Hyper off");
        else teil(Teil::Ende, obj::B_Ende, {});
        return;
    }
    // Reached only when EscapeBelegt was set. This Escape clears the claim, and the next one
    // leaves as above.
    if (taste == Qt::Key_Escape) {
        z.EscapeBelegt = false;
        return;
    }
    // Stands after the Escape handling, so leaving still works during a drag while the other keys
    // are ignored.
    if (frage<bool>(hooks.vorschauSichtbar, false)) return;  // a drag shape is visible
    if (taste == Qt::Key_Space && z.Gestartet) {
        // Space stops when something is running and starts otherwise. The one case without a
        // start, the drum pads in the Norvik edition, still uses the key up.
        if (frage<bool>(hooks.etwasLaeuft, false)) {
            if (!SzeneAktiv(szene::Drumpads)) blenden.PlotaktivSchnell(obj::B_Stop);
            blenden.BlendFertig();
            OKlick(obj::B_Stop, {});
            if (!SzeneAktiv(szene::Drumpads)) blenden.Plotpassiv(obj::B_Stop);
            rufe(hooks.log, std::string("taste stop"));
        } else if (!(edition.IstNorvik && SzeneAktiv(szene::Drumpads))) {
            blenden.Plotaktiv(obj::B_Play);
            OKlick(obj::B_Play, {});
        }
        z.SchlafZaehler = 8;
        return;
    }
    // In the animator scene of these two editions F1 falls through to the key table, which has no
    // entry for it.
    if (taste == Qt::Key_F1 && (!(edition.IstCalvo || edition.IstNorvik) || !SzeneAktiv(szene::Animator))) {
        blenden.Plotaktiv(obj::B_Hilfe);
        blenden.BlendFertig();
        OKlick(obj::B_Hilfe, {});
        return;
    }
    // Any of Shift, Ctrl or Alt will do. It stands before the Gestartet test, so import is
    // reachable earlier than the keys in the table below.
    if (taste == Qt::Key_I && (shift & 7)) {
        rufe(hooks.AllStop, std::string("Normal"));
        teile.taste(TastenAktion::Import);
        return;
    }
    if (!z.Gestartet) return;
    switch (taste) {
    case Qt::Key_Right: tasteAktion(obj::B_Rechts); break;
    case Qt::Key_Left: tasteAktion(obj::B_Links); break;
    case Qt::Key_Home: tasteAktion(obj::B_Anfang); break;
    case Qt::Key_End: tasteAktion(obj::B_Ende2); break;
    case Qt::Key_Up: teile.taste(TastenAktion::Hoch); flaeche.fensterAktualisieren(); break;
    case Qt::Key_Down: teile.taste(TastenAktion::Runter); flaeche.fensterAktualisieren(); break;
    case Qt::Key_Clear: if (spielt()) teile.taste(TastenAktion::Mitte); break;
    case Qt::Key_PageDown: teile.taste(TastenAktion::SeiteVor); break;
    case Qt::Key_PageUp: teile.taste(TastenAktion::SeiteZurueck); break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // With a modifier held, Delete and Backspace do nothing here.
        if (shift == 0) teile.taste(TastenAktion::Loeschen);
        break;
    default: break;
    }
}

void Bildschirm::tastePress(int zeichen)
{
    if (!z.Gestartet || frage<bool>(hooks.vorschauSichtbar, false)) return;
    // 9 is both the tab character and Ctrl+I, and tasteDown has already handled the import key.
    if (zeichen == 9) return;
    // The numbers are control characters, the letter's place in the alphabet: 14 is Ctrl+N, 19
    // Ctrl+S, 22 Ctrl+V. `stop` marks the commands that call AllStop first; the editing commands
    // run without it.
    static constexpr struct {
        int zeichen;
        TastenAktion aktion;
        bool stop;
    } kTasten[] = {
        {14, TastenAktion::Neu, true},           {19, TastenAktion::Speichern, true},
        {5, TastenAktion::Export, true},         {15, TastenAktion::Laden, true},
        {24, TastenAktion::Ausschneiden, false}, {26, TastenAktion::Rueckgaengig, false},
        {1, TastenAktion::AllesWaehlen, false},  {2, TastenAktion::NichtsWaehlen, false},
        {3, TastenAktion::Kopieren, false},      {22, TastenAktion::Einfuegen, false},
    };
    if (zeichen == 4) {
        // The key switches the eraser like a click on its button: the state flips first.
        setZustand(obj::B_Radierer, zustand(obj::B_Radierer) != 0 ? 0 : 1);
        OKlick(obj::B_Radierer, {});
        return;
    }
    for (const auto& t : kTasten) {
        if (t.zeichen != zeichen) continue;
        // The waiting pointer is set around the whole action, AllStop included, so both calls
        // belong together.
        rufe(hooks.zeiger, std::string("warten"));
        if (t.stop) rufe(hooks.AllStop, std::string("Normal"));
        teile.taste(t.aktion);
        rufe(hooks.zeiger, std::string("normal"));
        return;
    }
}

bool Bildschirm::eingabe(QEvent* e)
{
    auto klick = [](const QMouseEvent* m) {
        Klick k;
        // For a press, release or double click the button that caused it counts; for a move, those
        // held down. On a release buttons() no longer contains the released button, so it would
        // report 0 for a plain left click.
        const Qt::MouseButtons b = m->type() == QEvent::MouseButtonRelease || m->type() == QEvent::MouseButtonPress ||
                                           m->type() == QEvent::MouseButtonDblClick
                                       ? Qt::MouseButtons(m->button())
                                       : m->buttons();
        // Bits: left 1, right 2, middle 4. The modifiers below use Shift 1, Ctrl 2, Alt 4, the
        // same as in rad and the key branch.
        k.button = (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
        const Qt::KeyboardModifiers mod = m->modifiers();
        k.shift = (mod & Qt::ShiftModifier ? 1 : 0) | (mod & Qt::ControlModifier ? 2 : 0) | (mod & Qt::AltModifier ? 4 : 0);
        k.x = qRound(m->position().x());
        k.y = qRound(m->position().y());
        return k;
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress: mausDown(klick(static_cast<QMouseEvent*>(e))); return true;
    case QEvent::MouseMove: mausMove(klick(static_cast<QMouseEvent*>(e))); return true;
    case QEvent::MouseButtonRelease: mausUp(klick(static_cast<QMouseEvent*>(e))); return true;
    case QEvent::MouseButtonDblClick: doppelKlick(klick(static_cast<QMouseEvent*>(e))); return true;
    case QEvent::Wheel: rad(*static_cast<QWheelEvent*>(e)); return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mod = key->modifiers();
        const int shift =
            (mod & Qt::ShiftModifier ? 1 : 0) | (mod & Qt::ControlModifier ? 2 : 0) | (mod & Qt::AltModifier ? 4 : 0);
        // One key event feeds both tables, first by key code and then by character. A key that
        // tasteDown has used up still reaches tastePress.
        tasteDown(key->key(), shift);
        // The character event: control characters for Ctrl+letter.
        int zeichen = key->text().isEmpty() ? 0 : key->text().at(0).unicode();
        // For Ctrl with a letter the number is worked out from the key itself, so it does not
        // depend on the text Qt delivers: S gives 18 + 1 = 19.
        if ((mod & Qt::ControlModifier) && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
            zeichen = key->key() - Qt::Key_A + 1;
        if (zeichen) tastePress(zeichen);
        return true;
    }
    // True means the event type belongs here, whether or not a receiver used it; false is for
    // types this class does not handle.
    default: return false;
    }
}

void Bildschirm::zeichnen(QPainter& p, const QRect& bereich)
{
    flaeche.paint(p, bereich);
}

}  // namespace zelo

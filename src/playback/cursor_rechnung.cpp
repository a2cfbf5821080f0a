// Cursor position, time text and page turning.
#include "playback/cursor_rechnung.h"

#include "base/arith.h"

namespace zelo {

// With d = 1764000, hundertstel is 1000. At the edition's own tempo sekunden is 10; at half that
// tempo it is 20.
CursorWerte CursorRechnen(std::int64_t d, const EditionProfile& profil, std::int32_t ersterTakt, int pixelProTakt,
                          int aktuellesTempo)
{
    CursorWerte w;
    // Keeps the divisions below from dividing by zero.
    const double th = profil.TaktHundertstel > 0 ? double(profil.TaktHundertstel) : 1.0;
    w.hundertstel = roundEven(double(d) / 1764.0);
    // Rounds to hundredths of a bar first, then cuts: 199.6 becomes 200 and bar 2, while 199.4
    // stays in bar 1.
    w.takt = static_cast<std::int32_t>(roundEven(double(d) / th) / 100);
    const std::int64_t relativ = roundEven(double(d - std::int64_t(ersterTakt) * profil.VierTaktSamples) / th);
    // relativ is in hundredths of a bar from the view's left edge: 250 at 40 pixels per bar gives
    // x = 100. It is negative when the cursor lies left of the view.
    w.x = roundEven(double(relativ) * pixelProTakt / 100.0);
    const int tempo = aktuellesTempo > 0 ? aktuellesTempo : profil.Tempo;
    w.sekunden = roundEven(double(w.hundertstel) / tempo * profil.Tempo / 100.0);
    return w;
}

// Bars are counted from 0 but shown from 1: 75 seconds and bar 4 give "1:15", two spaces, the word
// and "5".
std::string ZeitText(std::int64_t sekunden, std::int32_t takt, const std::string& taktWort)
{
    const std::int64_t s = sekunden % 60;
    return std::to_string(sekunden / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s) + "  " + taktWort + " " +
           std::to_string(takt + 1);
}

// The right edge itself still counts as inside: with 22 bars of 40 pixels, 880 passes unforced,
// while 881 becomes 880 and sets erzwungen.
int CursorXBegrenzen(std::int64_t x, int pixelProTakt, int sichtbareTakte, bool& erzwungen)
{
    const std::int64_t grenze = std::int64_t(sichtbareTakte) * pixelProTakt;
    erzwungen = false;
    if (x < 0) {
        erzwungen = true;
        return 0;
    }
    if (x > grenze) {
        erzwungen = true;
        return static_cast<int>(grenze);
    }
    return static_cast<int>(x);
}

// Updates the view and the marked bar for one cursor step and returns what has to be redrawn.
// Outside the view it returns an empty result and leaves both unchanged.
Blaettern SeiteWenden(CursorAnsicht& a, PlayZustand& play, std::int32_t cursorTakt, std::int32_t voriger)
{
    Blaettern b;
    bool erzwungen = false;
    // The cursor wrapped to a loop start left of the view: the view jumps there.
    if (play.LoopAnfang == cursorTakt + 1 && play.LoopAnfang != a.ErsterTakt + 1 && cursorTakt < a.ErsterTakt) {
        a.ErsterTakt = cursorTakt;
        erzwungen = true;
    }
    // Bar 0 counts as in view even when the view starts further right, so that a return to the
    // beginning reaches the page turn below.
    const bool imBlick = cursorTakt >= a.ErsterTakt || (cursorTakt == 0 && a.ErsterTakt != 0);
    if (!erzwungen && !(imBlick && cursorTakt < a.ErsterTakt + a.SichtbareTakte + 1)) return b;
    b.sichtbar = true;
    play.RotTakt = cursorTakt;
    const std::int32_t spalte = cursorTakt - a.ErsterTakt + 1;
    // With first bar 0 and the cursor in bar 20, spalte is 21: the page turns, the first bar
    // becomes 19 and the marked cell 0.
    if (erzwungen || (spalte >= 21 && spalte <= 23) || play.RotTakt == 0) {
        b.gewendet = true;
        const std::int32_t alterErster = a.ErsterTakt;
        const std::int32_t alteZelle = a.RotZelle;
        if (!erzwungen && cursorTakt != 0) a.ErsterTakt += 19;
        play.RotTakt = a.ErsterTakt;
        // The view does not go past the last full page: with 999 bars and 22 visible, the first
        // bar is at most 977.
        const std::int32_t letzteSeite = a.GesamtTakte - a.SichtbareTakte;
        if (a.ErsterTakt > letzteSeite) {
            a.ErsterTakt = letzteSeite;
            play.RotTakt = a.GesamtTakte - 1;
        }
        // Only the step that arrives at bar 0 takes the view back; further steps within bar 0
        // leave it where it is.
        if (cursorTakt == 0 && voriger != 0) {
            play.RotTakt = 0;
            a.ErsterTakt = 0;
        }
        a.RotZelle = play.RotTakt - a.ErsterTakt;
        b.linealNeu = a.RotZelle != alteZelle || a.ErsterTakt != alterErster;
        b.spurenNeu = a.ErsterTakt != alterErster || erzwungen;
        return b;
    }
    // No page turn: only the old and the new marker cell need drawing. They are counted from 1,
    // RotZelle from 0.
    b.zellen = true;
    b.alteZelle = a.RotZelle + 1;
    a.RotZelle = play.RotTakt - a.ErsterTakt;
    b.neueZelle = a.RotZelle + 1;
    return b;
}

}  // namespace zelo

// Block editing with the mouse and the editing keys: press, drag and release on the track
// rows, the rubber band, the eraser, samples dropped from the list, the clipboard mix and a new
// arrangement. Every change of blocks goes through the track model.
#include "arrangement/view/anordnung.h"

#include <algorithm>
#include <cmath>

#include "drums/drum_dienst.h"
#include "library/vorhoeren.h"
#include "mixfile/undo.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"
#include "studios/studio_dienst.h"

namespace zelo {

namespace {

// An unset hook or service is skipped, so the callers below need no test of their own before they
// call one.
template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

constexpr int kMeldungJaNeinWarnung = 4 + 48;

}  // namespace

void Anordnung::zeiger(const std::string& form) { rufe(b.hooks.zeiger, form); }

void Anordnung::statusMix()
{
    // Works on a copy, so MixName keeps its own spelling. The cast to unsigned char is needed
    // because toupper is undefined for negative char values, which umlauts can produce.
    std::string gross = MixName;
    std::transform(gross.begin(), gross.end(), gross.begin(), [](unsigned char c) { return std::toupper(c); });
    b.Textanzeige("Mix", gross, 0);
}

// Marks one track as changed; the last track also sets DrumSpurLesen. An index out of range, such
// as the -1 for "no track", is ignored, so callers may pass it on unchecked.
void Anordnung::spurFlag(int spur)
{
    if (spur < 0 || spur >= static_cast<int>(sp.SpurNeu.size())) return;
    sp.SpurNeu[static_cast<std::size_t>(spur)] = -1;
    if (spur == sp.LetzteSpur()) sp.DrumSpurLesen = true;
}

// Turns a y coordinate into a track index, or -1 for a gap, an unused row or a point outside. The
// drum row is tested first because it has its own place below the sixteen scrolling rows.
int Anordnung::SpurNummerAus(int y) const
{
    if (y < a.Oben || y > a.DrumY + a.ZeilenHoehe) return -1;
    if (y > a.DrumY && y <= a.DrumY + a.ZeilenHoehe) return DrumSpur();
    const double q = double(y - a.Oben) / (a.ZeilenHoehe + a.ZeilenAbstand);
    const int zeile = static_cast<int>(q);
    // The fraction of q is the place inside one row plus its gap. With a row height of 20 and a
    // gap of 4 the limit is 0.833: 10 pixels down gives 0.417 and hits row 0, 22 pixels down gives
    // 0.917 and falls into the gap.
    if (q - zeile > double(a.ZeilenHoehe) / (a.ZeilenHoehe + a.ZeilenAbstand)) return -1;
    if (zeile >= 16) return -1;
    const int spur = zeile + ErsteSpur();
    return spur <= sp.SpurZahlNutzbar() && spur != DrumSpur() ? spur : -1;
}

// Decides what the following SpurZiehen and SpurLoslassen will do. They read it from two fields:
// ZiehLetztX other than -1 means a block drag is armed, otherwise MausZustand tells a rubber band
// (3) from a toggled block (2) or nothing (0).
void Anordnung::SpurDruck(const Klick& k, bool nurDrum)
{
    m.MausZustand = 0;
    // Both markers must be cleared before the early returns below. A stale value would let the
    // next move continue an old drag or band.
    m.ZiehLetztX = m.ZiehLetztY = -1;
    m.BandStartX = m.BandStartY = -1;
    m.ZeigerX = k.x;
    m.ZeigerY = k.y;
    m.Knopf = true;
    m.DruckAufSample = false;
    rufe(b.hooks.schnellVorhoerenStop, std::string("quickRegler"));
    // A press in the arrangement ends the list's selection.
    if (l.ListeAuswahl && !(k.shift == 1)) {
        ListeDemarkieren();
        if (b.SzeneAktiv(szene::Soundgruppen)) SButt();
    }
    const int spur = SpurNummerAus(k.y);
    if ((b.SzeneAktiv(szene::Effect) || b.SzeneAktiv(szene::Drumpads)) && k.y < a.DrumY + 1.5 * a.ZeilenHoehe) return;
    if ((b.SzeneAktiv(szene::Matrix) || b.SzeneAktiv(szene::Drumpads)) && k.y < a.DrumY - 1.5 * a.ZeilenHoehe) return;
    m.DruckTick = TickAus(k.x);
    int slot = -1;
    // With nurDrum only a block on the drum track can be hit. Otherwise the press must also lie
    // inside the visible bars. A miss leaves slot at -1 and starts the rubber band.
    if (nurDrum) {
        if (spur >= 0 && spur == DrumSpur()) slot = sp.BlockAnPosition(spur, m.DruckTick, laengen);
    } else if (spur >= 0 && k.x > a.Links && k.x < a.Links + SichtbareTakte * a.PixelProTakt) {
        slot = sp.BlockAnPosition(spur, m.DruckTick, laengen);
    }
    if (slot < 0) {
        // 6: a rubber band
        a.BandX = k.x;
        a.BandY = k.y;
        a.BandBreite = a.BandHoehe = 0;
        // The scroll position in pixels is kept with the start point, so the band stays tied to
        // its place in time when the view scrolls during the drag.
        m.BandScroll = a.ErsterTick * a.PixelProTick;
        m.BandStartX = k.x;
        m.BandStartY = k.y;
        m.MausZustand = 3;
        return;
    }
    SpurEintrag& blk = sp[spur].Eintrag[static_cast<std::size_t>(slot)];
    m.DruckAufSample = true;
    // Remembered for Vorhoeren(), which plays this sample with the same trims. The value 0 set
    // below for a drum pattern makes Vorhoeren() do nothing.
    m.VorhoerSample = blk.SampleNr;
    m.VorhoerAnfang = blk.AnfangsOffset;
    m.VorhoerEnde = blk.EndOffset;
    // With the drum loop on in the matrix scene the drum machine auditions a pattern block.
    if (subsysteme.drums && subsysteme.drums->DrumDoppelTest(blk.SampleNr)) {
        subsysteme.drums->DrumVorschau(blk.SampleNr);
        m.VorhoerSample = 0;
    }
    // Toggles the block and leaves the rest of the selection alone. ZiehLetztX stays at -1, so no
    // drag follows and the release only redraws the tracks.
    if (k.shift == 1) {
        blk.Markiert = blk.Markiert != 0 ? 0 : -1;
        spurFlag(spur);
        m.ZiehLetztX = -1;
        m.MausZustand = 2;
        return;
    }
    // Arm the drag.
    const int zl = ZeilenLinks(spur);
    const int x0 = static_cast<int>(blk.Position * a.PixelProTick + zl - a.ErsterTick * a.PixelProTick + 0.5);
    // ZiehX is the left edge of the block, not the pointer. SpurZiehen moves it along and
    // SpurLoslassen turns it into the target tick, so the place where the block was gripped does
    // not shift the result.
    a.ZiehX = x0;
    const SampleInfo* info = bib.katalog.finden(blk.SampleNr);
    // A sample missing from the catalogue is drawn one bar wide. The trims at both ends are then
    // taken off, and the width is held between 1 and 4000 pixels.
    const int breite = info ? info->Breite : a.PixelProTakt;
    const int w = std::min(static_cast<int>(breite - blk.EndOffset * a.PixelProTick - blk.AnfangsOffset * a.PixelProTick), 4000);
    Sampi.rahmen = QRect(std::max(x0, -20 * a.PixelProTakt), ZeilenY(spur), std::max(1, w), a.ZeilenHoehe);
    // The frame around every selected block.
    int obenSpur = -1, untenSpur = -1;
    std::int64_t von = INT64_MAX, bis = INT64_MIN;
    for (int s = 0; s <= sp.SpurZahlNutzbar(); ++s) {
        const SpurDaten& d = sp[s];
        for (int i = 0; i < d.Anzahl; ++i) {
            const SpurEintrag& e = d.Eintrag[static_cast<std::size_t>(i)];
            if (e.Markiert == 0) continue;
            if (obenSpur < 0) obenSpur = s;
            untenSpur = s;
            von = std::min<std::int64_t>(von, e.Position);
            bis = std::max<std::int64_t>(bis, sp.BlockEnde(s, i, laengen));
        }
    }
    if (obenSpur >= 0) {
        // ZeilenY gives a negative value for a track that is scrolled out of view. Such a track
        // counts as the top edge if it lies above the visible rows, else as the edge below the
        // sixteenth row.
        auto zy = [&](int s) {
            const int y = ZeilenY(s);
            return y >= 0 ? y : (s < ErsteSpur() ? a.Oben : a.Oben + 16 * (a.ZeilenHoehe + a.ZeilenAbstand));
        };
        int fx = static_cast<int>(a.Links + (von - a.ErsterTick) * a.PixelProTick) - 1;
        int fw = static_cast<int>((bis - von) * a.PixelProTick) + 2;
        fw = std::min(fw, 3202);
        // Cuts the frame on the left without moving its right edge: fx = -1300 with fw = 500
        // becomes fx = -1000 with fw = 200, and both end at -800.
        if (fx < -1000) {
            fw -= -1000 - fx;
            fx = -1000;
        }
        const int fy = zy(obenSpur) - 1;
        const int fh = zy(untenSpur) + a.ZeilenHoehe + 1 - fy;
        Shape.rahmen = QRect(fx, fy, std::max(1, fw), std::max(1, fh));
    }
    m.ZiehLetztX = m.DruckX = k.x;
    m.ZiehLetztY = m.DruckY = k.y;
    // A copy, because BloeckeVerschieben still needs the old position, trims and volume after the
    // block has left its slot. ZiehSpur and ZiehSlot hold only as long as the track is not changed
    // before the release.
    m.ZiehBlock = blk;
    m.ZiehSpur = spur;
    m.ZiehSlot = slot;
    const QImage& bild = SampleToHdc(blk.SampleNr, blk.Markiert != 0);
    // The picture starts at the trimmed beginning, so the dragged image shows the same part of the
    // sample as the block in the track.
    const int lo = static_cast<int>(blk.AnfangsOffset * a.PixelProTick);
    Sampi.bild = bild.copy(std::max(0, lo), 0, std::max(1, std::min(bild.width() - lo, Sampi.rahmen.width())), a.ZeilenHoehe);
}

void Anordnung::SpurZiehen(const Klick& k)
{
    const int dx = k.x - m.ZeigerX, dy = k.y - m.ZeigerY;
    m.ZeigerX = k.x;
    m.ZeigerY = k.y;
    // A move without a button ends a rubber band that is still open and hides its frame without
    // selecting anything.
    if (k.button == 0) {
        m.Knopf = false;
        if (v.Wiederholung != 0 && !v.WiederholungAnsicht) v.Wiederholung = 0;
        if (m.MausZustand == 3) {
            m.MausZustand = 0;
            SchwebeVerbergen(Shape);
        }
        return;
    }
    // Either button drags an armed block. Which of them moves, copies or deletes is settled only
    // in SpurLoslassen.
    if (m.ZiehLetztX != -1 && (k.button & 3)) {
        m.MausZustand = 1;
        // The drag picture follows the pointer (and the frame of the selection with it).
        a.ZiehX += k.x - m.ZiehLetztX;
        QRect r = Sampi.rahmen.translated(k.x - m.ZiehLetztX, k.y - m.ZiehLetztY);
        if (m.ZiehBlock.Markiert != 0) {
            QRect f = Shape.rahmen.translated(k.x - m.ZiehLetztX, k.y - m.ZiehLetztY);
            SchwebeVerbergen(Sampi);
            SchwebeZeigen(Shape, f);
        }
        SchwebeZeigen(Sampi, r);
        m.ZiehLetztX = k.x;
        m.ZiehLetztY = k.y;
        // With this key held the drop is not snapped to bars, so the status line shows the
        // sixteenth within the bar. Tick 200 gives 200 % 128 = 72 and 72 / 8 = 9, shown as "10/16"
        // when no text exists for it. The text is renewed only when the tick changes.
        if ((k.shift & 2) && Sampi.sichtbar) {
            const std::int32_t tick = TickAus(a.ZiehX);
            if (tick != m.FeinTick) {
                m.FeinTick = tick;
                const int index = tick < 0 ? 0 : (tick % 128) / 8;
                b.Textanzeige("Status", b.data.texte.RasterTexte.size() > std::size_t(index)
                                            ? b.data.texte.RasterTexte[static_cast<std::size_t>(index)]
                                            : std::to_string(index + 1) + "/16",
                              0);
                // Tells SpurLoslassen to put the mix name back into the status line.
                m.FeinStatus = true;
            }
        }
        return;
    }
    if (m.MausZustand == 3 && m.BandStartX >= 0) {
        const double scroll = a.ErsterTick * a.PixelProTick;
        // Small jitter does not open a band, so a plain click keeps a band size that SpurLoslassen
        // can recognise as a click. Once the frame is visible the threshold no longer applies.
        if (std::abs(k.x - m.BandStartX) <= 1 && std::abs(k.y - m.BandStartY) <= 2 &&
            std::abs(scroll - m.BandScroll) <= 3 && !Shape.sichtbar)
            return;
        // Both ends are compared in scrolled coordinates. Start at 300 with no scroll, then scroll
        // by 200 with the pointer at 350: r = 550, an = 300, so the band is 250 wide and begins at
        // 100 on the screen.
        const double r = k.x + scroll;
        const double an = m.BandStartX + m.BandScroll;
        a.BandY = std::min(m.BandStartY, k.y);
        a.BandHoehe = std::abs(k.y - m.BandStartY);
        QRect f;
        if (r < an) {
            a.BandX = static_cast<int>(r - scroll);
            f = QRect(k.x, a.BandY, static_cast<int>(std::min(an - r, double(b.data.layout.LayoutBreite - k.x))), a.BandHoehe);
        } else {
            a.BandX = static_cast<int>(an - scroll);
            // Only the drawn frame is limited, to 2400 pixels and to the left window edge. BandX
            // and BandBreite keep the full extent, so the selection also covers what has scrolled
            // out of view.
            const int w = static_cast<int>(std::min({r - an, 2400.0, double(k.x)}));
            f = QRect(k.x - w, a.BandY, w, a.BandHoehe);
        }
        a.BandBreite = static_cast<int>(std::abs(r - an));
        SchwebeZeigen(Shape, QRect(f.x(), f.y(), std::max(1, f.width()), std::max(1, f.height())));
    }
    (void)dx;
    (void)dy;
}

void Anordnung::SpurLoslassen(const Klick& k, bool nurDrum)
{
    m.Knopf = false;
    if (v.WiederholungAnsicht) v.Wiederholung = 0;
    v.RandSeit = 0;
    if (m.FeinStatus) {
        statusMix();
        m.FeinStatus = false;
    }
    // No block drag is armed, so MausZustand decides: a toggled block only needs a redraw, a tiny
    // band counts as a click on empty space, and a larger band selects.
    if (m.ZiehLetztX == -1) {
        if (m.MausZustand == 2) {
            SchwebeVerbergen(Shape);
            ZSpuren();
        } else if (m.MausZustand == 3 && a.BandBreite <= 1 && a.BandHoehe <= 1) {
            SchwebeVerbergen(Shape);
            if (!b.SzeneAktiv(szene::Animator)) {
                const int bar = m.DruckTick / 128;
                // The check for DruckTick >= 0 is needed besides the bar range, because the
                // division truncates towards zero: tick -5 would otherwise count as bar 0.
                if (a.BandY < a.DrumY + a.ZeilenHoehe + 2 && bar >= v.ErsterTakt && bar < v.ErsterTakt + SichtbareTakte &&
                    m.DruckTick >= 0)
                    SetRot(bar);
                if (sp.AlleDemarkieren()) ZSpuren();
            }
        } else if (m.MausZustand == 3) {
            int oben = a.BandY, unten = a.BandY + a.BandHoehe;
            if (nurDrum && oben < a.DrumY) {
                oben = a.DrumY;
                unten = a.DrumY + a.BandHoehe;
            }
            // The middle of the band picks the area it selects in: above the rows, in the rows
            // including the drum row, or below them. A band that crosses a border therefore acts
            // on one area only.
            const double mitte = (oben + unten) / 2.0;
            SchwebeVerbergen(Shape);
            if (mitte < a.Oben) {
                SelTa(k.shift, a.BandX, oben, a.BandBreite, unten - oben);
            } else if (mitte <= a.DrumY + 1.8 * a.ZeilenHoehe) {
                RechteckMarkieren(a.BandX, oben, a.BandX + a.BandBreite, unten, k.shift != 1);
                ZSpuren();
            } else {
                SelSa(k.shift, a.BandX, oben, a.BandBreite, unten - oben);
            }
        }
        m.MausZustand = 0;
        m.BandStartX = m.BandStartY = -1;
        return;
    }
    // An armed block drag ends.
    int ziel;
    if (DrumSpur() >= 0 && k.x >= a.DrumX && k.x <= a.DrumX + 3072 * a.PixelProTick && k.y >= a.DrumY &&
        k.y <= a.DrumY + 1.8 * a.ZeilenHoehe) {
        ziel = DrumSpur();
    } else {
        // Outside the drum row the top of the dragged picture counts, not the pointer. The added
        // half row rounds to the nearest one: with 24 pixels per row, 35 pixels below Oben gives
        // 47 / 24 and row 1, 37 pixels gives 49 / 24 and row 2.
        const int t = Sampi.sichtbar ? Sampi.rahmen.top() : k.y;
        double q = ((a.ZeilenHoehe + a.ZeilenAbstand) * 0.5 + t - a.Oben) / (a.ZeilenHoehe + a.ZeilenAbstand);
        if (q > -0.7 && q < 0) q = 0;
        ziel = static_cast<int>(q) + ErsteSpur();
        // Must test q and not ziel, since the cast turns a small negative q into row 0.
        if (q < 0) ziel = -1;
    }
    std::int32_t tick = TickAus(a.ZiehX);
    // Snaps to the nearest bar unless fine placement is held: tick 190 goes to 128, tick 200 to
    // 256. Floor keeps negative ticks rounding downwards; the next line then lifts them to 0.
    if (!(k.shift & 2)) tick = static_cast<std::int32_t>(std::floor((tick + 64) / 128.0)) * 128;
    if (tick < 0) tick = 0;
    const bool klick = std::abs(k.x - m.DruckX) < 2 && std::abs(k.y - m.DruckY) < 2;
    if (!klick) {
        m.ZiehLetztX = -1;
        const SeitenObjekt* korb = b.data.objekt(obj::B_Papierkorb);
        if (korb && (korb->Szenen & b.z.AktiveSzenen) && b.trifft(obj::B_Papierkorb, k.x, k.y)) m.ImPapierkorb = true;
        // A drop below the drum row counts as a drop on the bin. While the stretch window is open
        // it only ends the drag, with no block moved or deleted.
        if (k.y > a.DrumY + a.ZeilenHoehe + 2) {
            if (subsysteme.studios && subsysteme.studios->StretchOffen()) {
                SampiAus();
                SchwebeVerbergen(Shape);
                m.MausZustand = 0;
                return;
            }
            m.ImPapierkorb = true;
        }
        const bool kopieren = (k.button & 2) || (k.shift & 4);
        if (!m.ImPapierkorb) {
            // 2816 ticks are 22 bars. A drop further to the right changes nothing, and the block
            // stays where it was.
            if (k.x < a.DrumX + 2816 * a.PixelProTick) {
                if (Shape.sichtbar) undo.UndoSichern(song);
                BloeckeVerschieben(ziel, tick, !kopieren);
            }
        } else if (k.button & 1) {
            undo.UndoSichern(song);
            if (m.ZiehBlock.Markiert != 0) {
                for (int s = 0; s <= sp.SpurZahlNutzbar(); ++s) {
                    SpurDaten& d = sp[s];
                    bool weg = false;
                    // Runs from the last block down, so that blocks moving up behind a deleted one
                    // do not upset the indexes still to be visited.
                    for (int i = d.Anzahl - 1; i >= 0; --i)
                        if (d.Eintrag[static_cast<std::size_t>(i)].Markiert != 0) weg |= sp.BlockLoeschen(s, i);
                    if (weg) spurFlag(s);
                }
            } else if (sp.BlockLoeschen(m.ZiehSpur, m.ZiehSlot)) {
                spurFlag(m.ZiehSpur);
            }
        }
        SampiAus();
        SchwebeVerbergen(Shape);
        ZSpuren();
        m.MausZustand = 0;
        m.ImPapierkorb = false;
        return;
    }
    // A click on a block.
    m.ZiehLetztX = -1;
    // The clicked block becomes the only selected one. The editor opens for it unless it lies on
    // the drum track.
    sp.AlleDemarkieren();
    SpurEintrag& blk = sp[m.ZiehSpur].Eintrag[static_cast<std::size_t>(m.ZiehSlot)];
    blk.Markiert = -1;
    spurFlag(m.ZiehSpur);
    SampiAus();
    SchwebeVerbergen(Shape);
    ZSpuren();
    if (m.ZiehSpur != DrumSpur()) {
        const int bx = static_cast<int>(blk.Position * a.PixelProTick + a.Links - a.ErsterTick * a.PixelProTick + 0.5);
        rufe(dienste.EditorOeffnen, blk, bx, ZeilenY(m.ZiehSpur));
    }
    const int bar = m.DruckTick / 128;
    if (k.y < a.DrumY + a.ZeilenHoehe + 2 && k.x >= a.Links && bar >= v.ErsterTakt && bar < v.ErsterTakt + SichtbareTakte)
        SetRot(bar);
    m.MausZustand = 2;
}

// Moves or copies either the whole selection, when the pressed block belongs to it, or the pressed
// block alone. It relies on ZiehBlock, ZiehSpur and ZiehSlot from SpurDruck. The target tick is
// rounded to a multiple of 8, so 203 becomes 200 and 204 becomes 208.
void Anordnung::BloeckeVerschieben(int ziel, std::int32_t zielTick, bool verschieben)
{
    sp.MixGeaendert = true;
    const std::int32_t r = m.ZiehBlock.Position;
    const std::int32_t bt = (zielTick + 4) & ~7;
    const int drum = DrumSpur();
    const int letzte = sp.LetzteSpur();
    if (m.ZiehBlock.Markiert != 0) {
        const int dSpur = ziel - m.ZiehSpur;
        const std::int32_t dTick = bt - r;
        // w0 collects the blocks that go to the target track, w1 those that stay. Both are reused
        // for each track visited.
        std::vector<SpurEintrag> w0, w1;
        w0.reserve(64);
        w1.reserve(64);
        auto besuche = [&](int s) {
            const int h = s + dSpur;
            SpurDaten& quelle = sp[s];
            // The last track exchanges no blocks with the others, so it takes part only when the
            // selection stays on its tracks.
            if (((s != letzte && h != letzte) || dSpur == 0) && quelle.Anzahl > 0 && h >= 0 && h <= sp.SpurZahlNutzbar()) {
                w0.clear();
                w1.clear();
                for (int i = 0; i < quelle.Anzahl; ++i) {
                    SpurEintrag& e = quelle.Eintrag[static_cast<std::size_t>(i)];
                    if (e.Markiert != 0) {
                        std::int32_t wt = e.Position + dTick;
                        // Blocks on the drum track start on whole bars: 200 becomes 256, 190
                        // becomes 128.
                        if (h == drum) wt = (wt + 64) & ~127;
                        if (verschieben) {
                            // A moved block that would land before the start or at tick 128000 and
                            // beyond goes into neither list and so disappears from the
                            // arrangement.
                            if (wt >= 0 && wt < 128000) {
                                SpurEintrag n = e;
                                n.Position = wt;
                                w0.push_back(n);
                            }
                        } else if (wt >= 0) {
                            // The copy is taken before the original loses its mark, so afterwards
                            // the copies are the selection.
                            SpurEintrag n = e;
                            n.Position = wt;
                            w0.push_back(n);
                            e.Markiert = 0;
                        }
                    } else if (verschieben) {
                        w1.push_back(e);
                    }
                }
                // The source must be rewritten before the merge, because source and target are the
                // same track when dSpur is 0. The merge would otherwise find the moved blocks at
                // their old positions too.
                if (verschieben) {
                    quelle.Anzahl = static_cast<std::int32_t>(w1.size());
                    for (std::size_t i = 0; i < w1.size(); ++i) quelle.Eintrag[i] = w1[i];
                    quelle.Eintrag[w1.size()] = SpurEintrag{};
                }
                spurFlag(s);
                if (!w0.empty()) {
                    // Merge by position; a moved block at the same position replaces the old one.
                    SpurDaten& z = sp[h];
                    // Both lists must be in order of position. With old blocks at 0, 128 and 256
                    // and a moved one at 128, the result is old 0, moved 128, old 256; the old
                    // block at 128 is stepped over.
                    std::vector<SpurEintrag> alt(z.Eintrag.begin(), z.Eintrag.begin() + z.Anzahl);
                    std::vector<SpurEintrag> neu;
                    neu.reserve(alt.size() + w0.size());
                    std::size_t i = 0, j = 0;
                    while (i < w0.size() || j < alt.size()) {
                        if (j >= alt.size() || (i < w0.size() && (alt[j].Position >= w0[i].Position || alt[j].SampleNr < 1))) {
                            if (j < alt.size() && alt[j].Position == w0[i].Position) ++j;
                            neu.push_back(w0[i++]);
                        } else {
                            neu.push_back(alt[j++]);
                        }
                    }
                    // When the track overflows, the blocks latest in time are dropped. The empty
                    // entry written behind the last block means Eintrag needs room for one more
                    // than MaxBloecke.
                    if (neu.size() > static_cast<std::size_t>(MaxBloecke)) neu.resize(MaxBloecke);
                    z.Anzahl = static_cast<std::int32_t>(neu.size());
                    for (std::size_t k = 0; k < neu.size(); ++k) z.Eintrag[k] = neu[k];
                    z.Eintrag[neu.size()] = SpurEintrag{};
                    spurFlag(h);
                }
            } else if (s == letzte && h < s && dSpur != 0) {
                bool markiert = false;
                for (int i = 0; i < quelle.Anzahl; ++i) markiert |= quelle.Eintrag[static_cast<std::size_t>(i)].Markiert != 0;
                if (markiert) sp.DrumHinweisOffen = true;
            } else if (verschieben && quelle.Anzahl > 0) {
                bool weg = false;
                for (int i = quelle.Anzahl - 1; i >= 0; --i)
                    if (quelle.Eintrag[static_cast<std::size_t>(i)].Markiert != 0) weg |= sp.BlockLoeschen(s, i);
                if (weg) spurFlag(s);
            }
        };
        // The order keeps a block from moving twice. When moving down by one, blocks from track 3
        // arrive on track 4 still marked; if track 4 were visited afterwards, they would go on to
        // track 5. Starting from the far end means each target has already been handled.
        if (m.ZiehSpur < ziel)
            for (int s = sp.SpurZahlNutzbar(); s >= 0; --s) besuche(s);
        else
            for (int s = 0; s <= sp.SpurZahlNutzbar(); ++s) besuche(s);
        return;
    }
    // Only the pressed block moves.
    for (int s = 0; s <= sp.SpurZahl(); ++s) sp.SpurDemarkieren(s);
    if (m.ZiehSpur == letzte && ziel < m.ZiehSpur) {
        sp.DrumHinweisOffen = true;
        return;
    }
    if (ziel < 0 || ziel > sp.SpurZahlNutzbar()) {
        // No target track: the model refuses the block, so a move leaves it where it was.
        spurFlag(m.ZiehSpur);
        return;
    }
    const bool drumBeteiligt = m.ZiehSpur == letzte || ziel == letzte;
    if (drumBeteiligt && ziel != m.ZiehSpur) return;
    std::int32_t t = bt;
    if (ziel == drum) t = (t + 64) & ~127;
    // The block leaves its slot only when the target takes it: a refused move keeps it.
    SpurDaten& quelle = sp[m.ZiehSpur];
    // Must be copied before the deletion, since the slot may then hold another block. It is what
    // puts the block back if the target refuses it.
    const SpurEintrag alt = quelle.Eintrag[static_cast<std::size_t>(m.ZiehSlot)];
    if (verschieben) sp.BlockLoeschen(m.ZiehSpur, m.ZiehSlot);
    const int slot = sp.BlockSetzen(ziel, t, m.ZiehBlock.SampleNr);
    if (slot >= 0) {
        SpurEintrag& n = sp[ziel].Eintrag[static_cast<std::size_t>(slot)];
        // BlockSetzen is given only track, tick and sample, so trims and volume have to be carried
        // over by hand.
        n.AnfangsOffset = m.ZiehBlock.AnfangsOffset;
        n.EndOffset = m.ZiehBlock.EndOffset;
        n.Volume = m.ZiehBlock.Volume;
        n.Markiert = -1;
        spurFlag(ziel);
    } else if (verschieben) {
        const int zurueck = sp.BlockSetzen(m.ZiehSpur, alt.Position, alt.SampleNr);
        if (zurueck >= 0) {
            SpurEintrag& n = sp[m.ZiehSpur].Eintrag[static_cast<std::size_t>(zurueck)];
            n = alt;
            n.Markiert = 0;
        }
    }
    spurFlag(m.ZiehSpur);
}

void Anordnung::RechteckMarkieren(int x1, int y1, int x2, int y2, bool zuerstLeeren)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int hz = a.ZeilenHoehe + a.ZeilenAbstand;
    // Adding the gap to y1 leaves out the row above when the band starts in the gap below it. With
    // a height of 20 and a gap of 4, 21 pixels below Oben gives 25 / 24 and row 1, while 19 pixels
    // gives 23 / 24 and row 0.
    const int erste = static_cast<int>(std::floor(double(y1 + a.ZeilenAbstand - a.Oben) / hz)) + ErsteSpur();
    int letzte = static_cast<int>(std::floor(double(y2 - a.Oben) / hz)) + ErsteSpur();
    letzte = std::min(letzte, sp.SpurZahlNutzbar());
    const std::int64_t t1 = TickAus(x1), t2 = TickAus(x2);
    if (zuerstLeeren) sp.AlleDemarkieren();
    for (int zeile = std::max(erste, 0); zeile <= letzte; ++zeile) {
        const int r = zeile - ErsteSpur();
        int spur;
        // The sixteen normal rows map straight to tracks and the row after them to the drum track.
        // The drum track is skipped among the normal rows, where it is not shown.
        if (r >= 0 && r < 16) spur = zeile;
        else if (r == 16) spur = DrumSpur();
        else continue;
        if (spur < 0 || (spur == DrumSpur() && r < 16)) continue;
        SpurDaten& d = sp[spur];
        for (int i = 0; i < d.Anzahl; ++i) {
            SpurEintrag& e = d.Eintrag[static_cast<std::size_t>(i)];
            const std::int64_t von = e.Position, bis = sp.BlockEnde(spur, i, laengen);
            // A block is hit if its start or its end lies in the range or if it spans the whole
            // range. Merely touching the edge counts too.
            if ((von >= t1 && von <= t2) || (bis >= t1 && bis <= t2) || (von <= t1 && bis >= t2)) e.Markiert = -1;
        }
        spurFlag(spur);
    }
}

// ---- Eraser ----------------------------------------------------------------------------------

void Anordnung::RadierDruck(const Klick& k)
{
    m.MausZustand = 4;
    RadierZiehen(k);
}

void Anordnung::RadierZiehen(const Klick& k)
{
    // State 4 is set only by RadierDruck, so moves without a press on the rows erase nothing.
    if (!(b.SzeneAktiv(szene::Hauptbild) || b.SzeneAktiv(szene::Matrix)) || m.MausZustand != 4) return;
    double q = double(k.y - a.Oben) / (a.ZeilenHoehe + a.ZeilenAbstand);
    if (q > -0.3 && q < 0) q = 0;
    if (q < 0) return;
    const int zeile = static_cast<int>(q);
    if (zeile > 16) return;
    const int spur = zeile == 16 ? DrumSpur() : zeile + ErsteSpur();
    if (spur < 0 || spur > sp.SpurZahlNutzbar()) return;
    if (k.x < a.Links || k.x > a.Links + 2816 * a.PixelProTick) return;
    const int slot = sp.BlockAnPosition(spur, TickAus(k.x), laengen);
    if (slot >= 0 && sp.BlockLoeschen(spur, slot)) {
        spurFlag(spur);
        // The floating pictures are taken off before the tracks are drawn and put back afterwards.
        // This happens only when a block was really deleted.
        SchwebeAb();
        SpurenZeichnen();
        SchwebeAuf();
    }
}

void Anordnung::RadierEnde() { m.MausZustand = 0; }

// Leaves eraser mode and resets button and pointer; does nothing if the mode is already off.
void Anordnung::LoeschenAus()
{
    if (!b.z.Radiermodus) return;
    b.blenden.Plotpassiv(obj::B_Radierer);
    b.setZustand(obj::B_Radierer, 0);
    b.z.Radiermodus = false;
    zeiger("normal");
}

// ---- Drops from the list ---------------------------------------------------------------------

int Anordnung::SampleAblegen(int x, int y, int sampleNr, bool fein)
{
    double g = double(y - a.Oben) / (a.ZeilenHoehe + a.ZeilenAbstand);
    if (g > -0.7 && g < 0) g = 0;
    if (g > 16.5 && g < 17.2) g = 16;
    if (g < 0) return -1;
    const int zeile = static_cast<int>(g);
    if (b.SzeneAktiv(szene::Matrix) && zeile != 16) return -1;
    std::int32_t tick = static_cast<std::int32_t>(std::floor((x - a.Links) / a.PixelProTick + a.ErsterTick));
    // Tick 203 becomes 200 in fine mode and 256 otherwise. A drop slightly left of the start still
    // works: -50 rounds to 0, while -70 rounds to -128 and is refused below.
    tick = fein ? ((tick + 4) & ~7) : ((tick + 64) & ~127);
    int spur;
    if (zeile == 16) spur = DrumSpur();
    else if (zeile < 16) spur = zeile + ErsteSpur();
    else return -1;
    if (spur < 0 || spur > sp.SpurZahlNutzbar() || tick < 0) return -1;
    const int slot = sp.BlockSetzen(spur, tick, sampleNr);
    if (slot >= 0) spurFlag(spur);
    return slot;
}

// ---- Clipboard -------------------------------------------------------------------------------

void Anordnung::Kopieren(const std::string& name)
{
    std::vector<KlemmEintrag> liste;
    std::int32_t p0 = INT32_MAX;
    int oberste = -1;
    // The first pass finds the earliest position and the topmost track of the selection. The
    // second needs that position to store every block relative to it.
    for (int s = 0; s <= sp.SpurZahlNutzbar(); ++s) {
        const SpurDaten& d = sp[s];
        for (int i = 0; i < d.Anzahl; ++i) {
            const SpurEintrag& e = d.Eintrag[static_cast<std::size_t>(i)];
            if (e.Markiert == 0 || e.Position < 0) continue;
            if (oberste < 0) oberste = s;
            p0 = std::min(p0, e.Position);
        }
    }
    if (oberste >= 0) m.EinfuegeSpur = oberste;
    for (int s = 0; s <= sp.SpurZahlNutzbar(); ++s) {
        const SpurDaten& d = sp[s];
        for (int i = 0; i < d.Anzahl; ++i) {
            const SpurEintrag& e = d.Eintrag[static_cast<std::size_t>(i)];
            if (e.Markiert == 0 || e.Position < 0) continue;
            KlemmEintrag k;
            k.art = static_cast<std::int16_t>(InGruppe(bib.bereiche, e.SampleNr, kBereichNutzer)        ? 1
                                              : InGruppe(bib.bereiche, e.SampleNr, kBereichDrumMuster) ? 2
                                              : e.SampleNr >= kWeitereVon                               ? 3
                                                                                                        : 0);
            // The track is stored as it is. Since tracks are scanned upwards by index, the first
            // entry belongs to the topmost one, and Einfuegen uses it as the reference.
            k.spur = s;
            k.slot = i;
            k.position = e.Position - p0;
            k.sampleNr = e.SampleNr;
            k.anfang = e.AnfangsOffset;
            k.ende = e.EndOffset;
            k.volume = e.Volume;
            k.markiert = e.Markiert;
            liste.push_back(k);
        }
    }
    KlemmSchreiben(TempPfad + name, liste);
}

void Anordnung::Ausschneiden(const std::string& name)
{
    // Has to come first, as the clipboard file is built from the marks that the deletion removes.
    Kopieren(name);
    sp.MarkierteLoeschen();
}

void Anordnung::Einfuegen(const std::string& name, int zielSpur, std::int32_t versatz, bool danachLoeschen)
{
    const std::vector<KlemmEintrag> liste = KlemmLesen(TempPfad + name);
    if (!liste.empty()) {
        const int t0 = liste.front().spur;
        for (const KlemmEintrag& e : liste) {
            const int spur = e.spur + zielSpur - t0;
            // Added in 64 bits, so a large position from the file cannot overflow. Blocks half a
            // bar or more before the start are left out, while -63 to -1 are pulled to 0.
            std::int64_t tick = std::int64_t(e.position) + versatz;
            if (tick <= -64) continue;
            if (tick < 0) tick = 0;
            if (spur < 0 || spur > sp.SpurZahlNutzbar() || tick > LetzterTick) continue;
            if (!bib.katalog.gueltig(e.sampleNr)) continue;
            const int slot = sp.BlockSetzen(spur, static_cast<std::int32_t>(tick), e.sampleNr);
            if (slot < 0) continue;
            SpurEintrag& n = sp[spur].Eintrag[static_cast<std::size_t>(slot)];
            n.AnfangsOffset = e.anfang;
            n.EndOffset = e.ende;
            n.Volume = e.volume;
            n.SampleNr = e.sampleNr;
            n.Markiert = e.markiert;
            // The block keeps the sixteenth the track placed it on: a tick from the file between
            // two sixteenths could otherwise put it out of order with its neighbours.
            spurFlag(spur);
            sp.MixGeaendert = true;
        }
    }
    // The file is removed even if nothing could be pasted from it.
    if (danachLoeschen) std::remove((TempPfad + name).c_str());
}

// ---- New arrangement, delete, undo ------------------------------------------------------------

int Anordnung::meldung(int textSlot, const std::string& mitte, int textSlot2, int titel, int stil)
{
    std::string text = b.data.text(textSlot) + mitte;
    if (textSlot2 > 0) text += b.data.text(textSlot2);
    return b.Meldung(text, stil, b.data.text(titel));
}

// Empties the arrangement and resets the view. A value of 1 stops playback and asks first if there
// are changes, 2 clears without an undo step, and other values clear with one but without asking.
void Anordnung::mixloesch(int frage)
{
    if (frage == 1) {
        rufe(b.hooks.AllStop, std::string("Normal"));
        // The question says the arrangement changed: an unchanged one is cleared without it.
        if (sp.MixGeaendert && meldung(1, "", 0, 2, 4 + 32) != 6) return;
    }
    // Must run before MixDatenLoeschen, or undo would hold the empty arrangement.
    if (frage != 2) undo.UndoSichern(song);
    MixName.clear();
    statusMix();
    v.ErsterTakt = 0;
    a.ErsterTick = 0;
    v.RotTakt = 0;
    v.LoopAnfang = v.LoopEnde = 0;
    MixDatenLoeschen(song);
    sp.MixGeaendert = false;
    LinealNeu();
    sp.AlleSpurenNeu();
    ZSpuren();
    rufe(dienste.mixerZuruecksetzen);
    if (!sp.profil().IstSE2) rufe(dienste.ReglerSetzen, obj::R_Spuren, 32767);
    b.z.SpurOffset = 0;
    ZeilenUebernehmen();
    ZSpuren();
}

void Anordnung::MarkierteLoeschenFragen()
{
    if (!(b.SzeneAktiv(szene::Hauptbild) || b.SzeneAktiv(szene::Matrix))) return;
    rufe(b.hooks.AllStop, std::string("Normal"));
    if (meldung(66, "", 0, 67, kMeldungJaNeinWarnung) != 6) return;
    undo.UndoSichern(song);
    // The tracks are flagged before the deletion, because afterwards no mark is left to tell which
    // ones changed.
    for (int s = 0; s <= sp.SpurZahlNutzbar(); ++s) {
        const SpurDaten& d = sp[s];
        for (int i = 0; i < d.Anzahl; ++i)
            if (d.Eintrag[static_cast<std::size_t>(i)].Markiert != 0) {
                spurFlag(s);
                break;
            }
    }
    sp.MarkierteLoeschen();
    ZSpuren();
}

void Anordnung::Rueckgaengig()
{
    // Without a step to take back nothing is touched. Otherwise the whole song may differ, so
    // every track is marked as new and the mix counts as changed.
    if (!undo.UndoAusfuehren(song)) return;
    sp.MixGeaendert = true;
    sp.AlleSpurenNeu();
    ZSpuren();
}

void Anordnung::Vorhoeren()
{
    if (m.VorhoerSample <= 0) return;
    vorhoerer.Vorhoeren(m.VorhoerSample, m.VorhoerAnfang, m.VorhoerEnde);
}

}  // namespace zelo

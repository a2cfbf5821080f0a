// The window onto the tracks: geometry, incremental track drawing, block pictures, the bar
// ruler with marker and loop range, and every way of scrolling.
#include "arrangement/view/anordnung.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "screen/bildschirm.h"
#include "screen/objekte.h"
#include "base/arith.h"

namespace zelo {

namespace {

// The hook's return value is dropped, so this serves only hooks called for their effect. An empty
// hook is a valid state; calling an empty std::function directly would throw.
template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

int rund(double x) { return static_cast<int>(roundEven(x)); }

const SeitenObjekt* objektVon(const Bildschirm& b, int n) { return b.data.objekt(n); }

// An object that the page data lacks counts as 0 in all its coordinates. AnsichtSetzen therefore
// raises the values it divides by or renders with to at least 1.
int koord(const Bildschirm& b, int n, int k)
{
    const SeitenObjekt* o = objektVon(b, n);
    return o ? o->Koordinaten[static_cast<std::size_t>(k)] : 0;
}

}  // namespace

Anordnung::Anordnung(Bildschirm& bs, Song& s, Bibliothek& bi, GruppenListen& li, Undo& u, Vorhoerer& vh,
                     std::string tempPfad)
    : b(bs), song(s), sp(s.spuren), bib(bi), listen(li), undo(u), vorhoerer(vh), TempPfad(std::move(tempPfad)),
      laengen(bi.katalog)
{
    // Other code can append a file name directly to the path. An empty path stays empty and does
    // not turn into the root folder.
    if (!TempPfad.empty() && TempPfad.back() != '/') TempPfad += '/';
}

int Anordnung::ErsteSpur() const { return b.z.SpurOffset; }

// With -1 as the answer, comparing a real track number with it never matches, so callers need no
// separate test for a drum track that takes no part.
int Anordnung::DrumSpur() const { return sp.profil().drumTrackPlays() ? sp.LetzteSpur() : -1; }

// The drum track is tested before the window because its row is fixed and does not scroll. The
// other tracks are shown in 16 rows: with SpurOffset 4, row height 22 and gap 2, track 6 is in row
// 2, at Oben + 48.
int Anordnung::ZeilenY(int spur) const
{
    if (spur < 0) return -1;
    if (spur == DrumSpur()) return a.DrumY;
    const int r = spur - ErsteSpur();
    if (r < 0 || r >= 16 || spur > sp.SpurZahlNutzbar()) return -1;
    return a.Oben + r * (a.ZeilenHoehe + a.ZeilenAbstand);
}

int Anordnung::ZeilenLinks(int spur) const { return spur == DrumSpur() ? a.DrumX : a.Links; }

// Reads the geometry from the page objects and resets what depended on the old one. Sizes come
// first, since PixelProTick derives from PixelProTakt, and Links and Oben must be set before the
// source coordinates are computed from them.
void Anordnung::AnsichtSetzen()
{
    a.ZeilenAbstand = koord(b, obj::P_Mass, ZielX);
    a.PixelProTakt = std::max(1, static_cast<int>(koord(b, obj::P_Mass, Breite)));
    a.ZeilenHoehe = std::max(1, static_cast<int>(koord(b, obj::P_Mass, Hoehe)));
    a.PixelProTick = a.PixelProTakt / 128.0;
    a.Links = koord(b, obj::P_Spuren, ZielX);
    a.Oben = koord(b, obj::P_Spuren, ZielY);
    // Maps the top left corner of the track area into the background picture: the cutout's start
    // plus the distance between the two objects on the page. The strips copied behind the blocks
    // then join the surrounding background without a visible seam.
    a.QuelleX = koord(b, obj::P_Hintergrund, AusschnittPassivX) + a.Links - koord(b, obj::P_Hintergrund, ZielX);
    a.QuelleY = koord(b, obj::P_Hintergrund, AusschnittPassivY) + a.Oben - koord(b, obj::P_Hintergrund, ZielY);
    a.DrumX = koord(b, obj::P_Drumspur, ZielX);
    a.DrumY = koord(b, obj::P_Drumspur, ZielY);
    a.DrumQuelleX = koord(b, obj::P_Drumspur, AusschnittPassivX);
    a.DrumQuelleY = koord(b, obj::P_Drumspur, AusschnittPassivY);
    a.ErsterTick = v.ErsterTakt * 128.0;
    bib.PixelProTakt = a.PixelProTakt;
    // Any drag or held button ends with the scene change. Only the pre-listening sample with its
    // range and the insertion track survive the reset.
    m = MausDaten{.VorhoerSample = m.VorhoerSample, .VorhoerAnfang = m.VorhoerAnfang,
                  .VorhoerEnde = m.VorhoerEnde, .EinfuegeSpur = m.EinfuegeSpur};
    // SpurenZeichnen compares this with the first bar plus 1, which is at least 1, so -1 forces a
    // redraw of all tracks at the next drawing.
    v.GezeichneterTakt = -1;
    v.GezeichneterOffset = ErsteSpur();
    // The texture sheet is loaded once and kept for later scene changes. If loading fails, textur_
    // stays null and SampleToHdc falls back to plain grey blocks.
    if (textur_.isNull()) {
        const BildRecord r = b.bilder.ALoad(b.ort.pfad("bloecke"));
        if (const QImage* t = b.bilder.bild(r.handle)) textur_ = t->convertToFormat(QImage::Format_RGB32);
        if (r.handle) b.bilder.AClose(r.handle);
    }
    // The pictures were rendered for the old row height, which the cache check in SampleToHdc does
    // not compare, so they must go whenever the geometry is read again.
    bildCache_.clear();
    letztesSample_ = -1;
}

// ---- Drawing the tracks ----------------------------------------------------------------------

void Anordnung::ZSpuren()
{
    // Outside these two scenes nothing is drawn and the redraw flags stay set. The cursor line and
    // the floating pictures come off before the rows change; otherwise the pixels saved beneath
    // them would later be put back as stale fragments.
    if (!b.SzeneAktiv(szene::Hauptbild) && !b.SzeneAktiv(szene::Matrix)) return;
    rufe(dienste.CursorWeg);
    SchwebeAb();
    SpurenZeichnen();
    SchwebeAuf();
    rufe(b.hooks.schnellVorhoerenStop, std::string("quickRegler"));
    rufe(dienste.SEDraw);
}

// Redraws only the tracks flagged in SpurNeu, from left to right within each track. That order
// matters, because a block may paint beyond its own end and relies on the following gap or block
// to cover it.
void Anordnung::SpurenZeichnen()
{
    a.ErsterTick = v.ErsterTakt * 128.0;
    const int ta = v.ErsterTakt;
    int von = 0, bis = -1;
    if (b.SzeneAktiv(szene::Matrix)) {
        von = bis = DrumSpur();
    } else if (b.SzeneAktiv(szene::Hauptbild)) {
        bis = sp.SpurZahlNutzbar();
    }
    // Catches both a scene without tracks and the matrix scene when DrumSpur answers -1.
    if (bis < 0) return;
    // A new first bar shifts the content of each row, so all tracks are flagged here. Code that
    // scrolls sideways therefore need not flag them itself.
    if (v.GezeichneterTakt != ta + 1) {
        sp.AlleSpurenNeu();
        v.GezeichneterTakt = ta + 1;
    }
    const int w22 = SichtbareTakte * a.PixelProTakt;
    for (int s = von; s <= bis; ++s) {
        if (s < 0 || s >= static_cast<int>(sp.SpurNeu.size()) || sp.SpurNeu[static_cast<std::size_t>(s)] == 0) continue;
        if (s == sp.LetzteSpur()) sp.DrumSpurLesen = true;
        // The flag is cleared before the visibility test, so a track outside the 16 rows loses it
        // undrawn. ZeilenNeu sets it again when a vertical scroll brings other tracks into view.
        sp.SpurNeu[static_cast<std::size_t>(s)] = 0;
        const int y = ZeilenY(s);
        if (y < 0) continue;
        const SpurDaten& d = sp[s];
        int gemalt = 0;
        if (d.Anzahl > 0) {
            for (int i = 0; i < d.Anzahl; ++i) {
                const SpurEintrag& e = d.Eintrag[static_cast<std::size_t>(i)];
                const int startTakt = rund(e.Position / 128.0);
                // Blocks are ordered by position, so none after this one can be visible either.
                if (startTakt > ta + 24) break;
                const int endTakt = rund((e.Position + std::int64_t(laengen.Takte(e.SampleNr)) * 128) / 128.0);
                // The window is widened by two bars on each side. With first bar 10, a block that
                // starts at bar 5 and lasts 8 bars ends at 13, which is above 8, so it is drawn
                // although its start is out of view.
                const bool sichtbar = (startTakt >= ta - 2 && startTakt < ta + 24) || (startTakt < ta - 2 && endTakt > ta - 2);
                if (!sichtbar) continue;
                BlockZeichnen(s, i, i + 1, gemalt == 0);
                ++gemalt;
            }
        }
        // Blocks paint the gaps around themselves, so the plain background is needed only when no
        // block was painted, as for an empty track or a window past the last block.
        if (gemalt == 0) SpurHintergrund(s);
        b.flaeche.InvalMale(ZeilenLinks(s), y, w22, a.ZeilenHoehe);
    }
}

// For a scrolling row the source moves down with the row by y - Oben, so each row shows its own
// part of the background picture.
void Anordnung::SpurHintergrund(int spur)
{
    const int y = ZeilenY(spur);
    if (y < 0) return;
    const QImage* hg = b.bilder.bild(b.quellen[0].handle);
    const int w22 = SichtbareTakte * a.PixelProTakt;
    if (spur == DrumSpur())
        b.flaeche.BitB(a.DrumX, a.DrumY, w22, a.ZeilenHoehe, hg, a.DrumQuelleX, a.DrumQuelleY);
    else
        b.flaeche.BitB(a.Links, y, w22, a.ZeilenHoehe, hg, a.QuelleX, a.QuelleY + (y - a.Oben));
}

// Paints one block, the gap up to its successor and, for the first painted block, the space before
// it. Example with 50 pixels per bar and first bar 10: a 200 pixel block at bar 9 starts 50 pixels
// left of the window, so 150 pixels are copied from picture column 50. With the next block at bar
// 14, 50 pixels of background follow.
void Anordnung::BlockZeichnen(int spur, int slot, int naechster, bool erster)
{
    const SpurDaten& d = sp[spur];
    const SpurEintrag& blk = d.Eintrag[static_cast<std::size_t>(slot)];
    const int zeile = ZeilenY(spur);
    if (blk.Position < 0 || zeile < 0) return;
    const bool drum = spur == DrumSpur();
    const int links = drum ? a.DrumX : a.Links;
    const int qx = drum ? a.DrumQuelleX : a.QuelleX;
    const int qy = drum ? a.DrumQuelleY : a.QuelleY + (zeile - a.Oben);
    const QImage* hg = b.bilder.bild(b.quellen[0].handle);
    const int w22 = SichtbareTakte * a.PixelProTakt;
    const int rechts = links + w22;
    // Rounds the start down and the width up so that fractional positions leave no unpainted
    // column, then clips to the row. What is cut off on the left is also taken from the width.
    auto hintergrund = [&](double x0, double breite) {
        int x = static_cast<int>(std::floor(x0));
        int w = static_cast<int>(std::ceil(breite));
        if (x < links) {
            w -= links - x;
            x = links;
        }
        if (x + w > rechts) w = rechts - x;
        if (w > 0) b.flaeche.BitB(x, zeile, w, a.ZeilenHoehe, hg, qx + (x - links), qy);
    };

    // 1
    const double e = blk.Position * a.PixelProTick;
    const double f = a.ErsterTick * a.PixelProTick;
    double x = e + links - f;
    // 2
    const QImage& bild = SampleToHdc(blk.SampleNr, blk.Markiert != 0);
    // 3
    const double lo = blk.AnfangsOffset * a.PixelProTick;
    const double o = blk.EndOffset * a.PixelProTick;
    const double vorlauf = std::min(e - f, double(w22));
    // 4
    const SampleInfo* info = bib.katalog.finden(blk.SampleNr);
    // A sample missing from the catalog has width 0: no picture is copied, but the gap after it is
    // still filled.
    const double breite = info ? info->Breite : 0;
    double A = breite - o - lo;
    const double eEnde = e + A;
    // 5
    const std::int32_t np = naechster < d.Anzahl ? d.Eintrag[static_cast<std::size_t>(naechster)].Position : -1;
    // g is the distance from this block's end to the next start. Without a successor, tick 128000
    // stands in, which lies past the last bar, and the next line cuts the gap at the window's
    // right edge. A negative g is an overlap: the next block wins and this one is shortened.
    double g = (np < 0 ? 128000.0 : double(np)) * a.PixelProTick - eEnde;
    if (eEnde + g - f > w22) g = w22 + f - eEnde;
    if (g < 0) A += g;
    // 6
    double B = 0;
    if (x < links) {
        B = links - x;
        x = links;
    }
    // B is the part hidden left of the window. Edge and names repeat every 8 bars, so whole
    // periods can be dropped while the source column stays inside the width-limited picture: at 50
    // pixels per bar, 1000 becomes 600. A is not reduced, so the copy may run past the block's
    // end, where the gap or the next block covers it.
    if (B > 500 && B <= 59999) {
        const double schritt = 8.0 * a.PixelProTakt;
        while (B - schritt >= 500) B -= schritt;
    }
    // 7
    if (A + x - B > rechts) A = rechts + B - x;
    // 8
    if (x < rechts && B < A && x >= links) {
        const int qxBild = static_cast<int>(lo <= 0 ? B + lo : B);
        int w = static_cast<int>(std::lround(A - B));
        const int xi = static_cast<int>(std::lround(x));
        // The copy ends at the window's edge or at the picture's last column, whichever comes
        // first; pictures are never wider than blockRenderBreite allows.
        w = std::min({w, rechts - xi, bild.width() - qxBild});
        if (w > 0 && qxBild >= 0) b.flaeche.BitB(xi, zeile, w, a.ZeilenHoehe, &bild, qxBild, 0);
    }
    // 9
    if (g > 0) hintergrund(std::max(eEnde - f + links, double(links)), g);
    // 10
    if (erster && vorlauf > 0) hintergrund(links, vorlauf);
}

// A width of 0 would give a null image that cannot be painted on; the upper limit bounds the
// memory of one picture.
int Anordnung::blockRenderBreite(int breite) const { return std::clamp(breite, 1, 4000); }

// Returns the block picture of a sample, rendering it only when the cached one no longer fits. The
// reference points into the cache, so use it before the next call, which may clear the cache.
const QImage& Anordnung::SampleToHdc(int sampleNr, bool markiert)
{
    const SampleInfo* s = bib.katalog.finden(sampleNr);
    // The same sample in the same state as last time: nothing to render. A group or name
    // change (a sample moved to another group, renamed) renders again.
    if (s && sampleNr == letztesSample_ && markiert == letzteMarkierung_ && letztesBild_ && letzteGruppe_ == s->Gruppe &&
        letztesBild_->width() == blockRenderBreite(s->Breite))
        return *letztesBild_;
    const bool muster = InGruppe(bib.bereiche, sampleNr, kBereichDrumMuster);
    const int gruppe = s ? s->Gruppe : 0;
    if (!s || (!muster && gruppe < 1)) return letztesBild_ ? *letztesBild_ : leer_;  // the previous picture stays
    letztesSample_ = sampleNr;
    letzteMarkierung_ = markiert;
    letzteGruppe_ = gruppe;
    // Drum patterns are drawn one bar wide, whatever width the catalog gives.
    const int breite = blockRenderBreite(muster ? a.PixelProTakt : s->Breite);
    // The lookup creates an empty entry for a new key; its null picture leads to rendering below.
    BildCache& c = bildCache_[{sampleNr, markiert}];
    if (c.bild.isNull() || c.gruppe != gruppe || c.name != s->Name || c.name2 != s->Name2 || c.breite != breite) {
        if (bildCache_.size() > 256) {
            // Keep memory bounded: start over when many different samples were shown.
            const BildCache keep = c;
            // Clearing the map also destroys the entry behind c. It is copied first and put back,
            // and from here on only the fresh reference n may be used.
            bildCache_.clear();
            bildCache_[{sampleNr, markiert}] = keep;
        }
        BildCache& n = bildCache_[{sampleNr, markiert}];
        n.gruppe = gruppe;
        n.name = s->Name;
        n.name2 = s->Name2;
        n.breite = breite;
        n.bild = QImage(breite, a.ZeilenHoehe, QImage::Format_RGB32);
        // The look: row g - 1 of the block textures (13 and above share the last row), the
        // selected variant in the right half.
        const int reihe = muster ? kDrumGruppe - 1 : std::min(gruppe, 13) - 1;
        QPainter p(&n.bild);
        if (!textur_.isNull()) {
            const int tw = textur_.width() / 2, th = textur_.height() / 13;
            // The tile is stretched in height only and then repeated sideways, so the texture
            // keeps its horizontal scale on long blocks.
            const QImage kachel = textur_.copy(markiert ? tw : 0, reihe * th, tw, th)
                                      .scaled(tw, a.ZeilenHoehe, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            for (int x = 0; x < breite; x += kachel.width()) p.drawImage(x, 0, kachel);
        } else {
            n.bild.fill(markiert ? QColor(230, 230, 230) : QColor(120, 120, 120));
        }
        // The picture repeats every 8 bars: a start edge and the two name lines each time.
        QFont font(QStringLiteral("DejaVu Sans"));
        // The font follows the row height: 9 pixels for a 22 pixel row, and never below 6.
        font.setPixelSize(std::max(6, a.ZeilenHoehe * 9 / 22));
        p.setFont(font);
        const int periode = 8 * a.PixelProTakt;
        const QString z1 = QString::fromStdString(s->Name), z2 = QString::fromStdString(s->Name2);
        const int zh = a.ZeilenHoehe / 2;
        for (int x0 = 0; x0 < breite; x0 += periode) {
            p.fillRect(x0, 0, 1, a.ZeilenHoehe, markiert ? Qt::white : QColor(20, 20, 20));
            p.setPen(markiert ? QColor(0, 0, 0) : QColor(16, 16, 24));
            const QRect r1(x0 + 3, 0, std::min(periode, breite - x0) - 4, zh);
            const QRect r2(x0 + 3, zh, std::min(periode, breite - x0) - 4, a.ZeilenHoehe - zh);
            p.drawText(r1, Qt::AlignLeft | Qt::AlignVCenter, z1);
            p.drawText(r2, Qt::AlignLeft | Qt::AlignVCenter, z2);
        }
        if (markiert) {
            p.setPen(Qt::white);
            p.drawLine(0, 0, breite - 1, 0);
            p.drawLine(0, a.ZeilenHoehe - 1, breite - 1, a.ZeilenHoehe - 1);
        }
        p.end();
        letztesBild_ = &n.bild;
        return n.bild;
    }
    letztesBild_ = &c.bild;
    return c.bild;
}

// ---- The ruler -------------------------------------------------------------------------------

void Anordnung::TaktZelle(int n, bool keinMarker)
{
    // Cells count from 1. The range test matters because RotSetzen also passes bars outside the
    // view.
    if (b.SzeneAktiv(szene::Effect) || b.SzeneAktiv(szene::Drumpads) || n < 1 || n > SichtbareTakte) return;
    // This is the printed bar number, counted from 1 like the loop range, so the two compare
    // directly. The marker cell stays red even inside the loop range.
    const int mtakt = n + v.ErsterTakt;
    std::string text = " " + std::to_string(mtakt);
    if (mtakt < 100) text = " " + text;
    std::string farbe = "rot";
    if (v.LoopAnfang > 0 && v.LoopEnde > 0 && keinMarker && v.LoopAnfang <= mtakt && mtakt <= v.LoopEnde) farbe = "grün";
    else if (keinMarker) farbe = "weiss";
    const int x = koord(b, obj::S_Lineal, ZielX) + (n - 1) * a.PixelProTakt;
    SchwebeAb();
    b.TextZeichnen(false, (n - 1) * a.PixelProTakt, obj::S_Lineal, x, koord(b, obj::S_Lineal, ZielY),
                   a.PixelProTakt - 2, koord(b, obj::S_Lineal, Hoehe), farbe, 1, text);
    SchwebeAuf();
}

// Brings first bar and marker into range, derives the marker's cell and repaints the ruler. Call
// it after changing ErsterTakt: SetHScroll at its end moves ZielTakt along, without which the next
// Tick would scroll back to the old target. The track rows are left to ZSpuren.
void Anordnung::LinealNeu()
{
    const int maxTakt = GesamtTakte - SichtbareTakte;
    if (v.ErsterTakt > maxTakt) {
        v.ErsterTakt = maxTakt;
        a.ErsterTick = v.ErsterTakt * 128.0;
    }
    if (v.ErsterTakt < 0) v.ErsterTakt = 0;
    v.RotTakt = std::clamp(v.RotTakt, 0, GesamtTakte - 1);
    const int zelle = v.RotTakt - v.ErsterTakt;
    // SichtbareTakte, one past the last cell, means that the marker is outside the view.
    v.RotZelle = (zelle >= 0 && zelle < SichtbareTakte) ? zelle : SichtbareTakte;
    for (int n = 1; n <= SichtbareTakte; ++n) TaktZelle(n, n - 1 != v.RotZelle);
    TaktNeu();
    SetHScroll();
}

void Anordnung::SetRot(int takt) { RotSetzen(takt, true); }

// The playback moved the marker: it already plays there, so no restart.
void Anordnung::MarkerFolgt(int takt) { RotSetzen(takt, false); }

// Moves the marker without scrolling. The old cell is repainted while RotZelle still names it, and
// a marker already on the bar returns early, without a restart.
void Anordnung::RotSetzen(int takt, bool neustart)
{
    takt = std::clamp(takt, 0, GesamtTakte - 1);
    if (takt == v.RotTakt) return;
    if (v.RotZelle < SichtbareTakte) TaktZelle(v.RotZelle + 1, true);
    v.RotTakt = takt;
    if (neustart) rufe(dienste.RotPlayRestart, takt);
    TaktZelle(takt - v.ErsterTakt + 1, false);
    const int zelle = takt - v.ErsterTakt;
    v.RotZelle = (zelle >= 0 && zelle < SichtbareTakte) ? zelle : SichtbareTakte;
    TaktNeu();
}

void Anordnung::MarkerZeigen(int takt)
{
    // A start outside the view scrolls it so that the marker bar lies near its left edge.
    if (takt >= v.ErsterTakt && takt < v.ErsterTakt + SichtbareTakte) return;
    // Bar 50 gives first bar 42, which leaves eight bars before the marker. Near the end the limit
    // is 977, so bar 990 lies further right in the window.
    v.ErsterTakt = takt < 9 ? 0 : std::min(takt - 8, GesamtTakte - SichtbareTakte);
    LinealNeu();
    ZSpuren();
}

void Anordnung::TaktAufNull()
{
    v.ErsterTakt = 0;
    a.ErsterTick = 0;
    if (v.RotZelle < SichtbareTakte) TaktZelle(v.RotZelle + 1, true);
    v.RotTakt = 0;
    // Unlike SetRot, this asks for the restart even when the marker is already on the first bar.
    rufe(dienste.RotPlayRestart, 0);
    v.RotZelle = 0;
    LinealNeu();
    ZSpuren();
}

// Scrolls just far enough to keep the marker in cells 2 to 19, except at both ends of the
// arrangement. With first bar 0 and marker 20 the view moves to 1. Nothing is drawn here; callers
// follow with LinealNeu.
void Anordnung::AnpasseLpos()
{
    if (v.ErsterTakt + SichtbareTakte - 3 < v.RotTakt) v.ErsterTakt = v.RotTakt - SichtbareTakte + 3;
    if (v.RotTakt < v.ErsterTakt + 2) v.ErsterTakt = v.RotTakt - 2;
    v.ErsterTakt = std::clamp(v.ErsterTakt, 0, GesamtTakte - SichtbareTakte);
    a.ErsterTick = v.ErsterTakt * 128.0;
}

void Anordnung::SetHScroll()
{
    const int wert = static_cast<int>(std::int64_t(v.ErsterTakt) * 32767 / (GesamtTakte - SichtbareTakte));
    // The slider takes the value itself: the left end is bar 1.
    if (b.SzeneAktiv(szene::Hauptbild)) rufe(dienste.ReglerSetzen, obj::R_Takte, wert);
    // With the target equal to the current bar, AnsichtUebernehmen has nothing left to apply. This
    // also holds in scenes where the slider is not touched.
    v.ZielTakt = v.ErsterTakt;
    a.ErsterTick = v.ErsterTakt * 128.0;
}

// A press on a ruler cell clears the loop range and sets the start cell. The last two pixels of a
// cell are a gap and do not count as a hit. Returns whether a cell was hit.
bool Anordnung::TaktKlick(const Klick& k)
{
    if (!b.SzeneAktiv(szene::Hauptbild)) return false;
    const int ox = koord(b, obj::S_Lineal, ZielX), oy = koord(b, obj::S_Lineal, ZielY),
              oh = koord(b, obj::S_Lineal, Hoehe);
    for (int n = 1; n <= SichtbareTakte; ++n) {
        const int zx = ox + (n - 1) * a.PixelProTakt;
        if (k.x < zx || k.x >= zx + a.PixelProTakt - 2 || k.y < oy || k.y > oy + oh) continue;
        v.LoopAnfang = v.LoopEnde = 0;
        LinealNeu();
        v.StartZelle = n;
        // Running playback is stopped and started again from the new cell. The play button is set
        // between the two calls, so it shows as pressed during the restart.
        if (b.hooks.spielt && b.hooks.spielt()) {
            rufe(b.hooks.AllStop, std::string("Normal"));
            zeiger("warten");
            b.setZustand(obj::B_Play, 1);
            b.blenden.Plotaktiv2(obj::B_Play);
            rufe(b.hooks.PlayInit, std::string("Normal"));
        }
        return true;
    }
    return false;
}

// Only x decides, and a click in the two pixel gap between cells leaves the marker where it is.
void Anordnung::LinealKlick(const Klick& k)
{
    // The bar under x among the visible ones becomes the marker bar.
    const int ox = koord(b, obj::S_Lineal, ZielX) + b.data.schrift(1).VersatzX;
    for (int n = 0; n < SichtbareTakte; ++n) {
        const int zx = ox + n * a.PixelProTakt;
        if (k.x >= zx && k.x < zx + a.PixelProTakt - 2) {
            SetRot(v.ErsterTakt + n);
            return;
        }
    }
}

void Anordnung::SelTa(int shift, int x, int y, int breite, int hoehe)
{
    (void)shift;
    (void)y;
    (void)hoehe;
    const int r = koord(b, obj::S_Lineal, ZielX);
    const double ppt = a.PixelProTakt;
    // The start is the bar under the left edge, while the end bar counts once about half of it is
    // covered. At 50 pixels per bar and first bar 0, a frame from 60 to 190 gives bars 2 to 4;
    // ending at 170 it would give 2 to 3.
    v.LoopEnde = v.ErsterTakt + static_cast<int>((0.5 + x + breite - r + ppt / 2) / ppt);
    v.LoopAnfang = v.ErsterTakt + static_cast<int>(0.5 + (x - r + ppt / 2) / ppt);
    if (v.LoopEnde > 0 && v.LoopAnfang <= 0) v.LoopAnfang = 1;
    // A range needs at least two bars. A frame within a single bar removes the loop.
    if (v.LoopAnfang >= v.LoopEnde) v.LoopAnfang = v.LoopEnde = 0;
    LinealNeu();
    sp.AlleDemarkieren();
    ZSpuren();
    // Running loop playback has to start again to pick up the new range.
    if (b.z.LoopAn && b.hooks.spielt && b.hooks.spielt()) {
        rufe(b.hooks.AllStop, std::string("Normal"));
        b.setZustand(obj::B_Loop, 1);
        b.setZustand(obj::B_Play, 1);
        b.blenden.Plotaktiv2(obj::B_Loop);
        b.blenden.Plotaktiv2(obj::B_Play);
        rufe(b.hooks.PlayInit, std::string("Normal"));
    }
}

// ---- Scrolling -------------------------------------------------------------------------------

void Anordnung::startWiederholung(int richtung, int verzoegerung, bool ansicht)
{
    // The delay is in milliseconds and is counted down by ZiehSchritt. Resetting the counter makes
    // a new repeat begin with single bars.
    v.Wiederholung = richtung;
    v.WiederholZaehler = 0;
    v.WiederholVerzoegerung = verzoegerung;
    v.WiederholungAnsicht = ansicht;
}

// Moves one bar at once and then arms the repeat, whose first step comes after 500 ms. In marker
// mode the view moves only if AnpasseLpos has to follow the marker, so the tracks are redrawn only
// when the first bar really changed.
void Anordnung::ScrollLinks()
{
    const int vorher = v.ErsterTakt;
    if (v.Markermodus) {
        if (v.RotTakt > 0) {
            --v.RotTakt;
            rufe(dienste.RotPlayRestart, v.RotTakt);
            AnpasseLpos();
        }
    } else if (v.ErsterTakt > 0) {
        --v.ErsterTakt;
    }
    LinealNeu();
    if (v.ErsterTakt != vorher) ZSpuren();
    startWiederholung(-1, 500, false);
}

void Anordnung::ScrollRechts()
{
    const int vorher = v.ErsterTakt;
    if (v.Markermodus) {
        // The marker may go up to the last bar, index 998, while the view stops at 977 so that the
        // window stays full.
        if (v.RotTakt < GesamtTakte - 1) {
            ++v.RotTakt;
            rufe(dienste.RotPlayRestart, v.RotTakt);
            AnpasseLpos();
        }
    } else if (v.ErsterTakt < GesamtTakte - SichtbareTakte) {
        ++v.ErsterTakt;
    }
    LinealNeu();
    if (v.ErsterTakt != vorher) ZSpuren();
    startWiederholung(1, 500, false);
}

void Anordnung::ScrollWiederholen()
{
    ++v.WiederholZaehler;
    // The list moves one row per repeat without speeding up, and the ruler and tracks stay
    // untouched.
    if (v.Wiederholung == 2 || v.Wiederholung == 3) {
        if (v.Wiederholung == 2 && l.ListeZeile > 0) {
            --l.ListeZeile;
            SetVScroll();
        } else if (v.Wiederholung == 3 && l.ListeZeile < l.ListeZeilen - 3) {
            ++l.ListeZeile;
            SetVScroll();
        }
        return;
    }
    // A held button speeds up: three repeats of 1 bar, three of 3, then 6 bars each, so six
    // repeats cover 12 bars.
    const int schritt = v.WiederholZaehler <= 3 ? 1 : v.WiederholZaehler <= 6 ? 3 : 6;
    const int d = v.Wiederholung < 0 ? -schritt : schritt;
    if (v.Markermodus && !v.WiederholungAnsicht) {
        v.RotTakt = std::clamp(v.RotTakt + d, 0, GesamtTakte - 1);
        rufe(dienste.RotPlayRestart, v.RotTakt);
        AnpasseLpos();
    } else {
        v.ErsterTakt = std::clamp(v.ErsterTakt + d, 0, GesamtTakte - SichtbareTakte);
    }
    LinealNeu();
    ZSpuren();
}

void Anordnung::ZumEnde()
{
    std::int64_t ende = 0;
    for (int s = 0; s <= sp.SpurZahlNutzbar(); ++s) {
        const SpurDaten& d = sp[s];
        for (int i = 0; i < d.Anzahl; ++i) {
            const SpurEintrag& e = d.Eintrag[static_cast<std::size_t>(i)];
            const SampleInfo* info = bib.katalog.finden(e.SampleNr);
            // Blocks whose sample is unknown or has no source do not extend the end.
            if (!info || info->Quelle < 1) continue;
            ende = std::max<std::int64_t>(ende, e.Position + std::int64_t(info->Takte) * 128);
        }
    }
    // 1536 ticks are 12 bars, so the end lies 12 bars after the new position. An end at tick
    // 12800, bar 100, puts view and marker at 88; shorter arrangements go to the start.
    const int ziel = ende <= 1536 ? 0 : rund((ende - 1536) / 128.0);
    v.ErsterTakt = std::min(ziel, GesamtTakte - SichtbareTakte);
    v.RotTakt = ziel;
    rufe(dienste.RotPlayRestart, v.RotTakt);
    LinealNeu();
    ZSpuren();
}

// Every row track is redrawn after a vertical scroll; the drum row does not move.
void Anordnung::ZeilenNeu()
{
    for (int s = 0; s <= sp.SpurZahlNutzbar(); ++s)
        if (s != DrumSpur()) sp.SpurNeu[static_cast<std::size_t>(s)] = -1;
}

int Anordnung::SpurOffsetGrenze() const { return spurOffsetGrenze(sp.profil().SpurZahl); }

// Records the shown offset, so the next Tick sees no pending scroll. The rows are only flagged
// here; the caller must still run ZSpuren.
void Anordnung::ZeilenUebernehmen()
{
    v.GezeichneterOffset = b.z.SpurOffset;
    ZeilenNeu();
    b.SpurNummernZeigen();
    b.SpurSchalterZeigen();
    rufe(dienste.SpurStreifenNeu);
}

void Anordnung::SpurenScrollen(int schritt)
{
    const int maxOffset = SpurOffsetGrenze();
    const int neu = std::clamp(b.z.SpurOffset + schritt, 0, maxOffset);
    if (neu == b.z.SpurOffset) return;
    b.z.SpurOffset = neu;
    // The slider runs upside down: offset 0 is 32767 and the largest offset is 0. If all tracks
    // fit, the limit is 0 and must not be divided by.
    rufe(dienste.ReglerSetzen, obj::R_Spuren, maxOffset ? 32767 - neu * 32767 / maxOffset : 32767);
    ZeilenUebernehmen();
    ZSpuren();
}

void Anordnung::SeiteScrollen(int takte)
{
    const int vorher = v.ErsterTakt;
    v.ErsterTakt = std::clamp(v.ErsterTakt + takte, 0, GesamtTakte - SichtbareTakte);
    if (v.ErsterTakt == vorher) return;
    // The marker goes to the new first bar. When the view is already at its end, the early return
    // leaves the marker alone too.
    SetRot(v.ErsterTakt);
    LinealNeu();
    ZSpuren();
}

void Anordnung::LinealDoppelKlick(const Klick& k)
{
    const int ox = koord(b, obj::S_Lineal, ZielX), oy = koord(b, obj::S_Lineal, ZielY),
              oh = koord(b, obj::S_Lineal, Hoehe);
    if (k.y < oy || k.y > oy + oh || k.x < ox || k.x >= ox + SichtbareTakte * a.PixelProTakt) return;
    const int vorher = v.ErsterTakt;
    const int zelle = (k.x - ox) / a.PixelProTakt;
    // The first cell pages back by 23 bars; any other cell brings the clicked bar to the left
    // edge. From first bar 40, cell 0 leads to 17 and cell 5 to 45.
    if (zelle == 0) v.ErsterTakt = std::max(0, v.ErsterTakt - (SichtbareTakte + 1));
    else v.ErsterTakt = std::min(v.ErsterTakt + zelle, GesamtTakte - SichtbareTakte);
    if (v.ErsterTakt == vorher) return;
    LinealNeu();
    ZSpuren();
}

void Anordnung::Rad(const Klick& k, int schritte, bool waagerecht)
{
    auto in = [&](int onr) {
        const SeitenObjekt* o = objektVon(b, onr);
        if (!o || !(o->Szenen & b.z.AktiveSzenen)) return false;
        const auto& c = o->Koordinaten;
        return k.x >= c[ZielX] && k.x < c[ZielX] + c[Breite] && k.y >= c[ZielY] && k.y < c[ZielY] + c[Hoehe];
    };
    // The list lies over the tracks, so it is asked first and keeps the wheel to itself, even for
    // sideways turns.
    if (in(obj::F_Soundgruppen)) {
        // The list overlay: one row per notch, as far as its down button goes.
        if (waagerecht) return;
        const int letzte = l.ListeZeilen < 5 ? 0 : l.ListeZeilen - 3;
        const int neu = std::clamp(l.ListeZeile + schritte, 0, std::max(0, letzte));
        if (neu == l.ListeZeile) return;
        l.ListeZeile = neu;
        SetVScroll();
        return;
    }
    // The tracks: from the ruler down to the bar slider, row heads included.
    const int oben = koord(b, obj::S_Lineal, ZielY),
              unten = koord(b, obj::R_Takte, ZielY) + koord(b, obj::R_Takte, Hoehe);
    if (k.y < oben || k.y >= unten) return;
    constexpr int kProRaste = 3;  // rows or bars per notch
    if (waagerecht) {
        if (!b.SzeneAktiv(szene::Hauptbild) && !b.SzeneAktiv(szene::Matrix)) return;
        const int vorher = v.ErsterTakt;
        v.ErsterTakt = std::clamp(v.ErsterTakt + kProRaste * schritte, 0, GesamtTakte - SichtbareTakte);
        if (v.ErsterTakt == vorher) return;
        LinealNeu();
        ZSpuren();
    } else if (b.SzeneAktiv(szene::Hauptbild)) {
        SpurenScrollen(kProRaste * schritte);
    }
}

// The bar slider's left end shows bar 1.
void Anordnung::HScrollRegler(int wert)
{
    // Only the target is stored; Tick applies it, so a burst of slider events causes one redraw
    // per step. Rounding undoes the truncation in SetHScroll: bar 488 gives 16366, and 16366 gives
    // 488 again.
    v.ZielTakt = rund(double(std::clamp(wert, 0, 32767)) * (GesamtTakte - SichtbareTakte) / 32767.0);
}

// The track slider's top shows the first tracks.
void Anordnung::VScrollRegler(int wert)
{
    const int mx = SpurOffsetGrenze();
    // SpurOffset changes at once, but the rows follow at the next Tick, which notices the
    // difference from GezeichneterOffset.
    b.z.SpurOffset = std::clamp(mx - rund(double(wert) * mx / 32767.0), 0, mx);
}

void Anordnung::ListenRegler(int wert)
{
    const int n = l.ListeZeilen - 3;
    if (n <= 0) return;
    // The top of the slider, 32767, is row 0. At value 0 the quotient falls just short of n and
    // rounds up to it, so the last row can be reached.
    l.ListeZielZeile = std::clamp(rund((32767.0 - wert) * n / 32768.0), 0, std::max(0, n));
}

bool Anordnung::ListeScrollt() const
{
    return l.ListeZeile != l.ListeZielZeile && b.SzeneAktiv(szene::Soundgruppen);
}

void Anordnung::ListeUebernehmen()
{
    l.ListeZeile = l.ListeZielZeile;
    SButt();
}

bool Anordnung::AnsichtAmZiel() const
{
    // Other scenes do not show the tracks: nothing is waiting to be applied there.
    if (!b.SzeneAktiv(szene::Hauptbild) && !b.SzeneAktiv(szene::Matrix)) return true;
    return b.z.SpurOffset == v.GezeichneterOffset && v.ZielTakt == v.ErsterTakt;
}

// Applies pending vertical and horizontal targets together, so a change in both directions costs a
// single redraw.
void Anordnung::AnsichtUebernehmen()
{
    if (!b.SzeneAktiv(szene::Hauptbild) && !b.SzeneAktiv(szene::Matrix)) return;
    bool neu = false;
    if (b.z.SpurOffset != v.GezeichneterOffset) {
        ZeilenUebernehmen();
        neu = true;
    }
    if (v.ZielTakt != v.ErsterTakt) {
        v.ErsterTakt = v.ZielTakt;
        a.ErsterTick = v.ErsterTakt * 128.0;
        LinealNeu();
        neu = true;
    }
    if (neu) ZSpuren();
}

void Anordnung::Tick()
{
    // Slider targets.
    if (ListeScrollt()) ListeUebernehmen();
    else AnsichtUebernehmen();
    ZiehSchritt();
}

// Runs once per 20 ms step. Edge scrolling and held buttons share one repeat state;
// WiederholungAnsicht tells them apart, so ending a drag does not stop a held button.
void Anordnung::ZiehSchritt()
{
    // Edge scrolling while a block, a band or a list sample is dragged.
    const bool zieht = m.MausZustand == 1 || m.MausZustand == 3 || (l.ListeZieht && l.ListeBewegt);
    const std::uint32_t jetzt = b.jetzt();
    if (zieht && b.SzeneAktiv(szene::Hauptbild) && m.ZeigerY < a.DrumY + 1.8 * a.ZeilenHoehe) {
        int richtung = 0;
        if (m.ZeigerX <= a.Links + a.PixelProTakt / 2) richtung = -1;
        else if (m.MausZustand == 3 ? m.ZeigerX > a.Links + 20 * a.PixelProTakt
                                    : (m.ZeigerX >= a.Links + 20.5 * a.PixelProTakt &&
                                       m.ZeigerX <= a.Links + 22.5 * a.PixelProTakt))
            richtung = 1;
        if (richtung == 0) {
            v.RandSeit = 0;
            if (v.WiederholungAnsicht) v.Wiederholung = 0;
        } else if (v.RandSeit == 0 || richtung != v.RandRichtung) {
            // 0 means outside the zone, so a clock value of 0 is stored as 1.
            v.RandSeit = jetzt ? jetzt : 1;
            v.RandRichtung = richtung;
        } else if (jetzt - v.RandSeit > 700 && v.Wiederholung == 0) {
            v.ErsterTakt = std::clamp(v.ErsterTakt + richtung, 0, GesamtTakte - SichtbareTakte);
            LinealNeu();
            ZSpuren();
            startWiederholung(richtung, 120, true);
        }
    } else if (v.WiederholungAnsicht) {
        v.Wiederholung = 0;
        v.RandSeit = 0;
    }
    // Held scroll buttons repeat.
    if (v.Wiederholung != 0) {
        v.WiederholVerzoegerung -= 20;
        if (v.WiederholVerzoegerung <= 0) {
            ScrollWiederholen();
            // At 20 ms per step, 230 is used up after 12 steps, so repeats come about every 240
            // ms.
            v.WiederholVerzoegerung = 230;
        }
    }
}

}  // namespace zelo

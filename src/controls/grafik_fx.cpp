// The sliders of Grafik_FX: creation, drawing, presses, drags and releases.
#include "controls/grafik_fx.h"

#include "controls/popup_flaeche.h"
#include "screen/zeichenflaeche.h"
#include "base/arith.h"

#include <algorithm>

namespace zelo {

namespace {

constexpr std::int32_t kMax = 32767;

std::int32_t begrenzt(std::int64_t w)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(w, 0, kMax));
}

int rund(double x)
{
    return static_cast<int>(roundEven(x));
}

}  // namespace

// The whole-struct assignment would overwrite the start value, so it is saved first and put back.
void ReglerStruct::copy(ReglerStruct& ziel, const ReglerStruct& quelle)
{
    const std::int32_t start = ziel.RStartWert;
    ziel = quelle;
    ziel.RStartWert = start;
}

// A larger stored value moves the knob up or left. With a track of 100 pixels and a knob of 20,
// WertProPixel is about 409.6: stored 0 puts the knob 80 pixels down or right, stored 32767 at the
// upper or left end. ReglerInit must have set WertProPixel, as it is the divisor.
void Grafik_FX::KopfPosition(const ReglerStruct& r, int& kx, int& ky)
{
    if (r.Vertikal) {
        kx = r.ZielXPos;
        ky = rund(r.ZielYPos + r.RHintergrundHoehe - r.RKopfHoehe - r.RAktWert / r.WertProPixel);
    } else {
        kx = rund(r.ZielXPos + r.RHintergrundBreite - r.RKopfBreite - r.RAktWert / r.WertProPixel);
        ky = r.ZielYPos;
    }
}

// Fills the first free slot and returns its index as the handle, or -1 when all are taken. Only a
// fixed slider is drawn here; a pop-up one appears on its press.
int Grafik_FX::ReglerInit(const ReglerStruct& NewStruct)
{
    int handle = -1;
    for (int i = 0; i < kReglerZahl; ++i)
        if (!ReglerListe[std::size_t(i)].RExists) {
            handle = i;
            break;
        }
    if (handle < 0) return -1;
    ReglerStruct& r = ReglerListe[std::size_t(handle)];
    ReglerStruct::copy(r, NewStruct);
    r.RAktWert = begrenzt(r.RAktWert);
    r.Vertikal = r.ReglerDY >= r.ReglerDX;
    // A track no longer than its knob would leave no range; one pixel keeps the scale finite.
    const int bereich = std::max(1, r.Vertikal ? r.ReglerDY - r.RKopfHoehe : r.ReglerDX - r.RKopfBreite);
    r.WertProPixel = double(kMax) / bereich;
    r.RExists = true;
    if (!r.FixFlag) return handle;
    // The caller gives the plain value and the slot keeps it mirrored: 0 becomes 32767, the knob
    // stands at the left, and ReglerGetWert returns 0 again.
    if (!r.Vertikal) r.RAktWert = kMax - r.RAktWert;
    r.RStartWert = r.RAktWert;
    r.RActive = false;
    ReglerZeichnen(r);
    return handle;
}

void Grafik_FX::ReglerZeichnen(const ReglerStruct& r)
{
    Zeichenflaeche* s = r.ZielHDC ? r.ZielHDC : r.AusgabeHDC;
    if (!s) return;
    // The track goes down first because it wipes the knob at its former place.
    if (r.RHintergrundHDC)
        pixelKopie(s->bild(), r.ZielXPos, r.ZielYPos, *r.RHintergrundHDC, r.RHintergrundXPos, r.RHintergrundYPos,
                   r.RHintergrundBreite, r.RHintergrundHoehe);
    if (r.RKopfHDC) {
        int kx = 0, ky = 0;
        KopfPosition(r, kx, ky);
        pixelKopie(s->bild(), kx, ky, *r.RKopfHDC, r.RKopfXPos, r.RKopfYPos, r.RKopfBreite, r.RKopfHoehe);
    }
    s->Invalidate(r.ZielXPos, r.ZielYPos, r.RHintergrundBreite, r.RHintergrundHoehe);
}

// Undoes the mirroring of a horizontal slider; -1 lies outside the value range and so marks an
// unknown handle.
int Grafik_FX::ReglerGetWert(int handle) const
{
    if (!gueltig(handle)) return -1;
    const ReglerStruct& r = ReglerListe[std::size_t(handle)];
    return r.Vertikal ? r.RAktWert : kMax - r.RAktWert;
}

bool Grafik_FX::ReglerSetWert(int handle, std::int32_t NewRWert)
{
    if (!gueltig(handle)) return false;
    ReglerStruct& r = ReglerListe[std::size_t(handle)];
    r.RAktWert = begrenzt(NewRWert);
    // QuickZeichnen would open a hidden box, so a pop-up slider is redrawn only while held and
    // visible.
    if (r.FixFlag) ReglerZeichnen(r);
    else if (r.RActive && sampi_ && sampi_->sichtbar()) QuickZeichnen(r);  // stays under the mouse
    return true;
}

// Checks only the index, not whether the slot is in use. ReglerInit overwrites the step with that
// of its argument, so set it afterwards.
int Grafik_FX::ReglerSetAdder(int handle, std::int32_t wert)
{
    if (handle >= 0 && handle < kReglerZahl) ReglerListe[std::size_t(handle)].RAddWert = wert;
    return 0;
}

int Grafik_FX::ReglerClose(int handle)
{
    if (handle < 0 || handle >= kReglerZahl) return -1;
    ReglerStruct& r = ReglerListe[std::size_t(handle)];
    // Must run before RActive is cleared, as that flag tells whether this slider has the box open.
    if (r.RActive && !r.FixFlag && sampi_) sampi_->verbergen();
    r.RExists = false;
    r.RActive = false;
    return handle;
}

int Grafik_FX::MouseDown(int Button, int, int X, int Y)
{
    if (Button == 2) return -1;
    for (int i = 0; i < kReglerZahl; ++i) {
        ReglerStruct& r = ReglerListe[std::size_t(i)];
        if (!r.RExists || r.RActive) continue;
        if (X < r.XClickPos || X > r.XClickPos + r.ClickPosBreite || Y < r.YClickPos || Y > r.YClickPos + r.ClickPosHoehe)
            continue;
        // A drag is reckoned from this value and point, not from the last move, so rounding does
        // not add up.
        r.RStartWert = r.RAktWert;
        r.MouseDownX = X;
        r.MouseDownY = Y;
        if (!r.FixFlag) {
            r.RActive = true;
            QuickZeigen(r, X, Y);
            return i;
        }
        int kx = 0, ky = 0;
        KopfPosition(r, kx, ky);
        if (X >= kx && X <= kx + r.RKopfBreite && Y >= ky && Y <= ky + r.RKopfHoehe) {
            r.RActive = true;
            ReglerZeichnen(r);
            return i;
        }
        // A press beside the knob moves one step and leaves RActive false, so no drag follows. The
        // sum is taken in 64 bits and capped: 32000 plus a step of 4096 gives 32767.
        if (r.Vertikal && Y < ky) r.RAktWert = std::min<std::int64_t>(kMax, std::int64_t(r.RAktWert) + r.RAddWert);
        else if (r.Vertikal && Y > ky) r.RAktWert = std::max<std::int64_t>(0, std::int64_t(r.RAktWert) - r.RAddWert);
        else if (!r.Vertikal && X < kx) r.RAktWert = std::min<std::int64_t>(kMax, std::int64_t(r.RAktWert) + r.RAddWert);
        else if (!r.Vertikal && X > kx) r.RAktWert = std::max<std::int64_t>(0, std::int64_t(r.RAktWert) - r.RAddWert);
        ReglerZeichnen(r);
        return i;
    }
    return -1;
}

int Grafik_FX::MouseMove(int Button, int, int X, int Y)
{
    int letzter = -1;
    for (int i = 0; i < kReglerZahl; ++i) {
        ReglerStruct& r = ReglerListe[std::size_t(i)];
        if (!r.RExists || !r.RActive) continue;
        // With no button down the value stays as it is, and the slider remains held until MouseUp.
        if (Button == 0) return i;
        // Up counts as positive; for a fixed horizontal slider left does, matching its mirrored
        // form. A pop-up slider follows Y whatever its shape. At about 409.6 per pixel, 10 pixels
        // up from 16000 give 20096.
        const double weg = (r.FixFlag && !r.Vertikal) ? double(r.MouseDownX - X) : double(r.MouseDownY - Y);
        r.RAktWert = begrenzt(roundEven(r.RStartWert + weg * r.WertProPixel));
        if (r.FixFlag) ReglerZeichnen(r);
        else QuickZeichnen(r);
        letzter = i;
    }
    return letzter;
}

int Grafik_FX::MouseUp(int, int, int, int)
{
    int letzter = -1;
    for (int i = 0; i < kReglerZahl; ++i) {
        ReglerStruct& r = ReglerListe[std::size_t(i)];
        if (!r.RExists || !r.RActive) continue;
        r.RActive = false;
        if (!r.FixFlag && sampi_) sampi_->verbergen();
        letzter = i;
    }
    return letzter;
}

// Places the box so that the knob lies near the press while showing the current value. With a
// track of 100, a knob of 20 and ky 200, start value 0 gives top 120, the knob at the track's
// lower end; 32767 gives top 200, the knob at its upper end.
void Grafik_FX::QuickZeigen(const ReglerStruct& r, int X, int Y)
{
    const double KB = r.RKopfBreite, KH = r.RKopfHoehe, ZB = r.ZielBreite, ZH = r.ZielHoehe;
    int kx = rund(X - KB / 2);
    if (KB < ZB - 2 && kx > r.ZielXPos + 0.6 * ZB - 1.5 * KB) kx = rund(r.ZielXPos + 0.6 * ZB - 1.5 * KB);
    int ky = rund(Y - KH / 2);
    if (ky + KH / 2 > r.ZielYPos + ZH) ky = r.ZielYPos + r.ZielHoehe - r.RKopfHoehe;
    const int left = rund(kx - (r.RHintergrundBreite / 2.0 - KB / 2));
    const int top = rund(ky + KH - r.RHintergrundHoehe + r.RStartWert / r.WertProPixel);
    if (!r.AusgabeHDC || !sampi_) return;
    // Only the box position is cut at 0; top itself stays uncut, so the knob keeps its place on
    // the track.
    sampi_->platzieren(left, std::max(0, top + QAbstand), r.RHintergrundBreite, r.RHintergrundHoehe);
    QImage& bild = sampi_->bild();
    bild.fill(Qt::black);
    if (r.RHintergrundHDC)
        pixelKopie(bild, 0, 0, *r.RHintergrundHDC, r.RHintergrundXPos, r.RHintergrundYPos, r.RHintergrundBreite,
                   r.RHintergrundHoehe);
    if (r.RKopfHDC)
        pixelKopie(bild, kx - left, ky - top - QAbstand - 1, *r.RKopfHDC, r.RKopfXPos, r.RKopfYPos, r.RKopfBreite,
                   r.RKopfHoehe);
    if (sampi_->sichtbar()) sampi_->auffrischen();
    else sampi_->zeigen();
}

// Works from the press point and the start value, which stay fixed during a drag, so the track
// holds still and only the knob moves.
void Grafik_FX::QuickZeichnen(const ReglerStruct& r)
{
    int kx = r.MouseDownX - r.RKopfBreite / 2;
    if (r.ZielXPos + r.ZielBreite < kx + r.RKopfBreite / 2) kx = rund(r.ZielXPos + r.ZielBreite - 1.5 * r.RKopfBreite);
    int ky = r.MouseDownY - r.RKopfHoehe / 2;
    if (r.ZielYPos + r.ZielHoehe < ky + r.RKopfHoehe / 2) ky = r.ZielYPos + r.ZielHoehe - r.RKopfHoehe;
    // At least 1, as it divides below. With 410 per pixel, a value 4100 above the start lifts the
    // knob 10 pixels.
    const int w = std::max(1, rund(r.WertProPixel));
    const int left = kx + r.RKopfBreite / 2 - r.RHintergrundBreite / 2;
    const int top = ky + r.RKopfHoehe + r.RStartWert / w - r.RHintergrundHoehe;
    const int kopfY = ky - (r.RAktWert - r.RStartWert) / w;
    // With ZielHDC set, drawing goes to the pop-up box, relative to left and top; otherwise
    // straight onto AusgabeHDC in its own coordinates.
    if (r.ZielHDC) {
        if (!sampi_) return;
        QImage& bild = sampi_->bild();
        if (r.RHintergrundHDC)
            pixelKopie(bild, 0, 0, *r.RHintergrundHDC, r.RHintergrundXPos, r.RHintergrundYPos, r.RHintergrundBreite,
                       r.RHintergrundHoehe);
        if (r.RKopfHDC)
            pixelKopie(bild, kx - left, kopfY - top - QAbstand - 1, *r.RKopfHDC, r.RKopfXPos, r.RKopfYPos,
                       r.RKopfBreite, r.RKopfHoehe);
        if (sampi_->sichtbar()) sampi_->auffrischen();
        else sampi_->zeigen();
        return;
    }
    if (!r.AusgabeHDC) return;
    if (r.RHintergrundHDC)
        pixelKopie(r.AusgabeHDC->bild(), left, top, *r.RHintergrundHDC, r.RHintergrundXPos, r.RHintergrundYPos,
                   r.RHintergrundBreite, r.RHintergrundHoehe);
    if (r.RKopfHDC)
        pixelKopie(r.AusgabeHDC->bild(), kx, kopfY, *r.RKopfHDC, r.RKopfXPos, r.RKopfYPos, r.RKopfBreite, r.RKopfHoehe);
    r.AusgabeHDC->Invalidate(left, top, r.RHintergrundBreite, r.RHintergrundHoehe);
}

}  // namespace zelo

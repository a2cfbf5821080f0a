// The lamp grid of the drum matrix: set-up, hit test, toggling, painting, the playing column
// and the exchange with the step words.
#include "controls/led_matrix.h"

#include "base/arith.h"
#include "controls/popup_flaeche.h"
#include "screen/zeichenflaeche.h"

namespace zelo {

namespace {

int clng(double x)
{
    return static_cast<int>(roundEven(x));
}

}  // namespace

void LedMatrix::MatrixInit(int ZielX, int ZielY, int AusschnittPassivX, int AusschnittPassivY, int AusschnittAktivX,
                           int AusschnittAktivY, int AusschnittAktiv2X, int AusschnittAktiv2Y, int Umrechnungsfaktor,
                           const QImage* AusschnittHDC, Zeichenflaeche* Ziel1HDC, Zeichenflaeche* Ziel2HDC,
                           Zeichenflaeche* ZielHWND, int LedBreite, int LedHoehe, int FeldBreite, int FeldHoehe)
{
    const double u = Umrechnungsfaktor;
    // Taken before the loop because CutHDC points to this member, not to the caller's picture. The
    // copy shares the pixels, so it is cheap.
    looks_ = AusschnittHDC ? *AusschnittHDC : QImage();
    for (int r = 0; r < kZeilen; ++r) {
        for (int k = 0; k < kSpalten; ++k) {
            MatrixStruct& m = MatrixListe[static_cast<std::size_t>(r * kSpalten + k)];
            m.AktuellerWert = 0;
            m.MainHWND = ZielHWND;
            m.CutHDC = looks_.isNull() ? nullptr : &looks_;
            m.TargetHDC = Ziel1HDC;
            m.MemoryHDC = Ziel2HDC;
            m.SourceX = AusschnittPassivX;
            m.SourceY = AusschnittPassivY;
            m.XAusschnitt = AusschnittAktivX;
            m.YAusschnitt = AusschnittAktivY;
            m.XAusschnitt2 = AusschnittAktiv2X;
            m.YAusschnitt2 = AusschnittAktiv2Y;
            m.ZeichnenBreite = clng(LedBreite * u / 40);
            m.ZeichnenHoehe = clng(LedHoehe * u / 40);
            // Fractions are kept until the rounding, so they do not add up: a field 500 wide has
            // cells of 31.25 and column 15 starts 469 pixels in, where whole cells of 31 would
            // give 465.
            m.DrawX = clng(ZielX + k * double(FeldBreite) / kSpalten);
            m.DrawY = clng(ZielY + r * double(FeldHoehe) / kZeilen);
            m.XPos = k;
            m.YPos = r;
            // LedZeichnen adds these offsets to a look's origin, so each look in the picture must
            // have the same cell spacing as the grid in the window.
            m.DeltaX = m.DrawX - ZielX;
            m.DeltaY = m.DrawY - ZielY;
            m.KlickX = m.DrawX;
            m.KlickY = m.DrawY;
            m.KlickBreite = LedBreite;
            m.KlickHoehe = LedHoehe;
            // The margins shrink with the layout: 12 pixels sideways at scale 40, 6 at scale 20.
            m.KlickOffsetX = clng(12 * u / 40);
            m.KlickOffsetY = clng(3 * u / 40);
        }
    }
    // Treffer, MatrixSetLeds and spalteZeigen do nothing until this is set.
    angelegt_ = true;
}

void LedMatrix::LedZeichnen(const MatrixStruct& m) const
{
    int x = 0, y = 0;
    switch (m.AktuellerWert) {
    case 0: x = m.SourceX + m.DeltaX, y = m.SourceY + m.DeltaY; break;
    case 1: x = m.XAusschnitt + m.DeltaX, y = m.YAusschnitt + m.DeltaY; break;
    case 2: x = m.XAusschnitt2 + m.DeltaX, y = m.YAusschnitt2 + m.DeltaY; break;
    default: break;
    }
    // Drawn from the matrix's own share of the looks, which outlives the store's handle.
    if (!m.TargetHDC || !m.CutHDC || looks_.isNull()) return;
    pixelKopie(m.TargetHDC->bild(), m.DrawX, m.DrawY, looks_, x, y, m.ZeichnenBreite, m.ZeichnenHoehe);
    if (m.MemoryHDC == m.TargetHDC && m.MainHWND) m.MainHWND->Invalidate(m.DrawX, m.DrawY, m.ZeichnenBreite, m.ZeichnenHoehe);
}

int LedMatrix::Treffer(int X, int Y) const
{
    // Only the 256 lamps: the spare entry lies at the window's corner with no size and must
    // never take a press there.
    if (!angelegt_) return -1;
    // Borders are included: KlickX 100, width 30 and margin 12 take X from 88 to 142.
    for (int i = 0; i < kLampen; ++i) {
        const MatrixStruct& m = MatrixListe[static_cast<std::size_t>(i)];
        if (X >= m.KlickX - m.KlickOffsetX && X <= m.KlickX + m.KlickOffsetX + m.KlickBreite &&
            Y >= m.KlickY - m.KlickOffsetY && Y <= m.KlickY + m.KlickOffsetY + m.KlickHoehe)
            return i;
    }
    return -1;
}

int LedMatrix::MatrixMouseDown(int, int, int X, int Y)
{
    const int i = Treffer(X, Y);
    if (i < 0) return -1;
    MatrixStruct& m = MatrixListe[static_cast<std::size_t>(i)];
    m.AktuellerWert = m.AktuellerWert == 0 ? 1 : 0;
    LedZeichnen(m);
    LetzteLed = static_cast<std::int16_t>(i);
    return i;
}

int LedMatrix::MatrixMouseMove(int Button, int, int X, int Y)
{
    if (Button != 1) return -1;
    const int i = Treffer(X, Y);
    if (i < 0) return -1;
    MatrixStruct& m = MatrixListe[static_cast<std::size_t>(i)];
    // A drag spreads the state the press left: begun on an unlit lamp it lights others, begun on a
    // lit one it clears them. Before the first press LetzteLed is 0, the top-left lamp.
    m.AktuellerWert = MatrixListe[static_cast<std::size_t>(LetzteLed)].AktuellerWert;
    LedZeichnen(m);
    return 0;
}

TempMatrixWorte LedMatrix::MatrixGetLeds() const
{
    TempMatrixWorte worte{};
    for (int r = 0; r < kZeilen; ++r) {
        std::int32_t wort = 0;
        // Bit 15 is set as -32768 so that the word fits std::int16_t unchanged: columns 0 and 15
        // lit give -32767.
        for (int k = 0; k < kSpalten; ++k)
            if (MatrixListe[static_cast<std::size_t>(r * kSpalten + k)].AktuellerWert == 1)
                wort |= k == 15 ? -32768 : (1 << k);
        worte[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(wort);
    }
    return worte;
}

void LedMatrix::anschalten(MatrixStruct& m)
{
    // spalteZeigen leaves 1 in lamps shown playing, so they count as lit here and keep their red
    // look until MatrixDrawRotToGruen.
    if (m.AktuellerWert == 1) return;
    m.AktuellerWert = 1;
    LedZeichnen(m);
}

void LedMatrix::ausschalten(MatrixStruct& m)
{
    if (m.AktuellerWert == 0) return;
    m.AktuellerWert = 0;
    LedZeichnen(m);
}

void LedMatrix::MatrixSetLeds(const TempMatrixWorte& TempMatrix)
{
    if (!angelegt_) return;
    for (int r = 0; r < kZeilen; ++r) {
        const std::int16_t wort = TempMatrix[static_cast<std::size_t>(r)];
        auto lampe = [&](int k) -> MatrixStruct& { return MatrixListe[static_cast<std::size_t>(r * kSpalten + k)]; };
        // A negative word has bit 15 set; the loop covers the other bits. -32767 lights columns 15
        // and 0, the reverse of MatrixGetLeds.
        if (wort < 0) anschalten(lampe(15));
        else ausschalten(lampe(15));
        for (int k = 0; k < 15; ++k) {
            if (wort & (1 << k)) anschalten(lampe(k));
            else ausschalten(lampe(k));
        }
    }
}

void LedMatrix::spalteZeigen(int spalte, std::int32_t look)
{
    // Columns count from 1 here, hence the minus 1 in the index: column 1 starts at entry 0.
    // Numbers outside 1..16 are ignored.
    if (!angelegt_ || spalte < 1 || spalte > kSpalten) return;
    for (int r = 0; r < kZeilen; ++r) {
        MatrixStruct& m = MatrixListe[static_cast<std::size_t>(r * kSpalten + spalte - 1)];
        if (m.AktuellerWert == 0) continue;
        // LedZeichnen picks the look by AktuellerWert, so the value is changed just for the
        // drawing.
        m.AktuellerWert = look;
        LedZeichnen(m);
        // Shown red or green, the lamp stays on: the step words still count it.
        m.AktuellerWert = 1;
    }
}

void LedMatrix::MatrixDrawGruenToRot(int spalte)
{
    spalteZeigen(spalte, 2);
}

// Call it with the column shown before when the playing one moves on, or that column keeps its red
// look.
void LedMatrix::MatrixDrawRotToGruen(int spalte)
{
    spalteZeigen(spalte, 1);
}

}  // namespace zelo

// The in-place block editor of Grafik_FX: start and end markers, the volume line and its
// quick slider, drawn on the screen surface over a block of the arrangement.
#include "controls/grafik_fx.h"

#include "base/arith.h"

#include <algorithm>

namespace zelo {

namespace {

constexpr QRgb kSchwarz = 0xff000000;
constexpr QRgb kWeiss = 0xffffffff;

int clng(double x)
{
    return static_cast<int>(roundEven(x));
}

}  // namespace

// Starts an editing session: stores the block's geometry and offsets, then SEDraw(2) paints it,
// creates the quick slider and sets the hit boxes that SEMouseDown tests. A width of zero leaves
// the previous state untouched.
void Grafik_FX::SEEditInit(std::int32_t SampleHDC, std::int32_t ZielX, std::int32_t ZielY, std::int32_t SampleBreite,
                           std::int32_t SampleHoehe, std::int32_t PixelProTakt, std::int32_t AnfangsOffset,
                           std::int32_t EndOffset, std::int32_t Volume, std::int32_t, std::int32_t ZielHDC,
                           std::int32_t ZielHWND)
{
    if (SampleBreite == 0) return;
    SampleStruct& s = sample;
    s.SampleHDC = SampleHDC;
    s.ZielX = ZielX;
    s.ZielY = ZielY;
    s.SampleBreite = SampleBreite;
    s.SampleHoehe = SampleHoehe;
    s.PixelProTakt = PixelProTakt;
    s.StartOffset = AnfangsOffset;
    // Keeps the opening offset while StartOffset follows the marker. ZielX belongs to this opening
    // offset, so the untrimmed left edge is found from these two.
    s.AnfOffset = AnfangsOffset;
    s.EndOffset = EndOffset;
    s.Volume = std::clamp(Volume, 0, 32767);
    s.ZielHDC = ZielHDC;
    s.ZielHWND = ZielHWND;
    s.VolumeProPixel = 32767.0 / (SampleHoehe - 3);
    s.VolumeClickBreite = s.VolumeClickHoehe = 12;
    s.MarkClickBreite = 9;
    s.MarkClickHoehe = 7;
    s.Aktive = true;
    s.Clicked = 0;
    SEDraw(2);
}

// Offsets count 128 to one PixelProTakt, and SampleBreite is the untrimmed width. With P = 64,
// ZielX = 200, AnfOffset = 32, StartOffset = 64, EndOffset = 16 and a width of 100, a = 16, b = 32
// and z = 8, so X0 = 184, L = 216, R = 276 and W = 60.
SEGeometrie Grafik_FX::SEGeometrieBerechnen() const
{
    const SampleStruct& s = sample;
    SEGeometrie g;
    const double P = s.PixelProTakt;
    g.T = s.ZielY;
    g.H = s.SampleHoehe;
    g.E = g.T + g.H;
    g.a = clng(s.AnfOffset * P / 128);
    g.b = clng(s.StartOffset * P / 128);
    g.z = clng(s.EndOffset * P / 128);
    g.X0 = s.ZielX - g.a;
    g.L = g.X0 + g.b;
    g.R = g.X0 + s.SampleBreite - g.z;
    g.W = s.SampleBreite - g.b - g.z;
    // Volume 32767 puts the line at row T, 0 at T + H - 2, which leaves room for its two rows.
    g.V = clng(g.T + double(g.H - 2) * (32767 - s.Volume) / 32767);
    g.HX = clng(g.X0 + g.W / 2.0 - 4 + g.b);
    return g;
}

// iEnde 0 redraws after a change, 1 only gives the covered pixels back, 2 is the first draw of a
// session.
void Grafik_FX::SEDraw(int iEnde)
{
    SampleStruct& s = sample;
    if (s.SampleBreite == 0 || !s.Aktive || s.SampleBreite > 14000 || !schirm) return;
    const SEGeometrie g = SEGeometrieBerechnen();
    const int T = g.T, H = g.H, E = g.E, L = g.L, R = g.R, W = g.W, V = g.V, HX = g.HX;
    SchirmFlaeche& f = *schirm;
    if (iEnde == 1) {
        f.Invalidate(g.X0, T, s.SampleBreite, H);
        return;
    }
    // 1: the old volume line and handle inside the block go.
    f.Invalidate(L + 4, T, W - 8, V - T - 1);
    // Rows V - 1 to V + 2 stay out of both rectangles; the new line and its edges are painted
    // there below.
    f.Invalidate(L + 4, V + 3, W - 8, E - V - 3);
    f.sofortZeichnen();
    // 2
    f.setClip(SEBereich);
    // 3: start marker triangle
    f.fuelle(L + 3, T + 1, 2, 5, kSchwarz);
    f.fuelle(L + 4, T + 2, 2, 3, kSchwarz);
    f.fuelle(L + 5, T + 3, 2, 1, kSchwarz);
    for (auto [x, y] : {std::pair{L + 3, T}, {L + 4, T + 1}, {L + 5, T + 2}, {L + 6, T + 3}, {L + 5, T + 4}, {L + 4, T + 5}})
        f.pixel(x, y, kWeiss);
    // 4: marker lines
    f.fuelle(R - 4, T, 1, H - 6, kWeiss);
    f.fuelle(R - 1, T, 1, H, kWeiss);
    f.fuelle(L, T, 1, H, kWeiss);
    f.fuelle(L + 3, T + 6, 1, H - 6, kWeiss);
    f.fuelle(R - 3, T, 2, H, kSchwarz);
    f.fuelle(L + 1, T, 2, H, kSchwarz);
    // 5: volume line with white edges, a gap left for the handle
    f.fuelle(L + 2, V, W - 4, 2, kSchwarz);
    const double u = W / 2.0;
    // With W = 60 the left piece covers L + 4 to L + 25 and the right one starts at L + 33, the
    // outer columns of the handle centred on L + 29. At W = 16 the left piece has no length.
    const std::pair<int, int> stuecke[2] = {{L + 4, clng(u - 8)}, {clng(L + 3 + u), clng(u - 6)}};
    for (auto [x, n] : stuecke) {
        if (n <= 0) continue;
        if (V > T) f.fuelle(x, V - 1, n, 1, kWeiss);
        if (V - T + 2 < H) f.fuelle(x, V + 2, n, 1, kWeiss);
    }
    // 6: the quick volume slider on the handle
    if (iEnde == 2) {
        // Kept to the first draw, because SEMouseMove redraws during a drag and would otherwise
        // create another slider on each move.
        ReglerStruct q = SEQuickVorlage;
        q.FixFlag = false;
        q.ZielXPos = q.XClickPos = HX;
        q.ZielYPos = q.YClickPos = V - 4;
        q.ZielBreite = q.ClickPosBreite = 6;
        q.ZielHoehe = q.ClickPosHoehe = 8;
        q.RAktWert = SEGetVolume() + 16384;
        q.RAddWert = 5000;
        const int handle = ReglerInit(q);
        if (quickReglerErzeugt) quickReglerErzeugt(handle);
    }
    // 7: the handle, a diamond centred on column D
    const int D = HX + 3;
    auto zeile = [&](int y, int i) {
        if (y < T || y > E - 1) return;
        if (i > 0) f.fuelle(D - i + 1, y, 2 * i - 1, 1, kSchwarz);
        f.pixel(D - i, y, kWeiss);
        f.pixel(D + i, y, kWeiss);
    };
    // Each half widens from one white pixel to nine columns towards the line, whose own rows V and
    // V + 1 are already black. At full volume V equals T, so the upper half falls outside the
    // block and is dropped.
    for (int i = 0; i <= 4; ++i) zeile(V + i - 5, i);
    for (int i = 0; i <= 4; ++i) zeile(V - i + 6, i);
    // 8
    s.VolumeClickX = HX;
    s.VolumeClickY = V - 4;
    // 9: end marker triangle
    f.fuelle(R - 4, E - 6, 2, 5, kSchwarz);
    f.fuelle(R - 5, E - 5, 2, 3, kSchwarz);
    f.fuelle(R - 6, E - 4, 2, 1, kSchwarz);
    for (auto [x, y] : {std::pair{R - 5, E - 2}, {R - 6, E - 3}, {R - 7, E - 4}, {R - 6, E - 5}, {R - 5, E - 6}})
        f.pixel(x, y, kWeiss);
    // 10
    s.LeftMarkClickX = L;
    s.LeftMarkClickY = T;
    s.RightMarkClickX = R - 9;
    s.RightMarkClickY = E - 7;
    // 11: the trimmed parts beside the markers show the arrangement
    f.Invalidate(R, T, g.z + 5, H + 1);
    // Comes after the painting so that a marker dragged inwards leaves no pixels in the strip it
    // gave up.
    f.Invalidate(g.X0 - 5, T, g.b + 5, H + 2);
    // 12
    f.setClip({});
}

// Tests the hit boxes left by the last SEDraw, start marker first, and returns what was grabbed: 2
// start, 3 end, 1 volume, 0 nothing. MouseDelta holds the grab point within the marker, so the
// marker does not jump to the pointer on the first move.
int Grafik_FX::SEMouseDown(int, int, int X, int Y)
{
    SampleStruct& s = sample;
    if (!s.Aktive) return 0;
    s.ClickedX = X;
    s.ClickedY = Y;
    if (X >= s.LeftMarkClickX && X <= s.LeftMarkClickX + s.MarkClickBreite && Y >= s.LeftMarkClickY &&
        Y <= s.LeftMarkClickY + s.MarkClickHoehe) {
        s.Clicked = 2;
        s.MouseDelta = X - s.LeftMarkClickX;
        return 2;
    }
    if (X > s.RightMarkClickX && X < s.RightMarkClickX + s.MarkClickBreite && Y >= s.RightMarkClickY &&
        Y <= s.RightMarkClickY + s.MarkClickHoehe) {
        s.Clicked = 3;
        s.MouseDelta = s.RightMarkClickX - X;
        return 3;
    }
    if (X >= s.VolumeClickX && X <= s.VolumeClickX + 12 && Y >= s.VolumeClickY && Y <= s.VolumeClickY + 12) {
        s.Clicked = 1;
        return 1;
    }
    return 0;
}

bool Grafik_FX::SEMouseMove(int Button, int, int X, int Y)
{
    SampleStruct& s = sample;
    if (!s.Aktive) return false;
    s.ClickedX = X;
    s.ClickedY = Y;
    // A move without a button ends the drag even if no SEMouseUp arrived.
    if (Button == 0) {
        s.Clicked = 0;
        return false;
    }
    if (!(Button & 1) || s.PixelProTakt <= 0) return false;
    const double P = s.PixelProTakt;
    // Rounds to the nearest multiple of 8, halves upwards: 67 becomes 64, 68 becomes 72.
    auto schnapp = [](std::int32_t t) { return (t + 4) & ~std::int32_t(7); };
    if (s.Clicked == 2) {
        std::int32_t st = clng((X - s.ZielX + s.AnfOffset * P / 128 - s.MouseDelta) / P * 128);
        if (st < 0) st = 0;
        const double grenze = s.SampleBreite - s.EndOffset * P / 128 - 9;
        if (st * P / 128 > grenze) st = clng(grenze / P * 128);
        s.StartOffset = schnapp(st);
        SEDraw(0);
        return true;
    }
    if (s.Clicked == 3) {
        std::int32_t en = clng((s.ZielX - s.AnfOffset * P / 128 + s.SampleBreite - X + s.MouseDelta) / P * 128);
        if (en < 0) en = 0;
        const double grenze = s.SampleBreite - 9 - s.StartOffset * P / 128;
        if (en * P / 128 > grenze) en = clng(grenze / P * 128);
        s.EndOffset = schnapp(en);
        SEDraw(0);
        return true;
    }
    // A grabbed volume handle changes nothing here; new volumes enter through SESetVolume, which
    // stores the value without redrawing.
    return false;
}

bool Grafik_FX::SEMouseUp(int, int, int, int)
{
    sample.Clicked = 0;
    return sample.Aktive;
}

void Grafik_FX::SESetVolume(std::int32_t NewVolume)
{
    sample.Volume = std::clamp(NewVolume, 0, 32767);
}

void Grafik_FX::SEClose()
{
    if (!sample.Aktive) return;
    // Must run before the width and the flag are cleared: SEDraw returns early without them, and
    // the marks would stay on the screen.
    SEDraw(1);
    sample.SampleBreite = 0;
    sample.Aktive = false;
}

}  // namespace zelo

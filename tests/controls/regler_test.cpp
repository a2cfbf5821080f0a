// The sliders of Grafik_FX on plain test pictures: value convention, knob placement, presses
// beside the knob, drags, the quick pop-up, slot handling.
#include "controls/grafik_fx.h"
#include "controls/popup_flaeche.h"
#include "screen/zeichenflaeche.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

// Pixels of an RGB32 picture read back with alpha 0xff, so the colours carry it too; without it
// the comparisons would fail.
constexpr QRgb kSpur = 0xff404040;
constexpr QRgb kKopf = 0xffff0000;

QImage bild(int b, int h, QRgb farbe)
{
    QImage i(b, h, QImage::Format_RGB32);
    i.fill(farbe);
    return i;
}

// Each test starts with a fresh surface and no sliders. The sliders keep the addresses of the
// track and knob pictures, which is why these are members and not locals of the helpers.
struct Regler : ::testing::Test {
    LayoutZustand layout;
    Zeichenflaeche f{layout};
    PopupFlaeche sampi{f};
    Grafik_FX fx;
    QImage spurV = bild(40, 200, kSpur), kopfV = bild(40, 20, kKopf);
    QImage spurH = bild(200, 30, kSpur), kopfH = bild(20, 30, kKopf);
    QImage spurQ = bild(24, 156, kSpur), kopfQ = bild(24, 16, kKopf);

    void SetUp() override
    {
        fx.QAbstand = 8;
        fx.setsampi(&sampi);
    }
    // Describes a fixed slider whose target, click area and extent all equal the track picture,
    // with a step of 5000; the helpers below change only what differs. Both pictures are passed on
    // by address and must outlive the slider.
    ReglerStruct grund(const QImage& spur, const QImage& kopf, int x, int y, int wert)
    {
        ReglerStruct r;
        r.AusgabeHDC = r.ZielHDC = &f;
        r.RHintergrundHDC = &spur;
        r.RHintergrundBreite = spur.width();
        r.RHintergrundHoehe = spur.height();
        r.RKopfHDC = &kopf;
        r.RKopfBreite = kopf.width();
        r.RKopfHoehe = kopf.height();
        r.ZielXPos = r.XClickPos = x;
        r.ZielYPos = r.YClickPos = y;
        r.ZielBreite = r.ClickPosBreite = spur.width();
        r.ZielHoehe = r.ClickPosHoehe = spur.height();
        r.FixFlag = true;
        r.ReglerDX = spur.width();
        r.ReglerDY = spur.height();
        r.RAktWert = wert;
        r.RAddWert = 5000;
        return r;
    }
    // Vertical: track 40 x 200 at (100, 100), knob 40 x 20, range 180 pixels.
    int vertikal(int wert, int klickBreite = 40)
    {
        ReglerStruct r = grund(spurV, kopfV, 100, 100, wert);
        r.ClickPosBreite = klickBreite;
        return fx.ReglerInit(r);
    }
    // Horizontal: track 200 x 30 at (100, 400), knob 20 x 30, range 180 pixels.
    int horizontal(int wert) { return fx.ReglerInit(grund(spurH, kopfH, 100, 400, wert)); }
    // Quick: the quick-control track 24 x (140 + 2 x 8), knob 24 x 16, click area 6 x 8.
    int quick(int wert, int x = 496, int y = 496)
    {
        ReglerStruct r = grund(spurQ, kopfQ, x, y, wert);
        r.FixFlag = false;
        r.ZielBreite = r.ClickPosBreite = 6;
        r.ZielHoehe = r.ClickPosHoehe = 8;
        r.ReglerDX = 24;
        // Without the two margins 140 pixels remain, and less the 16 of the knob the range is 124,
        // so one pixel is worth 32767 / 124 = 264.25.
        r.ReglerDY = 156 - 2 * fx.QAbstand;
        return fx.ReglerInit(r);
    }
    QRgb px(int x, int y) const { return f.bild().pixel(x, y); }
    const ReglerStruct& r(int h) const { return fx.ReglerListe[std::size_t(h)]; }
};

TEST_F(Regler, ValueConventionAndKnobPlacement)
{
    const int v = vertikal(0);
    ASSERT_EQ(v, 0);
    EXPECT_TRUE(r(v).Vertikal);
    // The range is the track less the knob, 200 - 20 = 180 pixels.
    EXPECT_DOUBLE_EQ(r(v).WertProPixel, 32767.0 / 180);
    // The knob covers y 280 to 299 at value 0 and y 100 to 119 at 32767, so the rows 285 and 105
    // tell the two ends apart.
    EXPECT_EQ(px(110, 285), kKopf) << "value 0: knob at the bottom of the track";
    EXPECT_EQ(px(110, 150), kSpur);
    ASSERT_TRUE(fx.ReglerSetWert(v, 32767));
    EXPECT_EQ(px(110, 105), kKopf) << "value 32767: knob at the top";
    EXPECT_EQ(px(110, 285), kSpur);
    EXPECT_EQ(fx.ReglerGetWert(v), 32767);

    const int h = horizontal(0);
    EXPECT_FALSE(r(h).Vertikal);
    EXPECT_EQ(r(h).RAktWert, 32767) << "stored form: distance from the right end";
    EXPECT_EQ(fx.ReglerGetWert(h), 0);
    EXPECT_EQ(px(105, 410), kKopf) << "value 0 of a horizontal slider: knob at the left end";
    for (int wert : {0, 1, 12345, 32767}) {
        // ReglerSetWert takes the stored form, ReglerGetWert returns the shown value: 12345 is
        // written as 20422 and read back as 12345.
        fx.ReglerSetWert(h, 32767 - wert);
        EXPECT_EQ(fx.ReglerGetWert(h), wert);
    }
    // Knob position: rounded to the nearest pixel, halves to even.
    int kx = 0, ky = 0;
    fx.ReglerSetWert(v, 10000);
    Grafik_FX::KopfPosition(r(v), kx, ky);
    EXPECT_EQ(kx, 100);
    EXPECT_EQ(ky, 225);  // 280 - 54.93

    // A square extent counts as vertical; a quick slider returns its stored value.
    const int q = quick(20000);
    EXPECT_TRUE(r(q).Vertikal);
    EXPECT_EQ(fx.ReglerGetWert(q), 20000);
}

TEST_F(Regler, ValuesFromOutsideAreLimited)
{
    // A value out of range is limited, not refused: 40000 becomes 32767 here, and -5 below becomes
    // 0 with the call still reporting success.
    const int v = vertikal(40000);
    EXPECT_EQ(fx.ReglerGetWert(v), 32767);
    EXPECT_TRUE(fx.ReglerSetWert(v, -5));
    EXPECT_EQ(fx.ReglerGetWert(v), 0);
    // Handles run from 0 to 96, so 97 is the first past the end. ReglerGetWert answers -1 for such
    // a handle, which cannot be mistaken for a value, as those stay within 0 to 32767.
    EXPECT_FALSE(fx.ReglerSetWert(97, 1));
    EXPECT_FALSE(fx.ReglerSetWert(-1, 1));
    EXPECT_FALSE(fx.ReglerSetWert(5, 1)) << "a free slot";
    EXPECT_EQ(fx.ReglerGetWert(97), -1);
    EXPECT_EQ(fx.ReglerGetWert(5), -1);
    EXPECT_EQ(fx.ReglerSetAdder(200, 7), 0);
}

TEST_F(Regler, PressesBesideTheKnobStep)
{
    struct Fall {
        bool vert;
        int start, x, y, erwartet;
        const char* was;
    };
    // Vertical at 10000: knob top at y 225. Horizontal at value 20000: knob left edge at x 210.
    const Fall faelle[] = {
        {true, 10000, 110, 150, 15000, "above the knob raises by the step"},
        {true, 10000, 110, 270, 5000, "below the knob lowers by the step"},
        {true, 30000, 110, 105, 32767, "above, less than a step from the top: exactly 32767"},
        {true, 3000, 110, 295, 0, "below, less than a step from 0: exactly 0"},
        {true, 10000, 150, 225, 10000, "on the knob's top edge line beside the knob: nothing"},
        {false, 20000, 120, 410, 15000, "left of the knob: the value falls"},
        {false, 20000, 280, 410, 25000, "right of the knob: the value rises"},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.was);
        // Empties all slots. The slider of an earlier case would otherwise still lie in the same
        // place and, having the lower handle, take the press. The pop-up has to be set again on
        // the new object.
        fx = Grafik_FX{};
        fx.setsampi(&sampi);
        // The click area is widened to 60 so that x 150 lies beside the knob, which ends at 139,
        // but still on the slider.
        const int h = c.vert ? vertikal(c.start, 60) : horizontal(c.start);
        EXPECT_EQ(fx.MouseDown(1, 0, c.x, c.y), h);
        EXPECT_EQ(fx.ReglerGetWert(h), c.erwartet);
        EXPECT_FALSE(r(h).RActive) << "a step press starts no drag";
        // The step left no slider active, so a move with the button held finds none and answers
        // -1.
        EXPECT_EQ(fx.MouseMove(1, 0, c.x, c.y - 50), -1);
        EXPECT_EQ(fx.ReglerGetWert(h), c.erwartet);
    }
}

TEST_F(Regler, DragIsRelativeToThePressAndClamped)
{
    const int v = vertikal(10000);
    // At 10000 the knob covers y 225 to 244, so the press lands 15 pixels below its top edge.
    ASSERT_EQ(fx.MouseDown(1, 0, 110, 240), v) << "a press on the knob, off its centre";
    EXPECT_TRUE(r(v).RActive);
    EXPECT_EQ(fx.ReglerGetWert(v), 10000) << "grabbing does not make it jump";
    EXPECT_EQ(fx.MouseMove(1, 0, 110, 230), v);
    EXPECT_EQ(fx.ReglerGetWert(v), 10000 + 1820);  // 10 x 182.04, rounded
    EXPECT_EQ(fx.MouseMove(0, 0, 110, 100), v) << "no button: the handle, unchanged";
    EXPECT_EQ(fx.ReglerGetWert(v), 11820);
    // Far beyond the track the value stops at its limit.
    fx.MouseMove(1, 0, 110, -3000);
    EXPECT_EQ(fx.ReglerGetWert(v), 32767);
    fx.MouseMove(1, 0, 110, 3000);
    EXPECT_EQ(fx.ReglerGetWert(v), 0);
    EXPECT_EQ(fx.MouseUp(1, 0, 110, 3000), v);
    EXPECT_FALSE(r(v).RActive);
    // The first release ended the drag, so the second finds no active slider.
    EXPECT_EQ(fx.MouseUp(1, 0, 0, 0), -1);

    const int h = horizontal(16000);
    int kx = 0, ky = 0;
    Grafik_FX::KopfPosition(r(h), kx, ky);
    ASSERT_EQ(fx.MouseDown(1, 0, kx + 5, 410), h);
    // Ten pixels to the right add 1820 to the shown value, so the stored form, 32767 less that
    // value, falls by as much.
    fx.MouseMove(1, 0, kx + 15, 410);
    EXPECT_EQ(fx.ReglerGetWert(h), 16000 + 1820) << "moving right raises a horizontal slider";
    fx.MouseUp(1, 0, 0, 0);
}

TEST_F(Regler, PressRulesAndSlots)
{
    const int a = vertikal(0);
    const int b = vertikal(0);  // the same place: the lower handle takes the press
    EXPECT_EQ(fx.MouseDown(2, 0, 110, 290), -1) << "right button";
    EXPECT_EQ(fx.ReglerGetWert(a), 0);
    EXPECT_EQ(fx.MouseDown(1, 0, 110, 290), a);
    EXPECT_EQ(fx.MouseDown(1, 0, 110, 290), b) << "an active slider takes no second press";
    // Ends the drag of a, which could not take the press at (140, 300) otherwise.
    fx.MouseUp(1, 0, 0, 0);
    EXPECT_EQ(fx.MouseDown(1, 0, 99, 290), -1) << "outside the click rectangle";
    // The far corner, 100 + 40 and 100 + 200, is one pixel past the drawn track in both
    // directions.
    EXPECT_EQ(fx.MouseDown(1, 0, 140, 300), a) << "both ends of the click rectangle count";
    fx.MouseUp(1, 0, 0, 0);

    // a and b hold the handles 0 and 1; the loop takes 2 to 96 and leaves no slot free.
    for (int i = 2; i < 97; ++i) ASSERT_EQ(vertikal(0), i);
    const QImage vorher = f.bild().copy();
    ReglerStruct anders = grund(spurV, kopfV, 600, 100, 0);
    EXPECT_EQ(fx.ReglerInit(anders), -1);
    EXPECT_EQ(f.bild(), vorher) << "nothing drawn when every slot is in use";
    EXPECT_EQ(fx.ReglerClose(97), -1);
    EXPECT_EQ(fx.ReglerClose(40), 40);
    EXPECT_EQ(fx.ReglerClose(40), 40) << "a free slot gives its handle back too";
    EXPECT_EQ(fx.ReglerInit(anders), 40) << "handles are reused";
}

TEST_F(Regler, QuickSliderPopsUpUnderThePointer)
{
    // copy() has pixels of its own, so later drawing on the surface cannot alter the picture
    // compared with.
    const QImage vorher = f.bild().copy();
    const int q = quick(16384);
    EXPECT_EQ(f.bild(), vorher) << "a quick slider draws nothing until pressed";
    // The 24 x 16 knob is centred on the press: 500 - 12 = 488 and 500 - 8 = 492.
    ASSERT_EQ(fx.MouseDown(1, 0, 500, 500), q);
    ASSERT_TRUE(sampi.sichtbar());
    // knob at (488, 492); top = 492 + 16 - 156 + 16384 / (32767 / 124) = 414; placed at top + QAbstand.
    EXPECT_EQ(sampi.rechteck(), QRect(488, 422, 24, 156));
    // The knob is drawn on rows 491 to 506, so this probe hits its first row and the next one the
    // first row of track below it.
    EXPECT_EQ(px(490, 492 - 1), kKopf) << "the knob lies under the pointer, one pixel up";
    EXPECT_EQ(px(490, 492 + 15), kSpur);

    fx.MouseMove(1, 0, 500, 470);
    EXPECT_EQ(fx.ReglerGetWert(q), 24312) << "30 pixels up: 16384 + 7927.5, the half to the even neighbour";
    fx.MouseMove(1, 0, 500, 0);
    EXPECT_EQ(fx.ReglerGetWert(q), 32767);
    // At 32767 the knob's top edge lies QAbstand - 1 pixels below the pop-up's top.
    EXPECT_EQ(px(490, 422 + 7), kKopf);
    EXPECT_EQ(px(490, 422 + 6), kSpur);
    fx.MouseMove(1, 0, 500, 2000);
    EXPECT_EQ(fx.ReglerGetWert(q), 0);

    EXPECT_EQ(fx.MouseUp(1, 0, 500, 2000), q);
    EXPECT_FALSE(sampi.sichtbar());
    EXPECT_EQ(f.bild(), vorher) << "the pop-up gives back what it covered";
}

}  // namespace
}  // namespace zelo

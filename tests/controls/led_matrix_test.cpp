// The drum matrix's lamp grid on a drawing surface of its own: the geometry of the set-up, the
// margin hit test, toggling and painting, the step words and which lamps are drawn.
#include "controls/led_matrix.h"

#include "screen/zeichenflaeche.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace zelo {
namespace {

constexpr QRgb kAus = 0xff102030, kAn = 0xff20d080, kRot = 0xffff4050, kGrund = 0xff000000;

// The 1280 layout's grid: at 150,150, 1056 x 352, lamps of 60 x 20; the looks in a picture of
// three bands (off at y 150, on at y 1110, playing at y 2070).
struct LedMatrixGitter : ::testing::Test {
    LayoutZustand layout;
    Zeichenflaeche flaeche{layout};
    QImage looks{1280, 2880, QImage::Format_RGB32};
    LedMatrix m;
    std::vector<QRect> gezeichnet;

    void SetUp() override
    {
        flaeche.setGroesse(1280, 960);
        flaeche.bild().fill(kGrund);
        looks.fill(kGrund);
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 1280; ++x) {
                looks.setPixel(x, y, kAus);
                looks.setPixel(x, y + 960, kAn);
                looks.setPixel(x, y + 1920, kRot);
            }
        flaeche.invalidiert = [this](const QRect& r) { gezeichnet.push_back(r); };
        m.MatrixInit(150, 150, 150, 150, 150, 1110, 150, 2070, 40, &looks, &flaeche, &flaeche, &flaeche, 60, 20, 1056,
                     352);
    }
    const MatrixStruct& lampe(int r, int k) const { return m.MatrixListe[static_cast<std::size_t>(r * 16 + k)]; }
    QRgb farbe(int r, int k) const { return flaeche.bild().pixel(lampe(r, k).DrawX + 5, lampe(r, k).DrawY + 5); }
};

TEST(LedMatrixGeometrie, LampsFollowTheGridTheScaleAndRoundHalvesToEven)
{
    struct Fall {
        int U, zx, zy, fb, fh, lb, lh;  // scale, grid, lamp size
        int r, k;                       // the lamp
        int drawX, drawY, zb, zh, kox, koy;
    };
    const Fall faelle[] = {
        {40, 150, 150, 1056, 352, 60, 20, 0, 0, 150, 150, 60, 20, 12, 3},
        {40, 150, 150, 1056, 352, 60, 20, 15, 15, 1140, 480, 60, 20, 12, 3},
        {40, 150, 150, 1056, 352, 60, 20, 3, 7, 612, 216, 60, 20, 12, 3},
        // The 1024 layout: 845 / 16 = 52.8125 a column, 282 / 16 = 17.625 a row.
        {32, 120, 120, 845, 282, 48, 16, 0, 1, 173, 120, 38, 13, 10, 2},
        {32, 120, 120, 845, 282, 48, 16, 8, 8, 542, 261, 38, 13, 10, 2},  // 542.5 rounds to 542
        {32, 120, 120, 845, 282, 48, 16, 1, 9, 595, 138, 38, 13, 10, 2},  // 595.3125, 137.625
        // The 640 layout: a margin of 1.5 rounds to 2.
        {20, 75, 75, 528, 176, 30, 10, 2, 3, 174, 97, 15, 5, 6, 2},
    };
    for (const Fall& f : faelle) {
        LedMatrix m;
        m.MatrixInit(f.zx, f.zy, 1, 2, 3, 4, 5, 6, f.U, nullptr, nullptr, nullptr, nullptr, f.lb, f.lh, f.fb, f.fh);
        const MatrixStruct& l = m.MatrixListe[static_cast<std::size_t>(f.r * 16 + f.k)];
        SCOPED_TRACE(::testing::Message() << "scale " << f.U << " lamp " << f.r << "," << f.k);
        EXPECT_EQ(l.DrawX, f.drawX);
        EXPECT_EQ(l.DrawY, f.drawY);
        EXPECT_EQ(l.DeltaX, f.drawX - f.zx);
        EXPECT_EQ(l.DeltaY, f.drawY - f.zy);
        EXPECT_EQ(l.KlickX, f.drawX);
        EXPECT_EQ(l.KlickY, f.drawY);
        EXPECT_EQ(l.ZeichnenBreite, f.zb);
        EXPECT_EQ(l.ZeichnenHoehe, f.zh);
        EXPECT_EQ(l.KlickBreite, f.lb) << "the click size is not scaled";
        EXPECT_EQ(l.KlickHoehe, f.lh);
        EXPECT_EQ(l.KlickOffsetX, f.kox);
        EXPECT_EQ(l.KlickOffsetY, f.koy);
        EXPECT_EQ(l.XPos, f.k);
        EXPECT_EQ(l.YPos, f.r);
        EXPECT_EQ(l.AktuellerWert, 0);
        EXPECT_EQ(l.SourceX, 1);
        EXPECT_EQ(l.YAusschnitt, 4);
        EXPECT_EQ(l.XAusschnitt2, 5);
    }
}

TEST_F(LedMatrixGitter, HitTestCoversTheMarginsLetsTheUpperLeftLampWinAndNeverTheSpare)
{
    struct Fall {
        int x, y, lampe;
    };
    const Fall faelle[] = {
        {150, 150, 0},   {138, 150, 0},  {137, 150, -1},  // left margin 12
        {150, 147, 0},   {150, 146, -1},                   // top margin 3
        {222, 150, 0},   {223, 150, 1},                    // both margins: the left lamp wins
        {150, 173, 0},   {150, 174, 16},                   // both margins: the upper lamp wins
        {204, 169, 0},                                     // within four lamps' margins
        {1212, 503, 255}, {1213, 480, -1}, {1140, 504, -1},
        {0, 0, -1},      {1, 1, -1},                       // the window's corner: the spare entry
    };
    for (const Fall& f : faelle) EXPECT_EQ(m.Treffer(f.x, f.y), f.lampe) << f.x << "," << f.y;
    EXPECT_EQ(m.MatrixMouseDown(1, 0, 0, 0), -1);
    EXPECT_EQ(m.MatrixMouseMove(1, 0, 0, 0), -1);
    EXPECT_EQ(m.MatrixListe[256].AktuellerWert, 0);
    EXPECT_TRUE(gezeichnet.empty()) << "a miss changes nothing";

    LedMatrix neu;
    EXPECT_EQ(neu.MatrixMouseDown(1, 0, 0, 0), -1) << "no lamps before the first set-up";
    EXPECT_EQ(neu.MatrixMouseDown(1, 0, 150, 150), -1);
}

TEST_F(LedMatrixGitter, PressTogglesWithAnyButtonAndALeftDragPaintsThePressedState)
{
    // Lamp centres: near a lamp's left edge the left neighbour's margin wins.
    const int y = lampe(0, 0).DrawY + 10;
    auto x = [&](int k) { return lampe(0, k).DrawX + 30; };
    EXPECT_EQ(m.MatrixMouseDown(1, 0, x(0), y), 0);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(m.MatrixMouseMove(1, 0, x(k), y), 0);
    EXPECT_EQ(m.MatrixGetLeds()[0], 0xF);
    EXPECT_EQ(farbe(0, 2), kAn);

    // A lit lamp pressed and dragged over three others leaves all four off.
    EXPECT_EQ(m.MatrixMouseDown(1, 0, x(0), y), 0);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(m.MatrixMouseMove(1, 0, x(k), y), 0);
    EXPECT_EQ(m.MatrixGetLeds()[0], 0);
    EXPECT_EQ(farbe(0, 3), kAus);

    // The right button toggles too, but only the left one paints.
    const int y4 = lampe(4, 0).DrawY + 10;
    EXPECT_EQ(m.MatrixMouseDown(2, 0, x(5), y4), 69);
    EXPECT_EQ(m.LetzteLed, 69);
    EXPECT_EQ(m.MatrixMouseMove(2, 0, x(6), y4), -1);
    EXPECT_EQ(m.MatrixMouseMove(3, 0, x(6), y4), -1);
    EXPECT_EQ(m.MatrixMouseMove(0, 0, x(6), y4), -1);
    EXPECT_EQ(m.MatrixMouseMove(1, 0, 40, 40), -1) << "a drag outside the grid paints nothing";
    EXPECT_EQ(m.MatrixGetLeds()[4], 1 << 5);
}

TEST_F(LedMatrixGitter, WordsRoundTripWithTheLastColumnAsSignBit)
{
    const TempMatrixWorte worte = {-32768, 1, 0x7FFF, -1, 0x4000, 0, 0x5555, -21846, 0x0100, 0, 0, 0x1234, 0, 0, 0, -2};
    m.MatrixSetLeds(worte);
    EXPECT_EQ(m.MatrixGetLeds(), worte);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(lampe(r, 15).AktuellerWert, worte[std::size_t(r)] < 0 ? 1 : 0) << r;
    EXPECT_EQ(lampe(0, 0).AktuellerWert, 0) << "a row whose last lamp alone is lit";

    // The same through the lamps: only the last one of row 5 pressed.
    m.MatrixSetLeds({});
    ASSERT_EQ(m.MatrixMouseDown(1, 0, lampe(5, 15).DrawX + 30, lampe(5, 15).DrawY + 10), 95);
    EXPECT_EQ(m.MatrixGetLeds()[5], -32768);
}

TEST_F(LedMatrixGitter, SetLedsDrawsOnlyTheLampsThatChange)
{
    m.MatrixSetLeds({0x0101, 0, 0, -32768});
    EXPECT_EQ(gezeichnet.size(), 3u);
    gezeichnet.clear();
    m.MatrixSetLeds(m.MatrixGetLeds());
    EXPECT_TRUE(gezeichnet.empty()) << "the words just read draw nothing";
    m.MatrixSetLeds({0x0101, 0, 2, -32768});
    ASSERT_EQ(gezeichnet.size(), 1u);
    EXPECT_EQ(gezeichnet[0], QRect(lampe(2, 1).DrawX, lampe(2, 1).DrawY, 60, 20));
    EXPECT_EQ(farbe(2, 1), kAn);
    EXPECT_EQ(flaeche.bild().pixel(lampe(2, 1).DrawX + 60, lampe(2, 1).DrawY), kGrund) << "one lamp's size only";
    m.MatrixSetLeds({});
    EXPECT_EQ(farbe(0, 8), kAus);
}

TEST_F(LedMatrixGitter, LampsStillDrawAfterTheLooksPictureIsGone)
{
    // A scene change closes the picture handle the grid was set up from while the arrangement
    // may still set the bar's lamps.
    looks = QImage();
    m.MatrixSetLeds({0x0001});
    EXPECT_EQ(farbe(0, 0), kAn);
}

TEST_F(LedMatrixGitter, PlayingColumnShowsRedKeepsTheDataAndAClickOnRedTurnsItOff)
{
    m.MatrixSetLeds({0x0004, 0, 0x0004, 0x0008});
    m.MatrixDrawGruenToRot(3);
    EXPECT_EQ(farbe(0, 2), kRot);
    EXPECT_EQ(farbe(2, 2), kRot);
    EXPECT_EQ(farbe(1, 2), kGrund) << "an unlit lamp is not drawn";
    EXPECT_EQ(farbe(3, 3), kAn) << "another column is left alone";
    EXPECT_EQ(m.MatrixGetLeds()[0], 4) << "a lamp shown red still counts";

    gezeichnet.clear();
    m.MatrixSetLeds(m.MatrixGetLeds());
    EXPECT_TRUE(gezeichnet.empty());

    EXPECT_EQ(m.MatrixMouseDown(1, 0, lampe(2, 2).DrawX + 30, lampe(2, 2).DrawY + 10), 34);
    EXPECT_EQ(farbe(2, 2), kAus);
    EXPECT_EQ(m.MatrixGetLeds()[2], 0);

    m.MatrixDrawRotToGruen(3);
    EXPECT_EQ(farbe(0, 2), kAn);
    m.MatrixDrawGruenToRot(0);
    m.MatrixDrawGruenToRot(17);
    EXPECT_EQ(farbe(0, 2), kAn) << "columns are 1..16";
}

}  // namespace
}  // namespace zelo

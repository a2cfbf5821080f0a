// A big screen: the layout is drawn enlarged by whole pixels, without blending colours at the
// edges of the buttons, and a click on the enlarged button reaches it.
#include "e2e/programm_start.h"
#include "effects/ansicht/equalizer_regler.h"
#include "effects/booster/booster_steuerung.h"
#include "screen/objekte.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <ostream>
#include <string>

namespace zelo {
namespace {

struct GrossFall {
    const char* bildschirm;
    double massstab;
};

void PrintTo(const GrossFall& f, std::ostream* os) { *os << f.bildschirm << " at " << f.massstab; }

class ZeloGrosserBildschirm : public e2e::ProgrammFixture, public ::testing::WithParamInterface<GrossFall> {
protected:
    void SetUp() override { starte(nullptr, 300, {"--screen", GetParam().bildschirm}); }

    // A rectangle of unscaled pixels in window pixels.
    QRect vergroessert(const QRect& r) const
    {
        const double m = GetParam().massstab;
        return QRect(int(std::ceil(r.x() * m)), int(std::ceil(r.y() * m)), int(r.width() * m), int(r.height() * m));
    }
};

TEST_P(ZeloGrosserBildschirm, DrawsTheLayoutEnlargedWithSharpEdges)
{
    const double m = GetParam().massstab;
    ASSERT_EQ(app->fenster->massstab(), m);
    EXPECT_EQ(app->screen.layout.LayoutBreite, 1280);

    const QImage quelle = b().flaeche.bild();
    const QImage fenster = fensterBild();
    // The window is the whole pretended screen; the layout fills it at the enlarged size.
    ASSERT_EQ(fenster.width(), QString(GetParam().bildschirm).section('x', 0, 0).toInt());
    const QRect knopf = fensterRechteck(obj::B_Pads);  // unscaled pixels, a button with edges
    // Around the button, one unscaled pixel more so both sides of its edges are seen.
    const QRect rund = knopf.adjusted(-2, -2, 2, 2);
    const QRect gross = vergroessert(rund);
    int falsch = 0, geprueft = 0;
    for (int y = gross.top(); y <= gross.bottom(); ++y) {
        for (int x = gross.left(); x <= gross.right(); ++x) {
            // Every window pixel is a copy of the unscaled pixel under it (the nearest-pixel
            // choice may pick a neighbour at a block border), never a blend of two.
            const int qx = int(std::floor(x / m)), qy = int(std::floor(y / m));
            const QRgb ist = fenster.pixel(x, y);
            bool gefunden = false;
            for (int dy = -1; dy <= 1 && !gefunden; ++dy)
                for (int dx = -1; dx <= 1 && !gefunden; ++dx)
                    gefunden = quelle.valid(qx + dx, qy + dy) && quelle.pixel(qx + dx, qy + dy) == ist;
            if (!gefunden) ++falsch;
            ++geprueft;
        }
    }
    EXPECT_GT(geprueft, 0);
    EXPECT_EQ(falsch, 0) << "window pixels that are no pixel of the drawing: blurred";

    // A row across the button's left edge changes colour at most as often as the unscaled row,
    // and each colour holds for at least one whole window pixel per unscaled pixel.
    auto wechsel = [](const QImage& bild, int y, int von, int bis) {
        int n = 0;
        for (int x = von + 1; x <= bis; ++x) n += bild.pixel(x, y) != bild.pixel(x - 1, y);
        return n;
    };
    const int zeile = knopf.center().y();
    const int vorher = wechsel(quelle, zeile, knopf.left() - 3, knopf.left() + 3);
    const int nachher = wechsel(fenster, int((zeile + 0.5) * m), int(std::ceil((knopf.left() - 3) * m)),
                                int((knopf.left() + 3) * m));
    EXPECT_GT(vorher, 0) << "the row crosses an edge";
    EXPECT_LE(nachher, vorher);
}

TEST_P(ZeloGrosserBildschirm, AClickOnTheEnlargedButtonReachesIt)
{
    ASSERT_TRUE(b().SzeneAktiv(szene::Hauptbild));
    const QPoint mitte = vergroessert(fensterRechteck(obj::B_Pads)).center();
    QTest::mouseClick(app->fenster.get(), Qt::LeftButton, {}, mitte);
    laufe(100);
    EXPECT_FALSE(b().SzeneAktiv(szene::Hauptbild)) << "the pads button changed the scene";
}

TEST_P(ZeloGrosserBildschirm, WindowsOverTheScreenLieOverTheirEnlargedField)
{
    QTest::mouseClick(app->fenster.get(), Qt::LeftButton, {}, vergroessert(fensterRechteck(obj::B_Booster)).center());
    laufe(100);
    ASSERT_TRUE(b().SzeneAktiv(szene::Booster));
    ASSERT_NE(d().booster, nullptr);
    const QRect eq = d().booster->fenster().geometry();
    const QRect feld = vergroessert(fensterRechteck(obj::A_Equalizer));
    // Rounding of the enlarged corners may differ by one window pixel.
    EXPECT_LE(std::abs(eq.left() - feld.left()), 1);
    EXPECT_LE(std::abs(eq.top() - feld.top()), 1);
    EXPECT_LE(std::abs(eq.right() - feld.right()), 1);
    EXPECT_LE(std::abs(eq.bottom() - feld.bottom()), 1);
}

INSTANTIATE_TEST_SUITE_P(Bildschirme, ZeloGrosserBildschirm,
                         ::testing::Values(GrossFall{"2560x1440", 1.5}, GrossFall{"3840x2160", 2.0}),
                         [](const auto& fall) { return std::string(fall.param.bildschirm).replace(4, 1, "_"); });

}  // namespace
}  // namespace zelo

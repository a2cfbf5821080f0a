// The lamp grid in the drum matrix scene of the real screen: set up from the grid area and the
// lamp size at each activation, shown in the looks of the scene's picture, and played by mouse
// events through the screen's input before the screen objects.
#include "controls/regler_programm.h"

#include "screen/objekte.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

struct MatrixSzene : ::testing::Test {
    test::Programm p;
    LedMatrix& m = p.regler->RExtra.Matrix;
    int geaendert = 0, gezeigt = 0;

    void SetUp() override
    {
        p.regler->ziele.matrixGeaendert = [this] { ++geaendert; };
        p.regler->ziele.matrixZeigen = [this] { ++gezeigt; };
        betreten();
    }
    void betreten()
    {
        p.b->setZustand(obj::B_Matrix, 1);
        p.b->SzeneAktivieren("Matrixbild", 0);
        ASSERT_TRUE(p.b->SzeneAktiv(szene::Matrix));
    }
    const MatrixStruct& lampe(int r, int k) const { return m.MatrixListe[static_cast<std::size_t>(r * 16 + k)]; }
    QPoint mitte(int r, int k) const { return {lampe(r, k).DrawX + 30, lampe(r, k).DrawY + 10}; }
    void druck(QPoint q, Qt::MouseButton k = Qt::LeftButton)
    {
        p.maus(QEvent::MouseButtonPress, q.x(), q.y(), k, k);
    }
    void zug(QPoint q) { p.maus(QEvent::MouseMove, q.x(), q.y(), Qt::NoButton, Qt::LeftButton); }
    void los(QPoint q) { p.maus(QEvent::MouseButtonRelease, q.x(), q.y(), Qt::LeftButton, Qt::NoButton); }
    // The lamp as drawn on the window surface, and its cell in one look of the scene's picture.
    QImage gezeichnet(int r, int k) const
    {
        return p.b->flaeche.bild().copy(lampe(r, k).DrawX, lampe(r, k).DrawY, 60, 20);
    }
    QImage look(int r, int k, int band) const
    {
        const SeitenObjekt* feld = p.data.objekt(obj::A_LedMatrix);
        const QImage* bild = p.b->bilder.bild(p.b->quellen[0].handle);
        const int x = feld->Koordinaten[AusschnittPassivX + 2 * band] + lampe(r, k).DeltaX;
        const int y = feld->Koordinaten[AusschnittPassivY + 2 * band] + lampe(r, k).DeltaY;
        return bild->copy(x, y, 60, 20).convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(MatrixSzene, EachActivationSetsTheGridUpFromTheGridAreaAndShowsTheBar)
{
    ASSERT_TRUE(m.angelegt());
    EXPECT_EQ(gezeigt, 1);
    const auto& k = p.data.objekt(obj::A_LedMatrix)->Koordinaten;
    const auto& led = p.data.objekt(obj::P_LedGroesse)->Koordinaten;
    EXPECT_EQ(lampe(0, 0).DrawX, k[ZielX] + p.data.layout.OffsetX);
    EXPECT_EQ(lampe(0, 0).DrawY, k[ZielY] + p.data.layout.OffsetY);
    EXPECT_EQ(lampe(15, 15).DrawX, k[ZielX] + 15 * k[Breite] / 16);
    EXPECT_EQ(lampe(15, 15).DrawY, k[ZielY] + 15 * k[Hoehe] / 16);
    EXPECT_EQ(lampe(3, 4).KlickBreite, led[Breite]);
    EXPECT_EQ(lampe(3, 4).KlickHoehe, led[Hoehe]);
    ASSERT_NE(lampe(3, 4).CutHDC, nullptr);
    EXPECT_EQ(lampe(3, 4).CutHDC->cacheKey(), p.b->bilder.bild(p.b->quellen[0].handle)->cacheKey())
        << "the lamps share the scene's looks picture";
    EXPECT_EQ(lampe(3, 4).TargetHDC, &p.b->flaeche);
    EXPECT_EQ(look(3, 4, 0), gezeichnet(3, 4)) << "the scene's background shows the off look";
    EXPECT_NE(look(3, 4, 1), look(3, 4, 0)) << "the on look differs";
    EXPECT_NE(look(3, 4, 2), look(3, 4, 1)) << "the playing look differs";

    // Lit lamps go out with the next activation, which asks for the bar again.
    druck(mitte(3, 4));
    los(mitte(3, 4));
    p.b->setZustand(obj::B_Matrix, 0);
    p.b->SzeneAktivieren("Matrixbild", 0);
    ASSERT_FALSE(p.b->SzeneAktiv(szene::Matrix));
    betreten();
    EXPECT_EQ(m.MatrixGetLeds(), TempMatrixWorte{});
    EXPECT_EQ(gezeigt, 2);
}

TEST_F(MatrixSzene, ClicksAndDragsToggleAndPaintLampsInTheirLooks)
{
    druck(mitte(2, 3));
    EXPECT_EQ(m.MatrixGetLeds()[2], 1 << 3);
    EXPECT_EQ(gezeichnet(2, 3), look(2, 3, 1)) << "the lamp shows the on look";
    for (int k = 4; k <= 6; ++k) zug(mitte(2, k));
    los(mitte(2, 6));
    EXPECT_EQ(m.MatrixGetLeds()[2], 0x78);
    EXPECT_EQ(geaendert, 4) << "the press and every painted lamp";
    EXPECT_EQ(gezeichnet(2, 6), look(2, 6, 1));

    // A drag to the window's corner hits no lamp, the spare entry neither.
    druck(mitte(9, 15));
    zug({0, 0});
    los({0, 0});
    EXPECT_EQ(geaendert, 5);
    EXPECT_EQ(m.MatrixGetLeds()[9], -32768);

    // A press beside the grid reaches no lamp.
    const auto& k = p.data.objekt(obj::A_LedMatrix)->Koordinaten;
    druck({k[ZielX] + k[Breite] + 30, k[ZielY] + k[Hoehe] + 40});
    EXPECT_EQ(geaendert, 5);

    // The right button toggles a lamp off again.
    druck(mitte(2, 5), Qt::RightButton);
    EXPECT_EQ(m.MatrixGetLeds()[2], 0x58);
    EXPECT_EQ(gezeichnet(2, 5), look(2, 5, 0));

    // The playing column in the playing look, and back.
    m.MatrixDrawGruenToRot(5);
    EXPECT_EQ(gezeichnet(2, 4), look(2, 4, 2));
    m.MatrixDrawRotToGruen(5);
    EXPECT_EQ(gezeichnet(2, 4), look(2, 4, 1));
}

TEST_F(MatrixSzene, OnlyADragThatBeganOnALampPaints)
{
    ASSERT_GT(p.data.objekt(obj::R_Takte)->ReglerNummer, 0) << "the bar slider is up in the scene";
    const auto& k = p.data.objekt(obj::A_LedMatrix)->Koordinaten;
    const QPoint daneben(k[ZielX] + k[Breite] + 30, k[ZielY] + k[Hoehe] + 40);
    // The lamp pressed last is lit: a drag would paint lamps on.
    druck(mitte(0, 0));
    los(mitte(0, 0));
    const TempMatrixWorte einer = {1};
    ASSERT_EQ(m.MatrixGetLeds(), einer);
    // Presses that start a drag elsewhere: beside the grid, on the bar slider's knob.
    for (const QPoint start : {daneben, p.kopfMitte(obj::R_Takte)}) {
        druck(start);
        for (int r = 15; r >= 10; --r) zug(mitte(r, 7));
        los(mitte(10, 7));
        EXPECT_EQ(m.MatrixGetLeds(), einer) << start.x() << "," << start.y();
    }
    EXPECT_EQ(geaendert, 1);

    // After the release of a lamp press a move with the button held paints nothing either.
    druck(mitte(4, 4));
    los(mitte(4, 4));
    zug(mitte(4, 5));
    EXPECT_EQ(m.MatrixGetLeds()[4], 1 << 4);
    EXPECT_EQ(geaendert, 2);
}

}  // namespace
}  // namespace zelo

// The cost of one drag step of a mixer fader and of a pan knob turn on a full-size surface:
// each step copies the track and knob rectangles and marks only them for repainting.
#include "controls/grafik_fx.h"
#include "controls/pan_knopf.h"
#include "screen/zeichenflaeche.h"

#include <benchmark/benchmark.h>

namespace zelo {
namespace {

void BM_FaderZiehen(benchmark::State& state)
{
    LayoutZustand layout;
    Zeichenflaeche f(layout);
    QImage spur(34, 284, QImage::Format_RGB32), kopf(34, 20, QImage::Format_RGB32);
    spur.fill(0xff404040);
    kopf.fill(0xffff0000);
    Grafik_FX fx;
    ReglerStruct r;
    r.AusgabeHDC = r.ZielHDC = &f;
    r.RHintergrundHDC = &spur;
    r.RHintergrundBreite = 34;
    r.RHintergrundHoehe = 284;
    r.RKopfHDC = &kopf;
    r.RKopfBreite = 34;
    r.RKopfHoehe = 20;
    r.ZielXPos = r.XClickPos = 10;
    r.ZielYPos = r.YClickPos = 500;
    r.ZielBreite = r.ClickPosBreite = 34;
    r.ZielHoehe = r.ClickPosHoehe = 284;
    r.FixFlag = true;
    r.ReglerDX = 34;
    r.ReglerDY = 284;
    r.RAktWert = 0;
    const int h = fx.ReglerInit(r);
    fx.MouseDown(1, 0, 20, 774);
    int y = 774;
    for (auto _ : state) {
        y = y > 520 ? y - 1 : 774;
        benchmark::DoNotOptimize(fx.MouseMove(1, 0, 20, y));
        f.nimmUngueltig();
    }
    benchmark::DoNotOptimize(fx.ReglerGetWert(h));
}
BENCHMARK(BM_FaderZiehen);

void BM_PanKnopfZeichnen(benchmark::State& state)
{
    LayoutZustand layout;
    Zeichenflaeche f(layout);
    KnopfBilder bilder;
    bilder.bild = QImage(22, 22 * 121, QImage::Format_RGB32);
    bilder.bild.fill(0xff202020);
    bilder.bildZahl = 121;
    bilder.geladen = true;
    PanKnopf k;
    k.konfigurieren(bilder);
    k.rechteck.moveTo(15, 612);
    k.sichtbar = true;
    double v = 0;
    for (auto _ : state) {
        v = v >= 1.0 ? 0.0 : v + 1.0 / 128;
        k.setzen(v);
        k.zeichnen(f);
        f.nimmUngueltig();
    }
}
BENCHMARK(BM_PanKnopfZeichnen);

}  // namespace
}  // namespace zelo

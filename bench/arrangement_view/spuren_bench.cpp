// Redrawing the arrangement: all 16 visible tracks full of blocks at the 1280 x 960 layout.
#define ZELO_PROGRAM_DIR ZELO_PRODUCT_DIR "/zelo/zelo"
#include <benchmark/benchmark.h>

#include "arrangement_view/fixture.h"

namespace zelo::testing {
namespace {

// Tracks 0..15 filled end to end with loops of one to four bars from all ten groups.
void fuellen(Arbeitsplatz& w)
{
    std::vector<int> loops;
    for (int g = 1; g <= 10; ++g)
        for (int t = 1; t <= 4; ++t)
            if (const int s = w.loop(g, t)) loops.push_back(s);
    std::size_t k = 0;
    for (int spur = 0; spur < 16; ++spur) {
        std::int32_t tick = 0;
        while (tick < 60 * 128) {
            const int s = loops[k++ % loops.size()];
            w.song.spuren.BlockSetzen(spur, tick, s);
            tick += w.bib.katalog[s].Takte * 128;
        }
    }
}

void BM_AlleSpurenNeuZeichnen(benchmark::State& state)
{
    Arbeitsplatz w(false);
    fuellen(w);
    Anordnung& an = *w.an;
    an.ZSpuren();
    for (auto _ : state) {
        w.song.spuren.AlleSpurenNeu();
        an.SpurenZeichnen();
        benchmark::DoNotOptimize(w.b->flaeche.bild().constBits());
    }
}
BENCHMARK(BM_AlleSpurenNeuZeichnen)->Unit(benchmark::kMillisecond);

// One bar of scrolling: every track is repainted at a new offset.
void BM_EinTaktGescrollt(benchmark::State& state)
{
    Arbeitsplatz w(false);
    fuellen(w);
    Anordnung& an = *w.an;
    an.ZSpuren();
    int takt = 0;
    for (auto _ : state) {
        takt = (takt + 1) % 30;
        an.v.ErsterTakt = takt;
        an.SpurenZeichnen();
        benchmark::DoNotOptimize(w.b->flaeche.bild().constBits());
    }
}
BENCHMARK(BM_EinTaktGescrollt)->Unit(benchmark::kMillisecond);

// The first drawing after the view was set up: every block picture is rendered anew.
void BM_ErsteZeichnungOhneBilder(benchmark::State& state)
{
    Arbeitsplatz w(false);
    fuellen(w);
    Anordnung& an = *w.an;
    for (auto _ : state) {
        an.AnsichtSetzen();
        w.song.spuren.AlleSpurenNeu();
        an.SpurenZeichnen();
        benchmark::DoNotOptimize(w.b->flaeche.bild().constBits());
    }
}
BENCHMARK(BM_ErsteZeichnungOhneBilder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelo::testing

// Start-up costs of the library: reading a full catalog and building and sorting the 18
// group lists over every catalog number.
#include <benchmark/benchmark.h>

#include "library/catalog.h"
#include "library/group_lists.h"

namespace {

// Fills two separate number ranges and leaves the numbers between them at their defaults, so the
// code under test also passes over unfilled entries.
zelo::Katalog vollerKatalog()
{
    zelo::Katalog k(21500);
    for (int n = 1; n <= 1999; ++n) {
        k[n].Quelle = 2;
        k[n].Kennung = "d3" + std::to_string(n);
        // The remainder makes names recur: numbers 1 and 98 are both "Loop 1", so the lists
        // contain equal names.
        k[n].Name = "Loop " + std::to_string(n % 97);
        k[n].Name2 = "Name two";
        k[n].Takte = 1 + n % 4;
        k[n].Gruppe = static_cast<std::int16_t>(1 + n % 18);
        k[n].Datei = k[n].Kennung + ".flac";
    }
    for (int n = 10200; n <= 12999; ++n) {
        k[n].Quelle = 99;
        k[n].Name = "User " + std::to_string(n);
        // All 2800 entries of this range go into group 12, which makes it far larger than the
        // others; the first range adds only 111 to it.
        k[n].Gruppe = 12;
        k[n].Datei = "/home/user/sounds/" + std::to_string(n) + ".wav";
        // Every third number gets a Stamm from 1 to 1999, within the range filled above: 10200 %
        // 1999 + 1 = 206. The rest keep 0.
        k[n].Stamm = static_cast<std::int16_t>(n % 3 == 0 ? n % 1999 + 1 : 0);
    }
    return k;
}

void BM_KatalogLesen(benchmark::State& state)
{
    const zelo::Katalog k = vollerKatalog();
    zelo::Einstellungen e;
    const std::string text = zelo::KatalogAlsText(zelo::KatalogKopf{}, e, k);
    for (auto _ : state) {
        // A fresh target for each pass keeps earlier results out of the reading; constructing it
        // is part of the measured time.
        zelo::Katalog ziel(21500);
        zelo::KatalogKopf kopf;
        zelo::Einstellungen e2;
        benchmark::DoNotOptimize(zelo::KatalogAusText(text, kopf, e2, ziel));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_KatalogLesen)->Unit(benchmark::kMillisecond);

void BM_GruppenListenBauenUndSortieren(benchmark::State& state)
{
    const zelo::Katalog k = vollerKatalog();
    const zelo::EditionProfile ed = zelo::profileForTitle("Brixa Zelo3");
    zelo::GruppenListen listen(ed);
    for (auto _ : state) {
        zelo::GruppenListenBauen(listen, k);
        zelo::GruppenSortieren(listen, k, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(listen.AnzeigeListe.data());
    }
}
// The argument is handed to GruppenSortieren as its last parameter.
BENCHMARK(BM_GruppenListenBauenUndSortieren)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

// Writing and reading the largest arrangement: every usable track of the 64-track edition
// holding 2500 blocks (the drum track a pattern on each of its 1000 bars).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "arrangement/song.h"
#include "library/catalog.h"
#include "mixfile/mixfile.h"

namespace {

// Members are initialised in the order of their declaration, not of the constructor's list.
// profil, einstellungen and dienste must therefore stay above bib, and bib and meldungen above
// kontext, because each later one is constructed from the earlier ones.
struct Gross {
    Gross() : profil(zelo::profileForTitle("Brixa Zelo4")), bib(profil, einstellungen, dienste), kontext(profil, bib, meldungen), song(profil)
    {
        zelo::BereicheSetzen(bib.bereiche, profil.MaxSamples);
        for (int nr = 1; nr <= 100; ++nr) {
            bib.katalog[nr].Quelle = zelo::kQuelleBibliothek;
            bib.katalog[nr].Takte = 1;
        }
        bib.katalog[7200].Quelle = zelo::kQuelleDrumMuster;
        bib.katalog[7200].Name = "Beat";
        zelo::Spuren& s = song.spuren;
        for (int t = 0; t < s.LetzteSpur(); ++t)
            for (int i = 0; i < zelo::MaxBloecke; ++i) {
                // Blocks start 8 ticks apart, and the sample number stays within the 1 to 100
                // entered above: track 3, block 98 gives 1 + 101 % 100 = 2.
                const int slot = s.BlockSetzen(t, 8 * i, 1 + (t + i) % 100);
                if (i % 3 == 0) s[t].Eintrag[slot].Volume = -100;  // both block forms
            }
        for (int takt = 0; takt < 1000; ++takt) s.BlockSetzen(s.LetzteSpur(), takt * 128, 7200);
        pfad = (std::filesystem::temp_directory_path() / "zelo-bench-gross.mix").string();
    }
    zelo::EditionProfile profil;
    zelo::Einstellungen einstellungen;
    zelo::BibliothekDienste dienste;
    zelo::Bibliothek bib;
    zelo::StilleMeldungen meldungen;
    zelo::MixKontext kontext;
    zelo::Song song;
    std::string pfad;
};

// Built on the first call and then shared by both benchmarks; they call it before their timed
// loops, so the filling is not measured.
Gross& Daten()
{
    static auto g = std::make_unique<Gross>();
    return *g;
}

void BM_MixSchreiben(benchmark::State& state)
{
    Gross& g = Daten();
    for (auto _ : state) benchmark::DoNotOptimize(zelo::MixSchreiben(g.pfad, 0, g.song, g.kontext));
    // The size is taken after the loop because file_size throws if no file has been written.
    state.SetLabel(std::to_string(std::filesystem::file_size(g.pfad)) + " bytes");
}
BENCHMARK(BM_MixSchreiben)->Unit(benchmark::kMillisecond);

void BM_MixLesen(benchmark::State& state)
{
    Gross& g = Daten();
    // Writes its own file first, so reading also works when this benchmark is run alone.
    zelo::MixSchreiben(g.pfad, 0, g.song, g.kontext);
    zelo::Song ziel(g.profil);
    for (auto _ : state) {
        const bool ok = zelo::MixLesen(g.pfad, "", ziel, g.kontext);
        // Index 63 has to be one of the tracks filled with MaxBloecke blocks; the drum track, with
        // its 1000, would fail this comparison.
        if (!ok || ziel.spuren[63].Anzahl != zelo::MaxBloecke) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_MixLesen)->Unit(benchmark::kMillisecond);

}  // namespace

// Export of a 32-bar arrangement of library loops on eight tracks through the export path.
// Real time of 32 bars at 140 BPM is 54.86 s; the counter "x_realtime" gives the speed factor.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "library/catalog.h"
#include "mixfile/mixfile.h"
#include "playback/headless_export.h"

namespace {

// Chooses loops from the library, writes them as a mix file once, and times only the headless
// export, which gets that file's path and the same base and configuration folders.
void BM_Export32Bars(benchmark::State& state)
{
    namespace fs = std::filesystem;
    using namespace zelo;
    const EditionProfile profil = profileForTitle("Brixa Zelo3");
    Einstellungen einstellungen;
    BibliothekDienste dienste;
    Bibliothek bib(profil, einstellungen, dienste);
    const fs::path ordner = fs::temp_directory_path() / "zelo_export_bench";
    fs::create_directories(ordner / "config");
    // The paths are joined as plain strings, so each one must end with a slash.
    bib.pfade.BasisPfad = std::string(ZELO_PRODUCT_DIR) + "/";
    bib.pfade.DatenPfad = bib.pfade.BasisPfad + "zelo/";
    bib.pfade.WindowsPfad = (ordner / "config").string() + "/";
    BereicheSetzen(bib.bereiche, bib.katalog.MaxSamples());
    LoadZSFs(bib);
    std::vector<int> loops;
    for (int n = 1; n <= bib.katalog.MaxSamples(); ++n) {
        const SampleInfo& s = bib.katalog[n];
        // Takte of at least 1 is essential: the filling loop below advances by it and would never
        // end on 0.
        if (s.belegt() && s.Gruppe >= 1 && s.Gruppe <= 10 && s.Takte >= 1) loops.push_back(n);
    }
    if (loops.size() < 8) {
        state.SkipWithError("the generated library is missing");
        return;
    }
    Song song(profil);
    for (int spur = 0; spur < 8; ++spur) {
        // Steps of 7 spread the choice over the list, and the remainder keeps the index valid:
        // with exactly 8 loops the tracks take 0, 7, 6, 5, 4, 3, 2, 1.
        const int nr = loops[static_cast<std::size_t>(spur * 7) % loops.size()];
        const int takte = bib.katalog[nr].Takte;
        // A four-bar loop is set at bars 0, 4, up to 28, eight blocks in all.
        for (int t = 0; t < 32; t += takte) song.spuren.BlockSetzen(spur, t * 128, nr);
    }
    StilleMeldungen meldungen;
    MixKontext k(profil, bib, meldungen);
    const std::string mix = (ordner / "bench.mix").string();
    MixSchreiben(mix, 0, song, k);
    HeadlessExportOptionen o;
    o.basisPfad = bib.pfade.BasisPfad;
    o.windowsPfad = bib.pfade.WindowsPfad;
    o.titel = profil.title;
    // Collects the export's messages; o keeps only pointers to it, so it must outlive the runs.
    std::ostringstream still;
    o.aus = &still;
    o.fehler = &still;
    for (auto _ : state) {
        if (runHeadlessExport(mix, (ordner / "bench.wav").string(), o) != 0) state.SkipWithError("export failed");
    }
    // 176400 is the bytes per second of 16-bit stereo at 44100 Hz; with 302400 bytes per bar, 32 *
    // 302400 / 176400 = 54.86 s.
    const double echtzeit = 32.0 * double(profil.VierTaktSamples) / 176400.0;
    state.counters["x_realtime"] =
        benchmark::Counter(echtzeit * double(state.iterations()), benchmark::Counter::kIsRate);
    // Only after the last pass, since every pass uses the mix file in this folder.
    fs::remove_all(ordner);
}
BENCHMARK(BM_Export32Bars)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// A full scene switch and one fade step at 1280 x 960 on the generated pictures.
#include "screen/bildschirm.h"
#include "screen/data_file.h"
#include "screen/laden.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace zelo {
namespace {

// Loads one complete screen for a benchmark. b holds a callback that reads uhr through this, so
// the object must stay at its address, and b is declared last so that it is destroyed first.
struct Aufbau {
    ScreenData data;
    std::uint32_t uhr = 1000;
    std::unique_ptr<Bildschirm> b;
    Aufbau()
    {
        const std::filesystem::path program = std::filesystem::path(ZELO_PRODUCT_DIR) / "zelo/zelo";
        // Set before b and ein.layout are made, because both take the picture path from here.
        data.layout.GrafikPfad = (program / "grafiki").string() + "/";
        b = std::make_unique<Bildschirm>(data, BildOrt{data.layout.GrafikPfad, 'I'}, BildschirmEdition{},
                                         [this] { return uhr; });
        LadenEingabe ein;
        ein.programmPfad = program;
        ein.profile = profileForTitle("Brixa Zelo3");
        ein.layout = data.layout;
        ein.tempOrdner = std::filesystem::temp_directory_path() / "zelo-screen-bench";
        std::filesystem::create_directories(ein.tempOrdner);
        LadenHooks hooks;
        // Captures local variables by reference, so it may run only while this constructor does; b
        // must already exist when Laden calls it.
        hooks.seitenDatei = [&](ScreenData&, const DataMessageSink& sink) {
            b->seitenLesen(readDataFile(program, "seiten"), {}, sink);
        };
        ladeTexteFuerStart(data.texte, program, ein.profile);
        Laden(data, ein, {}, hooks);
        b->z.Gestartet = true;
        b->SzeneAktivieren("Hauptbild", 0);
    }
};

QApplication& app()
{
    // QApplication keeps references to argc and argv, so they are static as well.
    static int argc = 1;
    static char name[] = "screen_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt objects must not outlive the application at exit.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

void SceneSwitch(benchmark::State& state)
{
    app();
    Aufbau a;
    bool matrix = false;
    for (auto _ : state) {
        // Flips before use, so the passes set 1, 0, 1 and so on, and no pass repeats the previous
        // value.
        matrix = !matrix;
        a.b->setZustand(30, matrix ? 1 : 0);
        a.b->SzeneAktivieren("Matrixbild", 0);
    }
}
BENCHMARK(SceneSwitch)->Unit(benchmark::kMillisecond);

void BlenderStep(benchmark::State& state)
{
    app();
    Aufbau a;
    for (auto _ : state) {
        a.b->blenden.Plotaktiv(30);  // 72 x 40 button
        // Time moves only here: the first pass fades at 1007, the next at 1014, whatever the
        // machine's speed.
        a.uhr += 7;
        a.b->blenden.Blender();
    }
}
BENCHMARK(BlenderStep)->Unit(benchmark::kMicrosecond);

void BlenderStepLargest(benchmark::State& state)
{
    app();
    Aufbau a;
    SeitenObjekt* o = a.data.objekt(30);
    // 400 x 400 is 160000 pixels against 2880 for the button, about 56 times the area.
    o->Koordinaten[Breite] = 400;
    o->Koordinaten[Hoehe] = 400;
    for (auto _ : state) {
        a.b->blenden.Plotaktiv(30);  // the largest object the fade buffer allows
        a.uhr += 7;
        a.b->blenden.Blender();
    }
}
BENCHMARK(BlenderStepLargest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelo

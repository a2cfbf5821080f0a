// The screen on the data files and pictures the build generates.
#include "screen/bildschirm.h"
#include "screen/data_file.h"
#include "screen/laden.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace zelo {
namespace {

namespace fs = std::filesystem;

TEST(ScreenRealData, PageFileLoadsWithoutMessageAndScenesDraw)
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are static
    // like the application itself.
    static int argc = 1;
    static char name[] = "screenui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    (void)a;
    const fs::path program = ZELO_PROGRAM_DIR;
    ASSERT_TRUE(fs::exists(program / "seiten")) << "zelo_skin writes the page file";
    ScreenData data;
    LadenEingabe ein;
    ein.programmPfad = program;
    ein.profile = profileForTitle("Brixa Zelo3");
    ein.tempOrdner = fs::temp_directory_path() / "zelo-screenui-test";
    fs::create_directories(ein.tempOrdner);
    data.layout.GrafikPfad = (program / "grafiki").string() + "/";
    Bildschirm b(data, BildOrt{data.layout.GrafikPfad, 'I'}, BildschirmEdition{}, [] { return 1000u; });
    std::vector<std::string> meldungen;
    LadenHooks hooks;
    // Laden reaches the page file through this hook. Page messages carry a title and data messages
    // do not, yet both end in the one list that is checked after loading.
    hooks.seitenDatei = [&](ScreenData&, const DataMessageSink& sink) {
        b.seitenLesen(readDataFile(program, "seiten"),
                      [&](const SeitenMeldung& m) { meldungen.push_back(m.titel + ": " + m.meldung.display()); }, sink);
    };
    ladeTexteFuerStart(data.texte, program, ein.profile);
    // The layout is copied after GrafikPfad was set, so the loader starts from the same picture
    // folder as the screen.
    ein.layout = data.layout;
    Laden(data, ein, [&](const DataMessage& m) { meldungen.push_back(m.display()); }, hooks);
    // The screen got its picture folder before Laden ran. The path is copied again because b.ort
    // is separate from data.layout and would keep the earlier value.
    b.ort.GrafikPfad = data.layout.GrafikPfad;
    // Each collected message becomes a failure of its own, so one run shows them all instead of
    // stopping at the first.
    for (const auto& m : meldungen) ADD_FAILURE() << m;
    EXPECT_EQ(b.parameter.zeile(1, 0), "zelo01");
    EXPECT_GT(b.bildTabelle.anzahl(), 0);
    for (const auto& r : b.bildTabelle.eintraege) EXPECT_NE(r.handle, 0) << r.pfad;
    const SeitenObjekt* play = data.objekt(61);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->Typ, 5);
    EXPECT_TRUE(play->Szenen & szene::Hauptbild);

    b.z.Gestartet = true;
    b.SzeneAktivieren("Hauptbild", 0);
    EXPECT_EQ(b.z.AktiveSzenen, szene::Hauptbild | szene::Soundgruppen);
    EXPECT_NE(b.quellen[0].handle, 0) << "the arrangement's active picture is loaded";
    EXPECT_NE(b.quellen[1].handle, 0) << "the sound-group overlay picture is loaded";
    // copy() takes the pixels of the main scene now, so the last comparison is not made against
    // the surface's own later picture.
    const QImage vorher = b.flaeche.bild().copy();
    b.setZustand(30, 1);
    b.SzeneAktivieren("Matrixbild", 0);
    EXPECT_EQ(b.z.AktuelleSzene, szene::Matrix);
    EXPECT_NE(b.flaeche.bild(), vorher) << "the matrix background is drawn";
}

}  // namespace
}  // namespace zelo

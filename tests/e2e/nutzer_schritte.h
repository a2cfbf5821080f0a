#pragma once
// An ordinary user's road on a product tree it may not write to, through the real program:
// start from the given program folder, make a wave of the user's a user sample on a track,
// save the mix with its waves (Ctrl+S) in the folder the save dialog offers, delete the wave,
// load the mix back from its embedded waves (Ctrl+O), export it (Ctrl+E) and quit (Escape).
// On the way it checks that the user's files land in the user's data folder. Used in the test
// process and, under another user id, by the program e2e_nutzer_schritte.
#include "e2e/programm_start.h"
#include "e2e/wellen.h"
#include "support/stereo_welle.h"
#include "library/catalog.h"
#include "playback/mix_anbindung.h"
#include "playback/mix_befehle.h"
#include "shell/main_window.h"
#include "base/paths.h"

#include <gtest/gtest.h>

#include <QTest>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelo::e2e {

inline constexpr char kNutzerMix[] = "eigenes.mix";
inline constexpr char kNutzerWelle[] = "programm.wav";

// Two bars of a quiet sine at the edition's tempo, 44100 Hz stereo.
inline void nutzerWelleSchreiben(const std::string& pfad, const EditionProfile& profil)
{
    const long frames = 2L * profil.TaktSamples;
    std::vector<short> pcm(static_cast<std::size_t>(frames) * 2);
    for (long i = 0; i < frames; ++i)
        pcm[std::size_t(2 * i)] = pcm[std::size_t(2 * i + 1)] = short(8000 * std::sin(i * 2 * 3.14159265 * 220 / 44100));
    ASSERT_TRUE(test::schreibeStereoWelle(pfad, pcm)) << pfad;
}

// The whole road; `heim` is a folder of the user's for the wave and the export. The user's data
// folder is the one of XDG_DATA_HOME or HOME as the program sees them.
inline void nutzerSchritte(const std::string& programmOrdner, const std::string& heim)
{
    namespace fs = std::filesystem;
    std::unique_ptr<ZeloApp> app;
    ASSERT_NO_FATAL_FAILURE(starteProgramm(app, {}, programmOrdner));
    const auto laufeEtwas = [&](int ms) { laufe(*app, ms); };
    const auto taste = [&](Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QTest::keyClick(app->fenster.get(), k, mod);
    };
    laufeEtwas(300);
    Anwendungszustand& d = app->daten();

    // The save folders were made in the user's data folder.
    const std::string daten = nutzerDatenPfad();
    ASSERT_FALSE(daten.empty());
    EXPECT_EQ(app->pfade.SavWurzel, daten);
    for (const std::string& ordner : speicherOrdner(app->profil, app->pfade)) {
        EXPECT_EQ(ordner.rfind(daten, 0), 0u) << ordner;
        EXPECT_TRUE(fs::is_directory(ordner)) << ordner;
    }

    // A wave of the user's on track 0 of an empty arrangement.
    const std::string welle = heim + "/eigene.wav";
    ASSERT_NO_FATAL_FAILURE(nutzerWelleSchreiben(welle, app->profil));
    ::setenv("ZELO_TEST_ANSWER", "yes", 1);
    taste(Qt::Key_N, Qt::ControlModifier);
    laufeEtwas(100);
    ASSERT_EQ(alleBloecke(d, app->profil), 0);
    const int nr = SampleAnmelden(d.bibliothek, welle, "Eigene", "Probe", 0, 12);
    ASSERT_GT(nr, 0);
    ASSERT_GE(d.song.spuren.BlockSetzen(0, 0, nr), 0);

    // Ctrl+S: the dialog offers the user's mix folder; the mix is saved there with its waves.
    std::optional<SpeicherVorgabe> vorgabe;
    d.mixDienste.SpeicherDialog = [&](const SpeicherVorgabe& v) -> std::optional<SpeicherWahl> {
        vorgabe = v;
        return SpeicherWahl{v.ordner + kNutzerMix, "Eigenes Lied", "Nutzer", true};
    };
    taste(Qt::Key_S, Qt::ControlModifier);
    laufeEtwas(100);
    ASSERT_TRUE(vorgabe.has_value());
    EXPECT_EQ(vorgabe->ordner, daten + "b_zelo3/");
    const std::string mix = vorgabe->ordner + kNutzerMix;
    ASSERT_TRUE(fs::is_regular_file(mix)) << mix;
    EXPECT_FALSE(d.song.spuren.MixGeaendert);

    // Without the wave, Ctrl+O brings the block back from the waves in the mix.
    fs::remove(welle);
    taste(Qt::Key_N, Qt::ControlModifier);
    laufeEtwas(100);
    ASSERT_EQ(alleBloecke(d, app->profil), 0);
    d.mixDienste.LadeDialog = [&](const std::string&) { return mix; };
    taste(Qt::Key_O, Qt::ControlModifier);
    laufeEtwas(300);
    ASSERT_EQ(d.song.spuren[0].Anzahl, 1) << "the block of the user sample is back";
    const std::string datei = d.bibliothek.katalog[d.song.spuren[0].Eintrag[0].SampleNr].Datei;
    EXPECT_EQ(datei.rfind(app->pfade.MixWavesPfad, 0), 0u) << datei;
    EXPECT_TRUE(fs::is_regular_file(datei)) << datei;

    // Ctrl+E renders the arrangement into the user's folder.
    const std::string wav = heim + "/" + kNutzerWelle;
    d.mixAnbindung->export_.Dialog = [&](std::int64_t, const std::string&) { return wav; };
    taste(Qt::Key_E, Qt::ControlModifier);
    for (int i = 0; i < 6000 && d.play.RenderModus; ++i) laufeEtwas(20);
    ASSERT_FALSE(d.play.RenderModus) << "the render ends";
    EXPECT_GT(spitze(liesWelle(wav)), 1000) << "the user sample sounds in the export";

    // Escape and Yes quit in order: the catalog goes to the user's configuration folder.
    taste(Qt::Key_Escape);
    laufeEtwas(100);
    EXPECT_TRUE(app->schleife.ProgrammEnde);
    app.reset();
    ::unsetenv("ZELO_TEST_ANSWER");
}

}  // namespace zelo::e2e

// The playback's screen side on the generated screen data: the cursor line drawn and removed
// on the surface, the time text, page turns, level meters, and the menu button, keys and
// dialogs of the mix commands through the real screen, commands and files.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>

#include <functional>

#include <gtest/gtest.h>

#include "playback/buehne.h"
#include "playback/export.h"
#include "support/dienst_doubles.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;

using test::app;
using test::Buehne;

// Drives the playback display and the mix commands on a complete test stage and compares pixels,
// cursor state and recorded calls. The display tests install the hooks first, then call them with
// a sample position and a zero-based bar, and compare columns of the surface with a copy taken
// before. The booster tests follow the switches from screen state to output stage across stop,
// play and export. The last tests replace the dialogs with functions that answer at once and
// register witness parts to see which keys and commands the mix commands let through.
QImage spalte(const QImage& bild, int x, int y, int h) { return bild.copy(x, y, 1, h); }

// An empty column counts as not white; otherwise a height of 0 would pass every line check without
// looking at a pixel.
bool weiss(const QImage& s)
{
    for (int y = 0; y < s.height(); ++y)
        if (s.pixelColor(0, y) != QColor(Qt::white)) return false;
    return s.height() > 0;
}

TEST(WiedergabeAnzeige, CursorLineIsDrawnAndRemovedAndTimeShown)
{
    Buehne s;
    installiereWiedergabeAnzeige(s.b, s.w, s.anzeige, s.song.mixEinstellungen);
    const CursorGeometrie g = GeometrieAusObjekten(s.data);
    ASSERT_GT(g.PixelProTakt, 0);
    ASSERT_GT(g.ZeilenHoehe, 0);
    const int ox = s.data.layout.OffsetX, oy = s.data.layout.OffsetY;
    // Sixteen rows with the fifteen gaps between them, ending at the lower edge of the last row.
    // With rows of 20 and gaps of 4 that would be 15 * 24 + 20 = 380 pixels.
    const int hoehe = 15 * (g.ZeilenHoehe + g.ZeilenAbstand) + g.ZeilenHoehe;
    const std::int64_t bar = s.u.profil.VierTaktSamples;

    // A deep copy, so later drawing on the surface can't change the picture it is compared with.
    const QImage vorher = s.b.flaeche.bild().copy();
    const QImage statusVorher = s.b.flaeche.bild().copy();
    s.w.hooks.CursorZeichnen(3 * bar, 3);
    const int x1 = g.Links + 3 * g.PixelProTakt;
    // CursorX counts from the left edge of the track area. Links and the layout offset are added
    // only to find the column on the surface.
    EXPECT_EQ(s.cursor.CursorX, 3 * g.PixelProTakt);
    EXPECT_TRUE(weiss(spalte(s.b.flaeche.bild(), x1 + ox, g.Oben + oy, hoehe))) << "line over the track rows";
    EXPECT_TRUE(weiss(spalte(s.b.flaeche.bild(), g.DrumX + 3 * g.PixelProTakt + ox, g.DrumY + oy, g.ZeilenHoehe)))
        << "line over the drum row";
    EXPECT_EQ(s.cursor.AngezeigteSekunden, 5);  // 3 bars at 140 BPM: 5.14 s
    EXPECT_EQ(s.cursor.AngezeigterTakt, 3);
    const SeitenObjekt* status = s.data.objekt(38);
    ASSERT_NE(status, nullptr);
    const QRect sr(status->Koordinaten[ZielX] + ox, status->Koordinaten[ZielY] + oy, status->Koordinaten[Breite],
                   status->Koordinaten[Hoehe]);
    const QImage statusNach = s.b.flaeche.bild().copy(sr);
    EXPECT_NE(statusNach, statusVorher.copy(sr)) << "the time text is drawn";

    // The next step moves the line; the old column is as it was before.
    s.w.hooks.CursorZeichnen(3 * bar + bar / 8, 3);
    ASSERT_GT(s.cursor.CursorX, 3 * g.PixelProTakt);
    EXPECT_EQ(spalte(s.b.flaeche.bild(), x1 + ox, g.Oben + oy, hoehe), spalte(vorher, x1 + ox, g.Oben + oy, hoehe));
    EXPECT_TRUE(weiss(spalte(s.b.flaeche.bild(), g.Links + s.cursor.CursorX + ox, g.Oben + oy, hoehe)));
    EXPECT_EQ(s.b.flaeche.bild().copy(sr), statusNach) << "same second and bar: the text is not drawn again";

    // While another message holds the status field the time is not shown.
    s.cursor.StatusHaltenBis = s.uhr + 500;
    s.w.hooks.CursorZeichnen(5 * bar, 5);
    EXPECT_EQ(s.cursor.AngezeigterTakt, 3);
    s.uhr += 600;
    s.w.hooks.CursorZeichnen(5 * bar + 100, 5);
    EXPECT_EQ(s.cursor.AngezeigterTakt, 5);
    EXPECT_EQ(s.cursor.StatusHaltenBis, 0u);
}

TEST(WiedergabeAnzeige, ColumnTwentyOneTurnsThePageAndRedrawsTheTracks)
{
    Buehne s;
    installiereWiedergabeAnzeige(s.b, s.w, s.anzeige, s.song.mixEinstellungen);
    int spuren = 0, lineal = 0;
    std::vector<std::pair<int, bool>> zellen;
    // The redraw services are replaced by counters after the installation, so the test sees how
    // often a page turn asks for each redraw.
    s.anzeige.dienste.ZSpuren = [&] { ++spuren; };
    s.anzeige.dienste.LinealNeu = [&] { ++lineal; };
    s.anzeige.dienste.TaktZelle = [&](int z, bool m) { zellen.emplace_back(z, m); };
    const std::int64_t bar = s.u.profil.VierTaktSamples;
    s.w.hooks.CursorZeichnen(1 * bar, 1);
    // Bars count from 0 and cells from 1: bar 1 marks cell 2, after the mark has been taken from
    // cell 1.
    EXPECT_EQ(zellen, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
    s.w.hooks.CursorZeichnen(20 * bar, 20);
    // Bar 20 would need cell 21. The view now begins at bar 19, so the bar just played stays
    // visible and bar 20 stands in the second column.
    EXPECT_EQ(s.ansicht.ErsterTakt, 19);
    EXPECT_EQ(spuren, 1);
    EXPECT_EQ(lineal, 1);
    // After the turn the cursor is drawn relative to the new first bar.
    s.w.hooks.CursorZeichnen(21 * bar, 21);
    const CursorGeometrie g = GeometrieAusObjekten(s.data);
    // 21 - 19 = 2 bars from the left edge.
    EXPECT_EQ(s.cursor.CursorX, 2 * g.PixelProTakt);
}

// The line must leave the surface as it was: at a stop, and before a page turn redraws the
// rows (the gaps between the rows are not redrawn and would keep a white tick).
TEST(WiedergabeAnzeige, StopAndPageTurnTakeTheLineOff)
{
    // The geometry is read once from a stage of its own. Each case below builds a fresh stage, so
    // no cursor or page state passes from one to the next.
    const CursorGeometrie g = GeometrieAusObjekten(Buehne().data);
    struct Fall {
        const char* was;
        std::int32_t takt;                       // the bar the line is drawn in
        std::function<void(Buehne&)> danach;     // what follows
    };
    const Fall faelle[] = {
        {"stop", 4, [](Buehne& s) { s.w.AllStop("Normal"); }},
        {"page turn", 20, [](Buehne& s) { s.w.hooks.CursorZeichnen(20 * s.u.profil.VierTaktSamples + 100, 20); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Buehne s;
        installiereWiedergabeAnzeige(s.b, s.w, s.anzeige, s.song.mixEinstellungen);
        const int ox = s.data.layout.OffsetX, oy = s.data.layout.OffsetY;
        // Includes the gap after each row, so a remnant between two rows is found as well.
        const int hoehe = 16 * (g.ZeilenHoehe + g.ZeilenAbstand);
        const QImage vorher = s.b.flaeche.bild().copy();
        // Fifty samples before bar takt begins, so the line stands in bar takt - 1. For the page
        // turn that is bar 19, the last on the first page, and the following call at bar 20 turns
        // it.
        s.w.hooks.CursorZeichnen(std::int64_t(f.takt) * s.u.profil.VierTaktSamples - 50, f.takt - 1);
        // Proves that a line was there. Without this, the comparison at the end would also pass if
        // nothing had ever been drawn.
        ASSERT_TRUE(weiss(spalte(s.b.flaeche.bild(), g.Links + s.cursor.CursorX + ox, g.Oben + oy, g.ZeilenHoehe)));
        f.danach(s);
        // The column of the line drawn last.
        const int x = g.Links + s.cursor.CursorX + ox;
        EXPECT_EQ(spalte(s.b.flaeche.bild(), x, g.Oben + oy, hoehe), spalte(vorher, x, g.Oben + oy, hoehe));
    }
}

// An overlay opened while the line is drawn: the column the line stood on is as before.
TEST(WiedergabeAnzeige, AnOverlayOpenedWhilePlayingLeavesNoLineBehind)
{
    Buehne s;
    installiereWiedergabeAnzeige(s.b, s.w, s.anzeige, s.song.mixEinstellungen);
    const CursorGeometrie g = GeometrieAusObjekten(s.data);
    const int ox = s.data.layout.OffsetX, oy = s.data.layout.OffsetY;
    const int hoehe = 16 * (g.ZeilenHoehe + g.ZeilenAbstand);
    const std::int64_t bar = s.u.profil.VierTaktSamples;
    const QImage vorher = s.b.flaeche.bild().copy();
    s.w.hooks.CursorZeichnen(3 * bar, 3);
    // Taken before the overlay opens, so it stays the column of the first line even if the later
    // step moves CursorX.
    const int x = g.Links + s.cursor.CursorX + ox;
    ASSERT_TRUE(weiss(spalte(s.b.flaeche.bild(), x, g.Oben + oy, g.ZeilenHoehe)));
    s.b.setZustand(26, 1);
    s.b.SzeneAktivieren("Boostbild", 1);
    ASSERT_TRUE(s.b.SzeneAktiv(szene::Booster));
    // Half a bar further on, with the overlay open. The comparison comes after this step, so it
    // covers both the opening and the next cursor call.
    s.w.hooks.CursorZeichnen(3 * bar + bar / 2, 3);
    EXPECT_EQ(spalte(s.b.flaeche.bild(), x, g.Oben + oy, hoehe), spalte(vorher, x, g.Oben + oy, hoehe));
}

TEST(WiedergabeAnzeige, OtherScenesDrawNoLine)
{
    Buehne s;
    installiereWiedergabeAnzeige(s.b, s.w, s.anzeige, s.song.mixEinstellungen);
    // Sets the scene mask directly instead of activating a scene, so no scene change redraws the
    // surface and a difference could come only from the cursor call.
    s.b.z.AktiveSzenen = szene::Mixer;
    const QImage vorher = s.b.flaeche.bild().copy();
    s.w.hooks.CursorZeichnen(2 * s.u.profil.VierTaktSamples, 2);
    EXPECT_EQ(s.cursor.CursorX, 0);
    const CursorGeometrie g = GeometrieAusObjekten(s.data);
    // The column where bar 2 would have its line on the main screen; CursorX can't supply it, as
    // it stays 0 here.
    const int x = g.Links + 2 * g.PixelProTakt + s.data.layout.OffsetX;
    EXPECT_EQ(spalte(s.b.flaeche.bild(), x, g.Oben + s.data.layout.OffsetY, 50),
              spalte(vorher, x, g.Oben + s.data.layout.OffsetY, 50));
}

TEST(Meter, LevelFillsItsShare)
{
    const struct {
        int pegel;
        // Full scale is 32767: 16384 * 100 / 32767 gives 50. Levels above it fill the meter
        // completely, negative ones leave it empty.
        int gefuellt;  // of 100 pixels
    } faelle[] = {{0, 0}, {16384, 50}, {32767, 100}, {40000, 100}, {-5, 0}};
    for (const auto& f : faelle) {
        QImage bild(20, 120, QImage::Format_RGB32);
        bild.fill(Qt::black);
        MeterZeichnen(bild, QRect(5, 10, 6, 100), f.pegel);
        int n = 0;
        // Counts along one column inside the meter, rows 10 to 109. Whatever differs from the dark
        // background colour is lit.
        for (int y = 10; y < 110; ++y)
            if (bild.pixelColor(7, y) != QColor(16, 16, 16)) ++n;
        EXPECT_EQ(n, f.gefuellt) << f.pegel;
        if (f.gefuellt > 0) {
            EXPECT_EQ(bild.pixelColor(7, 109), QColor(0, 200, 0)) << "fills from the bottom";
        }
        if (f.gefuellt == 100) {
            EXPECT_EQ(bild.pixelColor(7, 10), QColor(230, 0, 0)) << "red at the top";
        }
        EXPECT_EQ(bild.pixelColor(2, 50), QColor(Qt::black)) << "nothing outside the meter";
    }
    // A flat meter fills from the left.
    QImage flach(120, 10, QImage::Format_RGB32);
    flach.fill(Qt::black);
    // The wider side decides the direction: at 100 by 10 the level runs along x, so half level
    // lights column 10 and leaves column 90 dark.
    MeterZeichnen(flach, QRect(0, 0, 100, 10), 16384);
    EXPECT_EQ(flach.pixelColor(10, 5), QColor(0, 200, 0));
    EXPECT_EQ(flach.pixelColor(90, 5), QColor(16, 16, 16));
}

TEST(WiedergabeAnzeige, MetersOfTheVisibleScenesAndOutputLevels)
{
    Buehne s;
    installiereWiedergabeAnzeige(s.b, s.w, s.anzeige, s.song.mixEinstellungen);
    std::vector<std::pair<int, double>> vu;
    s.anzeige.dienste.ZeigeVU = [&](int n, double w) { vu.emplace_back(n, w); };
    s.b.z.AktiveSzenen = szene::Mixer;
    s.anzeige.VolBars();
    EXPECT_EQ(vu, (std::vector<std::pair<int, double>>{{1252, 0.0}})) << "not recording: level 0";
    s.b.z.AktiveSzenen = szene::Drumpads;
    const SeitenObjekt* o = s.data.objekt(1049);
    ASSERT_NE(o, nullptr);
    s.anzeige.VolBars();
    const QPoint mitte(o->Koordinaten[ZielX] + s.data.layout.OffsetX + o->Koordinaten[Breite] / 2,
                       o->Koordinaten[ZielY] + s.data.layout.OffsetY + o->Koordinaten[Hoehe] / 2);
    // The centre is checked because a meter filled from either end to at least half would have
    // coloured it.
    EXPECT_EQ(s.b.flaeche.bild().pixelColor(mitte), QColor(16, 16, 16)) << "a silent drum machine: empty meter";
    vu.clear();
    // The output meters live on the booster: with the booster closed nothing is drawn.
    s.w.hooks.Pegel(700, 700);
    EXPECT_TRUE(vu.empty()) << "output meters drawn while the booster is closed";
    s.b.z.AktiveSzenen = szene::Hauptbild | szene::Booster;
    s.w.hooks.Pegel(400, 1200);
    // Output levels run from 0 to 1000. 1200 is limited to 1000 before it is stored, and the
    // service receives shares: 400 / 1000 = 0.4 and 1.0.
    EXPECT_EQ(s.anzeige.letzteAusgabePegel(), (std::array<int, 2>{400, 1000}));
    EXPECT_EQ(vu, (std::vector<std::pair<int, double>>{{44, 0.4}, {45, 1.0}}));

    // Without the graphics window the output meters are drawn on their objects from the meter
    // pictures: the lit one up to the level, the dark one above.
    s.anzeige.dienste.ZeigeVU = nullptr;
    const SeitenObjekt* links = s.data.objekt(44);
    ASSERT_NE(links, nullptr);
    const QRect r(links->Koordinaten[ZielX] + s.data.layout.OffsetX, links->Koordinaten[ZielY] + s.data.layout.OffsetY,
                  links->Koordinaten[Breite], links->Koordinaten[Hoehe]);
    ASSERT_FALSE(r.isEmpty());
    // Both pictures and the surface part are brought to the same format, since QImage also
    // compares the format and equal pixels alone would not be enough.
    const QImage hell = QImage(QString::fromStdString(s.b.ort.pfad("zelo40"))).convertToFormat(QImage::Format_RGB32);
    const QImage dunkel = QImage(QString::fromStdString(s.b.ort.pfad("zelo41"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(hell.isNull());
    ASSERT_FALSE(dunkel.isNull());
    const auto meterBild = [&] { return s.b.flaeche.bild().copy(r).convertToFormat(QImage::Format_RGB32); };
    s.w.hooks.Pegel(1000, 0);
    EXPECT_EQ(meterBild(), hell.copy(0, 0, r.width(), r.height())) << "full level: all lit";
    // Guards the checks that follow: if the lit and the dark picture were alike here, they could
    // not tell a full meter from an empty one.
    EXPECT_NE(meterBild(), dunkel.copy(0, 0, r.width(), r.height()));
    s.w.hooks.Pegel(500, 0);
    // The dark rows at the top. With an odd height of 101 the level 500 lights 50 rows and leaves
    // 51 dark, so the subtraction gives the dark part the extra row.
    const int halb = r.height() - r.height() / 2;
    EXPECT_EQ(meterBild().copy(0, halb, r.width(), r.height() - halb), hell.copy(0, halb, r.width(), r.height() - halb));
    EXPECT_EQ(meterBild().copy(0, 0, r.width(), halb), dunkel.copy(0, 0, r.width(), halb));
    s.w.hooks.Pegel(0, 0);
    EXPECT_EQ(meterBild(), dunkel.copy(0, 0, r.width(), r.height())) << "a stop empties it";
}

TEST(WiedergabeAnzeige, BoosterSwitchesComeBackOnEveryOutputStart)
{
    Buehne s;
    installiereWiedergabeAnzeige(s.b, s.w, s.anzeige, s.song.mixEinstellungen);
    // Waits requested through this hook take no time in the test.
    s.w.hooks.Pause = [](int) {};
    ASSERT_GE(s.song.spuren.BlockSetzen(0, 0, 1), 0);
    // Going by the checks below, state 47 switches the equalizer, 49 the compressor and 51 the
    // stereo width. The last stays off to show that a start doesn't simply switch everything on.
    s.b.setZustand(47, 1);
    s.b.setZustand(49, 1);
    s.b.setZustand(51, 0);
    // A stop clears the output stage but not the switches on the screen. The second round shows
    // that they are sent again at each start, not just at the first.
    for (int runde = 0; runde < 2; ++runde) {
        s.w.AllStop("Normal");
        EXPECT_FALSE(s.stufe.equalizerOn());
        EXPECT_FALSE(s.stufe.compressorOn());
        s.w.PlayInit("Normal");
        // PlayInit need not start the output itself; the ticks do the remaining work. The limit of
        // 20 turns a start that never comes into a failed assertion instead of an endless loop.
        for (int i = 0; i < 20 && !s.play.AusgabeGestartet; ++i) s.w.Tick();
        ASSERT_TRUE(s.play.AusgabeGestartet) << "round " << runde;
        EXPECT_TRUE(s.stufe.equalizerOn()) << "round " << runde;
        EXPECT_TRUE(s.stufe.compressorOn()) << "round " << runde;
        EXPECT_FALSE(s.stufe.stereoWideOn()) << "round " << runde;
    }
    s.w.AllStop("Normal");
}

TEST(WiedergabeAnzeige, BoosterSwitchesComeBackForAnExportAfterAStop)
{
    Buehne s;
    installiereWiedergabeAnzeige(s.b, s.w, s.anzeige, s.song.mixEinstellungen);
    s.w.hooks.Pause = [](int) {};
    ASSERT_GE(s.song.spuren.BlockSetzen(0, 0, 1), 0);
    s.b.setZustand(47, 0);
    s.b.setZustand(49, 1);
    s.b.setZustand(51, 1);
    // The stop leaves the stage switched off, so whatever is on during the export must have been
    // set by the export's own start.
    s.w.AllStop("Normal");
    ASSERT_FALSE(s.stufe.compressorOn());
    ASSERT_FALSE(s.stufe.stereoWideOn());

    const std::string ziel = s.u.ordner / "booster.wav";
    ExportDienste dienste;
    dienste.Dialog = [&](std::int64_t, const std::string&) { return ziel; };
    // Reports 1048576 free megabytes, so the result doesn't depend on the disk of the machine.
    dienste.FreieMegabytes = [](const std::string&) { return std::int64_t{1} << 20; };
    ASSERT_EQ(WaveExport(s.w, dienste), ExportStart::Laeuft);
    for (int i = 0; i < 20 && !s.play.AusgabeGestartet; ++i) s.w.Tick();
    ASSERT_TRUE(s.play.AusgabeGestartet);
    EXPECT_FALSE(s.stufe.equalizerOn());
    EXPECT_TRUE(s.stufe.compressorOn()) << "the render is shaped like playing";
    EXPECT_TRUE(s.stufe.stereoWideOn());
    EXPECT_TRUE(RenderBisEnde(s.w));
    EXPECT_TRUE(fs::exists(ziel));
}

TEST(BoosterSenden, SwitchesDecideWhatIsOnWithBrokenValuesSkipped)
{
    Engine engine{[] {
        EngineOptions o;
        o.audio = AudioMode::Manual;
        return o;
    }()};
    OutputStage stufe{engine};
    MixEinstellungen mix;
    mix.MixWertSetzen("BoostEQ_0", "abc");  // not a number: band 0 takes 0
    mix.MixWertSetzen("BoostStereoWide", "32767");
    // The order is equalizer, compressor, stereo width. The broken band value comes first and must
    // not keep the later settings from being sent.
    BoosterZustandSenden(stufe, mix, {true, false, true});
    EXPECT_TRUE(stufe.equalizerOn());
    EXPECT_FALSE(stufe.compressorOn());
    EXPECT_TRUE(stufe.stereoWideOn());
    // Sent to the same stage, so this checks that switches turn things off again and not only on.
    BoosterZustandSenden(stufe, mix, {false, false, false});
    EXPECT_FALSE(stufe.equalizerOn());
    EXPECT_FALSE(stufe.stereoWideOn());
}

// A part of the screen that notes the keys it sees and takes them.
struct TastenZeuge final : BildschirmTeil {
    std::vector<TastenAktion> tasten;
    bool taste(TastenAktion a) override
    {
        tasten.push_back(a);
        return true;
    }
};

TEST(MixAnbindung, TheDiskMenusImportEntryIsTheImportKeyOfThePartsAfterTheMixCommands)
{
    Buehne s;
    installiereMixBefehle(s.b, s.anbindung);
    // Declared before their connections and therefore destroyed after them, so no connection
    // outlives the part it refers to.
    TastenZeuge davor, danach;
    const TeilVerbindung v1 = s.b.teile.anmelden(TeilRang::Regler, davor);
    const TeilVerbindung v2 = s.b.teile.anmelden(TeilRang::Anwendung, danach);
    presetstart(kMenueDisk, 2, s.anbindung.menues.aktionen, s.b.data.texte);
    // This witness would have taken the key. That it saw nothing shows that the entry passes the
    // key on behind the mix commands and doesn't send it through the whole chain again.
    EXPECT_TRUE(davor.tasten.empty());
    EXPECT_EQ(danach.tasten, std::vector<TastenAktion>{TastenAktion::Import});
}

TEST(MixAnbindung, DiskMenuSaveAndLoadKeyThroughTheScreen)
{
    Buehne s;
    installiereWiedergabeAnzeige(s.b, s.w, s.anzeige, s.song.mixEinstellungen);
    TastenZeuge zeuge;
    const TeilVerbindung spaeter = s.b.teile.anmelden(TeilRang::Anwendung, zeuge);
    // A reference, not a copy: keys that arrive later in the test show up in it.
    const std::vector<TastenAktion>& vorher = zeuge.tasten;
    int stops = 0;
    s.b.hooks.AllStop = [&](const std::string&) { ++stops; };
    installiereMixBefehle(s.b, s.anbindung);

    ASSERT_GE(s.song.spuren.BlockSetzen(2, 256, 3), 0);
    s.song.spuren.SpurPan[2] = 60;
    s.song.spuren.MixGeaendert = true;
    // A full copy, because s.song is replaced before loading and the loaded block needs something
    // to be compared with.
    const Song original = s.song;
    const std::string ziel = s.u.ordner / "fromMenu";
    // Stands in for the modal dialog: fills in the fields and accepts at once. The cast holds only
    // while the dialogs opened here are file dialogs. Saving gets the name without a suffix and
    // must add .mix itself; loading gets the full name.
    s.anbindung.dialoge.zeigen = [&](QDialog& d) {
        auto& dd = static_cast<DateiDialog&>(d);
        if (dd.art == DateiDialog::Art::MixSpeichern) {
            dd.songFeld->setText("Menu Song");
            dd.datei->selectFile(QString::fromStdString(ziel));
        } else {
            dd.datei->selectFile(QString::fromStdString(ziel + ".mix"));
        }
        return int(QDialog::Accepted);
    };

    // The disk button opens the menu; its second entry saves.
    s.b.OKlick(18, Klick{1, 0, 30, 40});
    EXPECT_EQ(stops, 1);
    QMenu* menue = s.anbindung.menues.menue();
    ASSERT_NE(menue, nullptr);
    ASSERT_EQ(menue->actions().size(), 5);
    menue->actions()[1]->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(fs::exists(ziel + ".mix"));
    EXPECT_EQ(s.z.MixName, "fromMenu.mix");
    EXPECT_FALSE(s.song.spuren.MixGeaendert);
    EXPECT_FALSE(s.b.z.DialogOffen) << "the dialog closed";
    EXPECT_EQ(s.b.hooks.mixName(), "fromMenu.mix");

    // Ctrl+O (character 15) loads through the key chain.
    s.song = Song(s.u.profil);
    s.b.tastePress(15);
    EXPECT_EQ(s.song.spuren[2].Anzahl, 1);
    EXPECT_EQ(s.song.spuren[2].Eintrag[0], original.spuren[2].Eintrag[0]);
    EXPECT_EQ(s.song.SongName, "Menu Song");
    // Loading must also reach the engine; a pan restored only in the song would not be heard.
    EXPECT_EQ(s.engine.impl().trackPan[2], 60);
    // Ctrl+E exports through the wave dialog; the main-loop ticks carry the render.
    const std::string wave = s.u.ordner / "song.wav";
    s.anbindung.dialoge.zeigen = [&](QDialog& d) {
        auto& dd = static_cast<DateiDialog&>(d);
        EXPECT_EQ(dd.art, DateiDialog::Art::WaveExport);
        EXPECT_FALSE(dd.groesse->text().isEmpty());
        dd.datei->selectFile(QString::fromStdString(s.u.ordner / "song"));
        return int(QDialog::Accepted);
    };
    s.w.hooks.Pause = [](int) {};
    // Control characters follow the alphabet: E is the fifth letter, so Ctrl+E arrives as 5. The
    // key only starts the render, and RenderBisEnde carries it to its end.
    s.b.tastePress(5);
    EXPECT_TRUE(s.play.RenderModus);
    EXPECT_TRUE(RenderBisEnde(s.w));
    ASSERT_TRUE(fs::exists(wave));
    // 44 bytes of WAV header plus three bars. VierTaktSamples enters without a factor, so it is
    // used here as a count of bytes.
    EXPECT_EQ(fs::file_size(wave), 44u + std::uintmax_t(3 * s.u.profil.VierTaktSamples)) << "bars 0..2 of the song";

    // Keys that are not the mix commands' go on to the earlier handler.
    s.b.tastePress(14);
    // Ctrl+N is the single entry, which also shows that the earlier load and export keys were
    // taken and not passed on.
    EXPECT_EQ(vorher, std::vector<TastenAktion>{TastenAktion::Neu});
}

TEST(MixAnbindung, DiskMenuEntriesClearTheDrumKeysAndTheVideoExportIsTheAnimators)
{
    Buehne s;
    test::AlleDoubles d;
    installiereMixBefehle(s.b, s.anbindung);
    for (bool mitDiensten : {true, false}) {
        // Changed after the commands were installed, so the entries must look the services up when
        // triggered. The second round runs with none and must neither fail nor add a call.
        s.dienste.subsysteme = mitDiensten ? d.zeiger() : Subsysteme{};
        QMenu* menue = s.anbindung.menues.DiskMenue(kMenueDisk, 10, 10, nullptr, false);
        ASSERT_NE(menue, nullptr);
        ASSERT_EQ(menue->actions().size(), 5);
        menue->actions()[4]->trigger();  // AVI export
        QApplication::processEvents();
    }
    EXPECT_EQ(d.drums.rufe, std::vector<std::string>{"DrumTastenLoeschen"}) << "once: the second time without them";
    EXPECT_EQ(d.studios.rufe, std::vector<std::string>{"AviExport"});
}

TEST(MixAnbindung, WebMenuAndHelpButton)
{
    Buehne s;
    test::EffektDouble effekte;
    s.b.subsysteme.effekte = &effekte;
    // Takes each command that reaches it, so its count tells which buttons the mix commands left
    // to others.
    struct BefehlsZaehler final : BildschirmTeil {
        int befehle = 0;
        bool befehl(Teil, int, const Klick&) override
        {
            ++befehle;
            return true;
        }
    } zaehler;
    const TeilVerbindung spaeter = s.b.teile.anmelden(TeilRang::Anwendung, zaehler);
    const int& anderer = zaehler.befehle;
    installiereMixBefehle(s.b, s.anbindung);
    s.b.OKlick(16, Klick{1, 0, 10, 10});
    QMenu* menue = s.anbindung.menues.menue();
    ASSERT_NE(menue, nullptr);
    ASSERT_EQ(menue->actions().size(), 2);
    menue->actions()[0]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(effekte.fenster(), std::vector<std::string>{"archiv on"});
    // The button is released again once its menu entry has run.
    EXPECT_EQ(s.b.zustand(16), 0);

    bool gezeigt = false;
    // Replaces showing the help dialog, which would otherwise wait for a user.
    s.anbindung.hilfeZeigen = [&](QDialog& d) {
        gezeigt = true;
        return d.result();
    };
    s.b.OKlick(14, Klick{});
    EXPECT_TRUE(gezeigt);
    // Still 0 after buttons 16 and 14: both were handled by the mix commands.
    EXPECT_EQ(anderer, 0);
    s.b.OKlick(59, Klick{});  // the drum sequencer's button goes on to the earlier handler
    EXPECT_EQ(anderer, 1);
}

}  // namespace
}  // namespace zelo

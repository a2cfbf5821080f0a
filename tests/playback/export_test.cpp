// Export names, the bar count of an export, and whole exports of mixes built from the generated
// library: the wave's content is compared with a sum of the same library samples, decoded here
// with libsndfile and placed at the block positions, not computed by the engine.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "library/catalog.h"
#include "engine/engine.h"
#include "engine/output_stage.h"
#include "mixfile/mixfile.h"
#include "playback/export.h"
#include "playback/headless_export.h"
#include "support/stereo_welle.h"
#include "export_produkt.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::Produkt;
using test::Ton;
using test::lesen;

TEST(ExportName, NormalisesTheFileNameOnly)
{
    const struct {
        const char* gewaehlt;
        const char* erwartet;
    } faelle[] = {
        {"/tmp/song", "/tmp/song.wav"},
        {"/tmp/song.mp3", "/tmp/song.wav"},
        {"/tmp/song.WAV", "/tmp/song.wav"},
        {"/tmp/song.ma3", "/tmp/song.wav"},
        {"/tmp/song.MD3", "/tmp/song.wav"},
        {"/tmp/my.songs/take", "/tmp/my.songs/take.wav"},  // a dot in a folder changes nothing
        {"/tmp/a.b.c/x.y", "/tmp/a.b.c/x.y"},               // a two-letter extension stays
        {"/tmp/ab.wav", "/tmp/ab.wav"},
        {"song", "song.wav"},
    };
    for (const auto& f : faelle) EXPECT_EQ(ExportDateiName(f.gewaehlt), f.erwartet) << f.gewaehlt;
    EXPECT_EQ(ExportName("/x/song.mb3"), "/x/song");
    EXPECT_EQ(ExportName("/x/.wav"), "/x/.wav");  // not longer than 4 characters
    EXPECT_EQ(OrdnerVon("/a.b/c.wav"), "/a.b/");
}

// A sample numbered n is n bars long.
class NummerTakte : public SampleLaengen {
public:
    std::int32_t Takte(int nr) const override { return nr; }
};

class KeineQuellen : public SampleQuellen {
public:
    bool QuelleFuer(int, SampleSource&) const override { return false; }
};

// The export covers the last block end rounded up: rounding to the nearest bar would cut the
// tail of every arrangement that ends in the first half of a bar.
TEST(ExportTakte, LastBlockEndRoundedUpToAWholeBar)
{
    struct Block {
        int spur;
        std::int32_t tick;
        int takte;
        std::int32_t anfang = 0, ende = 0;
    };
    const struct {
        const char* name;
        std::vector<Block> bloecke;
        std::int64_t takte;
    } faelle[] = {
        {"empty", {}, 0},
        {"one whole bar", {{0, 0, 1}}, 1},
        {"a quarter into bar 2", {{0, 0, 2, 0, 96}}, 2},
        {"half a bar", {{0, 0, 2, 0, 64}}, 2},
        {"a start trim shortens the end", {{3, 256, 1, 16}}, 3},
        {"the latest track decides", {{0, 0, 4}, {0, 128, 1}, {5, 640, 1, 0, 120}}, 6},
        {"a long block cut by the next one", {{2, 0, 8}, {2, 128, 1, 0, 112}}, 2},
    };
    const EditionProfile profil = profileForTitle("Brixa Zelo3");
    NummerTakte laengen;
    KeineQuellen quellen;
    Engine engine{[] {
        EngineOptions o;
        o.audio = AudioMode::Manual;
        return o;
    }()};
    OutputStage stufe{engine};
    StilleMeldungen meldungen;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Spuren spuren(profil);
        for (const Block& b : f.bloecke) {
            const int slot = spuren.BlockSetzen(b.spur, b.tick, b.takte);
            ASSERT_GE(slot, 0);
            spuren[b.spur].Eintrag[static_cast<std::size_t>(slot)].AnfangsOffset = b.anfang;
            spuren[b.spur].Eintrag[static_cast<std::size_t>(slot)].EndOffset = b.ende;
        }
        PlayZustand z;
        const Wiedergabe w(profil, spuren, laengen, quellen, engine, stufe, z, meldungen);
        EXPECT_EQ(ExportTakte(w), f.takte);
    }
}

// ---- Whole exports through the headless entry point ------------------------------------------

struct Platz {
    int spur;
    std::int32_t tick;
    int sample;
    std::int32_t anfang = 0, ende = 0;
    std::int16_t volume = 0;
};

TEST(WaveExport, ContentIsTheSumOfTheLibrarySamplesAtTheirPositions)
{
    Produkt p;
    const std::vector<int> eins = p.loops(1, 2), zwei = p.loops(2, 2);
    ASSERT_EQ(eins.size(), 2u);
    ASSERT_EQ(zwei.size(), 2u);
    // Positions on quarter bars, so every start is a whole frame (a tick is 590.625 frames).
    const std::vector<Platz> plaetze = {
        {0, 0, zwei[0]},                          // cut by the next block after one bar
        {0, 128, eins[0]},
        {1, 64, zwei[1], 32, 32, -8192},          // trimmed both ends, half volume
        {2, 320, eins[1], 0, 64},                 // ends at 3 bars: the export rounds up to 3
        {5, 32, eins[0], 0, 0, 4000},
    };
    Song song(p.profil);
    for (const Platz& pl : plaetze) {
        const int slot = song.spuren.BlockSetzen(pl.spur, pl.tick, pl.sample);
        ASSERT_GE(slot, 0);
        SpurEintrag& e = song.spuren[pl.spur].Eintrag[static_cast<std::size_t>(slot)];
        e.AnfangsOffset = pl.anfang;
        e.EndOffset = pl.ende;
        e.Volume = pl.volume;
    }
    for (int s = 0; s <= p.profil.SpurZahl; ++s) song.spuren.SpurVolumen[static_cast<std::size_t>(s)] = 9000;
    const std::string mix = p.mixSchreiben(song);
    const std::string aus = (p.ordner / "export").string();
    std::string fehler;
    ASSERT_EQ(p.exportieren(mix, aus, &fehler), 0) << fehler;

    const Ton wave = lesen(aus + ".wav");
    ASSERT_EQ(wave.rate, 44100);
    const std::int64_t taktFrames = p.profil.VierTaktSamples / 4;
    const std::int64_t takte = 3;
    ASSERT_EQ(wave.frames(), takte * taktFrames);

    // The independent sum: sample data x block volume x track volume, centre pan.
    std::vector<double> summe(static_cast<std::size_t>(wave.frames()) * 2, 0.0);
    const double tickFrames = double(taktFrames) / 128.0;
    const double spurGain = 9000.0 / 32767.0;
    for (std::size_t i = 0; i < plaetze.size(); ++i) {
        const Platz& pl = plaetze[i];
        const SampleInfo& s = p.bib.katalog[pl.sample];
        const Ton t = lesen(p.archiv, s.ArchivPos, s.ArchivLaenge);
        ASSERT_EQ(t.rate, 44100);
        std::int64_t endTick = pl.tick + std::int64_t(s.Takte) * 128 - pl.anfang - pl.ende;
        for (const Platz& q : plaetze)
            if (q.spur == pl.spur && q.tick > pl.tick) endTick = std::min<std::int64_t>(endTick, q.tick);
        const auto von = std::int64_t(std::llround(pl.tick * tickFrames));
        const auto bis = std::int64_t(std::llround(double(endTick) * tickFrames));
        const auto offset = std::int64_t(std::llround(pl.anfang * tickFrames));
        // Halves go to the even neighbour (20384 / 64 = 318.5 gives 318).
        const double gain = std::nearbyint((pl.volume + 16384) / 64.0) / 256.0 * spurGain;
        for (std::int64_t f = von; f < bis && f < wave.frames(); ++f) {
            const std::int64_t src = offset + (f - von);
            if (src >= t.frames()) break;
            for (int c = 0; c < 2; ++c)
                summe[static_cast<std::size_t>(2 * f + c)] += t.werte[static_cast<std::size_t>(2 * src + c)] * gain;
        }
    }
    double maxFehler = 0.0, energie = 0.0;
    std::int64_t schlimmster = 0;
    for (std::size_t i = 0; i < summe.size(); ++i) {
        const double d = std::fabs(summe[i] - wave.werte[i]);
        if (d > maxFehler) {
            maxFehler = d;
            schlimmster = std::int64_t(i / 2);
        }
        energie += summe[i] * summe[i];
    }
    EXPECT_GT(energie / double(summe.size()), 1e-4) << "the reference is not silent";
    EXPECT_LT(maxFehler, 3.0 / 32768.0) << "worst frame " << schlimmster;
}

// A mix that carries its user sample's wave, whose file is gone: the headless export unpacks
// the wave into the save folder it is given (created when missing) and renders it.
TEST(WaveExport, EmbeddedWavesAreUnpackedIntoTheGivenSaveFolder)
{
    Produkt p;
    const std::string welle = (p.ordner / "eigen.wav").string();
    {
        std::vector<short> pcm(static_cast<std::size_t>(p.profil.TaktSamples) * 2);
        for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(8000 * std::sin(double(i / 2) * 0.0314));
        ASSERT_TRUE(test::schreibeStereoWelle(welle, pcm));
    }
    const int nr = SampleAnmelden(p.bib, welle, "Eigen", "Probe", 0, 12);
    ASSERT_GT(nr, 0);
    Song song(p.profil);
    ASSERT_GE(song.spuren.BlockSetzen(0, 0, nr), 0);
    const std::string mix = (p.ordner / "mitwaves.mix").string();
    MixKontext k(p.profil, p.bib, p.meldungen);
    ASSERT_TRUE(MixSchreiben(mix, -1, song, k));
    fs::remove(welle);

    const std::string wurzel = (p.ordner / "daten" / "zelo").string() + "/";
    const std::string aus = (p.ordner / "eigen-export.wav").string();
    std::string fehler;
    ASSERT_EQ(p.exportieren(mix, aus, &fehler, wurzel), 0) << fehler;
    EXPECT_EQ(fehler.find("[text " + std::to_string(kTextKeinPlatz) + "]"), std::string::npos) << fehler;
    EXPECT_TRUE(fs::is_regular_file(wurzel + "MIXWAVES/eigen.wav"));
    const Ton t = lesen(aus);
    ASSERT_EQ(t.frames(), p.profil.TaktSamples);
    float spitze = 0.0f;
    for (float w : t.werte) spitze = std::max(spitze, std::fabs(w));
    EXPECT_GT(spitze, 0.1f) << "the user sample sounds";
}

TEST(WaveExport, DemoSongRendersWholeAndBelowFullScale)
{
    // The song a fresh install opens: every bar of it in the file, and no sample clipped.
    Produkt p;
    const std::string aus = (p.ordner / "demo.wav").string();
    ASSERT_EQ(p.exportieren(std::string(ZELO_PRODUCT_DIR) + "/mix/Demo.mix", aus), 0);
    const Ton t = lesen(aus);
    ASSERT_GT(t.frames(), 0);
    EXPECT_EQ(t.frames() % p.profil.TaktSamples, 0) << "whole bars";
    EXPECT_GE(t.frames() / p.profil.TaktSamples, 32);
    float spitze = 0.0f;
    for (float w : t.werte) spitze = std::max(spitze, std::abs(w));
    EXPECT_LT(spitze, 0.99f) << "the demo song clips";
    EXPECT_GT(spitze, 0.25f) << "the demo song is nearly silent";
}

// A mix saved at another tempo than the edition's plays at its own tempo, so its export holds
// whole bars at that tempo (four beats of 60 / tempo seconds) and sounds up to the end. The
// song is long enough that the render must keep handing requests over while the output runs
// ahead of or behind the edition's bars.
TEST(WaveExport, LengthIsWholeBarsAtTheSongsTempo)
{
    Produkt p;
    ASSERT_EQ(p.profil.Tempo, 140);
    const std::vector<int> vier = p.loops(4, 1);
    ASSERT_EQ(vier.size(), 1u);
    constexpr int kTakte = 48;
    Song song(p.profil);
    for (int t = 0; t < kTakte / 4; ++t) ASSERT_GE(song.spuren.BlockSetzen(0, t * 512, vier[0]), 0);
    for (const int tempo : {120, 140, 155, 160}) {
        SCOPED_TRACE(tempo);
        song.AktuellesTempo = tempo;
        const std::string mix = p.mixSchreiben(song);
        const std::string aus = (p.ordner / ("tempo" + std::to_string(tempo) + ".wav")).string();
        std::string fehler;
        ASSERT_EQ(p.exportieren(mix, aus, &fehler), 0) << fehler;
        const Ton t = lesen(aus);
        const double taktFrames = 44100.0 * 60.0 * 4.0 / tempo;
        EXPECT_EQ(t.frames(), std::int64_t(std::nearbyint(kTakte * taktFrames)));
        // The last eighth of a bar still sounds: the song is not followed by silence.
        const auto ab = std::size_t(std::max<std::int64_t>(0, t.frames() - std::int64_t(taktFrames / 8))) * 2;
        double energie = 0.0;
        for (std::size_t i = ab; i < t.werte.size(); ++i) energie += double(t.werte[i]) * t.werte[i];
        EXPECT_GT(energie / double(std::max<std::size_t>(1, t.werte.size() - ab)), 1e-5) << "silent end";
    }
}

TEST(WaveExport, FailedWriteLeavesThePreviousFileAndReportsFailure)
{
    Produkt p;
    const std::vector<int> vier = p.loops(4, 1);
    ASSERT_EQ(vier.size(), 1u);
    Song song(p.profil);
    for (int t = 0; t < 4; ++t) song.spuren.BlockSetzen(0, t * 512, vier[0]);
    const std::string mix = p.mixSchreiben(song);
    const std::string aus = (p.ordner / "alt.wav").string();
    const std::string vorher = "a previous export that must survive";
    std::ofstream(aus, std::ios::binary) << vorher;

    // Writes beyond 1 MB fail (as on a full disk), even for a privileged user.
    rlimit alt{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &alt), 0);
    auto* voriges = std::signal(SIGXFSZ, SIG_IGN);
    rlimit klein = alt;
    klein.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &klein), 0);
    std::string fehler;
    const int rc = p.exportieren(mix, aus, &fehler);
    setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, voriges);

    EXPECT_NE(rc, 0);
    EXPECT_NE(fehler.find("failed"), std::string::npos) << fehler;
    std::ifstream in(aus, std::ios::binary);
    std::string jetzt((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(jetzt, vorher);
    for (const auto& e : fs::directory_iterator(p.ordner))
        EXPECT_EQ(e.path().filename().string().find(".alt.wav"), std::string::npos) << "temporary file left";

    // A folder that does not exist takes no file either: a clear failure, non-zero.
    EXPECT_NE(p.exportieren(mix, (p.ordner / "missing" / "x.wav").string(), &fehler), 0);
    EXPECT_NE(fehler.find("cannot write"), std::string::npos) << fehler;
}

TEST(WaveExport, EmptyMixAndMissingMixFailClearly)
{
    Produkt p;
    Song leer(p.profil);
    const std::string mix = p.mixSchreiben(leer);
    std::string fehler;
    EXPECT_EQ(p.exportieren(mix, (p.ordner / "x.wav").string(), &fehler), 4);
    EXPECT_NE(fehler.find("empty"), std::string::npos) << fehler;
    EXPECT_EQ(p.exportieren((p.ordner / "none.mix").string(), (p.ordner / "x.wav").string(), &fehler), 3);
    EXPECT_FALSE(fs::exists(p.ordner / "x.wav"));
}

}  // namespace
}  // namespace zelo

// The longest exports an arrangement can hold: every bar up to the last possible one at the
// slowest tempo of the tempo slider, and one block of a two-hour user sample. Both are written
// whole; sound is checked at the start and the end.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "export_produkt.h"
#include "playback/mix_befehle.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::Produkt;

// Frames and the mean square of the first and the last second of a wave file.
struct Enden {
    std::int64_t frames = 0;
    double anfang = 0, ende = 0;
};
Enden endenVon(const std::string& pfad)
{
    Enden e;
    SF_INFO info{};
    SNDFILE* f = sf_open(pfad.c_str(), SFM_READ, &info);
    if (!f) return e;
    e.frames = info.frames;
    std::vector<float> puffer(44100 * 2);
    auto energie = [&](sf_count_t ab) {
        sf_seek(f, ab, SEEK_SET);
        const sf_count_t n = sf_readf_float(f, puffer.data(), 44100);
        double s = 0;
        for (sf_count_t i = 0; i < 2 * n; ++i) s += double(puffer[size_t(i)]) * puffer[size_t(i)];
        return n > 0 ? s / double(2 * n) : 0.0;
    };
    e.anfang = energie(0);
    e.ende = energie(std::max<sf_count_t>(0, info.frames - 44100));
    sf_close(f);
    return e;
}

TEST(WaveExportLang, TheLongestArrangementsExportWhole)
{
    Produkt p;
    ASSERT_EQ(p.profil.Tempo, 140);
    const std::string aus = (p.ordner / "lang.wav").string();

    // 999 bars of four-bar loops at the slider's slowest tempo (its position 0).
    {
        int langsam = p.profil.Tempo;
        while (TempoAusMix(langsam, p.profil.Tempo).regler > 0) --langsam;
        ASSERT_GT(langsam, 50);
        Song song(p.profil);
        song.AktuellesTempo = langsam;
        const int vier = p.loops(4, 1).at(0);
        for (int takt = 0; takt < 999; takt += 4) ASSERT_GE(song.spuren.BlockSetzen(0, takt * 128, vier), 0) << takt;
        const std::string mix = p.mixSchreiben(song);
        std::string fehler;
        ASSERT_EQ(p.exportieren(mix, aus, &fehler), 0) << fehler;
        const Enden e = endenVon(aus);
        EXPECT_EQ(e.frames, std::int64_t(std::nearbyint(1000 * 44100.0 * 60.0 * 4.0 / langsam)));
        EXPECT_GT(e.anfang, 1e-5);
        EXPECT_GT(e.ende, 1e-5);
    }

    // One block of a two-hour sample (a quiet tone as FLAC) at the edition's tempo.
    {
        const std::string welle = (p.ordner / "zwei-stunden.flac").string();
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(welle.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        // A square wave of 441 Hz: exact in 16 bits, so it compresses well.
        std::vector<short> sekunde(44100);
        for (int i = 0; i < 44100; ++i) sekunde[size_t(i)] = (i / 50) % 2 ? 300 : -300;
        for (int s = 0; s < 7200; ++s) ASSERT_EQ(sf_writef_short(f, sekunde.data(), 44100), 44100);
        sf_close(f);
        const int nr = SampleAnmelden(p.bib, welle, "Lang", "Zwei Stunden", 0, 12);
        ASSERT_GT(nr, 0);
        const std::int64_t takte = p.bib.katalog[nr].Takte;
        EXPECT_GE(takte, 4000);
        Song song(p.profil);
        ASSERT_GE(song.spuren.BlockSetzen(0, 0, nr), 0);
        const std::string mix = p.mixSchreiben(song);
        std::string fehler;
        ASSERT_EQ(p.exportieren(mix, aus, &fehler), 0) << fehler;
        const Enden e = endenVon(aus);
        EXPECT_EQ(e.frames, takte * p.profil.TaktSamples);
        EXPECT_GT(e.anfang, 1e-5);
        EXPECT_GT(e.ende, 1e-5);
    }
}

}  // namespace
}  // namespace zelo

// The drum track in whole exports of the built program (`zelo --export MIX OUT.wav`) on the
// generated library: library pad sounds on pattern blocks of the drum track, measured on the
// written wave. An onset is the frame where a hit first rises above -60 dB, counted from the
// first hit's own onset (the pad sound starts with a short fade of its own).
#include "playback/export_produkt.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arrangement/song.h"

namespace zelo {
namespace {

using test::Produkt;
using test::Ton;

constexpr float kSchwelle = 0.001f;  // -60 dB

float betrag(const Ton& t, std::int64_t f)
{
    return std::max(std::fabs(t.werte[std::size_t(2 * f)]), std::fabs(t.werte[std::size_t(2 * f + 1)]));
}

// The first frame of [von, bis) above the threshold; -1 when there is none.
std::int64_t ersterLaut(const Ton& t, std::int64_t von, std::int64_t bis)
{
    for (std::int64_t f = std::max<std::int64_t>(von, 0); f < std::min(bis, t.frames()); ++f)
        if (betrag(t, f) > kSchwelle) return f;
    return -1;
}

// The last frame of [von, bis) above the threshold; -1 when there is none.
std::int64_t letzterLaut(const Ton& t, std::int64_t von, std::int64_t bis)
{
    for (std::int64_t f = std::min(bis, t.frames()) - 1; f >= std::max<std::int64_t>(von, 0); --f)
        if (betrag(t, f) > kSchwelle) return f;
    return -1;
}

// The pattern word of a pad: bit s is step s, step 15 the sign bit.
std::int16_t wort(std::initializer_list<int> schritte)
{
    std::uint16_t w = 0;
    for (int s : schritte) w = static_cast<std::uint16_t>(w | (1u << s));
    return static_cast<std::int16_t>(w);
}

struct DrumMix {
    explicit DrumMix(const char* titel = "Brixa Zelo3") : titel_(titel), p(titel)
    {
        song.DrumMaster.Volume = 32767;
    }

    // The shortest pad sound of the library whose name begins with `name`.
    int padSample(const std::string& name)
    {
        int bestes = 0;
        std::int64_t kuerzeste = 0;
        for (int nr = 1; nr <= p.bib.katalog.MaxSamples(); ++nr) {
            const SampleInfo& s = p.bib.katalog[nr];
            if (!s.belegt() || s.Name.rfind(name, 0) != 0 || s.ArchivLaenge <= 0) continue;
            const std::int64_t n = klang(nr).frames();
            if (n > 0 && (bestes == 0 || n < kuerzeste)) {
                bestes = nr;
                kuerzeste = n;
            }
        }
        return bestes;
    }
    // A library sample's sound as the archive holds it.
    Ton klang(int nr) const
    {
        const SampleInfo& s = p.bib.katalog[nr];
        return test::lesen(p.archiv, s.ArchivPos, s.ArchivLaenge);
    }

    DrumPad& pad(int nr, int sample)
    {
        DrumPad& d = song.DrumPads[std::size_t(nr)];
        const SampleInfo& s = p.bib.katalog[sample];
        d.SampleNr = static_cast<std::int16_t>(sample);
        d.Datei = s.Datei;
        d.Name = s.Name + s.Name2;
        d.Volume = 32767;
        d.Pan = 128;
        return d;
    }

    // Bar `takt` of the drum track gets a pattern block with the pads' words (pad 1 first).
    void muster(int takt, std::vector<std::int16_t> worte)
    {
        const Bereich& bereich = p.bib.bereiche[kBereichDrumMuster];
        int n = 0;
        for (int i = bereich.Von; i < bereich.Bis && n == 0; ++i)
            if (p.bib.katalog.gueltig(i) && p.bib.katalog[i].Quelle == 0) n = i;
        ASSERT_GT(n, 0) << "a free pattern slot";
        SampleInfo& e = p.bib.katalog[n];
        e.DrumMuster.fill(0);
        std::copy(worte.begin(), worte.end(), e.DrumMuster.begin());
        e.Breite = p.bib.PixelProTakt;
        e.Takte = 1;
        e.Quelle = kQuelleDrumMuster;
        e.Name = "Groove";
        e.Name2 = std::to_string(n);
        e.Gruppe = kDrumGruppe;
        ASSERT_GE(song.spuren.BlockSetzen(song.spuren.LetzteSpur(), takt * 128, n), 0);
    }

    // The mix exported by the built program; fails the test when the program fails.
    Ton exportieren()
    {
        const std::string mix = p.mixSchreiben(song);
        const std::string wav = (p.ordner / "drums.wav").string();
        const std::string fehler = (p.ordner / "fehler.txt").string();
        const std::string befehl = "env XDG_CONFIG_HOME='" + (p.ordner / "config").string() + "' '" ZELO_BINARY
                                   "' --title '" + titel_ + "' --export '" + mix + "' '" + wav + "' >/dev/null 2>'" +
                                   fehler + "'";
        const int rc = std::system(befehl.c_str());
        std::stringstream text;
        text << std::ifstream(fehler).rdbuf();
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << text.str();
        return test::lesen(wav);
    }

    std::int64_t taktFrames() const { return p.profil.VierTaktSamples / 4; }

    std::string titel_;
    Produkt p;
    Song song{p.profil};
};

// The hits of a wave: each onset, where the wave rises above -60 dB after at least `pause`
// frames below it.
std::vector<std::int64_t> einsaetze(const Ton& t, std::int64_t pause)
{
    std::vector<std::int64_t> e;
    std::int64_t still = pause;
    for (std::int64_t f = 0; f < t.frames(); ++f) {
        if (betrag(t, f) > kSchwelle) {
            if (still >= pause) e.push_back(f);
            still = 0;
        } else {
            ++still;
        }
    }
    return e;
}

// Pad 1 on steps 0, 4, 8, 12 of bar 1 and step 15 of bar 2 sounds exactly there, at 140 BPM
// and with swing in the 90 BPM edition (odd steps 206/500 of a step late); between the hits the
// wave stays below -60 dB.
TEST(DrumExport, PatternStepsSoundAtTheirFramesAndNothingElse)
{
    struct Fall {
        const char* titel;
        bool swing;
        std::vector<int> takt0, takt1;
        std::vector<std::int64_t> erwartet;
    };
    const Fall faelle[] = {
        {"Brixa Zelo3", false, {0, 4, 8, 12}, {15}, {0, 18900, 37800, 56700, 146475}},
        // 90 BPM: a step is 7350 frames, swing moves odd steps by 3028.2 frames.
        {"Norvik Style Zelo", true, {0, 3, 8, 13}, {15}, {0, 25078, 58800, 98578, 230878}},
        {"Norvik Style Zelo", false, {0, 3, 8, 13}, {15}, {0, 22050, 58800, 95550, 227850}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.titel) + (f.swing ? " with swing" : ""));
        DrumMix m(f.titel);
        const int hat = m.padSample("Closed Hat");
        ASSERT_GT(hat, 0);
        const Ton klang = m.klang(hat);
        const std::int64_t laenge = letzterLaut(klang, 0, klang.frames()) + 1;  // audible
        ASSERT_LT(laenge, 18000) << "a hit ends before the next one";
        m.pad(1, hat);
        m.song.DrumMaster.Swing = f.swing ? 1 : 0;
        std::vector<std::int16_t> w0{0}, w1{0};
        for (int s : f.takt0) w0[0] = static_cast<std::int16_t>(w0[0] | wort({s}));
        for (int s : f.takt1) w1[0] = static_cast<std::int16_t>(w1[0] | wort({s}));
        ASSERT_NO_FATAL_FAILURE(m.muster(0, w0));
        ASSERT_NO_FATAL_FAILURE(m.muster(1, w1));
        const Ton t = m.exportieren();
        ASSERT_EQ(t.frames(), 2 * m.taktFrames());

        const std::int64_t eigen = ersterLaut(klang, 0, laenge);
        const std::vector<std::int64_t> e = einsaetze(t, 2000);
        ASSERT_EQ(e.size(), f.erwartet.size());
        EXPECT_NEAR(double(e[0]), double(eigen), 2.0) << "the first hit starts at frame 0";
        for (std::size_t i = 0; i < e.size(); ++i) {
            EXPECT_NEAR(double(e[i] - e[0]), double(f.erwartet[i]), 2.0) << "hit " << i;
            // Nothing sounds after the hit's own length until the next one.
            const std::int64_t bis = i + 1 < e.size() ? e[i + 1] : t.frames();
            EXPECT_EQ(ersterLaut(t, e[i] - eigen + laenge + 2, bis), -1) << "after hit " << i;
        }
    }
}

// Pitch +12 halves a hit's length and doubles its frequency; reverse puts its peak at its end.
TEST(DrumExport, PitchAndReverseOfAPadAreHeard)
{
    struct Klang {
        std::int64_t dauer = 0;  // frames from the first to the last audible one
        std::int64_t spitze = 0; // frame of the peak, from the first audible one
        int wechsel = 0;         // sign changes of the left channel while audible
    };
    auto messen = [](int pitch, bool rueckwaerts) {
        DrumMix m;
        const int conga = m.padSample("Conga Low");
        EXPECT_GT(conga, 0);
        DrumPad& d = m.pad(1, conga);
        d.Pitch = static_cast<std::int16_t>(pitch);
        d.Reverse = rueckwaerts ? -1 : 0;
        m.muster(0, {wort({0})});
        const Ton t = m.exportieren();
        Klang k;
        const std::int64_t von = ersterLaut(t, 0, t.frames()), bis = letzterLaut(t, 0, t.frames());
        if (von < 0) return k;
        k.dauer = bis - von;
        float hoechster = 0.0f;
        for (std::int64_t f = von; f <= bis; ++f) {
            if (betrag(t, f) > hoechster) {
                hoechster = betrag(t, f);
                k.spitze = f - von;
            }
            if (f > von && (t.werte[std::size_t(2 * f)] < 0) != (t.werte[std::size_t(2 * f - 2)] < 0)) ++k.wechsel;
        }
        return k;
    };
    const Klang normal = messen(0, false), hoch = messen(12, false), rueck = messen(0, true);
    ASSERT_GT(normal.dauer, 2000);
    EXPECT_NEAR(double(hoch.dauer) / double(normal.dauer), 0.5, 0.05);
    EXPECT_NEAR(double(hoch.wechsel) / double(hoch.dauer), 2.0 * double(normal.wechsel) / double(normal.dauer),
                0.1 * double(normal.wechsel) / double(normal.dauer))
        << "twice the zero crossings per frame";
    EXPECT_LT(normal.spitze, normal.dauer / 10) << "a hit peaks at its start";
    EXPECT_GT(rueck.spitze, rueck.dauer * 9 / 10) << "reversed it peaks at its end";
}

// Each pad's pan and volume are heard per channel with the constant-power law: the knob's right
// end sounds right only, its left end nearly left only, the centre alike on both sides at the
// pad's volume.
TEST(DrumExport, PanAndVolumeOfEachPadAreHeardPerChannel)
{
    DrumMix m;
    const int hat = m.padSample("Closed Hat");
    ASSERT_GT(hat, 0);
    DrumPad& links = m.pad(1, hat);
    links.Pan = 2;
    links.Volume = 16384;
    DrumPad& rechts = m.pad(2, hat);
    rechts.Pan = 255;
    rechts.Volume = 8192;
    m.pad(3, hat).Volume = 16384;
    m.muster(0, {wort({0}), wort({4}), wort({8})});
    const Ton t = m.exportieren();
    // The peak of a channel in the quarter note of hit `k`.
    auto spitze = [&t](int k, int kanal) {
        float s = 0.0f;
        for (std::int64_t f = k * 18900LL; f < (k + 1) * 18900LL && f < t.frames(); ++f)
            s = std::max(s, std::fabs(t.werte[std::size_t(2 * f + kanal)]));
        return s;
    };
    // Each side against the centre pad's same side (the sound itself is not quite alike on both).
    const float mitteL = spitze(2, 0), mitteR = spitze(2, 1);
    ASSERT_GT(std::min(mitteL, mitteR), 0.05f);
    const double winkel = 2.0 / 256.0 * M_PI / 2;
    EXPECT_NEAR(spitze(0, 0) / mitteL, std::sqrt(2.0) * std::cos(winkel), 0.01) << "the left end, left";
    EXPECT_NEAR(spitze(0, 1) / mitteR, std::sqrt(2.0) * std::sin(winkel), 0.005) << "the left end, right";
    EXPECT_LT(spitze(1, 0), kSchwelle) << "the right end is silent on the left";
    EXPECT_NEAR(spitze(1, 1) / mitteR, std::sqrt(2.0) * 0.5, 0.01) << "the right end at half the volume";
}

// A pad whose effect switch is on sounds with the drum echo: one repeat at the echo's distance
// (a quarter note at 140 BPM, 18900 frames) after a single hit.
TEST(DrumExport, APadsEchoIsHeardAtTheSetDistance)
{
    DrumMix m;
    const int hat = m.padSample("Closed Hat");
    ASSERT_GT(hat, 0);
    m.pad(1, hat);
    MixEinstellungen& mix = m.song.mixEinstellungen;
    mix.MixWertSetzen("FX_0", "1");
    mix.MixWertSetzen("DrumEcho", "1");
    mix.MixWertSetzen("DrumEchoType", "1");
    mix.MixWertSetzen("DrumK_SFX_ECHOTIME", "16384");  // a quarter note
    mix.MixWertSetzen("DrumK_SFX_ECHOFEEDBACK", "0");
    mix.MixWertSetzen("DrumK_SFX_ECHOVOLUME", "32767");
    m.muster(0, {wort({0})});
    const Ton t = m.exportieren();
    const std::vector<std::int64_t> e = einsaetze(t, 2000);
    ASSERT_GE(e.size(), 2u) << "the hit and its echo";
    EXPECT_NEAR(double(e[1] - e[0]), 18900.0, 2.0);
}

}  // namespace
}  // namespace zelo

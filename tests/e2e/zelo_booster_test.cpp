// The booster through the started program: the user opens the booster, switches its equalizer
// on and drags one band of the equalizer window to the top, plays and stops, and exports. The
// export has that band's frequency louder than an export made before, and the headless export
// of the mix saved afterwards renders the same wave sample for sample.
#include "e2e/programm_start.h"
#include "e2e/wellen.h"
#include "effects/booster/booster_steuerung.h"
#include "effects/ansicht/equalizer_regler.h"
#include "playback/mix_anbindung.h"
#include "screen/objekte.h"

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>

namespace zelo {
namespace {

using e2e::liesWelle;
using e2e::Welle;

// The level of one frequency region of the left channel: a band-pass (one octave, audio EQ
// cookbook) over the whole wave, then its RMS.
double bandPegel(const Welle& w, double hz)
{
    const double w0 = 2.0 * M_PI * hz / 44100.0, alpha = std::sin(w0) / (2.0 * M_SQRT2);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos(w0) / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, summe = 0;
    const std::size_t n = w.samples.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = w.samples[2 * i] / 32768.0;
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        summe += y * y;
    }
    return std::sqrt(summe / double(std::max<std::size_t>(1, n)));
}

struct ZeloBooster : e2e::ProgrammFixture {
    // The export ends with its message; the test answers it.
    void SetUp() override { starte("yes"); }
    bool laufeBis(const std::function<bool()>& fertig, int ms)
    {
        const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!fertig() && std::chrono::steady_clock::now() < ende) laufe(20);
        return fertig();
    }
    Welle exportiere(const std::string& name)
    {
        const std::string wav = konfig.filePath(QString::fromStdString(name)).toStdString();
        d().mixAnbindung->export_.Dialog = [wav](std::int64_t, const std::string&) { return wav; };
        taste(Qt::Key_E, Qt::ControlModifier);
        EXPECT_TRUE(laufeBis([&] { return !d().play.RenderModus; }, 120000)) << "the render ends";
        EXPECT_FALSE(d().play.Abgebrochen);
        return liesWelle(wav);
    }
};

TEST_F(ZeloBooster, AnEqualizerBoostIsInTheExportAfterPlayAndStopAndTheHeadlessExportAgrees)
{
    ASSERT_GT(e2e::alleBloecke(d(), app->profil), 10) << "the demo song is loaded";
    const Welle ohne = exportiere("ohne.wav");
    ASSERT_GT(ohne.info.frames, 0);

    // The booster opens with its equalizer window over its frame.
    klicke(obj::B_Booster);
    laufe(100);
    ASSERT_TRUE(b().SzeneAktiv(szene::Booster));
    ASSERT_NE(d().booster, nullptr);
    ASSERT_TRUE(d().booster->EqGezeigt());
    effects::EqualizerRegler& eq = d().booster->fenster();
    EXPECT_TRUE(eq.isVisible());
    EXPECT_EQ(eq.geometry(), fensterRechteck(obj::A_Equalizer));

    // Equalizer on, then band 5 (1 kHz) dragged to the top: +12 dB.
    klicke(obj::B_EQ);
    laufe(50);
    EXPECT_EQ(b().zustand(obj::B_EQ), 1);
    const int x = 5 * eq.width() / 10 + eq.width() / 20;
    QTest::mousePress(&eq, Qt::LeftButton, {}, QPoint(x, eq.height() / 2));
    QTest::mouseMove(&eq, QPoint(x, 0));
    QTest::mouseRelease(&eq, Qt::LeftButton, {}, QPoint(x, 0));
    EXPECT_FLOAT_EQ(eq.band(5), 1.0f);
    EXPECT_EQ(d().song.mixEinstellungen.MixWertLesen("BoostEQ_5"), "100");

    // Play and stop: stopping turns the booster's functions off while the switch stays lit.
    taste(Qt::Key_Space);
    laufe(500);
    ASSERT_TRUE(d().play.Spielt);
    EXPECT_TRUE(app->endstufe->equalizerOn());
    taste(Qt::Key_Space);
    laufe(100);
    ASSERT_FALSE(d().play.Spielt);
    EXPECT_EQ(b().zustand(obj::B_EQ), 1);

    const Welle mit = exportiere("mit.wav");
    ASSERT_EQ(mit.info.frames, ohne.info.frames);
    const double lauter = 20.0 * std::log10(bandPegel(mit, 1000.0) / bandPegel(ohne, 1000.0));
    EXPECT_GT(lauter, 6.0) << "1 kHz is louder by " << lauter << " dB";
    const double tief = 20.0 * std::log10(bandPegel(mit, 62.5) / bandPegel(ohne, 62.5));
    EXPECT_LT(std::fabs(tief), 1.0) << "62.5 Hz changed by " << tief << " dB";

    // Saved, the mix holds the booster; the headless export renders the same wave.
    const std::string mix = konfig.filePath("booster.mix").toStdString();
    d().mixDienste.SpeicherDialog = [&](const SpeicherVorgabe&) -> std::optional<SpeicherWahl> {
        return SpeicherWahl{mix, "Boost", "Tester", false};
    };
    taste(Qt::Key_S, Qt::ControlModifier);
    laufe(100);
    ASSERT_TRUE(std::filesystem::is_regular_file(mix));
    const std::string wav = konfig.filePath("konsole.wav").toStdString();
    const e2e::KonsolenExport k = e2e::konsolenExport(mix, wav, konfig.path());
    ASSERT_TRUE(k.beendet);
    EXPECT_EQ(k.exitCode, 0) << k.fehler;
    const Welle konsole = liesWelle(wav);
    ASSERT_EQ(konsole.samples.size(), mit.samples.size());
    const long long erster = e2e::ersterUnterschied(konsole, mit);
    EXPECT_EQ(erster, -1) << "first difference at sample " << erster << " (frame " << erster / 2 << ")";
}

}  // namespace
}  // namespace zelo

// The booster's controls: routing, the scene's commands and the equalizer window.
#include "effects/booster/booster_steuerung.h"

#include <chrono>
#include <optional>
#include <thread>

#include "base/arith.h"
#include "base/settings_store.h"
#include "base/text.h"
#include "effects/ansicht/equalizer_regler.h"
#include "engine/output_stage.h"
#include "screen/bildschirm.h"

namespace zelo::effects {

namespace {

constexpr int kBaender = EqualizerRegler::kBaender;

std::string band(const char* name, int i) { return name + std::to_string(i); }

// Slider value 0..32767 to the output stage's 0..1000.
int tausendstel(std::int64_t v) { return int(roundEven(double(v) * 1000.0 / 32767.0)); }

// A preset text holds the bands as three digits each, four characters apart.
float presetPegel(const std::string& text, int i)
{
    // In "050 075", band 1 starts at offset 4 and reads "075", which gives 0.75. Bands beyond the
    // end of the text get 0, the lowest level.
    const std::size_t ab = std::size_t(i) * 4;
    if (ab >= text.size()) return 0.0f;
    return float(leadingNumber(std::string_view(text).substr(ab, 3))) / 100.0f;
}

// Passes the booster scene's commands on to the controls. It holds a plain reference, so the
// controls must outlive it or detach it first, as their destructor does.
class BoosterTeil final : public BildschirmTeil {
public:
    explicit BoosterTeil(BoosterSteuerung& s) : s_(s) {}
    bool befehl(Teil teil, int onr, const Klick&) override
    {
        if (teil != Teil::Booster) return false;
        s_.Befehl(onr);
        return true;
    }

private:
    BoosterSteuerung& s_;
};

}  // namespace

BoosterSteuerung::BoosterSteuerung(Bildschirm& b, OutputStage& stufe, MixEinstellungen& mix, QWidget* eltern)
    : pause([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }),
      b_(b), stufe_(stufe), mix_(mix), eltern_(eltern)
{
}

BoosterSteuerung::~BoosterSteuerung()
{
    // The screen part refers to this object, so its connection is cut before the rest is taken
    // down.
    bildschirmTeil.trennen();
    delete fenster_.data();  // its change report reaches this object
}

// Creates the window on first use, hidden and with flat bands, and again if its parent has
// destroyed it in the meantime. Callers that need the stored levels must load them through
// BoostEQZeigen.
EqualizerRegler& BoosterSteuerung::fenster()
{
    if (!fenster_) {
        fenster_ = new EqualizerRegler(eltern_);
        fenster_->hide();
        fenster_->SliderChanged = [this] {
            // Outside the booster scene a moved band changes neither the output stage nor the mix
            // settings.
            if (b_.SzeneAktiv(szene::Booster)) BoostRouting("EQ");
            if (pause) pause(10);
        };
    }
    return *fenster_;
}

// Lights a switch that is still dark and stores "1" under its name. When it is already lit nothing
// is written or redrawn, so a slider can call this on every move.
void BoosterSteuerung::licht(int onr, const char* name)
{
    if (b_.zustand(onr) != 0) return;
    mix_.MixWertSetzen(name, "1");
    b_.setZustand(onr, 1);
    b_.blenden.Plotaktiv2(onr);
}

// Writing to the window does not trigger its change report, so this cannot loop back into the "EQ"
// routing.
void BoosterSteuerung::eqBand(int i, float pegel, bool auchFenster)
{
    stufe_.setEqualizerBand(i, pegel);
    if (auchFenster) fenster().setBand(i, pegel);
}

// Sliders, presets and user slots apply their values, switch the effect on and light its switch.
// The three switches work the other way round: they read their own state, which the click has
// already changed, and make the output stage follow it. Text that is neither "EQ" nor a whole
// number is ignored.
void BoosterSteuerung::BoostRouting(const std::string& x)
{
    if (equalsIgnoreCase(x, "EQ")) {
        const auto bou = wholeNumber(mix_.MixWertLesen("BOOU"));
        // A missing BOOU counts as slot 1; any number other than 1 selects slot 2.
        const char* slot = !bou || *bou == 1 ? "BOOU1_" : "BOOU2_";
        for (int i = 0; i < kBaender; ++i) {
            const float pegel = fenster().band(i);
            stufe_.setEqualizerBand(i, pegel);
            // Each band is stored twice: in the selected user slot, so that the slot follows the
            // window, and as the current setting that BoostEQZeigen and the switch read back.
            // Level 0.57 is stored as "57".
            const std::string wert = std::to_string(roundEven(double(pegel) * 100.0));
            mix_.MixWertSetzen(band(slot, i), wert);
            mix_.MixWertSetzen(band("BoostEQ_", i), wert);
        }
        stufe_.setEqualizerOn(true);
        licht(obj::B_EQ, "BoostEQ");
        return;
    }
    const auto onr = wholeNumber(x);
    if (!onr) return;
    // A negative object state counts as slider position 0.
    const auto regler = [this](int n) -> std::int64_t { return std::max(0, b_.zustand(n)); };
    const auto gespeichert = [this](const char* name) { return wholeNumber(mix_.MixWertLesen(name)); };
    switch (*onr) {
    case obj::R_Boost3: {
        const std::int64_t v = regler(obj::R_Boost3);
        stufe_.setStereoWideOn(true);
        // A slider at 16384 gives 500.015, so 500 is sent to the output stage, while the settings
        // keep the raw 16384. Restoring therefore converts again with the same function.
        stufe_.setStereoWidth(tausendstel(v));
        mix_.MixWertSetzen("BoostStereoWide", std::to_string(v));
        licht(obj::B_Breite, "BoostStereoLED");
        return;
    }
    case obj::R_Boost1:
    case obj::R_Boost2:
    case obj::R_Boost0: {
        const std::int64_t v = regler(int(*onr));
        // The three compressor sliders share one switch: moving any of them turns the whole
        // compressor on.
        stufe_.setCompressorOn(true);
        if (*onr == obj::R_Boost1) {
            stufe_.setCompressorDrive(tausendstel(v));
            mix_.MixWertSetzen("BoostCompressorDrive", std::to_string(v));
        } else if (*onr == obj::R_Boost2) {
            stufe_.setCompressorSpeed(tausendstel(v));
            mix_.MixWertSetzen("BoostCompressorSpeed", std::to_string(v));
        } else {
            stufe_.setCompressorGain(tausendstel(v));
            mix_.MixWertSetzen("BoostCompressorGain", std::to_string(v));
        }
        licht(obj::B_Kompressor, "BoostCompressorLED");
        return;
    }
    case obj::B_EQ:
        // Stored bands are sent before the equalizer is switched on, so it starts with the right
        // curve. A band without a stored value keeps what the output stage has. Switching off
        // leaves the stored bands alone, which is what lets them return.
        if (b_.zustand(obj::B_EQ) == 1) {
            for (int i = 0; i < kBaender; ++i)
                if (const auto a = gespeichert(band("BoostEQ_", i).c_str())) stufe_.setEqualizerBand(i, float(*a) / 100.0f);
            stufe_.setEqualizerOn(true);
            mix_.MixWertSetzen("BoostEQ", "1");
        } else {
            stufe_.setEqualizerOn(false);
            mix_.MixWertSetzen("BoostEQ", "0");
        }
        return;
    case obj::B_Kompressor:
        if (b_.zustand(obj::B_Kompressor) == 1) {
            if (const auto s = gespeichert("BoostCompressorSpeed")) stufe_.setCompressorSpeed(tausendstel(*s));
            if (const auto s = gespeichert("BoostCompressorGain")) stufe_.setCompressorGain(tausendstel(*s));
            if (const auto s = gespeichert("BoostCompressorDrive")) stufe_.setCompressorDrive(tausendstel(*s));
            stufe_.setCompressorOn(true);
            mix_.MixWertSetzen("BoostCompressorLED", "1");
        } else {
            stufe_.setCompressorOn(false);
            mix_.MixWertSetzen("BoostCompressorLED", "0");
        }
        return;
    case obj::B_Breite:
        if (b_.zustand(obj::B_Breite) == 1) {
            if (const auto s = gespeichert("BoostStereoWide")) stufe_.setStereoWidth(tausendstel(*s));
            stufe_.setStereoWideOn(true);
            mix_.MixWertSetzen("BoostStereoLED", "1");
        } else {
            stufe_.setStereoWideOn(false);
            mix_.MixWertSetzen("BoostStereoLED", "0");
        }
        return;
    case obj::B_BoostPreset0:
    case obj::B_BoostPreset1:
    case obj::B_BoostPreset2: {
        static_assert(obj::reihe(obj::B_BoostPreset0, obj::B_BoostPreset2, 3));
        // The text key is computed from the object number, so the three presets must be numbered
        // in sequence, as the assertion demands: the second one gives 2 and reads "S_EQ2".
        const int nummer = int(*onr) - obj::B_BoostPreset0 + 1;
        const std::string text = b_.data.textByKey("S_EQ" + std::to_string(nummer));
        for (int i = 0; i < kBaender; ++i) {
            const float v = presetPegel(text, i);
            eqBand(i, v, true);
            // A preset replaces the current bands but not the user slots; those change when the
            // window is moved afterwards.
            mix_.MixWertSetzen(band("BoostEQ_", i), std::to_string(roundEven(double(v) * 100.0)));
        }
        stufe_.setEqualizerOn(true);
        licht(obj::B_EQ, "BoostEQ");
        return;
    }
    case obj::B_BoostPreset3:
    case obj::B_BoostPreset4: {
        const bool eins = *onr == obj::B_BoostPreset3;
        // Stored first, so that later moves in the window are saved to the slot chosen here.
        mix_.MixWertSetzen("BOOU", eins ? "1" : "2");
        std::int64_t a = 0;
        for (int i = 0; i < kBaender; ++i) {
            // A band without a stored value takes over the one before it, starting from 0: 60,
            // nothing, 40 becomes 60, 60, 40, and the filled-in values are stored as the current
            // bands.
            if (const auto v = gespeichert(band(eins ? "BOOU1_" : "BOOU2_", i).c_str())) a = *v;
            eqBand(i, float(a) / 100.0f, true);
            mix_.MixWertSetzen(band("BoostEQ_", i), std::to_string(a));
        }
        stufe_.setEqualizerOn(true);
        licht(obj::B_EQ, "BoostEQ");
        return;
    }
    default:
        return;
    }
}

// Outside the booster scene just the output stage is updated, so no window is created for it.
// Missing bands repeat the previous level, as in the user slots.
void BoosterSteuerung::BoostEQZeigen()
{
    const bool szene = b_.SzeneAktiv(szene::Booster);
    float pegel = 0.0f;
    for (int i = 0; i < kBaender; ++i) {
        if (const auto v = wholeNumber(mix_.MixWertLesen(band("BoostEQ_", i)))) pegel = float(*v) / 100.0f;
        eqBand(i, pegel, szene);
    }
}

void BoosterSteuerung::Befehl(int onr)
{
    if (onr == obj::B_EQ || onr == obj::B_Kompressor || onr == obj::B_Breite) {
        BoostRouting(std::to_string(onr));
        return;
    }
    if (onr < obj::B_BoostPreset0 || onr > obj::B_BoostPreset4) return;
    b_.blenden.BlendFertig();
    BoostRouting(std::to_string(onr));
    // The default pause sleeps on the calling thread, so the user interface stands still for 200
    // ms before the button's state returns to 0. The switches returned earlier because they keep
    // their state.
    if (pause) pause(200);
    b_.setZustand(onr, 0);
    b_.blenden.Plotpassiv(onr);
}

void BoosterSteuerung::StudioFenster(const std::string& befehl)
{
    const bool booster = b_.SzeneAktiv(szene::Booster);
    // Hiding is checked first, so leaving the scene closes the window whatever the command says.
    if (eqGezeigt_ && (!booster || equalsIgnoreCase(befehl, "eq off"))) {
        eqGezeigt_ = false;
        fenster().hide();
        return;
    }
    if (!booster || !equalsIgnoreCase(befehl, "eq on")) return;
    const SeitenObjekt* rahmen = b_.objekt(obj::A_Equalizer);
    // The position is renewed even when the window is already shown, so a repeated "eq on" follows
    // changed layout offsets. Levels are loaded just on the change from hidden to shown, before
    // show().
    if (rahmen) {
        const auto& k = rahmen->Koordinaten;
        fenster().setGeometry(k[ZielX] + b_.data.layout.OffsetX, k[ZielY] + b_.data.layout.OffsetY, k[Breite], k[Hoehe]);
    }
    if (eqGezeigt_) return;
    BoostEQZeigen();
    fenster().show();
    eqGezeigt_ = true;
}

void installiereBooster(Bildschirm& b, BoosterSteuerung& s)
{
    s.bildschirmTeil = b.teile.anmelden(TeilRang::Booster, std::make_unique<BoosterTeil>(s));
}

}  // namespace zelo::effects

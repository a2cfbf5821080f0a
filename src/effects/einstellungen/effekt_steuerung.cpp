/*
 * Turns button presses, slider moves and equalizer moves into studio calls and stored settings,
 * and restores both controls and studio from the stores. befehl takes the buttons and hands them
 * to EffektRouting, which slider and equalizer moves reach without it; regler then handles slider
 * values and can switch their section on, which enters EffektRouting a second time. EffekteZeigen
 * and DrumEffekteZeigen work in the other direction, from store to screen. drum() and n() ask the
 * screen which scene is shown at each call, so the same code serves both scenes.
 */
#include "effects/einstellungen/effekt_steuerung.h"

#include "base/arith.h"

#include <algorithm>

namespace zelo::effects {

namespace {

int clng(double x) { return static_cast<int>(roundEven(x)); }

int klemmeRegler(std::string_view text)
{
    return static_cast<int>(std::clamp<std::int64_t>(leadingNumber(text), 0, 32767));
}

// A band setting 0..100 as a level 0..1; `leer` for an absent value.
double bandLevel(std::string_view text, double leer)
{
    if (text.empty()) return leer;
    return double(std::clamp<std::int64_t>(leadingNumber(text), 0, 100)) / 100.0;
}

std::string ziffer(int i) { return std::to_string(i); }

}  // namespace

int aufTausend(int reglerWert) { return clng(reglerWert * 1000.0 / 32767.0); }

// Spreads the slider over 25 steps and centres them: 16384 gives 12.5004, rounded to 13, so 0
// semitones; 32767 gives 25, so 12. Slider 0 would end at -13, which is why the lower clamp is
// needed.
int halbtoeneAusRegler(int reglerWert)
{
    return std::clamp(clng(reglerWert * 25.0 / 32767.0) - 13, -12, 12);
}

int klemmeTyp(std::string_view text)
{
    const std::int64_t t = leadingNumber(text);
    return t >= 1 && t <= 5 ? static_cast<int>(t) : 1;
}

EffektSteuerung::EffektSteuerung(EffektOberflaeche& o, Einstellungen& programm, MixEinstellungen& mix)
    : o_(o), programm_(programm), mix_(mix)
{
}

void EffektSteuerung::EffektWertSetzen(bool drum, std::string_view name, std::string_view wert)
{
    if (drum) mix_.MixWertSetzen("Drum" + std::string(name), wert);
    else programm_.WertSetzen(name, wert);
}

// ReglerWert holds just the last slider loaded, so a caller has to pass it on before the next
// load. The studio itself is not told here.
void EffektSteuerung::ReglerLaden(std::string_view name, int onr)
{
    ReglerWert = klemmeRegler(programm_.WertLesen(name));
    o_.reglerSetzen(onr, ReglerWert);
    o_.setZustand(onr, ReglerWert);
}

void EffektSteuerung::ReglerLadenMix(std::string_view name, int onr)
{
    ReglerWert = klemmeRegler(mix_.MixWertLesen(name));
    o_.reglerSetzen(onr, ReglerWert);
    o_.setZustand(onr, ReglerWert);
}

double EffektSteuerung::PresetBand(std::string_view text, int band)
{
    // A band takes four characters, of which three are read: in "050 075 100" band 1 starts at 4
    // and reads "075", so 0.75.
    const std::size_t von = std::size_t(band) * 4;
    // substr throws when its start lies past the end, so a text too short for this band counts as
    // 0 instead.
    if (band < 0 || von >= text.size()) return 0.0;
    return double(leadingNumber(text.substr(von, 3))) / 100.0;
}

void EffektSteuerung::RadioZeigen(int onr, int erster, int letzter)
{
    for (int k = erster; k <= letzter; ++k) schalterZeigen(k, k == onr);
}

void EffektSteuerung::schalterZeigen(int onr, bool an)
{
    o_.setZustand(onr, an ? 1 : 0);
    if (an) o_.zeigeAn(onr);
    else o_.zeigeAus(onr);
}

void EffektSteuerung::transpositionsTaste()
{
    const int onr = transpositionRegler();
    o_.reglerSetzen(onr, std::clamp(o_.zustand(onr), 0, 32767));
    EffektRouting(onr);
}

// The key of the transposition heard is lit (both its objects), every other key put out.
void EffektSteuerung::tastenZeigen(int halbtoene)
{
    const int erste = transpositionTaste0();
    for (int n = erste; n < erste + 2 * kTransposeTasten; ++n) {
        // Integer division gives both objects of a key the same index: 0 semitones is key 12, so
        // the objects at offsets 24 and 25 are lit.
        const bool an = (n - erste) / 2 == halbtoene + 12;
        if ((o_.zustand(n) != 0) != an) schalterZeigen(n, an);
    }
}

// A section switched on by one of its sliders: lit, and its command runs as if pressed.
void EffektSteuerung::anSchalten(int schalterObjekt)
{
    // A section already on is left alone. Otherwise the Zustand has to be 1 before EffektRouting
    // runs, because schalter stores and applies what it finds there. For the reverb that call also
    // reloads its three sliders from the store, so regler has to store the moved value before it
    // comes here, or the slider would jump back to the old one.
    if (o_.zustand(schalterObjekt) != 0) return;
    schalterZeigen(schalterObjekt, true);
    EffektRouting(schalterObjekt);
}

void EffektSteuerung::schalter(int onr, std::string_view name, int member)
{
    const int an = o_.zustand(onr) == 1 ? 1 : 0;
    EffektWertSetzen(drum(), name, ziffer(o_.zustand(onr)));
    studio.Member(member, an);
}

bool EffektSteuerung::befehl(int onr)
{
    const EffektObjekte& s = n();
    const int preset = s.presetIndex(onr);
    const bool typ = (onr >= s.echoTyp0 && onr < s.echoTyp0 + 5) || (onr >= s.hallTyp0 && onr < s.hallTyp0 + 5);
    const bool istSchalter = onr == s.eqAn || onr == s.over || onr == s.echo || onr == s.hall || onr == s.chorus ||
                             onr == s.midsweep;
    if (preset < 0 && !typ && !istSchalter) return false;
    if (typ) {
        const int erster = onr < s.echoTyp0 + 5 && onr >= s.echoTyp0 ? s.echoTyp0 : s.hallTyp0;
        RadioZeigen(onr, erster, erster + 4);
    }
    EffektRouting(onr);
    if (preset >= 0) {
        o_.pause(200);
        o_.zeigeAus(onr);
        o_.setZustand(onr, 0);
    }
    // The pads are rendered last, when EffektRouting has stored the values their renderer reads
    // from the mix.
    if (drum()) o_.drumsNeuberechnen();
    return true;
}

void EffektSteuerung::userSlot(int slot)
{
    // The chosen slot is remembered under "FXU" or "DrumU", since eqBewegt later writes moved
    // bands into it. The bands of slot 1 are named "FXU1_0" to "FXU1_9", or "DrumU1_0" to
    // "DrumU1_9".
    const bool d = drum();
    if (d) mix_.MixWertSetzen("DrumU", ziffer(slot));
    else programm_.WertSetzen("FXU", ziffer(slot));
    const std::string slotName = (d ? "DrumU" : "FXU") + ziffer(slot) + "_";
    for (int i = 0; i < 10; ++i) {
        const std::string wert = d ? mix_.MixWertLesen(slotName + ziffer(i)) : programm_.WertLesen(slotName + ziffer(i));
        // Nothing gives the drum slots a start value in the mix: an empty band is the middle.
        const double level = bandLevel(wert, 0.5);
        studio.Member(2, i, level);
        o_.eqBandSetzen(i, level);
        // The bands heard are the bands kept: the scene shows them again on its next activation.
        EffektWertSetzen(d, "EQ" + ziffer(i), ziffer(clng(level * 100)));
    }
}

void EffektSteuerung::eqBewegt()
{
    const EffektObjekte& s = n();
    const bool d = drum();
    // Anything but "1", an absent choice included, means slot 2.
    const std::string slot = (d ? mix_.MixWertLesen("DrumU") : programm_.WertLesen("FXU")) == "1" ? "1" : "2";
    const std::string slotName = (d ? "DrumU" : "FXU") + slot + "_";
    // A move with the switch off switches the equalizer on; the new bands are stored either way.
    if (o_.zustand(s.eqAn) == 0) {
        schalterZeigen(s.eqAn, true);
        EffektRouting(s.eqAn);
    }
    // All ten bands are written, whichever one moved, both to the slot and to the current bands:
    // 0.62 becomes "62" under "FXU2_3" and "EQ3". The fixed presets write just the current bands,
    // so a slot keeps its own until the next move.
    for (int i = 0; i < 10; ++i) {
        const double level = o_.eqBand(i);
        studio.Member(2, i, level);
        const std::string wert = ziffer(clng(level * 100));
        if (d) mix_.MixWertSetzen(slotName + ziffer(i), wert);
        else programm_.WertSetzen(slotName + ziffer(i), wert);
        EffektWertSetzen(d, "EQ" + ziffer(i), wert);
        if (d) o_.drumsNeuberechnen();
    }
}

// The sections are tested one after another, not as alternatives, so one number can run several:
// preset index 3 passes through section 2, which switches the equalizer on, and then section 3,
// where it becomes user slot 1. Switch and slider values are read from the Zustand, so the caller
// has to set it before the call.
void EffektSteuerung::EffektRouting(int onr)
{
    const EffektObjekte& s = n();
    const bool d = drum();
    const int preset = s.presetIndex(onr);
    // 1: the fixed presets
    if (preset >= 0 && preset <= 2) {
        const std::string text = o_.sprachText("S_EQ" + ziffer(preset + 1));
        for (int i = 0; i < 10; ++i) {
            const double v = PresetBand(text, i);
            studio.Member(2, i, v);
            o_.eqBandSetzen(i, v);
            EffektWertSetzen(d, "EQ" + ziffer(i), ziffer(clng(v * 100)));
        }
    }
    // 2: every preset switches the equalizer on
    if (preset >= 0) {
        studio.Member(1, 1);
        if (o_.zustand(s.eqAn) == 0) schalterZeigen(s.eqAn, true);
        EffektWertSetzen(d, "EQ", "1");
    }
    // 3: the user slots
    if (preset >= 3) userSlot(preset - 2);
    // 4: the equalizer switch
    if (onr == s.eqAn) {
        const int an = o_.zustand(onr);
        EffektWertSetzen(d, "EQ", ziffer(an));
        if (an == 1) {
            for (int i = 0; i < 10; ++i) studio.Member(2, i, o_.eqBand(i));
            studio.Member(1, 1);
        } else {
            studio.Member(1, 0);
        }
    }
    // 5: the equalizer moved
    if (onr == kEqualizerBewegt) eqBewegt();
    // 6, 7: switches
    if (onr == s.echo) schalter(onr, "Echo", 6);
    if (onr == s.midsweep) schalter(onr, "Midsweep", 16);
    if (onr == s.chorus) schalter(onr, "Chorus", 21);
    if (onr == s.over) schalter(onr, "Over", 3);
    if (onr == s.hall) {
        schalter(onr, "Hall", 12);
        // Switching the reverb on takes its three values from the store, not from the sliders'
        // Zustand. Each load replaces ReglerWert, so the value is sent before the next load.
        if (o_.zustand(onr) == 1) {
            const auto laden = [&](const char* name, int objekt) {
                if (d) ReglerLadenMix("Drum" + std::string(name), objekt);
                else ReglerLaden(name, objekt);
            };
            laden("K_SFX_REVERBTIME", s.hallZeit);
            studio.Member(14, clng(ReglerWert * 800.0 / 32767));
            laden("K_SFX_REVERBVOLUME", s.hallVolume);
            studio.Member(15, aufTausend(ReglerWert));
            laden("K_SFX_REVERBPRE", s.hallPre);
            studio.Member(13, clng(ReglerWert * 8000.0 / 32767));
        }
    }
    // 8, 9: the type rows
    if (onr >= s.hallTyp0 && onr < s.hallTyp0 + 5) {
        const int typ = onr - s.hallTyp0;  // 0..4
        // The studio counts reverb types from 0, the store from 1: the third button sends 2 and
        // stores "3". Echo types count from 1 in both.
        studio.Member(40, typ);
        o_.pause(50);
        EffektWertSetzen(d, "RevNum", ziffer(typ + 1));
    }
    if (onr >= s.echoTyp0 && onr < s.echoTyp0 + 5) {
        const int typ = onr - s.echoTyp0 + 1;  // 1..5
        studio.Member(7, typ);
        EffektWertSetzen(d, "EchoType", ziffer(typ));
    }
    // 10 to 16: the sliders
    if (onr > 0 && onr != s.eqAn && preset < 0) regler(onr, std::clamp(o_.zustand(onr), 0, 32767));
}

void EffektSteuerung::regler(int onr, int wert)
{
    const EffektObjekte& s = n();
    const bool d = drum();
    const std::string text = ziffer(wert);
    const auto speichern = [&](const char* name) { EffektWertSetzen(d, name, text); };
    if (onr == effektVolumenRegler()) {
        speichern("K_EFFECTVOLUME");
        studio.Member(25, aufTausend(wert));
    } else if (onr == s.echoZeit || onr == s.echoFeedback || onr == s.echoVolume) {
        if (onr == s.echoZeit) {
            speichern("K_SFX_ECHOTIME");
            studio.Member(8, o_.tempo(), echoTeilungAusRegler(aufTausend(wert)));
        } else if (onr == s.echoFeedback) {
            speichern("K_SFX_ECHOFEEDBACK");
            studio.Member(10, aufTausend(wert));
        } else {
            speichern("K_SFX_ECHOVOLUME");
            studio.Member(11, aufTausend(wert));
        }
        anSchalten(s.echo);
    } else if (onr == s.hallPre || onr == s.hallZeit || onr == s.hallVolume) {
        if (onr == s.hallPre) {
            speichern("K_SFX_REVERBPRE");
            studio.Member(13, clng(wert * 8000.0 / 32767));
        } else if (onr == s.hallZeit) {
            speichern("K_SFX_REVERBTIME");
            studio.Member(14, clng(wert * 800.0 / 32767));
        } else {
            speichern("K_SFX_REVERBVOLUME");
            studio.Member(15, aufTausend(wert));
        }
        anSchalten(s.hall);
    } else if (onr == s.overFilter || onr == s.overDrive) {
        speichern(onr == s.overFilter ? "K_SFX_OVERFILTER" : "K_SFX_OVERDRIVE");
        studio.Member(onr == s.overFilter ? 4 : 5, aufTausend(wert));
        anSchalten(s.over);
    } else if (onr == s.sweepRange || onr == s.sweepGain || onr == s.sweepSpeed) {
        speichern(onr == s.sweepRange ? "K_MIDSWEEPRANGE" : onr == s.sweepGain ? "K_MIDSWEEPGAIN" : "K_MIDSWEEPSPEED");
        studio.Member(onr == s.sweepRange ? 22 : onr == s.sweepGain ? 23 : 17, aufTausend(wert));
        anSchalten(s.midsweep);
    } else if (onr == transpositionRegler()) {
        speichern("K_EFFECTTRANSPOSE");
        // The display gets whole semitones, the studio the finer value: slider 20000 shows 2 and
        // sends 610.
        o_.tonHoehe(halbtoeneAusRegler(wert));
        studio.Member(31, aufTausend(wert));
    } else if (onr == s.chorusFarbe || onr == s.chorusVolume) {
        speichern(onr == s.chorusFarbe ? "K_CHORUSCOLOR" : "K_CHORUSVOLUME");
        studio.Member(onr == s.chorusFarbe ? 18 : 19, aufTausend(wert));
        anSchalten(s.chorus);
    }
}

// Speaks to controls and studio directly, without EffektRouting, so a restored slider neither gets
// stored again nor switches its section on. A section stored as off therefore stays off whatever
// its sliders hold.
void EffektSteuerung::EffekteZeigen()
{
    if (!o_.effektSzene()) return;
    const EffektObjekte& s = effektObjekte(false);
    const auto schalterLaden = [&](const char* name, int objekt, int member) {
        programm_.WertVorgeben(name, "0");
        const bool an = programm_.WertLesen(name) == "1";
        schalterZeigen(objekt, an);
        studio.Member(member, an);
    };
    schalterLaden("EQ", s.eqAn, 1);
    for (int i = 0; i < 10; ++i) {
        // An absent band is 0 here and 0.5 in DrumEffekteZeigen, matching the 0 and 50 that the
        // two functions in effekt_aus_speicher.cpp pass for it.
        const double level = bandLevel(programm_.WertLesen("EQ" + ziffer(i)), 0.0);
        studio.Member(2, i, level);
        o_.eqBandSetzen(i, level);
    }
    schalterLaden("Echo", s.echo, 6);
    schalterLaden("Over", s.over, 3);
    schalterLaden("Chorus", s.chorus, 21);
    schalterLaden("Midsweep", s.midsweep, 16);
    schalterLaden("Hall", s.hall, 12);
    programm_.WertVorgeben("EchoType", "1");
    const int echoTyp = klemmeTyp(programm_.WertLesen("EchoType"));
    studio.Member(7, echoTyp);
    RadioZeigen(s.echoTyp0 + echoTyp - 1, s.echoTyp0, s.echoTyp0 + 4);
    programm_.WertVorgeben("RevNum", "1");
    const int hallTyp = klemmeTyp(programm_.WertLesen("RevNum"));
    studio.Member(40, hallTyp - 1);
    o_.pause(50);
    RadioZeigen(s.hallTyp0 + hallTyp - 1, s.hallTyp0, s.hallTyp0 + 4);

    ReglerLaden("K_MIDSWEEPRANGE", s.sweepRange);
    studio.Member(22, aufTausend(ReglerWert));
    ReglerLaden("K_MIDSWEEPGAIN", s.sweepGain);
    studio.Member(23, aufTausend(ReglerWert));
    ReglerLaden("K_MIDSWEEPSPEED", s.sweepSpeed);
    studio.Member(17, aufTausend(ReglerWert));
    // 16384 is the slider's middle: 0 semitones on the display and 500 for the studio. Without a
    // start value an absent setting would load as 0, twelve semitones down.
    programm_.WertVorgeben("K_EFFECTTRANSPOSE", "16384");
    ReglerLaden("K_EFFECTTRANSPOSE", transpositionRegler());
    if (!o_.se2()) o_.tonHoehe(halbtoeneAusRegler(ReglerWert));
    tastenZeigen(halbtoeneAusRegler(ReglerWert));
    studio.Member(31, aufTausend(ReglerWert));
    ReglerLaden("K_CHORUSCOLOR", s.chorusFarbe);
    studio.Member(18, aufTausend(ReglerWert));
    ReglerLaden("K_CHORUSVOLUME", s.chorusVolume);
    studio.Member(19, aufTausend(ReglerWert));
    programm_.WertVorgeben("K_EFFECTVOLUME", "16384");
    ReglerLaden("K_EFFECTVOLUME", effektVolumenRegler());
    studio.Member(25, aufTausend(ReglerWert));
    ReglerLaden("K_SFX_OVERFILTER", s.overFilter);
    studio.Member(4, aufTausend(ReglerWert));
    ReglerLaden("K_SFX_OVERDRIVE", s.overDrive);
    studio.Member(5, aufTausend(ReglerWert));
    ReglerLaden("K_SFX_ECHOTIME", s.echoZeit);
    studio.Member(8, o_.tempo(), echoTeilungAusRegler(aufTausend(ReglerWert)));
    ReglerLaden("K_SFX_ECHOFEEDBACK", s.echoFeedback);
    studio.Member(10, aufTausend(ReglerWert));
    ReglerLaden("K_SFX_ECHOVOLUME", s.echoVolume);
    studio.Member(11, aufTausend(ReglerWert));
    ReglerLaden("K_SFX_REVERBTIME", s.hallZeit);
    studio.Member(14, clng(ReglerWert * 800.0 / 32767));
    ReglerLaden("K_SFX_REVERBVOLUME", s.hallVolume);
    studio.Member(15, aufTausend(ReglerWert));
    ReglerLaden("K_SFX_REVERBPRE", s.hallPre);
    studio.Member(13, clng(ReglerWert * 8000.0 / 32767));
}

void EffektSteuerung::DrumEffekteZeigen()
{
    // In the Norvik edition n() gives the drum numbers just while the drum pad scene is shown, so
    // that scene has to be up before this is called.
    const EffektObjekte& s = n();
    const auto schalterLaden = [&](const char* name, int objekt, int member) {
        const bool an = mix_.MixWertLesen(name) == "1";
        schalterZeigen(objekt, an);
        studio.Member(member, an);
    };
    schalterLaden("DrumEQ", s.eqAn, 1);
    for (int i = 0; i < 10; ++i) {
        const double level = bandLevel(mix_.MixWertLesen("DrumEQ" + ziffer(i)), 0.5);
        studio.Member(2, i, level);
        o_.eqBandSetzen(i, level);
    }
    schalterLaden("DrumEcho", s.echo, 6);
    schalterLaden("DrumOver", s.over, 3);
    schalterLaden("DrumHall", s.hall, 12);
    // The Norvik drum scene has its own chorus and sweep switches: they show their state too.
    if (o_.norvik()) {
        schalterLaden("DrumChorus", s.chorus, 21);
        schalterLaden("DrumMidsweep", s.midsweep, 16);
    }
    const int echoTyp = klemmeTyp(mix_.MixWertLesen("DrumEchoType"));
    RadioZeigen(s.echoTyp0 + echoTyp - 1, s.echoTyp0, s.echoTyp0 + 4);
    const int hallTyp = klemmeTyp(mix_.MixWertLesen("DrumRevNum"));
    RadioZeigen(s.hallTyp0 + hallTyp - 1, s.hallTyp0, s.hallTyp0 + 4);
    // The sliders from here on are shown but not sent to the studio. The pad renderer gets their
    // values from the mix store through DrumEffektEinstellungen.
    ReglerLadenMix("DrumK_SFX_OVERFILTER", s.overFilter);
    ReglerLadenMix("DrumK_SFX_OVERDRIVE", s.overDrive);
    ReglerLadenMix("DrumK_SFX_ECHOTIME", s.echoZeit);
    ReglerLadenMix("DrumK_SFX_ECHOFEEDBACK", s.echoFeedback);
    ReglerLadenMix("DrumK_SFX_ECHOVOLUME", s.echoVolume);
    ReglerLadenMix("DrumK_SFX_REVERBTIME", s.hallZeit);
    ReglerLadenMix("DrumK_SFX_REVERBVOLUME", s.hallVolume);
    ReglerLadenMix("DrumK_SFX_REVERBPRE", s.hallPre);
    if (o_.norvik()) {
        // In the other editions s is the effect scene's set, and its chorus and sweep sliders are
        // left untouched here.
        ReglerLadenMix("DrumK_CHORUSCOLOR", s.chorusFarbe);
        ReglerLadenMix("DrumK_CHORUSVOLUME", s.chorusVolume);
        ReglerLadenMix("DrumK_MIDSWEEPRANGE", s.sweepRange);
        ReglerLadenMix("DrumK_MIDSWEEPGAIN", s.sweepGain);
        ReglerLadenMix("DrumK_MIDSWEEPSPEED", s.sweepSpeed);
    }
}

}  // namespace zelo::effects

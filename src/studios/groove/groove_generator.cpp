/*
 * Connects the groove server's surface to the effect control that plays the sound. Surface events
 * arrive in EventFunction, which passes settings through EffektBefehl to the control and leaves
 * play, stop and listening requests as one number in z.GrooveAuftrag: -2 start, -1 stop, above 0 a
 * sample to hear, 0 nothing. AuftragAusfuehren carries that order out later. While the groove
 * plays, BlockEnde advances the step matrix by one step a block and prepares the block that
 * follows. The server is created at the first opening and reused after that.
 */
#include "studios/groove/groove_generator.h"

#include "base/arith.h"
#include "base/text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace zelo::studios {

namespace {

// Strips spaces only, not tabs; a text of nothing but spaces becomes empty.
std::string getrimmt(const std::string& t)
{
    const auto a = t.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// The value text as a whole number within [min, max]; none when it is no number or out of range.
std::optional<std::int64_t> ganzzahl(const std::string& text, std::int64_t min, std::int64_t max)
{
    const std::string t = getrimmt(text);
    if (t.empty()) return std::nullopt;
    errno = 0;
    char* ende = nullptr;
    // Parsed as a floating-point number and then rounded, so decimals are accepted and text after
    // the number is ignored: "50 x" gives 50. The range is checked after rounding, and a value
    // outside it is refused, not clamped.
    const double v = std::strtod(t.c_str(), &ende);
    if (ende == t.c_str() || errno != 0 || !std::isfinite(v)) return std::nullopt;
    const std::int64_t n = roundEven(v);
    if (n < min || n > max) return std::nullopt;
    return n;
}

std::optional<std::int64_t> int16(const std::string& t) { return ganzzahl(t, -32768, 32767); }
std::optional<std::int64_t> int32(const std::string& t) { return ganzzahl(t, INT32_MIN, INT32_MAX); }

bool existiert(const std::string& pfad)
{
    // With the error code the query does not throw; a path that cannot be examined counts as not
    // existing.
    std::error_code ec;
    return !pfad.empty() && std::filesystem::is_regular_file(pfad, ec);
}

// The switch member of an effect name; 0 for none.
int schalterMember(const std::string& name)
{
    static const std::pair<const char*, int> tabelle[] = {{"EQUALIZER", 1}, {"OVERDRIVE", 3}, {"ECHO", 6},
                                                          {"CHORUS", 21},   {"MIDSWEEP", 16}, {"REVERB", 12}};
    for (const auto& [n, m] : tabelle)
        if (equalsIgnoreCase(name, n)) return m;
    return 0;
}

// A numbered command ("ECHO3"): its number 1..5 after `stamm`; 0 for none.
int typNummer(const std::string& befehl, std::string_view stamm)
{
    // Exactly one character may follow the stem: "ECHO3" gives 3, while "ECHO" and "ECHO12" give
    // 0. The plain name therefore stays free for the switch.
    if (befehl.size() != stamm.size() + 1 || !equalsIgnoreCase(std::string_view(befehl).substr(0, stamm.size()), stamm))
        return 0;
    const char c = befehl.back();
    return c >= '1' && c <= '5' ? c - '0' : 0;
}

}  // namespace

GrooveGenerator::GrooveGenerator(EffektStudioKontrolle& qzf, GrooveAnbindung a) : qzf_(qzf), a_(std::move(a)) {}

void GrooveGenerator::setzeGrooveSpielt(bool an)
{
    // The playing flag belongs to the studio and is reached through a pointer that may be null;
    // then the change is dropped.
    if (a_.studio.GrooveSpielt) *a_.studio.GrooveSpielt = an;
}

// The general stop; the control hears its stop first, so a recording is complete when the
// general stop's "fx off" stops the voice.
void GrooveGenerator::allStop()
{
    qzf_.Member(33);
    if (a_.AllStop) a_.AllStop("Normal");
}

// HyperAktiv makes a repeated request harmless. This matters for "hyper off", which can come from
// the close button, a key event or the end of a recording; the first one does the work and the
// others return.
void GrooveGenerator::StudioFenster(const std::string& befehl)
{
    if (equalsIgnoreCase(befehl, "hyper on")) {
        if (z.HyperAktiv) return;
        allStop();
        AktiviereHyper();
        if (a_.fenster) a_.fenster(true);
        z.HyperAktiv = true;
    } else if (equalsIgnoreCase(befehl, "hyper off")) {
        if (!z.HyperAktiv) return;
        allStop();
        if (a_.fenster) a_.fenster(false);
        if (hyp_) {
            // Saved before the server ends; AktiviereHyper loads the same file at the next
            // opening, so the user finds the flow as it was left.
            hyp_->SavePresets(startFluss());
            hyp_->ZeloEnd();
        }
        z.HyperAktiv = false;
        if (a_.arrangementZeigen) a_.arrangementZeigen();
        setzeGrooveSpielt(false);
    }
}

void GrooveGenerator::AktiviereHyper()
{
    // The settings file and the event handler are set up once, with the server; later openings go
    // straight to ZeloStart. The handler captures `this`, so the generator must outlive any event
    // the server sends.
    if (!z.HyperErzeugt) {
        hyp_ = std::make_unique<HyperServer>();
        hyp_->ZeloInit(a_.NutzerPfad + "Zelo_hyper.ini");
        hyp_->SetComForm([this](std::string& b, std::string& v1, std::string& v2) { EventFunction(b, v1, v2); });
        z.HyperErzeugt = true;
    }
    if (!hyp_) return;
    hyp_->ZeloStart();
    if (a_.grooveKlaenge) hyp_->klaengeSetzen(a_.grooveKlaenge());
    hyp_->FormVisible();
    // The user's flow; the program folder holds only the default of a first start.
    if (!hyp_->LoadPresets(startFluss())) hyp_->LoadPresets(a_.ProgrammPfad + "start.hyp");
}

void GrooveGenerator::HyperMainLoop()
{
    if (!hyp_) return;
    // A general stop elsewhere has stopped the studio's play: the groove has stopped too.
    if (GrooveSpielt() && a_.studio.StudioSpielt && !*a_.studio.StudioSpielt) setzeGrooveSpielt(false);
    // Position 88200 becomes 2000: milliseconds, for a position counted in frames at 44.1 kHz. A
    // negative position shows as 0.
    if (GrooveSpielt()) hyp_->SetPlayTime(std::max(0.0, double(qzf_.Position()) / 44.1));
    hyp_->ZeloLoop();
}

void GrooveGenerator::StarteHyperPlayer()
{
    // Step 0 is set up in this method, and NeuerBlock counts up before it reads, so its first call
    // handles step 1.
    z.GrooveSchritt = 0;
    // Forgets the types sent last, so the next ECHO or REVERB type command reaches the control
    // even when its number is unchanged.
    z.EchoTypGesetzt = z.HallTypGesetzt = 0;
    z.EndeWartet = false;
    if (hyp_) hyp_->MausUhr();
    if (a_.studio.StudioSpielt && *a_.studio.StudioSpielt) {
        qzf_.Member(33);
        *a_.studio.StudioSpielt = false;
    }
    qzf_.MemberText(28, a_.SystemPfad + "pattern.dat");
    // A sample handed over by SampleUebergeben takes precedence over the sound chosen by name;
    // choosing a name sets GrooveSample to 0 and so ends that.
    if (z.GrooveSample > 0) z.GrooveKlang = z.GrooveSample;
    int* geladen = a_.studio.GeladenesSample;
    // Loading is skipped when the studio already holds this sample. Without a pointer to compare
    // with, the sample is loaded at every start.
    if (z.GrooveKlang != 0 && (!geladen || *geladen != z.GrooveKlang)) {
        if (a_.LadeEffekt) a_.LadeEffekt(z.GrooveKlang);
        if (a_.RWaveStop) a_.RWaveStop();
        if (geladen) *geladen = z.GrooveKlang;
        if (a_.studio.StudioDatei) a_.studio.StudioDatei->clear();
    }
    // The effect scene plays the working file through the engine by itself, so the groove's
    // control is always told the file it plays.
    const std::string datei = a_.EffektDatei ? a_.EffektDatei() : std::string();
    if (existiert(datei)) {
        qzf_.MemberText(35, datei);
        if (a_.studio.StudioDatei) *a_.studio.StudioDatei = datei;
    }
    qzf_.Member(46, kGrooveBlockFrames, 1);
    qzf_.Member(34, 0);
    qzf_.Member(25, z.Mastervol);
    const int d = hyp_ ? hyp_->GetMatrixWert(0) : 0;
    const int a = hyp_ ? hyp_->GetMatrixWert(1) : 0;
    // The control gets the pitch relative to 12, the sound as recorded: 12 gives 0, 24 gives 12
    // and 0 gives -12.
    qzf_.Member(53, d - 12);
    // An earlier recording is deleted at each start, also when this one does not record; the path
    // goes to the control only for a recording.
    const std::string neu = a_.EffektNeu ? a_.EffektNeu() : std::string();
    if (existiert(neu)) {
        std::error_code ec;
        std::filesystem::remove(neu, ec);
    }
    if (z.GrooveAufnahme) qzf_.MemberText(47, neu);
    // The second step decides here: a pitch or a pause makes the call, a hold (-1) or the end (-4)
    // does not.
    if (a >= 0 || a == -2 || a == -3) qzf_.Member(52, 1);
    if (hyp_) hyp_->SetPlayTime(0);
    qzf_.Member(32);
    // Both flags have to be set: HyperMainLoop clears the groove's flag when it finds the studio's
    // flag false.
    if (a_.studio.StudioSpielt) *a_.studio.StudioSpielt = true;
    setzeGrooveSpielt(true);
    if (hyp_) hyp_->MausZeiger();
}

void GrooveGenerator::NeuerBlock(std::int64_t)
{
    // A start or stop is already waiting for AuftragAusfuehren, so the matrix must not advance any
    // further.
    if (z.GrooveAuftrag < 0) return;
    // The end block the voice was given has begun: now the groove stops.
    if (z.EndeWartet) {
        z.EndeWartet = false;
        z.GrooveAuftrag = -1;
        return;
    }
    // With the end on step 16, the sixteenth call requests the closing block and the seventeenth
    // places the stop order.
    ++z.GrooveSchritt;
    const int a = hyp_ ? hyp_->GetMatrixWert(z.GrooveSchritt) : 0;
    const int b = hyp_ ? hyp_->GetMatrixWert(z.GrooveSchritt + 1) : 0;
    // A hold (-1) enters this branch and matches nothing in it, so pitch and volume stay as they
    // are. A pause sets the volume to 0, and holds after it stay silent until the next pitch
    // restores Mastervol.
    if (a < 0 || a > 24) {
        if (a == -2 || a == -3) qzf_.Member(25, 0);
        if (a == kGrooveEnde && GrooveSpielt()) {
            // The blocks are given one ahead: the stop waits for the end block to begin, so
            // the block before it sounds in full.
            qzf_.SchlussBlock();
            z.EndeWartet = true;
        }
    } else {
        qzf_.Member(53, a - 12);
        qzf_.Member(52, 1);
        qzf_.Member(25, z.Mastervol);
    }
    // Looks one step further than the rest: -3 acts as a pause like -2, but during a recording it
    // also triggers this call one block early.
    if (b == -3 && z.GrooveAufnahme && GrooveSpielt()) qzf_.Member(54);
}

// The new step's settings must reach the control before the block is closed. Closing happens even
// when NeuerBlock returns early.
void GrooveGenerator::BlockEnde(std::int64_t position)
{
    NeuerBlock(position);
    qzf_.BlockAbschliessen();
}

void GrooveGenerator::EventFunction(std::string& befehl, std::string& value1, std::string& value2)
{
    // Settings go to EffektBefehl first; names it does not know, such as "ButtonAktiv", pass
    // through it without effect. For "get" the name is in value1 and the value in value2, and a
    // plain switch state is not applied.
    if (equalsIgnoreCase(befehl, "get")) {
        if (!equalsIgnoreCase(value2, "active") && !equalsIgnoreCase(value2, "passive"))
            EffektBefehl(value1, value2, "");
    } else {
        EffektBefehl(befehl, value1, value2);
    }
    if (equalsIgnoreCase(befehl, "ButtonAktiv")) {
        if (!equalsIgnoreCase(value2, "active")) return;
        if (equalsIgnoreCase(value1, "SAVE")) {
            HypSaveDialog();
        } else if (equalsIgnoreCase(value1, "Load")) {
            HypLadeDialog();
        } else if (equalsIgnoreCase(value1, "Rec")) {
            // Only arms the recording. StarteHyperPlayer reads the flag at the next start, and the
            // stop order clears it.
            z.GrooveAufnahme = true;
        } else if (equalsIgnoreCase(value1, "PLAY")) {
            // Only the order is placed here; the playing starts when AuftragAusfuehren picks it
            // up.
            z.GrooveAuftrag = -2;
            allStop();
        } else if (equalsIgnoreCase(value1, "WAVE")) {
            z.GrooveAufnahme = true;
            z.GrooveAuftrag = -2;
            allStop();
            if (hyp_) hyp_->StarteWave();
        }
    } else if (equalsIgnoreCase(befehl, "ZeloBefehl")) {
        if (equalsIgnoreCase(value1, "Buttonpressed") && equalsIgnoreCase(value2, "STOP")) {
            z.GrooveAuftrag = -1;
            allStop();
        } else if (equalsIgnoreCase(value1, "close")) {
            allStop();
            StudioFenster("Hyper off");
        } else if (equalsIgnoreCase(value1, "SetzeName")) {
            const bool spielte = GrooveSpielt();
            allStop();
            z.HyperName = value2 + ".hyp";
            z.GrooveSample = 0;
            // GrooveAuftrag briefly serves as the return slot of PlayHyperSound. With sample 57
            // found while the groove plays, it goes from 0 to 57, GrooveKlang takes the 57, and
            // the order becomes -2, a restart with the new sound. An unknown name leaves
            // GrooveKlang at 0.
            z.GrooveAuftrag = 0;
            PlayHyperSound(value2);
            z.GrooveKlang = z.GrooveAuftrag;
            z.GrooveAuftrag = spielte ? -2 : -1;
        } else if (equalsIgnoreCase(value1, "ListDblclick")) {
            allStop();
            // Here the number found stays in GrooveAuftrag as the order, so the sound is played
            // once for listening and GrooveKlang keeps the groove's own sound.
            z.GrooveSample = 0;
            PlayHyperSound(getrimmt(value2));
        }
    } else if (equalsIgnoreCase(befehl, "ZeloKeyCode")) {
        // Text that is no number yields an empty optional, which never equals 27.
        if (ganzzahl(value1, INT32_MIN, INT32_MAX) == 27) StudioFenster("Hyper off");
    }
}

// Tries the names in turn and returns at the first match; an unknown name does nothing. For a
// switch, any value other than "active" means off.
void GrooveGenerator::EffektBefehl(const std::string& befehl, const std::string& wert, const std::string& dritter)
{
    const bool an = equalsIgnoreCase(wert, "active");
    if (const int m = schalterMember(befehl)) {
        qzf_.Member(m, an ? 1 : 0);
        return;
    }
    if (equalsIgnoreCase(befehl, "QZ_EQUILIZER") || equalsIgnoreCase(befehl, "eqSliderChange")) {
        EqualizerSetzen(getrimmt(wert), "$%$");
        return;
    }
    if (const int n = typNummer(befehl, "ECHO")) {
        // The type goes out only when it differs from the last one sent.
        if (n != z.EchoTypGesetzt) qzf_.Member(7, n);
        z.EchoTypGesetzt = n;
        return;
    }
    if (const int n = typNummer(befehl, "REVERB")) {
        if (n != z.HallTypGesetzt) qzf_.Member(40, n);
        z.HallTypGesetzt = n;
        return;
    }
    if (equalsIgnoreCase(befehl, "SCHVOLUME1")) {
        if (auto v = int16(wert)) qzf_.Member(39, double(*v));
        return;
    }
    if (equalsIgnoreCase(befehl, "SCHVOLUME2")) {
        const auto v = ganzzahl(wert, INT32_MIN + 1000LL, INT32_MAX);
        if (!v) return;
        // Maps -1000..1000 onto 0..1000, so the slider's default 0 gives 500. The result is kept
        // because a pause mutes the control and the next pitch needs the level again.
        z.Mastervol = std::int32_t(roundEven((double(*v) + 1000.0) / 2.0));
        qzf_.Member(25, z.Mastervol);
        return;
    }
    if (equalsIgnoreCase(befehl, "SCHREGLER3")) {
        const auto v = int32(wert);
        if (!v) return;
        // The slider picks one of five divisors, smaller as it rises: the default 400 falls within
        // 250..624 and gives 4, while 875 and above give 1.
        const int teilung = *v <= 83 ? 32 : *v <= 249 ? 16 : *v <= 624 ? 4 : *v <= 874 ? 2 : 1;
        qzf_.Member(8, 140, teilung);
        return;
    }
    // The other sliders: member and whether the value is read as 16-bit (else 32-bit).
    static const std::tuple<const char*, int, bool> regler[] = {
        {"SCHREGLER1", 4, false},  {"SCHREGLER2", 5, false},   {"SCHREGLER4", 10, true},  {"SCHREGLER5", 11, true},
        {"SCHREGLER6", 18, true},  {"SCHREGLER7", 19, true},   {"SCHREGLER8", 22, true},  {"SCHREGLER9", 23, true},
        {"SCHREGLER10", 17, true}, {"SCHREGLER11", 13, false}, {"SCHREGLER12", 14, true}, {"SCHREGLER13", 15, true}};
    for (const auto& [name, member, kurz] : regler) {
        if (!equalsIgnoreCase(befehl, name)) continue;
        // An unreadable or out-of-range value is dropped, and the control keeps its previous
        // setting.
        if (auto v = kurz ? int16(wert) : int32(wert)) qzf_.Member(member, double(*v));
        return;
    }
    if (equalsIgnoreCase(befehl, "HyperBefehl")) {
        if (equalsIgnoreCase(wert, "AllesDeaktivieren")) {
            // The same six members that schalterMember assigns to the effect names.
            for (int m : {21, 16, 3, 12, 1, 6}) qzf_.Member(m, 0);
        } else if (equalsIgnoreCase(wert, "activatebutton")) {
            if (const int m = schalterMember(dritter)) qzf_.Member(m, 1);
        }
    }
}

void GrooveGenerator::EqualizerSetzen(const std::string& text, std::string trenner)
{
    if (trenner.empty()) trenner = "$%$";
    std::vector<std::string> teile;
    for (std::size_t von = 0;;) {
        const std::size_t p = text.find(trenner, von);
        // The last part runs to the end of the text, so a text without a separator still yields
        // one part.
        teile.push_back(text.substr(von, p == std::string::npos ? std::string::npos : p - von));
        if (p == std::string::npos) break;
        von = p + trenner.size();
    }
    // Setting the bands also switches the equalizer on; member 1 is its switch.
    qzf_.Member(1, 1);
    // Declared outside the loop so that a missing or unreadable part repeats the band before it.
    // The parts 500, x, 1000 give 0.5 for bands 0 and 1, and 1.0 for bands 2 to 9.
    double pegel = 0.0;
    for (int i = 0; i < 10; ++i) {
        if (std::size_t(i) < teile.size()) {
            if (auto v = ganzzahl(teile[std::size_t(i)], INT32_MIN, INT32_MAX))
                pegel = std::clamp(double(*v) / 1000.0, 0.0, 1.0);
        }
        qzf_.Member(2, i, pegel);
    }
    if (a_.warte) a_.warte(10);
}

void GrooveGenerator::HypLadeDialog()
{
    const std::string pfad = a_.ladeDialog ? a_.ladeDialog(a_.HyperPfad, "") : std::string();
    // A path shorter than four characters counts as a cancelled dialog, and the effects stay as
    // they are.
    if (pfad.size() < 4 || !hyp_) return;
    // Switches the effects off first, so none of the previous flow's is still on when the loaded
    // one arrives.
    EffektBefehl("HyperBefehl", "AllesDeaktivieren", "");
    hyp_->LoadPresets(pfad);
    hyp_->LoadPresets(pfad);
}

void GrooveGenerator::HypSaveDialog()
{
    // The suggested file name follows the sound chosen last through SetzeName; this default serves
    // until there is one.
    if (z.HyperName.empty()) z.HyperName = "Preset.hyp";
    const std::string pfad = a_.speicherDialog ? a_.speicherDialog(a_.HyperPfad, z.HyperName) : std::string();
    if (pfad.size() > 3 && hyp_) hyp_->SavePresets(pfad);
}

// Plays nothing itself: it looks up the sample number and leaves it as the order. When none is
// found, the order already there stays.
void GrooveGenerator::PlayHyperSound(const std::string& sampletext)
{
    const int n = a_.grooveKlang ? a_.grooveKlang(sampletext) : 0;
    if (n > 0) z.GrooveAuftrag = n;
}

void GrooveGenerator::AuftragAusfuehren()
{
    const std::int32_t auftrag = z.GrooveAuftrag;
    // Cleared before the work begins, so an order placed while this one runs is kept for the next
    // call.
    z.GrooveAuftrag = 0;
    if (auftrag == -1) {
        allStop();
        if (a_.warte) a_.warte(10);
        setzeGrooveSpielt(false);
        z.EndeWartet = false;
        // A finished recording closes the window before the result is passed on for saving. The
        // flag falls last, so later starts do not record unless armed again.
        if (z.GrooveAufnahme) {
            StudioFenster("Hyper off");
            if (a_.TimeEffektSave) a_.TimeEffektSave("hyper");
            z.GrooveAufnahme = false;
        }
    } else if (auftrag == -2) {
        allStop();
        StarteHyperPlayer();
    } else if (auftrag >= 1) {
        allStop();
        if (a_.Vorhoeren) a_.Vorhoeren(auftrag);
    }
}

void GrooveGenerator::calvoSample(int sample)
{
    if (!hyp_ || sample <= 0 || !a_.sampleNamen) return;
    const auto [name, name2] = a_.sampleNamen(sample);
    hyp_->SetCalvoSample(name + " " + name2);
}

void GrooveGenerator::SampleUebergeben(int sample)
{
    // The number is remembered even when the server does not exist yet; the name can then be shown
    // later through KnopfGedrueckt.
    z.GrooveSample = sample;
    calvoSample(sample);
}

void GrooveGenerator::KnopfGedrueckt() { calvoSample(z.GrooveSample); }

void GrooveGenerator::Beenden()
{
    // Ends the server without saving the flow; that is done by "hyper off" in StudioFenster.
    if (hyp_) hyp_->ZeloEnd();
}

}  // namespace zelo::studios

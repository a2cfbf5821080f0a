/*
 * Keeps the engine's drum sequencer supplied with a bar table, pad settings and rendered pad
 * files, and plays single pads on channels of their own. The drum track's pattern blocks are
 * copied into the table; starting or preloading then stops the sequencer, closes the pad channels,
 * renders the pads that are due and only afterwards sends the tables and the start. Two fields of
 * a pad steer rendering: Berechnet at 0 makes it due at the next timer step, while Neuberechnen
 * only marks it for the next start or strike. Rendering itself calls DrumStop, so the play state
 * is set after it.
 */
#include "drums/drum_maschine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "arrangement/tracks.h"
#include "drums/drum_render.h"
#include "effects/einstellungen/effekt_aus_speicher.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

namespace zelo::drums {

// A pad's object is addressed as the first number of its row plus p - 1, so each row must be
// sixteen consecutive numbers.
static_assert(obj::reihe(obj::B_Pad0, obj::B_Pad15, 16) && obj::reihe(obj::B_PadFX0, obj::B_PadFX15, 16));
static_assert(obj::reihe(obj::B_MatrixZeile0, obj::B_MatrixZeile15, 16));
static_assert(obj::reihe(obj::R_PadVol0, obj::R_PadVol15, 16) && obj::reihe(obj::R_PadPitch0, obj::R_PadPitch15, 16));
static_assert(obj::reihe(obj::T_MatrixName0, obj::T_MatrixName15, 16));

namespace {
std::string fxName(int pad) { return "FX_" + std::to_string(pad - 1); }

// The name a pad shows for a sample: a name ending in "-" loses that character.
std::string padName(const SampleInfo& s)
{
    // Name2 is appended without a space: "Kick-" and "Low" give "KickLow".
    std::string name = s.Name;
    if (!name.empty() && name.back() == '-') name.pop_back();
    return name + s.Name2;
}

// The pad loops run from 1 to 16, so this entry is neither rendered nor sent.
constexpr std::size_t kZiehPad = 17;  // the entry holding the sample dragged over the pads
}  // namespace

DrumMaschine::DrumMaschine(Bildschirm& b, Song& song, Bibliothek& bib, Engine& engine, const EditionProfile& profil,
                           std::string tempOrdner)
    : b_(b),
      song_(song),
      bib_(bib),
      engine_(engine),
      profil_(profil),
      tempOrdner_(std::move(tempOrdner)),
      takte_(std::make_unique<std::array<TaktZeile, kTaktZeilen>>()),
      aufnahme_(std::make_unique<std::array<AufnahmeZeile, kAufnahmeTakte>>())
{
    for (TaktZeile& z : *takte_) z.fill(0);
    for (AufnahmeZeile& z : *aufnahme_) z.fill(0);
}

void DrumMaschine::rdrum(const std::string& name, std::int64_t wert, std::int64_t pad)
{
    // Every drum keyword with a number passes through here so that the Mitschnitt hook sees them
    // in sending order; table pointers go straight to RpDrum.
    engine_.RDrum(name, wert, pad);
    if (haken.Mitschnitt) haken.Mitschnitt(name, wert, pad);
}

// Pad 1 has the engine's name 3 and pad 16 name 18; name 2 belongs to the metronome.
std::string DrumMaschine::PadDatei(int pad) const { return engine_.AGetString(pad + 2); }

bool DrumMaschine::BrauchtRendern(int p) const { return pad(p).Neuberechnen != 0 || pad(p).Berechnet == 0; }

bool DrumMaschine::Swing() const { return song_.DrumMaster.Swing == 1; }

// ---- the bar table ------------------------------------------------------------------------

void DrumMaschine::ReadDrumSpur()
{
    // Cleared before the edition test, so the request counts as handled even where the drum track
    // is not read.
    song_.spuren.DrumSpurLesen = false;
    if (profil_.IstCalvo || !profil_.drumTrackPlays()) return;
    auto& t = *takte_;
    // Rows filled by a pattern between two pattern bars are cleared; rows the matrix filled
    // without a pattern number stay.
    auto leeren = [&t](int von, int bis) {
        // Word 16 holds the sample number of the pattern that filled the row; 0 there means no
        // pattern, and the row is left alone. The range is clamped to the table, and an empty
        // range does nothing.
        for (int r = std::max(von, 0); r < std::min(bis, kMusterTakte); ++r)
            if (t[static_cast<std::size_t>(r)][16] >= 1) t[static_cast<std::size_t>(r)].fill(0);
    };
    const SpurDaten& spur = song_.spuren[song_.spuren.LetzteSpur()];
    // Starting at -1 makes the first gap begin at bar 0.
    int vorher = -1;
    for (int i = 0; i < spur.Anzahl; ++i) {
        const SpurEintrag& e = spur.Eintrag[static_cast<std::size_t>(i)];
        // A block that is no pattern, or lies before bar 0 or beyond the table, is skipped.
        if (!IstDrumMuster(e.SampleNr) || !bib_.katalog.gueltig(e.SampleNr) || e.Position < 0) continue;
        // A bar is 128 position units, and a block up to 32 units early still counts for the next
        // bar: position 95 gives 127 / 128, bar 0, while 96 gives 128 / 128, bar 1.
        const auto takt = static_cast<int>(std::floor((double(e.Position) + 32) / 128));
        if (takt >= kMusterTakte) continue;
        leeren(vorher + 1, takt);
        TaktZeile& z = t[static_cast<std::size_t>(takt)];
        const auto& muster = bib_.katalog[e.SampleNr].DrumMuster;
        std::copy(muster.begin(), muster.end(), z.begin());
        // This number marks the row as pattern-filled, which lets a later read clear it once the
        // block is gone.
        z[16] = e.SampleNr;
        // The maximum keeps a block that is out of order from moving the mark back, which would
        // clear bars already filled in this pass.
        vorher = std::max(vorher, takt);
    }
    // With no pattern on the track this covers the whole range, so all bars left from earlier
    // patterns go.
    leeren(vorher + 1, kMusterTakte);
    if (haken.SetTaktLeds && haken.RotTakt) haken.SetTaktLeds(haken.RotTakt());
}

// ---- starting and stopping ------------------------------------------------------------------

void DrumMaschine::kanaeleSchliessen()
{
    // Pad p plays on channel p + 9, so these are the channels of pads 1 to 16.
    for (int kanal = 10; kanal <= 25; ++kanal) engine_.DPlayFileClose(kanal);
}

void DrumMaschine::DrumPlay(const std::string& modus)
{
    const void* loop = haken.LoopTabelle ? haken.LoopTabelle() : nullptr;
    const int rot = haken.RotTakt ? haken.RotTakt() : 0;
    const int links = haken.LoopLinks ? haken.LoopLinks() : 0;
    if (profil_.IstCalvo || profil_.IstSE2) {
        // These editions get the stop and the tables with bar positions 0, but no start; spielt_
        // stays as it was.
        engine_.REffekt("DrumMute", 1);
        rdrum("DrumPlayStop", 0, 0);
        engine_.RpDrum("Adrum", &(*takte_)[0][0], 0);
        engine_.RpDrum("Ldrum", loop, 0);
        rdrum("AnfangsTakt", 0, 0);
        rdrum("LoopLinks", 0, 0);
        return;
    }
    SetDrumRegler();
    if (spielt_ || DrumDoppel) rdrum("DrumPlayStop", 0, 0);
    // The channels are closed before rendering because the pad files they play may be written
    // anew.
    kanaeleSchliessen();
    // Due and marked pads are both rendered here, so an effect change that was only marked is
    // heard from this start on.
    padsRendern(false);
    engine_.RpDrum("Adrum", &(*takte_)[0][0], 0);
    engine_.RpDrum("Ldrum", loop, 0);
    rdrum("AnfangsTakt", rot, 0);
    rdrum("StartTakt", rot, 0);
    rdrum("LoopLinks", links, 0);
    const bool doppel = modus == "doppel";
    // The matrix scene and the preview use the fixed pan 128; otherwise the pan set for track
    // index 32 applies.
    const int pan = b_.SzeneAktiv(szene::Matrix) || doppel ? 128 : song_.spuren.SpurPan[32];
    rdrum("DrumPan", pan, 0);
    // DrumLoop can only switch the button on. What is sent is the button's state, so a loop
    // switched on by the button alone counts too.
    if (DrumLoop) b_.setZustand(obj::B_DrumLoop, 1);
    rdrum("Loop", b_.zustand(obj::B_DrumLoop), 0);
    if (doppel) {
        // A preview ignores the mix's drum volume. It leaves spielt_ false so that DrumSpielt does
        // not report it, and DrumDoppel lets DrumStop end it all the same.
        rdrum("DVolume", 16383, 0);
        rdrum("DrumDoppel", 0, 0);
        DrumDoppel = true;
        spielt_ = false;
        return;
    }
    rdrum("DVolume", song_.DrumMaster.Volume, 0);
    rdrum("DrumPlayStart", 0, 0);
    if (b_.zustand(obj::B_DrumMetro) == 1) rdrum("MetroStart", 0, 0);
    spielt_ = true;
    DrumDoppel = false;
}

void DrumMaschine::DrumPreload()
{
    // A recording into the drum machine hears only its own strikes.
    if (profil_.IstCalvo || AufnahmeModus == 1) return;
    // Sent whatever the play state is, unlike in DrumPlay, so the sequencer is halted before files
    // and tables change.
    rdrum("DrumPlayStop", 0, 0);
    kanaeleSchliessen();
    padsRendern(false);
    engine_.RpDrum("Adrum", &(*takte_)[0][0], 0);
    engine_.RpDrum("Ldrum", haken.LoopTabelle ? haken.LoopTabelle() : nullptr, 0);
    // The arrangement plays without the drum loop, even if the loop button is on.
    rdrum("Loop", 0, 0);
    rdrum("AnfangsTakt", haken.RotTakt ? haken.RotTakt() : 0, 0);
    rdrum("LoopLinks", haken.LoopLinks ? haken.LoopLinks() : 0, 0);
    // The drum track plays at the mix's drum volume (the fader shows it), not at whatever the
    // bus kept from a preview or the start.
    rdrum("DVolume", song_.DrumMaster.Volume, 0);
    rdrum("DrumPreload", 0, 0);
    // Set last, because rendering a pad goes through DrumStop, which clears it.
    spielt_ = true;
}

void DrumMaschine::DrumStop()
{
    // A preview leaves spielt_ false, so DrumDoppel has to be asked as well.
    if (spielt_ || DrumDoppel) rdrum("DrumPlayStop", 0, 0);
    if (b_.SzeneAktiv(szene::Matrix) && haken.SchrittLampeAus) haken.SchrittLampeAus();
    spielt_ = false;
}

void DrumMaschine::DrumVorschau(int sampleNr)
{
    if (profil_.IstCalvo || !IstDrumMuster(sampleNr) || !bib_.katalog.gueltig(sampleNr)) return;
    // The preview row after the table's last bar.
    TaktZeile& z = (*takte_)[kTaktZeilen - 1];
    const auto& muster = bib_.katalog[sampleNr].DrumMuster;
    std::copy(muster.begin(), muster.end(), z.begin());
    DrumPlay("doppel");
}

void DrumMaschine::MatrixGedrueckt()
{
    // While the drums already run there is nothing to start: the sequencer reads the changed bar
    // from the same table.
    if (profil_.IstCalvo || spielt_ || (haken.ArrangementSpielt && haken.ArrangementSpielt())) return;
    DrumPlay("normal");
}

// ---- pad parameters and display --------------------------------------------------------------

void DrumMaschine::SetDrumRegler()
{
    for (int p = 1; p <= kPads; ++p) {
        DrumPad& d = pad(p);
        // The converted pan is stored back into the pad, so padSenden and the pan knob work with
        // the same value.
        d.Pan = static_cast<std::int16_t>(GesendetesPan(d.Pan, profil_.IstSE2));
        padSenden(p);
    }
    // The effect values and their lamps are sent as 0 whatever the mix's switches say; pads with
    // their effect switch on get effects in the render step.
    for (const char* n : {"DCutOff", "DResonance", "DEchoTime", "DFeedback", "DDistortion"}) rdrum(n, 0, 0);
    rdrum("DVolume", song_.DrumMaster.Volume, 0);
    for (const char* n : {"DFilterLed", "DEchoLed", "DDistortionLed"}) rdrum(n, 0, 0);
}

void DrumMaschine::padSenden(int p)
{
    // The engine counts pads from 0, hence p - 1. padWandeln relies on these four values being
    // sent before it has the sample converted.
    const DrumPad& d = pad(p);
    rdrum("LautSprecher", d.Pan, p - 1);
    rdrum("DrumPitch", d.Pitch, p - 1);
    rdrum("Reverse", d.Reverse, p - 1);
    rdrum("DrumVolume", d.Volume, p - 1);
}

void DrumMaschine::ZeigeDrums()
{
    const bool padSzene = b_.SzeneAktiv(szene::Drumpads);
    // Without the slider hook the value is written as the object's plain state.
    auto regler = [this](int onr, int wert) {
        if (haken.ReglerSetzen) haken.ReglerSetzen(onr, wert);
        else b_.setZustand(onr, wert);
    };
    const bool matrix = b_.SzeneAktiv(szene::Matrix);
    for (int p = 1; p <= kPads; ++p) {
        const DrumPad& d = pad(p);
        if (matrix) b_.Textanzeige("MatrixNamen", d.Name, p - 1);
        // Pan runs from 0 to 255 and the knob from 0 to 1, so 128 shows as about 0.5.
        if (haken.PanKnopf) haken.PanKnopf(p, d.Pan / 255.0);
        b_.setZustand(obj::B_PadFX0 + p - 1, song_.mixEinstellungen.MixWertLesen(fxName(p)) == "1" ? 1 : 0);
        b_.setZustand(obj::B_MatrixZeile0 + p - 1, d.Reverse != 0 ? 1 : 0);
        // Effect and reverse switches are set in every scene; the sliders and texts below only in
        // the pad scene.
        if (!padSzene) continue;
        regler(obj::R_PadPitch0 + p - 1, PitchReglerWert(d.Pitch));
        b_.Textanzeige("PadPitch", std::to_string(d.Pitch), p - 1);
        b_.Textanzeige("PadNamen", d.Name, p - 1);
        regler(obj::R_PadVol0 + p - 1, d.Volume);
    }
    const DrumMasterDaten& m = song_.DrumMaster;
    b_.setZustand(obj::B_DFilter, m.FilterAn != 0 ? 1 : 0);
    b_.setZustand(obj::B_DEcho, m.EchoAn != 0 ? 1 : 0);
    b_.setZustand(obj::B_DDistortion, m.DistortionAn == 1 ? 1 : 0);
    b_.setZustand(obj::B_DSwing, m.Swing == 1 ? 1 : 0);
    if (padSzene) regler(obj::R_DrumVolume, m.Volume);
    // The fader is read with the mixer's law: it shows the volume with the inverse of that law.
    regler(obj::R_DrumMaster, DrumFaderWert(m.Volume));
}

void DrumMaschine::DrumAnzeigen()
{
    // Comes first so that the displays read the pad values as this call leaves them.
    PadsBegrenzen(song_.DrumPads, song_.DrumMaster);
    ZeigeDrums();
}

// ---- rendering ---------------------------------------------------------------------------------

bool DrumMaschine::padWandeln(int p)
{
    if (profil_.IstCalvo || p < 1 || p > kPads) return false;
    // Playback must end before the pad's file is replaced, so every caller has to expect spielt_
    // to be false afterwards.
    DrumStop();
    // In the effect scene nothing is rendered, and both fields stay as they are, so the pad
    // remains due.
    if (b_.SzeneAktiv(szene::Effect)) return false;
    DrumPad& d = pad(p);
    std::string datei;
    if (d.SampleNr > 0) {
        if (haken.ArrangementSpielt && haken.ArrangementSpielt() && haken.AllStop) haken.AllStop();
        // Always the engine's own name: a name read from a mix file is never a path here.
        datei = PadDatei(p);
        d.TempDatei = datei;
        d.SpielDatei = datei;
    }
    bool effekte = false;
    if (!datei.empty()) {
        // The pad's own channel may still hold the file that is about to be written.
        engine_.DPlayFileClose(p + 9);
        if (d.Pan == 3) d.Pan = 0;
        padSenden(p);
        SampleSource quelle;
        const bool da = haken.Quelle && haken.Quelle(d.SampleNr, quelle);
        // The conversion runs only if the sample was found and the target lies in the temporary
        // folder; nothing is written elsewhere.
        if (da && ImOrdner(datei, tempOrdner_)) engine_.RWavToTemp(quelle, datei, p, 1);
        if (song_.mixEinstellungen.MixWertLesen(fxName(p)) == "1") {
            // The effect step is only reported here, so that padsRendern can collect several pads
            // and run it once for all.
            DpfxBereit = true;
            effekte = true;
        }
    }
    // An empty pad is marked as done too; otherwise each timer step would take it up again and
    // stop the drums.
    d.Berechnet = -1;
    d.Neuberechnen = 0;
    return effekte;
}

void DrumMaschine::CalcDrum(int p)
{
    // The effect step works on the file the conversion has just written, so it can only follow it.
    if (padWandeln(p))
        PadEffektRendern(PadDatei(p), tempOrdner_,
                         effects::DrumEffektEinstellungen(song_.mixEinstellungen, song_.AktuellesTempo));
}

void DrumMaschine::padsRendern(bool nurVeraltete)
{
    std::vector<std::string> mitEffekten;
    for (int p = 1; p <= kPads; ++p) {
        // After an effect change with pad 3 struck last, the timer step finds only pad 3 at
        // Berechnet 0; the others, with Neuberechnen at -1, wait for a start or their own strike.
        const bool faellig = nurVeraltete ? pad(p).Berechnet == 0 : BrauchtRendern(p);
        if (faellig && padWandeln(p)) mitEffekten.push_back(PadDatei(p));
    }
    // Without a pad that wants effects, the effect settings are not even read.
    if (mitEffekten.empty()) return;
    PadsEffektRendern(mitEffekten, tempOrdner_,
                      effects::DrumEffektEinstellungen(song_.mixEinstellungen, song_.AktuellesTempo));
}

void DrumMaschine::AllDrumSetJetzt()
{
    padsRendern(true);
}

void DrumMaschine::AllDrumSet()
{
    // padWandeln would refuse in the effect scene too, but only after stopping the drums;
    // returning here spares a running pattern that.
    if (profil_.IstCalvo || b_.SzeneAktiv(szene::Effect)) return;
    AllDrumSetJetzt();
}

void DrumMaschine::DrumNeuberechnung()
{
    for (int p = 1; p <= kPads; ++p) {
        // Only the pad struck or filled last is rendered at the next timer step, so a change is
        // soon heard on it without rendering all sixteen. While LetzterPad is 0, every pad is
        // merely marked.
        if (p == LetzterPad) pad(p).Berechnet = 0;
        else pad(p).Neuberechnen = -1;
    }
}

void DrumMaschine::DrumNeuberechnung2()
{
    for (int p = 1; p <= kPads; ++p) {
        if (p == LetzterPad) {
            // A last pad without its effect switch is left alone, since effect values do not reach
            // its sound; DrumNeuberechnung would render it regardless.
            if (song_.mixEinstellungen.MixWertLesen(fxName(p)) == "1") pad(p).Berechnet = 0;
        } else {
            pad(p).Neuberechnen = -1;
        }
    }
}

// ---- striking ----------------------------------------------------------------------------------

void DrumMaschine::anspielen(int p)
{
    // A strike renders the pad on the spot, so the first one after a change sounds later than
    // those that follow.
    if (BrauchtRendern(p)) {
        if (haken.Zeiger) haken.Zeiger(true);
        CalcDrum(p);
        if (haken.Zeiger) haken.Zeiger(false);
    }
    const DrumPad& d = pad(p);
    // An empty pad, or one still due because rendering was refused in the effect scene, is neither
    // recorded nor played. A pad that was only marked still has Berechnet at -1 and plays its
    // earlier file.
    if (d.SampleNr <= 0 || d.SpielDatei.empty() || d.Berechnet == 0) return;
    DrumRec(p);
    engine_.DPlayFile(PadDatei(p), 0, p + 9);
    // Makes this the pad that later effect changes render first.
    LetzterPad = p;
}

void DrumMaschine::PadSchlagen(int p)
{
    if (profil_.IstCalvo || p < 1 || p > kPads) return;
    anspielen(p);
}

void DrumMaschine::nameZeigen(int p, bool)
{
    const bool matrix = b_.SzeneAktiv(szene::Matrix);
    // Names are drawn only in the two scenes that have name fields, each with its own text list.
    if (!matrix && !b_.SzeneAktiv(szene::Drumpads)) return;
    b_.Textanzeige(matrix ? "MatrixNamen" : "PadNamen", pad(p).Name, p - 1);
}

void DrumMaschine::TastenAbfrage()
{
    if (profil_.IstCalvo || b_.SzeneAktiv(szene::Animator)) return;
    const int e = tasten.TastenAbfrage();
    if (e == 0) return;
    // The sign tells press from release: 5 is pad 5 pressed, -5 the same pad released, and 0 means
    // no change.
    const int p = std::abs(e);
    const bool padSzene = b_.SzeneAktiv(szene::Drumpads);
    if (e > 0) {
        // When DarfSpielen refuses, the pad stays silent but still lights up and shows its name.
        if (!haken.DarfSpielen || haken.DarfSpielen()) anspielen(p);
        if (padSzene) b_.blenden.PlotaktivSchnell(obj::B_Pad0 + p - 1);
        nameZeigen(p, true);
    } else {
        if (padSzene) b_.blenden.PlotpassivSchnell(obj::B_Pad0 + p - 1);
        nameZeigen(p, false);
    }
}

bool DrumMaschine::DrumTextKlick(int x, int y)
{
    if (profil_.IstCalvo || !b_.SzeneAktiv(szene::Matrix)) return false;
    for (int p = 1; p <= kPads; ++p) {
        const SeitenObjekt* o = b_.data.objekt(obj::T_MatrixName0 + p - 1);
        if (!o) continue;
        const auto& k = o->Koordinaten;
        // The right and lower edges are excluded: a field at x 100 with width 50 takes 100 to 149.
        if (x < k[ZielX] || x >= k[ZielX] + k[Breite] || y < k[ZielY] || y >= k[ZielY] + k[Hoehe]) continue;
        anspielen(p);
        nameZeigen(p, true);
        GewaehlterPad = p;
        return true;
    }
    return false;
}

bool DrumMaschine::DrumDoppelTest(int sampleNr) const
{
    return b_.SzeneAktiv(szene::Matrix) && b_.zustand(obj::B_DrumLoop) == 1 && IstDrumMuster(sampleNr);
}

// ---- the pads as drop targets ----------------------------------------------------------------

int DrumMaschine::PadUnter(int x, int y, int breite, int hoehe)
{
    if (profil_.IstCalvo || !b_.SzeneAktiv(szene::Drumpads)) return 99;
    // The middle of the dragged picture decides, so one lying across two pads hits at most one: x
    // 100 with width 40 tests 120.
    const int mx = x + breite / 2, my = y + hoehe / 2;
    for (int p = 1; p <= kPads; ++p) {
        const SeitenObjekt* o = b_.data.objekt(obj::B_Pad0 + p - 1);
        if (!o) continue;
        const auto& k = o->Koordinaten;
        if (mx >= k[ZielX] && mx < k[ZielX] + k[Breite] && my >= k[ZielY] && my < k[ZielY] + k[Hoehe]) return p;
    }
    return 99;
}

void DrumMaschine::PadSetzen(int p, int sampleNr)
{
    if (profil_.IstCalvo || p < 1 || p > kPads || !bib_.katalog.gueltig(sampleNr)) return;
    const SampleInfo& s = bib_.katalog[sampleNr];
    // Patterns belong on the drum track, and an unoccupied catalog entry has nothing to play;
    // either leaves the pad unchanged.
    if (!s.belegt() || IstDrumMuster(sampleNr)) return;
    DrumPad& d = pad(p);
    // An empty pad of a new arrangement has volume 0; its first sample sounds at the level a
    // new track has, not silent.
    if (d.SampleNr == 0 && d.Volume == 0) {
        // Only an empty pad gets this level; replacing the sample of a pad turned down to 0 keeps
        // it at 0.
        d.Volume = kNeuerPadPegel;
        if (haken.ReglerSetzen) haken.ReglerSetzen(obj::R_PadVol0 + p - 1, d.Volume);
    }
    d.SampleNr = static_cast<std::int16_t>(sampleNr);
    d.Datei = s.Datei;
    d.Name = padName(s);
    // The sound is not rendered here but at the next timer step, or earlier if the pad is struck
    // or the drums start.
    d.Berechnet = 0;
    LetzterPad = p;
    song_.spuren.MixGeaendert = true;
    if (b_.SzeneAktiv(szene::Drumpads)) b_.Textanzeige("PadNamen", d.Name, p - 1);
}

void DrumMaschine::PadNamenSchritt()
{
    if (profil_.IstCalvo || !b_.SzeneAktiv(szene::Drumpads)) return;
    // Without the hook the pair 99 and 0 stands for no pad and no sample, which gives p = 0 below.
    const auto [ziel, sample] = haken.ZiehPad ? haken.ZiehPad() : std::pair{99, 0};
    const int p = ziel >= 1 && ziel <= kPads && bib_.katalog.gueltig(sample) ? ziel : 0;
    if (gezeigterPad_ != 0 && gezeigterPad_ != p) {
        // When the drag moves on or ends, the pad shows its own name again, read afresh, so a
        // sample dropped meanwhile appears correctly.
        b_.Textanzeige("PadNamen", pad(gezeigterPad_).Name, gezeigterPad_ - 1);
        b_.blenden.PlotpassivSchnell(obj::B_Pad0 + gezeigterPad_ - 1);
        gezeigterPad_ = 0;
    }
    // The same pad as in the last step needs no redrawing, which keeps the timer step cheap during
    // a drag.
    if (p == 0 || p == gezeigterPad_) return;
    const SampleInfo& s = bib_.katalog[sample];
    // The dragged sample goes into the spare entry; the pad beneath keeps its own until PadSetzen
    // is called.
    DrumPad& zieh = song_.DrumPads[kZiehPad];
    zieh.SampleNr = static_cast<std::int16_t>(sample);
    zieh.Datei = s.Datei;
    zieh.Name = padName(s);
    b_.blenden.PlotaktivSchnell(obj::B_Pad0 + p - 1);
    b_.Textanzeige("PadNamen", zieh.Name, p - 1);
    gezeigterPad_ = p;
}

std::vector<std::string> DrumMaschine::TempDateien() const
{
    std::vector<std::string> dateien;
    // All sixteen names are listed, including those of pads that were never rendered, so a listed
    // file need not exist.
    for (int p = 1; p <= kPads; ++p) dateien.push_back(PadDatei(p));
    return dateien;
}

}  // namespace zelo::drums

/*
 * Plays a multi-track arrangement by handing its blocks to the mixing engine a few bars ahead of
 * the output and following the output position with the cursor. Tick drives it: the pump reads how
 * far the output has got, pending restarts are served, and PlayUpdate moves the cursor and
 * schedules new blocks. The PlayZustand object carries all state between these steps. Block
 * positions are in ticks, 128 to a bar, while the engine works in bytes counted from the start of
 * playback, with fixed-point values in between. PlayInit has to reset this state before a run, and
 * AllStop and PlayEnde end it.
 */
#include "playback/transport.h"

#include "base/arith.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "drums/drum_dienst.h"
#include "effects/effekt_dienst.h"
#include "playback/fest.h"
#include "studios/studio_dienst.h"

namespace zelo {

namespace {
// Compares without regard to case, so modes such as "Taste" match in any spelling of upper and
// lower case. The cast to unsigned char is needed because std::tolower is undefined for negative
// char values.
bool gleich(const std::string& a, const char* b)
{
    std::string x = a;
    std::string y = b;
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i]))) return false;
    return true;
}
}  // namespace

Wiedergabe::Wiedergabe(const EditionProfile& profil, Spuren& spuren, const SampleLaengen& laengen,
                       const SampleQuellen& quellen, Engine& engine, OutputStage& stufe, PlayZustand& zustand,
                       Meldungen& meldungen)
    : profil_(profil), spuren_(spuren), laengen_(laengen), quellen_(quellen), engine_(engine), stufe_(stufe),
      z_(zustand), meldungen_(meldungen)
{
    // One tick is a 128th of the bar's bytes, kept to four decimals.
    bptFest_ = FestAus(profil_.VierTaktSamples) / TicksProTakt;
    // Indexed by track number with track 0 included, hence one more than SpurZahl. An entry is the
    // last tick already handed over for that track, so -1 means that tick 0 is still to come.
    z_.PlanPos.assign(static_cast<std::size_t>(profil_.SpurZahl) + 1, -1);
}

// With -1 no track number matches in PlayUpdate, so every track is then scheduled as an ordinary
// sample track.
int Wiedergabe::DrumSpur() const { return profil_.drumTrackPlays() ? profil_.LetzteSpur : -1; }

// First tick after the block. A two-bar sample at tick 256 with 32 ticks trimmed from its start
// and none from its end gives 256 + 256 - 32 = 480.
std::int64_t Wiedergabe::BlockEndTick(const SpurEintrag& b) const
{
    // Lengths come from the bar count; the drawing width never silences a block.
    return std::int64_t(b.Position) + std::int64_t(laengen_.Takte(b.SampleNr)) * TicksProTakt - b.AnfangsOffset -
           b.EndOffset;
}

// Looks at the last block of each track, which relies on the entries being sorted by position. An
// arrangement without blocks gives 0.
std::int64_t Wiedergabe::ArrangementEnde() const
{
    std::int64_t ende = 0;
    for (int spur = 0; spur <= profil_.SpurZahlNutzbar; ++spur) {
        const SpurDaten& s = spuren_[spur];
        if (s.Anzahl <= 0) continue;
        ende = std::max(ende, BlockEndTick(s.Eintrag[static_cast<std::size_t>(s.Anzahl - 1)]));
    }
    return ende;
}

// Tells whether a start makes sense. A recording may start on an empty arrangement; otherwise at
// least one block is needed, and with an active loop range one track must reach past the start of
// the range.
bool Wiedergabe::Abspielbar() const
{
    if (z_.Aufnahme) return true;
    bool irgendwas = false;
    bool imBereich = false;
    for (int spur = 0; spur <= profil_.SpurZahlNutzbar; ++spur) {
        const SpurDaten& s = spuren_[spur];
        if (s.Anzahl <= 0) continue;
        irgendwas = true;
        const std::int64_t ende = BlockEndTick(s.Eintrag[static_cast<std::size_t>(s.Anzahl - 1)]);
        // LoopAnfang counts bars from 1: a range starting at bar 3 begins at tick 3 * 128 - 128 =
        // 256, so a track ending exactly at 256 is outside it.
        if (std::int64_t(z_.LoopAnfang) * TicksProTakt - TicksProTakt < ende) imBereich = true;
    }
    if (!irgendwas) return false;
    return z_.LoopBereichAktiv() ? imBereich : true;
}

void Wiedergabe::Pause(int ms)
{
    if (hooks.Pause) hooks.Pause(ms);
    else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Wiedergabe::Melden(int textA, int textB, Meldung::Symbol symbol)
{
    Meldung m;
    m.prompt = {MeldungsTeil::Text(textA)};
    m.titelSlot = textB;
    m.symbol = symbol;
    m.knoepfe = Meldung::Knoepfe::Ok;
    meldungen_.Zeigen(m);
}

// ---- Start ------------------------------------------------------------------------------------

void Wiedergabe::PlayInit(const std::string& modus)
{
    // A render sets its own start (bar 0, no loop).
    if (hooks.StartWerte && !z_.RenderModus && !z_.VideoModus) hooks.StartWerte(z_);
    engine_.REffekt("RecMode", gleich(modus, "RecMode") ? 1 : 0);
    engine_.REffekt("DrumMute", z_.DrumStumm ? 1 : 0);

    // PlayEnde brings buttons, cursor and engine back to the stopped state, since the caller may
    // already have shown playback as running.
    if (!Abspielbar()) {
        PlayEnde("Leer");
        if (hooks.Zeiger) hooks.Zeiger(false);
        return;
    }

    // Everything left from an earlier run is stopped before the positions are cleared, so that old
    // sound and old counts do not run into the new start.
    engine_.AStop();
    engine_.ADSoff();
    stufe_.stop();
    stufe_.reset();
    z_.EngineStatus = 0;
    effektStop();
    drumStop();
    z_.AusgabePos = 0;
    z_.Fertig = false;

    const Spuren& sp = spuren_;
    for (int spur = 0; spur <= profil_.SpurZahlNutzbar; ++spur) {
        engine_.AMitte(spur, sp.SpurPan[static_cast<std::size_t>(spur)]);
        engine_.RWaveParam(spur + 60, sp.SpurVolumen[static_cast<std::size_t>(spur)]);
    }
    engine_.RDrum("DrumPan", sp.SpurPan[static_cast<std::size_t>(profil_.LetzteSpur)], 0);
    // Without the studios there is no fader, and 1000 per mille leaves the block volumes as they
    // are in PlaySample.
    z_.LautstaerkeProMille = subsysteme.studios ? std::clamp(subsysteme.studios->FaderFaktor(), 0, 1000) : 1000;
    engine_.RWaveParam(50, 0);
    engine_.ASetPitch(z_.PitchWert);
    // The tempo value is linear in the pitch: 0 gives 429, 6300 gives 429 + 71 = 500. AusgabePumpe
    // repeats this formula, so a change here has to be made there too.
    stufe_.setTempo(static_cast<int>(FestRunden(FestAus(429) + FestAus(z_.PitchWert) * 142 / 12600)));

    // Where to start.
    if (std::int64_t(z_.RotTakt) * TicksProTakt >= ArrangementEnde() && !z_.Aufnahme) {
        // A marker at or behind the end of the last block would play nothing, so playback starts
        // from the beginning. A recording keeps its marker, as it may go on behind the end.
        z_.RotTakt = 0;
        if (hooks.MarkerSetzen) hooks.MarkerSetzen(0);
    }
    // RotTakt counts bars from 0 and LoopAnfang from 1. For the range 3 to 4 the valid start bars
    // are 2 and 3; a marker at 1 or 4 is moved to 2.
    if (z_.LoopBereichAktiv() && (z_.RotTakt >= z_.LoopEnde || z_.RotTakt + 1 < z_.LoopAnfang)) {
        z_.RotTakt = z_.LoopAnfang - 1;
        if (hooks.MarkerSetzen) hooks.MarkerSetzen(z_.RotTakt);
    }
    if (hooks.AnsichtZeigen) hooks.AnsichtZeigen(z_.RotTakt);

    z_.CursorTakt = z_.RotTakt;
    // Engine positions count from the start bar, so this offset is subtracted from arrangement
    // bytes when scheduling. AnzeigeVersatz is the way back for the cursor; with a loop range it
    // counts from the start of the range, because CursorSchritt works modulo the length of the
    // range.
    z_.StartVersatz = FestAus(std::int64_t(z_.RotTakt) * profil_.VierTaktSamples);
    z_.AnzeigeVersatz = z_.StartVersatz;
    if (z_.LoopBereichAktiv())
        z_.AnzeigeVersatz -= FestAus(std::int64_t(z_.LoopAnfang - 1) * profil_.VierTaktSamples);

    // The tick before the start bar counts as handed over. For bar 2 that is 255, so a block lying
    // across the start is later entered in its middle.
    std::fill(z_.PlanPos.begin(), z_.PlanPos.end(), z_.RotTakt * TicksProTakt - 1);
    z_.StartWert = 0;
    z_.PosGrenze = 0;
    z_.TickVersatz = 0;
    z_.LeseIndex = 0;
    // The writer starts one slot ahead of the reader, because CursorSchritt looks for the next
    // repeat in the slot after LeseIndex.
    z_.SchreibIndex = 1;
    z_.WiederholStart.fill(0);
    z_.LoopStartPos.fill(0);
    // The drum track's patterns play with the arrangement.
    if (subsysteme.drums) subsysteme.drums->DrumPreload();

    // Phase 1 skips the completeness test. With a single four-bar block at tick 0 and a start at
    // bar 2, the plan of 255 already lies behind the block's position, and the test would take the
    // block as handed over before its remainder was requested.
    PlayUpdate(1);
    if (z_.NeustartZaehler < 1 && hooks.StatusZeitNull) hooks.StatusZeitNull();
    if (z_.NeustartZaehler < kNeustartLaeuft) z_.NeustartZaehler = 0;
    PlayUpdate(0);
    PlayUpdate(0);
    engine_.ASetFader(0, 0);
    // The engine starts after the first requests have been queued, so that it finds material from
    // its first byte on. Spielt is set afterwards, which keeps the three updates above from moving
    // the cursor.
    engine_.AStart(z_.StartWert);
    z_.Spielt = true;
    z_.SpielSchritte = 0;
    // A render draws no animator: the video's pictures are drawn after its wave.
    if (subsysteme.studios && !z_.RenderModus) subsysteme.studios->AnimatorPlayInit();
}

// ---- Scheduling -------------------------------------------------------------------------------

bool Wiedergabe::Vollstaendig() const
{
    // LoopEnde counts from 1 and is included, so its plain product is the first tick behind the
    // range: the range 3 to 4 ends at tick 512.
    const std::int64_t loopEndTick = std::int64_t(z_.LoopEnde) * TicksProTakt;
    for (int spur = 0; spur <= profil_.SpurZahlNutzbar; ++spur) {
        const SpurDaten& s = spuren_[spur];
        if (s.Anzahl <= 0) continue;
        const std::int64_t plan = z_.PlanPos[static_cast<std::size_t>(spur)];
        if (!z_.LoopBereichAktiv()) {
            // Reaching the position of the last block is enough here, because PlayUpdate moves the
            // plan from before a block straight to its end.
            if (plan < s.Eintrag[static_cast<std::size_t>(s.Anzahl - 1)].Position) return false;
            continue;
        }
        const int von = std::max(0, spuren_.BlockVor(spur, static_cast<std::int32_t>(plan)) - 3);
        for (int i = von; i < s.Anzahl; ++i) {
            const SpurEintrag& b = s.Eintrag[static_cast<std::size_t>(i)];
            if (b.Position >= loopEndTick) break;
            if (plan < b.Position) return false;
            const std::int64_t grenze = i + 1 < s.Anzahl ? std::int64_t(s.Eintrag[static_cast<std::size_t>(i) + 1].Position)
                                                         : BlockEndTick(b) - 1;
            // A block that runs past the end of the range is cut there and needs no more. One that
            // ends inside it must have been handed over up to its own end or to the start of the
            // next block.
            if (plan < grenze && grenze < loopEndTick) return false;
        }
    }
    return true;
}

// Phase 0 is the normal step, phase 1 omits the completeness test, and phase 2 serves the engine's
// own update instead of the cursor and does nothing while stopped.
void Wiedergabe::PlayUpdate(int phase)
{
    if (phase == 2 && !z_.Spielt) return;
    if (z_.Spielt) {
        z_.EngineStatus = engine_.RTimer();
        if (phase == 2) engine_.DPlayUpdate();
        else CursorSchritt();
        // The cursor step may have reached the end and stopped playback, which also cleared
        // StartVersatz; scheduling on would use these cleared values.
        if (!z_.Spielt) return;
    }

    // Solo and the drum track's mute.
    z_.SoloAktiv = false;
    for (int spur = 0; spur <= profil_.SpurZahlNutzbar; ++spur)
        if (spuren_.SpurSolo[static_cast<std::size_t>(spur)] != 0) z_.SoloAktiv = true;
    const int drum = DrumSpur();
    const bool drumSolo = drum >= 0 && spuren_.SpurSolo[static_cast<std::size_t>(drum)] != 0;
    // The drum track is silenced through the engine, as its blocks do not pass through
    // PlaySampleMute. It is muted when another track is solo and it is not, or by its own switch.
    engine_.REffekt("DrumMute", (z_.SoloAktiv && !drumSolo) || z_.DrumStumm ? 1 : 0);

    const std::int64_t vts = profil_.VierTaktSamples;
    const bool bereich = z_.LoopBereichAktiv();

    // Everything handed over: a repeat, or the arrangement plays out.
    if (phase != 1 && Vollstaendig()) {
        const std::int64_t ar = bereich ? std::int64_t(z_.LoopEnde) * TicksProTakt : ArrangementEnde();
        // Moves all blocks behind the pass just finished. For the range 3 to 4 started at its
        // first bar, TickVersatz becomes 4 bars and StartVersatz 2 + 2 = 4 bars, so the block at
        // bar 2 lands at 2 + 4 - 4 = 2 bars of output, one range length after the start.
        z_.TickVersatz += ar;
        if (bereich) {
            z_.StartVersatz += FestAus(std::int64_t(z_.LoopAnfang - 1) * vts);
            phase = 1;
        }
        const std::int64_t wiederholung = z_.TickVersatz * bptFest_ - z_.StartVersatz;
        // Stored in the cursor's coordinates. A ten-bar arrangement started at bar 2 repeats after
        // 8 bars of output; with the display offset of 2 bars the entry is 10 bars.
        z_.WiederholStart[static_cast<std::size_t>(z_.SchreibIndex)] = FestRunden(wiederholung + z_.AnzeigeVersatz);
        if (bereich) {
            const std::int64_t ls = FestRunden(wiederholung + FestAus(std::int64_t(z_.LoopAnfang - 1) * vts));
            z_.LoopStartPos[static_cast<std::size_t>(z_.SchreibIndex)] = ls;
            z_.PosGrenze = std::max(z_.PosGrenze, ls);
        } else {
            z_.LoopStartPos[static_cast<std::size_t>(z_.SchreibIndex)] = FestRunden(wiederholung);
        }
        if (bereich) {
            z_.SchreibIndex = (z_.SchreibIndex + 1) % kRingGroesse;
            // Equals (LoopAnfang - 1) * 128 - 1, the last tick before the range: 255 for a range
            // starting at bar 3.
            std::fill(z_.PlanPos.begin(), z_.PlanPos.end(), z_.LoopAnfang * TicksProTakt - 129);
        } else if (z_.LoopAn) {
            z_.SchreibIndex = (z_.SchreibIndex + 1) % kRingGroesse;
            std::fill(z_.PlanPos.begin(), z_.PlanPos.end(), -1);
        } else {
            // No repeat follows, so the engine may run far past the end and let the last blocks
            // sound out. TickVersatz goes back to 0 and SchreibIndex stays, so that later calls,
            // which come here again, compute the same end entry.
            z_.StartWert = vts * kOhneEndeTakte;
            engine_.APos(z_.StartWert);
            z_.TickVersatz = 0;
        }
    }

    // The horizon: five bars ahead of the output.
    const std::int64_t horizont =
        FestAus(kHorizontTicks) + (FestAus(z_.AusgabePos) + z_.StartVersatz) * TicksProTakt / vts;  // ticks, fixed
    z_.EndGrenze = FestAus(vts * kOhneEndeTakte);
    // Output position at which the current pass through the range ends. In the range 3 to 4
    // started at bar 2 it is 0 + 4 - 2 = 2 bars in the first pass.
    if (bereich)
        z_.EndGrenze = z_.TickVersatz * bptFest_ + FestAus(std::int64_t(z_.LoopEnde) * vts) - z_.StartVersatz;
    std::int64_t frueh = FestAus(vts * kOhneEndeTakte * 3 / 4);

    for (int spur = 0; spur <= profil_.SpurZahlNutzbar; ++spur) {
        const SpurDaten& s = spuren_[spur];
        if (s.Anzahl <= 0) continue;
        std::int32_t& plan = z_.PlanPos[static_cast<std::size_t>(spur)];
        // The search starts a few blocks before the plan, since an earlier block may not be fully
        // handed over yet. Finished ones are skipped below.
        const int von = std::max(0, spuren_.BlockVor(spur, plan) - 3);
        for (int i = von; i < s.Anzahl; ++i) {
            const SpurEintrag& b = s.Eintrag[static_cast<std::size_t>(i)];
            const std::int64_t start = b.Position;
            // Blocks are sorted by position, so nothing after the first one beyond the horizon can
            // be due.
            if (horizont < FestAus(start + z_.TickVersatz)) break;
            const bool folgt = i + 1 < s.Anzahl;
            const std::int64_t naechste = folgt ? s.Eintrag[static_cast<std::size_t>(i) + 1].Position : 0;
            const std::int64_t endTick = BlockEndTick(b);
            // Done if the plan reaches the tick before the next block, which cuts this one off, or
            // the block's own last tick.
            if (plan >= start && ((folgt && naechste - 1 <= plan) || plan >= endTick - 1)) continue;

            const std::int64_t takte = laengen_.Takte(b.SampleNr);
            const std::int64_t getrimmt = FestAus(takte * vts) - std::int64_t(b.AnfangsOffset + b.EndOffset) * bptFest_;
            std::int64_t voll = getrimmt;
            // A following block ends this one early, even if the sample is longer. The gap is
            // rounded to whole bytes so that the cut falls where the next block begins.
            if (folgt) voll = std::min(FestAus(FestRunden((naechste - start) * bptFest_)), getrimmt);
            // Bytes of the block that lie before the plan. For a block at tick 256 and a plan of
            // 383 these are 383 - 256 + 1 = 128 ticks, so the request begins one bar later and
            // reads one bar further into the sample.
            const std::int64_t schon = plan >= start ? FestAus(FestRunden((plan - start + 1) * bptFest_)) : 0;
            const std::int64_t pos = start * bptFest_ + schon + z_.TickVersatz * bptFest_ - z_.StartVersatz;
            std::int64_t dauer = voll - schon;
            // Cuts at the end of the loop range; the result can be zero or negative, and then no
            // request is sent.
            if (pos + dauer > z_.EndGrenze) dauer = z_.EndGrenze - pos;
            const std::int64_t offset = schon + FestAus(FestRunden(std::int64_t(b.AnfangsOffset) * bptFest_));

            if (spur != drum && dauer > 0) {
                // Start and end are rounded to bytes on their own, so blocks that meet stay met.
                const std::int64_t p = FestRunden(pos);
                PlaySampleMute(b.SampleNr, spur, p, FestRunden(pos + dauer) - p, FestRunden(offset), b.Volume);
            }
            // The plan advances for the drum track, muted tracks and cut blocks as well. Otherwise
            // Vollstaendig would never become true and neither a repeat nor the end would be
            // prepared.
            plan = static_cast<std::int32_t>(folgt ? naechste - 1 : endTick - 1);
            if (pos + dauer > 0 && pos + dauer < frueh) frueh = pos + dauer;
        }
    }

    // The engine may mix up to the horizon, or up to the earliest request end when that is sooner.
    std::int64_t kandidat = FestRunden(horizont * bptFest_ / kFestEins - z_.StartVersatz);
    // Rounded to a multiple of 128 bytes: 1000 becomes 7.8125, then 8, then 1024.
    kandidat = FestRunden(FestAus(kandidat) / 128) * 128;
    kandidat = std::min(kandidat, FestRunden(frueh));
    // The limit does not move backwards during a run, even if a short block gives an earlier
    // candidate than the last call.
    z_.PosGrenze = std::max(z_.PosGrenze, kandidat);
    engine_.APos(z_.PosGrenze);
}

// ---- Requests ---------------------------------------------------------------------------------

void Wiedergabe::PlaySampleMute(int sampleNr, int spur, std::int64_t position, std::int64_t dauer,
                                std::int64_t offset, int volume)
{
    // Solo comes first, but a solo track that is muted stays silent. Where the SE2 hook is set, it
    // decides in place of SpurStumm.
    if (z_.SoloAktiv && spuren_.SpurSolo[static_cast<std::size_t>(spur)] == 0) return;
    if (profil_.IstSE2 && hooks.SpurSchalterAus) {
        if (hooks.SpurSchalterAus(spur)) return;
    } else if (spuren_.SpurStumm[static_cast<std::size_t>(spur)] != 0) {
        return;
    }
    PlaySample(sampleNr, spur, position, dauer, offset, volume);
}

void Wiedergabe::PlaySample(int sampleNr, int spur, std::int64_t position, std::int64_t dauer, std::int64_t offset,
                            int volume)
{
    PlayRequest r;
    r.sampleNumber = sampleNr;
    // A sample without a source is left out without a message, and the plan in PlayUpdate still
    // moves past it.
    if (!quellen_.QuelleFuer(sampleNr, r.source)) return;
    r.track = spur;
    r.position = position;
    r.duration = dauer;
    r.offset = offset;
    // Block volume -16384..16383 around the neutral level becomes 0..512.
    std::int64_t v = FestRunden(FestAus(std::int64_t(volume) + 16384) / 64);
    // A neutral block volume of 0 gives 16384 / 64 = 256; with the fader at 500 per mille it
    // becomes 128.
    if (z_.LautstaerkeProMille < 1000) v = FestRunden(FestAus(v * z_.LautstaerkeProMille) / 1000);
    r.volume = static_cast<int>(std::clamp<std::int64_t>(v, 0, 512));
    engine_.APlay(r);
    if (hooks.AnfrageGesendet) hooks.AnfrageGesendet(r);
}

// ---- Output pump ------------------------------------------------------------------------------

void Wiedergabe::AusgabePumpe()
{
    engine_.RTimer();
    engine_.RTimer();
    if (engine_.REffekt("GetPlayStatus", 0) == 1) {
        z_.AusgabeGestartet = true;
        z_.PositionsWechsel = 0;
        // -1 marks that no position has been read yet, so the first reading counts as no bytes
        // played for the meters.
        z_.LetztePosition = -1;
        z_.PumpenPosition = 0;
        z_.PegelL = z_.PegelR = 0;
        z_.ChunkZaehler = 0;
        z_.PufferAdresse = static_cast<std::intptr_t>(engine_.REffekt("GetPlayBuffer", 0));
        const std::int64_t breite = engine_.REffekt("GetPlayBufferBreite", 0);
        // The play buffer holds four chunks, which RenderPumpe reads in turn. The fixed sizes
        // apply when the engine reports no width.
        z_.ChunkBytes = breite > 0 ? breite / 4 : (profil_.IstNorvik ? 235200 : 226800);
        if (!z_.RenderModus) {
            engine_.REffekt("SetPlayTime", 0);
            stufe_.setQuarterChunk(static_cast<std::int32_t>(z_.ChunkBytes / 4));
            engine_.REffekt("PlaySimmulation", 0);
            stufe_.reset();
            const int tempo = static_cast<int>(FestRunden(FestAus(429) + FestAus(z_.PitchWert) * 142 / 12600));
            stufe_.setTempo(tempo);
            // The booster's switches survive a stop: every start sends them again.
            if (hooks.BoosterSenden) hooks.BoosterSenden();
            stufe_.start();
            Pause(35);
            stufe_.setTempo(tempo);
        }
        CursorSchritt();
    }
    // The cursor step above may have stopped playback, and PlayEnde clears this flag.
    if (!z_.AusgabeGestartet) return;
    if (z_.RenderModus) {
        RenderPumpe();
        return;
    }
    const std::int64_t pos = stufe_.position();
    const std::int64_t gespielt = z_.LetztePosition >= 0 ? std::max<std::int64_t>(0, pos - z_.LetztePosition) : 0;
    if (pos != z_.LetztePosition) {
        ++z_.PositionsWechsel;
        z_.LetztePosition = pos;
        stufe_.setTempo(static_cast<int>(FestRunden(FestAus(429) + FestAus(z_.PitchWert) * 142 / 12600)));
    }
    // Until the position has changed for the third time, counting the first reading, 0 is
    // reported, which holds the cursor at the start while the output gets going.
    z_.PumpenPosition = z_.PositionsWechsel < 3 ? 0 : pos;
    engine_.REffekt("SetPlayTime", z_.PumpenPosition);
    if (subsysteme.studios) {
        // The animator follows the song in ms: 176.4 bytes of output are one ms.
        const std::int64_t bytes = z_.PumpenPosition + FestRunden(z_.StartVersatz);
        subsysteme.studios->AnimatorPosition(static_cast<std::int32_t>(roundEven(double(bytes) / 176.4)));
    }
    stufe_.updateLevels();
    // The stage reports the peak since its last reading, and this runs on every tick, far more
    // often than sound arrives: the meters hold each peak and let it fall with the output played.
    const std::int64_t fall = gespielt * 1000 / kPegelFallBytes;
    z_.PegelL = static_cast<int>(std::max<std::int64_t>(stufe_.levelLeft(), z_.PegelL - fall));
    z_.PegelR = static_cast<int>(std::max<std::int64_t>(stufe_.levelRight(), z_.PegelR - fall));
    if (hooks.Pegel) hooks.Pegel(z_.PegelL, z_.PegelR);
}

// Writes at most one chunk per call and leaves again if the engine has not mixed that far. After a
// write error it does nothing more; CursorSchritt then ends the render.
void Wiedergabe::RenderPumpe()
{
    if (z_.RenderBytes >= z_.ExportBytes || z_.RenderSchreibFehler) return;
    const std::int64_t chunk = z_.ChunkBytes;
    if (engine_.REffekt("GetPlayFertig", 0) < z_.RenderBytes + chunk) {
        // A sample still decoding holds the mix back: wait for it a little.
        engine_.waitForDecodes(5);
        if (engine_.REffekt("GetPlayFertig", 0) < z_.RenderBytes + chunk) return;
    }
    const auto* basis = reinterpret_cast<const std::int16_t*>(z_.PufferAdresse);
    // The four chunks are used in a ring. The offset is chunk / 2 because the pointer steps in
    // 16-bit samples, not bytes.
    const std::int16_t* adresse = basis + (z_.ChunkZaehler % 4) * (chunk / 2);
    std::int64_t laenge = chunk;
    // The last chunk is shortened: with 500000 bytes to export and chunks of 226800, two full ones
    // are followed by 46400 bytes.
    if (z_.RenderBytes + chunk >= z_.ExportBytes) laenge = z_.ExportBytes - z_.RenderBytes;
    laenge -= laenge % 4;  // whole frames
    if (laenge > 64 && !stufe_.writeChunk(adresse, static_cast<std::int32_t>(laenge / 2))) {
        z_.RenderSchreibFehler = true;
        z_.RenderFehlerGrund = "writing the wave file failed (is the disk full?)";
        return;
    }
    ++z_.ChunkZaehler;
    if (z_.RenderBytes > 400000) engine_.REffekt("SetPlayTime", z_.RenderBytes - 40000);
    // Counts the full chunk even if the last one was shortened, so the total can exceed
    // ExportBytes; the tests for the end therefore use >=.
    z_.RenderBytes += chunk;
}

// ---- Cursor step: position, repeats and end -----------------------------------------------------

void Wiedergabe::CursorSchritt()
{
    // Restarts before the engine's position grows too large. RotTakt survives the stop, so
    // NeustartSchritt can start again from the bar reached.
    if (!z_.RenderModus && engine_.AGetTime(0) > kPosUeberlauf) {
        z_.NeustartWunsch = true;
        z_.StartVersatz = 0;
        AllStop("Normal");
        return;
    }
    // The output stage counts bytes of the arrangement; a render counts bytes written, which the
    // tempo makes fewer or more than the arrangement bytes they hold. Requests and cursor go by
    // the arrangement's bytes.
    z_.AusgabePos = z_.RenderModus ? FestRunden(FestAus(z_.RenderBytes) * (37800 + z_.PitchWert) / 44100)
                                   : z_.PumpenPosition;

    if (z_.RenderModus) {
        // An export covers whole bars: it ends when every byte of them went to the file.
        if (z_.RenderSchreibFehler) {
            AllStop("Normal");
            return;
        }
        if (z_.RenderBytes >= z_.ExportBytes) {
            // Has to be set before AllStop, because RenderAbschliessen keeps or discards the file
            // by it. Fertig tells PlayEnde that playback was running although Spielt is already
            // false.
            z_.ExportFertig = true;
            z_.Spielt = false;
            z_.Fertig = true;
            AllStop("Normal");
            return;
        }
    }
    if (z_.AusgabePos < 32) return;

    const std::int64_t vts = profil_.VierTaktSamples;
    std::int64_t d = z_.AusgabePos + FestRunden(z_.AnzeigeVersatz);
    const bool bereich = z_.LoopBereichAktiv();
    if (!z_.RenderModus) {
        // Moves on over each repeat the output has passed. An entry must be greater than the
        // current one, so slots that are empty or left from an earlier round of the ring are not
        // taken. Without looping, the first entry passed is the end of the arrangement.
        for (;;) {
            const int naechster = (z_.LeseIndex + 1) % kRingGroesse;
            const std::int64_t w = z_.WiederholStart[static_cast<std::size_t>(naechster)];
            if (!(w > 0 && d >= w && w > z_.WiederholStart[static_cast<std::size_t>(z_.LeseIndex)] && !z_.Aufnahme &&
                  !bereich))
                break;
            z_.LeseIndex = naechster;
            if (z_.LoopAn) continue;
            z_.Spielt = false;
            z_.Fertig = true;
            z_.RotTakt = static_cast<std::int32_t>(FestRunden(FestAus(d) / vts));
            if (hooks.MarkerSetzen) hooks.MarkerSetzen(z_.RotTakt);
            AllStop("Normal");
            return;
        }
    }
    if (bereich) {
        const std::int64_t laenge = std::int64_t(z_.LoopEnde - z_.LoopAnfang + 1) * vts;
        // For the range 3 to 4 started at bar 3, the display offset is 1 bar. After 1.5 bars of
        // output d is 2.5, modulo 2 gives 0.5, and the start of the range brings it to bar 2.5.
        if (laenge > 0) d = d % laenge + std::int64_t(z_.LoopAnfang - 1) * vts;
    } else {
        d -= z_.WiederholStart[static_cast<std::size_t>(z_.LeseIndex)];
    }
    const std::int64_t hundertstel = profil_.TaktHundertstel > 0 ? profil_.TaktHundertstel : 1;
    // Rounds to hundredths of a bar first and then cuts to whole bars, so a position just short of
    // a bar line counts as the new bar: 2.996 becomes 300 hundredths and bar 3.
    const std::int32_t cursorTakt = static_cast<std::int32_t>(FestRunden(FestAus(d) / hundertstel) / 100);
    z_.CursorTakt = cursorTakt;
    if (cursorTakt != z_.RotTakt) {
        z_.RotTakt = cursorTakt;
        if (hooks.MarkerSetzen) hooks.MarkerSetzen(cursorTakt);
    }
    if (hooks.CursorZeichnen) hooks.CursorZeichnen(d, cursorTakt);
}

// ---- Stop -------------------------------------------------------------------------------------

void Wiedergabe::RenderAbschliessen()
{
    // Both AllStop and PlayEnde come here during one stop; the call that finds no file being
    // written has nothing to do.
    if (!stufe_.isWritingFile()) return;
    if (z_.ExportFertig && !z_.RenderSchreibFehler) {
        std::string pfad = z_.RenderDatei;
        // Closing renames the finished file over the target; only then is the export done.
        if (!stufe_.writeToFile(pfad, false)) {
            // Recorded as a write error so that PlayEnde reports the export as aborted even though
            // every chunk was written.
            z_.RenderSchreibFehler = true;
            z_.RenderFehlerGrund = "the wave file could not be completed (is the disk full?)";
        }
    } else {
        // An export that did not finish never replaces the previous file: opening no file
        // discards the temporary one the stage was writing.
        std::string keiner;
        stufe_.writeToFile(keiner, true);
    }
}

// Stops output, drums, engine and effects and then lets PlayEnde update the state and the buttons.
// During a render PlayEnde calls back into this method once.
void Wiedergabe::AllStop(const std::string& modus)
{
    if (z_.RenderModus) RenderAbschliessen();
    stufe_.stop();
    stufe_.setEqualizerOn(false);
    stufe_.setCompressorOn(false);
    stufe_.setStereoWideOn(false);
    stufe_.reset();
    drumStop();
    engine_.AStop();
    engine_.RWaveParam(50, 0);
    z_.StartVersatz = 0;
    engine_.REffekt("SetPlayTime", 0);
    // RotPlayRestart sets kNeustartLaeuft before stopping; this test keeps that mark, which also
    // stops PlayEnde from switching the play buttons off.
    if (z_.NeustartZaehler < kNeustartLaeuft) z_.NeustartZaehler = 0;
    engine_.RWaveParam(50, 0);
    z_.PegelL = z_.PegelR = 0;
    if (hooks.Pegel) hooks.Pegel(0, 0);
    PlayEnde(modus);
    drumStop();
    effektStop();
    engine_.REffekt("SetPlayTime", 0);
    if (subsysteme.studios) subsysteme.studios->AnimatorStop();
    if (z_.Aufnahme && hooks.AufnahmeBeenden) hooks.AufnahmeBeenden();
    if (hooks.SzenenKnoepfeAus) hooks.SzenenKnoepfeAus();
    engine_.REffekt("SetPlayTime", 0);
    // Cleared last, since the test for the recording hook above still needs it.
    z_.Aufnahme = false;
}

void Wiedergabe::drumStop()
{
    if (subsysteme.drums) subsysteme.drums->DrumStop();
}

void Wiedergabe::effektStop()
{
    if (subsysteme.effekte) subsysteme.effekte->Effektstop("immer");
}

void Wiedergabe::PlayEnde(const std::string& modus)
{
    // Taken before Spielt is cleared. Fertig is included because CursorSchritt resets Spielt
    // itself when it reaches the end.
    const bool warSpielend = z_.Spielt || z_.Fertig;
    if (z_.RenderModus) RenderAbschliessen();
    z_.AusgabeGestartet = false;
    z_.PositionsWechsel = 0;
    z_.PumpenPosition = 0;
    z_.LoopStartPos[0] = z_.LoopStartPos[1] = z_.LoopStartPos[2] = 0;
    if (warSpielend && hooks.StopKnopf) hooks.StopKnopf(true);
    z_.EngineStatus = engine_.AStop();
    engine_.ADSoff();
    engine_.ASetFader(0, 0);
    if (!z_.VideoModus) stufe_.reset();
    if (hooks.CursorWeg) hooks.CursorWeg();
    z_.Spielt = false;
    if (z_.NeustartZaehler < kNeustartLaeuft && hooks.PlayKnoepfe) hooks.PlayKnoepfe(false);
    if ((z_.EngineStatus & kStatusDropouts) && !z_.DropoutWarnungGezeigt) {
        z_.DropoutWarnungGezeigt = true;
        Melden(35, 36, Meldung::Symbol::Warnung);
    }
    if (z_.NeustartZaehler < 1 && hooks.StatusMixName) hooks.StatusMixName();
    // The stop button lights only while the playback stops, unless a key keeps it lit.
    if (warSpielend && !gleich(modus, "Taste") && hooks.StopKnopf) hooks.StopKnopf(false);

    if (z_.RenderModus) {
        if (hooks.Zeiger) hooks.Zeiger(false);
        // Cleared before the nested AllStop; otherwise PlayEnde and AllStop would call each other
        // without end.
        z_.RenderModus = false;
        if (hooks.StopKnopf) hooks.StopKnopf(false);
        // Read after the file has been closed, because closing can still fail and set the error.
        z_.Abgebrochen = !z_.ExportFertig || z_.RenderSchreibFehler;
        AllStop("Normal");
        z_.NeustartZaehler = 0;
        // The wave of a video is only its first pass: the video export reports at its end.
        if (z_.VideoModus) return;
        if (z_.Abgebrochen) Melden(37, 38, Meldung::Symbol::Warnung);
        else Melden(10, 11, Meldung::Symbol::Info);
    }
}

// ---- Restarts ---------------------------------------------------------------------------------

void Wiedergabe::RotPlayRestart(std::int32_t markerTakt)
{
    z_.RotTakt = markerTakt;
    if (!z_.Spielt) {
        // Stopped: the time display shows what a start from the new marker will show.
        if (z_.NeustartZaehler == 0 && hooks.StatusZeitNull) hooks.StatusZeitNull();
        return;
    }
    // CursorSchritt sets CursorTakt before it moves the marker, so a move that comes back here
    // from the cursor itself causes no restart.
    if (markerTakt == z_.CursorTakt) return;
    if (z_.VideoModus || z_.RenderModus) {
        // A marker move during a render ends it instead of restarting.
        AllStop("Normal");
        return;
    }
    // The mark holds during the stop, and the 1 after it starts the count in NeustartSchritt.
    z_.NeustartZaehler = kNeustartLaeuft;
    AllStop("Normal");
    z_.NeustartZaehler = 1;
    if (hooks.PlayKnoepfe) hooks.PlayKnoepfe(true);
}

void Wiedergabe::NeustartSchritt()
{
    if (z_.NeustartWunsch) {
        z_.NeustartWunsch = false;
        if (z_.LoopAnfang == 0) AllStop("Normal");
        if (hooks.PlayKnoepfe) hooks.PlayKnoepfe(true);
        if (hooks.Zeiger) hooks.Zeiger(true);
        PlayInit("Normal");
    }
    if (z_.NeustartZaehler > 0 && z_.NeustartZaehler < kNeustartLaeuft) {
        ++z_.NeustartZaehler;
        // Counting from 1, the start comes on the call number kNeustartTicks. The counter is
        // cleared first because PlayInit resets the time display only when it is below 1.
        if (z_.NeustartZaehler > kNeustartTicks) {
            z_.NeustartZaehler = 0;
            PlayInit("Normal");
        }
    }
}

// The pump comes first because the cursor step in PlayUpdate uses the position it has read. A
// restart requested by that cursor step is served on the next tick.
void Wiedergabe::Tick()
{
    AusgabePumpe();
    NeustartSchritt();
    PlayUpdate(0);
}

}  // namespace zelo

// Object commands: one table from object number to action. Small work is done here; the
// rest goes to the registered parts of the screen with the Teil that owns it.
#include "screen/bildschirm.h"

#include "base/arith.h"
#include "screen/objekte.h"
#include "effects/effekt_dienst.h"

namespace zelo {

namespace {

template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

// Both ends belong to the range, as in the table of befehlsTeil.
bool in(int n, int von, int bis) { return n >= von && n <= bis; }

// The runs that the table and the switches below take from first to last.
static_assert(obj::reihe(obj::B_ScrollRechts, obj::B_SpurenRunter, 4));
static_assert(obj::reihe(obj::B_Pad0, obj::B_Pad15, 16) && obj::reihe(obj::B_PadFX0, obj::B_PadFX15, 16));
static_assert(obj::reihe(obj::B_DFilter, obj::B_DDistortion, 3));
static_assert(obj::reihe(obj::B_MatrixZeile0, obj::B_MatrixZeile15, 16));
// These sixteen numbers lie two apart, so the range also spans numbers that are no recording
// group; befehlsTeil sorts them out.
static_assert(obj::reihe(obj::B_Aufnahme0, obj::B_Aufnahme15, 16, 2));
static_assert(obj::reihe(obj::B_EQPreset0, obj::B_EQPreset4, 5));
static_assert(obj::reihe(obj::B_DfxEQPreset0, obj::B_DfxEQPreset4, 5, 2));
static_assert(obj::reihe(obj::B_EchoTyp0, obj::B_EchoTyp4, 5) && obj::reihe(obj::B_HallTyp0, obj::B_HallTyp4, 5));
static_assert(obj::reihe(obj::B_BoostPreset0, obj::B_BoostPreset4, 5));
static_assert(obj::reihe(obj::B_Editor0, obj::B_Editor8, 9, 2));
static_assert(obj::reihe(obj::B_AnimTaste0, obj::B_AnimF, 8) && obj::reihe(obj::B_AnimTaste7, obj::B_AnimTaste13, 7));
static_assert(obj::reihe(obj::B_AnimBild0, obj::B_AnimBild4, 5));
static_assert(obj::reihe(obj::B_DfxnimBild5, obj::B_DfxnimBild7, 3));
static_assert(obj::reihe(obj::B_Stil1, obj::B_Stil5, 5));
static_assert(obj::reihe(obj::B_LinksSpur0, obj::B_LinksSpur15, 16));
static_assert(obj::reihe(obj::B_RechtsSpur0, obj::B_RechtsSpur15, 16));
// Left and right mixer switches form a single run of 32, which lets one table row cover both.
static_assert(obj::reihe(obj::B_MixLinks0, obj::B_MixRechts15, 32));
static_assert(obj::reihe(obj::B_Solo0, obj::B_Solo15, 16, 2) && obj::reihe(obj::B_Stumm0, obj::B_Stumm15, 16, 2));
static_assert(obj::reihe(obj::B_MixSolo0, obj::B_MixSolo31, 32) && obj::reihe(obj::B_MixStumm0, obj::B_MixStumm31, 32));
// Fifty numbers for 25 keys: transpose() relies on key and lamp lying next to each other as a
// pair.
static_assert(obj::reihe(obj::B_Transpose0, obj::B_TransposeLed24, 50));

}  // namespace

// The owner of every command object that the screen does not handle itself.
Teil befehlsTeil(int onr)
{
    // Ranges include both ends, and a single object has the same number twice. Some rows, such as
    // B_Links and B_Rechts, are handled in OKlick before the table is asked; OUpKlick still needs
    // them to route the release.
    static constexpr struct {
        int von, bis;
        Teil teil;
    } kTabelle[] = {
        {obj::S_Lineal, obj::S_Lineal, Teil::Anordnung},
        {obj::B_Vorhoeren, obj::B_Vorhoeren, Teil::Vorhoeren},
        {obj::B_Minimieren, obj::B_Minimieren, Teil::Fenster},
        {obj::B_Ende, obj::B_Ende, Teil::Ende},
        {obj::B_Schluss, obj::B_Schluss, Teil::Ende},
        {obj::B_Hilfe, obj::B_Hilfe, Teil::Hilfe},
        {obj::B_Web, obj::B_Web, Teil::Menue},
        {obj::B_Disk, obj::B_Disk, Teil::Menue},
        {obj::B_Neu, obj::B_Neu, Teil::Anordnung},
        {obj::B_Links, obj::B_Links, Teil::Anordnung},
        {obj::B_Rechts, obj::B_Rechts, Teil::Anordnung},
        {obj::B_Ende2, obj::B_Ende2, Teil::Anordnung},
        {obj::B_ScrollRechts, obj::B_SpurenRunter, Teil::Anordnung},
        {obj::B_Papierkorb, obj::B_Papierkorb, Teil::Anordnung},
        {obj::B_Aufnahme, obj::B_Aufnahme, Teil::Transport},
        {obj::B_Scratch, obj::B_Scratch, Teil::Scratch},
        {obj::S_StretchZiel, obj::S_StretchZiel, Teil::Stretch},
        {obj::B_StretchLoop, obj::B_StretchLoop, Teil::Stretch},
        {obj::B_StretchMetro, obj::B_StretchMetro, Teil::Stretch},
        {obj::B_StretchSpeichern, obj::B_StretchSpeichern, Teil::Stretch},
        {obj::B_Pad0, obj::B_Pad15, Teil::Drums},
        {obj::B_DrumLoop, obj::B_DrumLoop, Teil::Drums},
        {obj::B_DrumMetro, obj::B_DrumMetro, Teil::Drums},
        {obj::B_DFilter, obj::B_DDistortion, Teil::Drums},
        {obj::B_DSwing, obj::B_DSwing, Teil::Drums},
        {obj::B_PadFX0, obj::B_PadFX15, Teil::Drums},
        {obj::B_MatrixZeile0, obj::B_MatrixZeile15, Teil::Drums},  // the pads' reverse switches
        {obj::B_LedsLoeschen, obj::B_LedsLoeschen, Teil::Matrix},
        {obj::B_Aufnahme0, obj::B_Aufnahme15, Teil::Matrix},
        {obj::B_AufnahmeDrum, obj::B_AufnahmeDrum, Teil::Matrix},
        {obj::B_EQPreset0, obj::B_EQPreset4, Teil::Effekte},
        {obj::B_DfxEQPreset0, obj::B_DfxEQPreset4, Teil::Effekte},
        {obj::B_EchoTyp0, obj::B_EchoTyp4, Teil::Effekte},
        {obj::B_HallTyp0, obj::B_HallTyp4, Teil::Effekte},
        {obj::B_DfxEchoTyp0, obj::B_DfxEchoTyp4, Teil::Effekte},
        {obj::B_DfxHallTyp0, obj::B_DfxHallTyp4, Teil::Effekte},
        {obj::B_EQAn, obj::B_EQAn, Teil::Effekte},
        {obj::B_Over, obj::B_Over, Teil::Effekte},
        {obj::B_Echo, obj::B_Echo, Teil::Effekte},
        {obj::B_Hall, obj::B_Hall, Teil::Effekte},
        {obj::B_Chorus, obj::B_Chorus, Teil::Effekte},
        {obj::B_Midsweep, obj::B_Midsweep, Teil::Effekte},
        {obj::B_DfxEQAn, obj::B_DfxEQAn, Teil::Effekte},
        {obj::B_DfxOver, obj::B_DfxOver, Teil::Effekte},
        {obj::B_DfxHall, obj::B_DfxHall, Teil::Effekte},
        {obj::B_DfxChorus, obj::B_DfxChorus, Teil::Effekte},
        {obj::B_DfxMidsweep, obj::B_DfxMidsweep, Teil::Effekte},
        {obj::B_DfxEcho, obj::B_DfxEcho, Teil::Effekte},
        {obj::B_EQ, obj::B_EQ, Teil::Booster},
        {obj::B_Kompressor, obj::B_Kompressor, Teil::Booster},
        {obj::B_Breite, obj::B_Breite, Teil::Booster},
        {obj::B_BoostPreset0, obj::B_BoostPreset4, Teil::Booster},
        {obj::B_Editor0, obj::B_Editor8, Teil::EffektStudio},
        {obj::B_EffektPlay, obj::B_EffektPlay, Teil::EffektStudio},
        {obj::B_EffektLoop, obj::B_EffektLoop, Teil::EffektStudio},
        {obj::B_EffektSpeichern, obj::B_EffektSpeichern, Teil::EffektStudio},
        {obj::B_AnimAufnahme, obj::B_AnimAufnahme, Teil::Animator},
        {obj::B_AnimPlay, obj::B_AnimPlay, Teil::Animator},
        {obj::B_AnimBlitz, obj::B_AnimBlitz, Teil::Animator},
        {obj::B_AnimAuto, obj::B_AnimAuto, Teil::Animator},
        {obj::B_AnimTaste0, obj::B_AnimF, Teil::Animator},
        {obj::B_AnimTaste7, obj::B_AnimTaste13, Teil::Animator},
        {obj::B_AnimTaste14, obj::B_AnimTaste23, Teil::Animator},
        {obj::B_AnimBild0, obj::B_AnimBild4, Teil::Animator},
        {obj::B_DfxnimBild5, obj::B_DfxnimBild7, Teil::Animator},
        {obj::T_BildName0, obj::T_BildName4, Teil::Animator},
        {obj::T_DfxildName5, obj::T_DfxildName7, Teil::Animator},
        {obj::B_BildLaden0, obj::B_BildLaden4, Teil::Animator},
        {obj::B_DfxildLaden5, obj::B_DfxildLaden7, Teil::Animator},
        {obj::B_Stil1, obj::B_Stil5, Teil::Stil},
        {obj::B_LinksSpur0, obj::B_LinksSpur15, Teil::Lautsprecher},
        {obj::B_RechtsSpur0, obj::B_RechtsSpur15, Teil::Lautsprecher},
        {obj::B_MixLinks0, obj::B_MixRechts15, Teil::Lautsprecher},
    };
    // Searched from the top, and the first range that holds the number decides. A new row that
    // overlaps an earlier one would therefore never be reached for the shared numbers.
    for (const auto& e : kTabelle)
        if (onr >= e.von && onr <= e.bis) {
            // B_Aufnahme0 + 2g: only the even numbers are recording groups.
            if (e.von == obj::B_Aufnahme0 && (onr % 2) != 0) return Teil::Keiner;
            return e.teil;
        }
    // Not an error: OKlick then hands the click to no part.
    return Teil::Keiner;
}

// Commands that no registered part accepts are counted instead of getting lost unnoticed.
void Bildschirm::teil(Teil t, int onr, const Klick& k)
{
    if (!teile.befehl(t, onr, k)) ++z.ohneTeil;
}

// Works through a click in three stages: the cases handled here, then the solo, mute and transpose
// ranges, and last the owner from befehlsTeil. The cases return at their end, so a command handled
// here doesn't also reach its table row. The order of calls within a case matters, since later
// steps read button and scene states that earlier ones may change.
void Bildschirm::OKlick(int onr, const Klick& k)
{
    if (onr != 0) rufe(hooks.zeiger, std::string("normal"));
    // Cleared for each new click; B_Links and B_Rechts set it again below because their release
    // has to find them.
    z.GedrueckterKnopf = 0;

    switch (onr) {
    // Scene and window buttons
    case obj::B_Mixer:
        StudioFenster("archiv off");
        SzeneAktivieren("Mixerbild", 0);
        return;
    case obj::B_Effekt:
        // In this edition a click while the effect scene is open stops the playback before the
        // scene changes.
        if (edition.IstSE2 && SzeneAktiv(szene::Effect)) rufe(hooks.AllStop, std::string("Normal"));
        if (SzeneAktiv(szene::Booster)) SzeneAktivieren("Boostbild", 2);
        StudioFenster("archiv off");
        if (scratchAktiv()) StudioFenster("Scratch off");
        SzeneAktivieren("Effektbild", 0);
        // Effect, matrix, pads and animator replace one another, so the buttons of the others are
        // reset.
        setZustand(obj::B_Matrix, 0);
        setZustand(obj::B_Pads, 0);
        // Closing the overlays when the effect sample is empty belongs to the effect studio.
        if (zustand(obj::B_Effekt) != 0) teil(Teil::EffektStudio, obj::B_Effekt, k);
        return;
    case obj::B_Booster:
        StudioFenster("archiv off");
        if (zustand(obj::B_Booster) != 0 && !SzeneAktiv(szene::Hauptbild)) SzeneAktivieren("Hauptbild", 2);
        SzeneAktivieren("Boostbild", 0);
        return;
    case obj::B_Pads:
    case obj::B_Matrix:
        // This edition's matrix has its own route and returns early: the buttons of pads and
        // effect keep their state, and the groove part is told.
        if (onr == obj::B_Matrix && edition.IstCalvo) {
            StudioFenster("Hyper on");
            SzeneAktivieren("Matrixbild", 0);
            teil(Teil::Groove, obj::B_Matrix, k);
            SMinus(szene::Soundgruppen);
            return;
        }
        if (zustand(onr) != 0 && SzeneAktiv(szene::Booster)) SzeneAktivieren("Boostbild", 2);
        StudioFenster("archiv off");
        if (scratchAktiv()) StudioFenster("Scratch off");
        SzeneAktivieren(onr == obj::B_Pads ? "Padbild" : "Matrixbild", 0);
        setZustand(onr == obj::B_Pads ? obj::B_Matrix : obj::B_Pads, 0);
        setZustand(obj::B_Effekt, 0);
        if (zustand(onr) != 0 && SzeneAktiv(szene::Timestretch)) SzeneAktivieren("TimeStretchbild", 2);
        return;
    case obj::B_Stretch:
        // The playback stops before the scene changes, and just when the button is on.
        if (zustand(obj::B_Stretch) != 0) rufe(hooks.AllStop, std::string("Normal"));
        SzeneAktivieren("TimeStretchbild", 0);
        if (zustand(obj::B_Stretch) != 0 && !SzeneAktiv(szene::Hauptbild)) SzeneAktivieren("Hauptbild", 2);
        return;
    case obj::B_Animator:
        StudioFenster("archiv off");
        if (scratchAktiv()) StudioFenster("Scratch off");
        SzeneAktivieren("Animatorbild", 0);
        for (int b : {obj::B_Matrix, obj::B_Pads, obj::B_Effekt}) setZustand(b, 0);
        // Asked after the scene change above, so it sees whether the animator really became active
        // next to the stretch scene.
        if (zustand(obj::B_Animator) != 0 && SzeneAktiv(szene::Animator) && SzeneAktiv(szene::Timestretch))
            SzeneAktivieren("TimeStretchbild", 2);
        return;
    case obj::B_Radierer:
        // The eraser turns on just with the main scene showing and its button on. All other cases
        // run the full switch-off, so picture, button state, mode and pointer change together.
        if (SzeneAktiv(szene::Hauptbild) && zustand(obj::B_Radierer) != 0) {
            teil(Teil::Anordnung, obj::B_Radierer, k);  // the undo state is saved by the arrangement
            blenden.Plotaktiv2(obj::B_Radierer);
            setZustand(obj::B_Radierer, 1);
            z.Radiermodus = true;
            rufe(hooks.zeiger, std::string("radierer"));
        } else {
            blenden.Plotpassiv(obj::B_Radierer);
            setZustand(obj::B_Radierer, 0);
            z.Radiermodus = false;
            rufe(hooks.zeiger, std::string("normal"));
        }
        return;
    case obj::B_PadsZurueck:
    case obj::B_EffektZurueck:
    case obj::B_MatrixZurueck:
    case obj::B_AnimZurueck:
        // A back button keeps no state of its own: it is released at once and would otherwise stay
        // lit.
        setZustand(onr, 0);
        SzeneAktivieren("Hauptbild", 0);
        for (int b : {obj::B_Matrix, obj::B_Pads, obj::B_Effekt}) setZustand(b, 0);
        return;
    case obj::B_MixerZu:
    case obj::B_BoosterZu:
    case obj::B_StretchZu:
        setZustand(onr, 0);
        // Leaving the stretch scene also ends a running effect preview. The service can be absent,
        // hence the check.
        if (onr == obj::B_StretchZu && subsysteme.effekte) subsysteme.effekte->Effektstop("immer");
        StudioFenster("archiv off");
        SzeneAktivieren(onr == obj::B_MixerZu     ? "Mixerbild"
                        : onr == obj::B_BoosterZu ? "Boostbild"
                                                  : "TimeStretchbild",
                        2);
        return;
    // Transport: the button states are the screen's, the playback is Part of the transport.
    case obj::B_Play:
        // The playback itself decides between start and stop, not the button's state, so the two
        // can't drift apart here.
        if (spielt()) {
            setZustand(obj::B_Play, 0);
            blenden.PlotpassivSchnell(obj::B_Play);
            rufe(hooks.AllStop, std::string("Normal"));
        } else {
            setZustand(obj::B_Play, 1);
            blenden.Plotaktiv2(obj::B_Play);
            // Completes the fade before the start, so the lit button doesn't wait for PlayInit to
            // return.
            blenden.BlendFertig();
            // Has to be set before PlayInit: the start takes the loop switch from the screen, and
            // the playback's button hook lights B_Loop by it.
            z.LoopAn = false;
            rufe(hooks.zeiger, std::string("warten"));
            rufe(hooks.vorschauVerbergen);
            rufe(hooks.PlayInit, std::string("Normal"));
        }
        return;
    case obj::B_Loop:
        // Stops just when the loop button is off during playback. With the button on, a running
        // playback is stopped and started again as a loop.
        if (spielt() && zustand(obj::B_Loop) == 0) {
            setZustand(obj::B_Play, 0);
            setZustand(obj::B_Loop, 0);
            blenden.PlotpassivSchnell(obj::B_Play);
            blenden.PlotpassivSchnell(obj::B_Loop);
            rufe(hooks.AllStop, std::string("Normal"));
        } else {
            // The stop comes before the buttons are set, because the playback's button hook can
            // clear both of them.
            rufe(hooks.AllStop, std::string("Normal"));
            setZustand(obj::B_Play, 1);
            setZustand(obj::B_Loop, 1);
            blenden.Plotaktiv2(obj::B_Play);
            blenden.Plotaktiv2(obj::B_Loop);
            z.LoopAn = true;
            rufe(hooks.zeiger, std::string("warten"));
            rufe(hooks.vorschauVerbergen);
            rufe(hooks.PlayInit, std::string("Normal"));
        }
        return;
    case obj::B_Anfang: {
        blenden.BlendFertig();
        // Moving the marker stops a playback for its delayed restart: ask before.
        const bool lief = spielt();
        rufe(hooks.RotTaktNull);
        // A count above 0 after the marker reset means that a delayed restart is pending. A
        // playback that ran but got no restart is simply stopped.
        const bool liefNeustart = lief && hooks.NeustartZaehler && hooks.NeustartZaehler() > 0;
        // Keeps the restart far from due while AllStop runs. Afterwards the count is set to 1, the
        // lowest value that still counts as pending, whatever the stop left there.
        if (liefNeustart) rufe(hooks.setNeustartZaehler, 1000);
        rufe(hooks.AllStop, std::string("Normal"));
        if (liefNeustart) {
            rufe(hooks.setNeustartZaehler, 1);
            // The stop may have put the buttons out although playback is about to go on, so they
            // are lit again; the loop button just when looping.
            blenden.Plotaktiv2(obj::B_Play);
            if (z.LoopAn) blenden.Plotaktiv2Schnell(obj::B_Loop);
        }
        return;
    }
    case obj::B_Links:
    case obj::B_Rechts:
        teil(Teil::Anordnung, onr, k);
        // Remembered so that OUpKlick sends the release to this button even when the pointer has
        // left it.
        z.GedrueckterKnopf = onr;
        return;
    case obj::B_Stop:
        rufe(hooks.AllStop, std::string("Normal"));
        teil(Teil::Transport, obj::B_Stop, k);  // ADSoff: the drum sequencer
        return;
    case obj::B_SoloDrum:
        // The drum solo belongs to the drum track only where it plays; elsewhere the highest
        // usable track is an ordinary track with its own solo button.
        if (edition.DrumSpurSpielt() && edition.SpurZahlNutzbar >= 0 &&
            static_cast<std::size_t>(edition.SpurZahlNutzbar) < z.SpurSolo.size())
            z.SpurSolo[static_cast<std::size_t>(edition.SpurZahlNutzbar)] =
                static_cast<std::int16_t>(zustand(obj::B_SoloDrum));
        return;
    // Unlike the drum solo, the mute goes to the engine as an effect value and sets no track flag.
    case obj::B_StummDrum: rufe(hooks.REffekt, std::string("DrumMute"), zustand(obj::B_StummDrum)); return;
    case obj::B_Untaetig: return;
    case obj::B_Gruppe0:
    case obj::B_Gruppe1:
    case obj::B_Gruppe2:
    case obj::B_Gruppe3:
    case obj::B_Gruppe4:
    case obj::B_Gruppe5:
    case obj::B_Gruppe6:
    case obj::B_Gruppe7:
    case obj::B_Gruppe8:
    case obj::B_Gruppe9:
    case obj::B_Gruppe10:
    case obj::B_Gruppe11:
    case obj::B_Gruppe12:
    case obj::B_DrumGruppe0:
    case obj::B_DrumGruppe1:
    case obj::B_DrumGruppe2:
    case obj::B_DrumGruppe3:
    case obj::B_DrumGruppe4:
    case obj::B_DrumGruppe5:
        StudioFenster("archiv off");
        z.ExplorerAktiv = onr == obj::B_Gruppe12;
        // Depends on the same button as ExplorerAktiv above, so flag and window agree.
        StudioFenster(std::string(onr == obj::B_Gruppe12 ? "ex on" : "ex off"));
        teil(Teil::Gruppenliste, onr, k);
        // The comparison splits the two kinds by number and needs the drum groups to lie above
        // B_Gruppe12. Sound and drum selection are remembered separately, so choosing one keeps
        // the other.
        if (onr <= obj::B_Gruppe12) z.aktuelleSoundgruppe = onr;
        else z.aktuelleDrumgruppe = onr;
        AktiviereGruppe(onr, true, "");
        return;
    default:
        break;
    }
    // Must come before the table lookup: these ranges have no row in it and would end as
    // Teil::Keiner.
    if (in(onr, obj::B_Solo0, obj::B_Solo15) || in(onr, obj::B_Stumm0, obj::B_Stumm15) ||
        in(onr, obj::B_MixSolo0, obj::B_MixSolo31) || in(onr, obj::B_MixStumm0, obj::B_MixStumm31)) {
        spurSchalter(onr);
        return;
    }
    if (in(onr, obj::B_Transpose0, obj::B_TransposeLed24)) {
        transpose(onr);
        return;
    }
    const Teil t = befehlsTeil(onr);
    if (t != Teil::Keiner) teil(t, onr, k);
    // These commands end by fading their button passive. Their release may never come back
    // to the button (a menu, a question or the help window takes it), so the command lets the
    // button go; a later scene change would light it again otherwise.
    if (onr == obj::B_Hilfe || onr == obj::B_Web || onr == obj::B_Disk || onr == obj::B_Neu || onr == obj::B_Papierkorb)
        setZustand(onr, 0);
}

// A track can have two buttons for the same flag, one in its row and one in the mixer. The clicked
// button's state goes into the flag, and the twin is set to match when the track has one there.
void Bildschirm::spurSchalter(int onr)
{
    const bool solo = in(onr, obj::B_Solo0, obj::B_Solo15) || in(onr, obj::B_MixSolo0, obj::B_MixSolo31);
    auto& flags = solo ? z.SpurSolo : z.SpurStumm;
    const int wert = zustand(onr);
    // The twin's state is set even when its scene is closed; just the drawing is left out.
    auto mirror = [&](int ziel, bool sichtbar) {
        setZustand(ziel, wert);
        if (!sichtbar) return;
        if (wert != 0) blenden.Plotaktiv(ziel);
        else blenden.Plotpassiv(ziel);
    };
    if (in(onr, obj::B_Solo0, obj::B_Stumm15)) {
        // Row buttons lie two numbers apart, so an odd distance belongs to no track.
        if ((onr - (solo ? obj::B_Solo0 : obj::B_Stumm0)) % 2 != 0) return;
        const int k = (onr - (solo ? obj::B_Solo0 : obj::B_Stumm0)) / 2;
        // Rows scroll, so the track is the row plus the offset: B_Solo0 + 6 is row 3, and with
        // SpurOffset 8 it is track 11.
        const int t = z.SpurOffset + k;
        if (t < 0 || t >= 64) return;
        flags[static_cast<std::size_t>(t)] = static_cast<std::int16_t>(wert);
        // Only the 32 tracks in the mixer's channels have mixer buttons: numbers past them
        // belong to other objects.
        const int kanal = t - mixerErste();
        if (kanal >= 0 && kanal < kMixerKanaele)
            mirror((solo ? obj::B_MixSolo0 : obj::B_MixStumm0) + kanal, SzeneAktiv(szene::Mixer));
    } else {
        // Mixer buttons lie one number apart and count from the mixer's first track, not from the
        // scrolled rows.
        const int t = mixerErste() + onr - (solo ? obj::B_MixSolo0 : obj::B_MixStumm0);
        if (t < 0 || t >= static_cast<int>(flags.size())) return;
        flags[static_cast<std::size_t>(t)] = static_cast<std::int16_t>(wert);
        const int k = t - z.SpurOffset;
        // The way back to the row: track 11 with SpurOffset 8 is row 3 and thus B_Solo0 + 6. A
        // track scrolled out of the 16 rows has no row button to set.
        if (k >= 0 && k < 16) mirror((solo ? obj::B_Solo0 : obj::B_Stumm0) + 2 * k, SzeneAktiv(szene::Hauptbild));
    }
}

// The opposite direction to spurSchalter(): the flags are given and the buttons follow. Needed
// whenever flags or SpurOffset change without a click on these buttons, as the same button then
// stands for another track.
void Bildschirm::SpurSchalterZeigen()
{
    auto zeige = [this](int onr, std::int16_t flag, bool sichtbar) {
        const int wert = flag != 0 ? 1 : 0;
        // Unchanged buttons are skipped, so a call without changes draws nothing.
        if (zustand(onr) == wert) return;
        setZustand(onr, wert);
        if (!sichtbar) return;
        if (wert != 0) blenden.PlotaktivSchnell(onr);
        else blenden.PlotpassivSchnell(onr);
    };
    // A track outside the flags reads as 0, so its buttons show off instead of reading past the
    // array.
    auto flag = [](const auto& flags, int t) { return t >= 0 && t < int(flags.size()) ? flags[std::size_t(t)] : 0; };
    const bool zeilen = SzeneAktiv(szene::Hauptbild), mixer = SzeneAktiv(szene::Mixer);
    for (int k = 0; k < 16; ++k) {
        const int t = z.SpurOffset + k;
        zeige(obj::B_Solo0 + 2 * k, flag(z.SpurSolo, t), zeilen);
        zeige(obj::B_Stumm0 + 2 * k, flag(z.SpurStumm, t), zeilen);
    }
    for (int c = 0; c < kMixerKanaele; ++c) {
        const int t = mixerErste() + c;
        zeige(obj::B_MixSolo0 + c, flag(z.SpurSolo, t), mixer);
        zeige(obj::B_MixStumm0 + c, flag(z.SpurStumm, t), mixer);
    }
}

// The 25 keys work as a radio group: one pair is lit and the others are put out.
void Bildschirm::transpose(int onr)
{
    // Key and lamp share a pair number: distances 24 and 25 both give 12, so a click on either
    // chooses the same key.
    const int paar = (onr - obj::B_Transpose0) / 2;
    for (int n = obj::B_Transpose0; n <= obj::B_TransposeLed24; ++n) {
        if ((n - obj::B_Transpose0) / 2 == paar) {
            blenden.PlotaktivSchnell(n);
            setZustand(n, 1);
        } else {
            // Just pairs that were lit are redrawn, while the state is cleared in both cases.
            if (zustand(n) != 0) blenden.PlotpassivSchnell(n);
            setZustand(n, 0);
        }
    }
    // 25 keys over the slider's range: key k gives semitone k - 12 in the effect routing.
    const std::int64_t wert = roundEven((paar + 1) * 32767.0 / 25.0);
    setZustand(obj::R_Transpose, static_cast<int>(wert));
    rufe(hooks.WertSetzen, std::string("K_EFFECTTRANSPOSE"), static_cast<int>(wert));
    // Called last, when slider and setting already hold the new value.
    teil(Teil::Effekte, obj::R_Transpose, {});
}

// Routes the release of the mouse button. A button remembered by OKlick gets it wherever the
// pointer is by now; otherwise it goes to the object under the pointer. The result is true when a
// button was held or a part accepted the release.
bool Bildschirm::OUpKlick(int onr, const Klick& k)
{
    rufe(hooks.hilfeVerbergen);
    z.wiederholSperre = jetzt() + 1000;
    int ziel = onr;
    bool ergebnis = false;
    if (z.GedrueckterKnopf) {
        // Released over another object, the held button is faded out here, as that object's
        // release won't do it.
        if (z.GedrueckterKnopf != onr) blenden.Plotpassiv(z.GedrueckterKnopf);
        ziel = z.GedrueckterKnopf;
        ergebnis = true;
    }
    // Drops of a dragged sample and routed releases belong to their studios and lists.
    const Teil t = ziel == 0 ? Teil::Anordnung : befehlsTeil(ziel);
    if (teile.upBefehl(t, ziel, k)) ergebnis = true;
    return ergebnis;
}

}  // namespace zelo

// Object commands: one table from object number to action. Small work is done here; the
// rest goes to the subsystem that owns it (hooks.befehl with its Teil).
#include "screen/bildschirm.h"

#include "base/arith.h"
#include "effects/effekt_dienst.h"

namespace zelo {

namespace {

template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

bool in(int n, int von, int bis) { return n >= von && n <= bis; }

}  // namespace

// The owner of every command object that the screen does not handle itself.
Teil befehlsTeil(int onr)
{
    static constexpr struct {
        int von, bis;
        Teil teil;
    } kTabelle[] = {
        {4, 4, Teil::Anordnung},        {8, 8, Teil::Vorhoeren},        {10, 10, Teil::Fenster},
        {12, 12, Teil::Ende},           {961, 961, Teil::Ende},         {14, 14, Teil::Hilfe},
        {16, 16, Teil::Menue},          {18, 18, Teil::Menue},          {20, 20, Teil::Anordnung},
        {57, 57, Teil::Anordnung},      {63, 63, Teil::Anordnung},      {65, 65, Teil::Anordnung},
        {1194, 1197, Teil::Anordnung},  {959, 959, Teil::Anordnung},    {67, 67, Teil::Transport},
        {1280, 1280, Teil::Scratch},    {921, 921, Teil::Stretch},      {927, 927, Teil::Stretch},
        {929, 929, Teil::Stretch},      {931, 931, Teil::Stretch},      {385, 400, Teil::Drums},
        {675, 675, Teil::Drums},        {677, 677, Teil::Drums},        {1041, 1043, Teil::Drums},
        {1362, 1362, Teil::Drums},      {429, 444, Teil::Drums},        {573, 588, Teil::Matrix},
        {1087, 1087, Teil::Matrix},     {142, 172, Teil::Matrix},       {174, 174, Teil::Matrix},
        {279, 283, Teil::Effekte},      {1284, 1292, Teil::Effekte},    {297, 301, Teil::Effekte},
        {315, 319, Teil::Effekte},      {289, 289, Teil::Effekte},      {295, 295, Teil::Effekte},
        {313, 313, Teil::Effekte},      {331, 331, Teil::Effekte},      {345, 345, Teil::Effekte},
        {355, 355, Teil::Effekte},      {1294, 1294, Teil::Effekte},    {1302, 1302, Teil::Effekte},
        {1338, 1338, Teil::Effekte},    {1344, 1344, Teil::Effekte},    {1352, 1352, Teil::Effekte},
        {1761, 1761, Teil::Effekte},    {47, 47, Teil::Booster},        {49, 49, Teil::Booster},
        {51, 51, Teil::Booster},        {937, 941, Teil::Booster},      {359, 375, Teil::EffektStudio},
        {377, 377, Teil::EffektStudio}, {379, 379, Teil::EffektStudio}, {381, 381, Teil::EffektStudio},
        {713, 713, Teil::Animator},     {715, 715, Teil::Animator},     {717, 717, Teil::Animator},
        {719, 719, Teil::Animator},     {685, 692, Teil::Animator},     {694, 700, Teil::Animator},
        {741, 745, Teil::Animator},     {1318, 1320, Teil::Animator},   {1870, 1874, Teil::Stil},
        {970, 985, Teil::Lautsprecher}, {987, 1002, Teil::Lautsprecher}, {1051, 1082, Teil::Lautsprecher},
    };
    for (const auto& e : kTabelle)
        if (onr >= e.von && onr <= e.bis) {
            // 142 + 2g: only the even numbers are recording groups.
            if (e.von == 142 && (onr % 2) != 0) return Teil::Keiner;
            return e.teil;
        }
    return Teil::Keiner;
}

void Bildschirm::teil(Teil t, int onr, const Klick& k)
{
    rufe(hooks.befehl, t, onr, k);
}

void Bildschirm::OKlick(int onr, const Klick& k)
{
    if (onr != 0) rufe(hooks.zeiger, std::string("normal"));
    z.GedrueckterKnopf = 0;

    switch (onr) {
    // Scene and window buttons
    case 22:
        StudioFenster("archiv off");
        SzeneAktivieren("Mixerbild", 0);
        return;
    case 24:
        if (edition.IstSE2 && SzeneAktiv(szene::Effect)) rufe(hooks.AllStop, std::string("Normal"));
        if (SzeneAktiv(szene::Booster)) SzeneAktivieren("Boostbild", 2);
        StudioFenster("archiv off");
        if (scratchAktiv()) StudioFenster("Scratch off");
        SzeneAktivieren("Effektbild", 0);
        setZustand(30, 0);
        setZustand(28, 0);
        // Closing the overlays when the effect sample is empty belongs to the effect studio.
        if (zustand(24) != 0) teil(Teil::EffektStudio, 24, k);
        return;
    case 26:
        StudioFenster("archiv off");
        if (zustand(26) != 0 && !SzeneAktiv(szene::Hauptbild)) SzeneAktivieren("Hauptbild", 2);
        SzeneAktivieren("Boostbild", 0);
        return;
    case 28:
    case 30:
        if (onr == 30 && edition.IstCalvo) {
            StudioFenster("Hyper on");
            SzeneAktivieren("Matrixbild", 0);
            teil(Teil::Groove, 30, k);
            SMinus(szene::Soundgruppen);
            return;
        }
        if (zustand(onr) != 0 && SzeneAktiv(szene::Booster)) SzeneAktivieren("Boostbild", 2);
        StudioFenster("archiv off");
        if (scratchAktiv()) StudioFenster("Scratch off");
        SzeneAktivieren(onr == 28 ? "Padbild" : "Matrixbild", 0);
        setZustand(onr == 28 ? 30 : 28, 0);
        setZustand(24, 0);
        if (zustand(onr) != 0 && SzeneAktiv(szene::Timestretch)) SzeneAktivieren("TimeStretchbild", 2);
        return;
    case 32:
        if (zustand(32) != 0) rufe(hooks.AllStop, std::string("Normal"));
        SzeneAktivieren("TimeStretchbild", 0);
        if (zustand(32) != 0 && !SzeneAktiv(szene::Hauptbild)) SzeneAktivieren("Hauptbild", 2);
        return;
    case 34:
        StudioFenster("archiv off");
        if (scratchAktiv()) StudioFenster("Scratch off");
        SzeneAktivieren("Animatorbild", 0);
        for (int b : {30, 28, 24}) setZustand(b, 0);
        if (zustand(34) != 0 && SzeneAktiv(szene::Animator) && SzeneAktiv(szene::Timestretch))
            SzeneAktivieren("TimeStretchbild", 2);
        return;
    case 36:
        if (SzeneAktiv(szene::Hauptbild) && zustand(36) != 0) {
            teil(Teil::Anordnung, 36, k);  // the undo state is saved by the arrangement
            blenden.Plotaktiv2(36);
            setZustand(36, 1);
            z.Radiermodus = true;
            rufe(hooks.zeiger, std::string("radierer"));
        } else {
            blenden.Plotpassiv(36);
            setZustand(36, 0);
            z.Radiermodus = false;
            rufe(hooks.zeiger, std::string("normal"));
        }
        return;
    case 383:
    case 637:
    case 682:
    case 737:
        setZustand(onr, 0);
        SzeneAktivieren("Hauptbild", 0);
        for (int b : {30, 28, 24}) setZustand(b, 0);
        return;
    case 916:
    case 955:
    case 933:
        setZustand(onr, 0);
        if (onr == 933 && subsysteme.effekte) subsysteme.effekte->Effektstop("immer");
        StudioFenster("archiv off");
        SzeneAktivieren(onr == 916 ? "Mixerbild" : onr == 955 ? "Boostbild" : "TimeStretchbild", 2);
        return;
    // Transport: the button states are the screen's, the playback is Part of the transport.
    case 61:
        if (spielt()) {
            setZustand(61, 0);
            blenden.PlotpassivSchnell(61);
            rufe(hooks.AllStop, std::string("Normal"));
        } else {
            setZustand(61, 1);
            blenden.Plotaktiv2(61);
            blenden.BlendFertig();
            z.LoopAn = false;
            rufe(hooks.zeiger, std::string("warten"));
            rufe(hooks.vorschauVerbergen);
            rufe(hooks.PlayInit, std::string("Normal"));
        }
        return;
    case 53:
        if (spielt() && zustand(53) == 0) {
            setZustand(61, 0);
            setZustand(53, 0);
            blenden.PlotpassivSchnell(61);
            blenden.PlotpassivSchnell(53);
            rufe(hooks.AllStop, std::string("Normal"));
        } else {
            rufe(hooks.AllStop, std::string("Normal"));
            setZustand(61, 1);
            setZustand(53, 1);
            blenden.Plotaktiv2(61);
            blenden.Plotaktiv2(53);
            z.LoopAn = true;
            rufe(hooks.zeiger, std::string("warten"));
            rufe(hooks.vorschauVerbergen);
            rufe(hooks.PlayInit, std::string("Normal"));
        }
        return;
    case 55: {
        blenden.BlendFertig();
        // Moving the marker stops a playback for its delayed restart: ask before.
        const bool lief = spielt();
        rufe(hooks.RotTaktNull);
        const bool liefNeustart = lief && hooks.NeustartZaehler && hooks.NeustartZaehler() > 0;
        if (liefNeustart) rufe(hooks.setNeustartZaehler, 1000);
        rufe(hooks.AllStop, std::string("Normal"));
        if (liefNeustart) {
            rufe(hooks.setNeustartZaehler, 1);
            blenden.Plotaktiv2(61);
            if (z.LoopAn) blenden.Plotaktiv2Schnell(53);
        }
        return;
    }
    case 57:
    case 63:
        teil(Teil::Anordnung, onr, k);
        z.GedrueckterKnopf = onr;
        return;
    case 59:
        rufe(hooks.AllStop, std::string("Normal"));
        teil(Teil::Transport, 59, k);  // ADSoff: the drum sequencer
        return;
    case 242:
        // The drum solo belongs to the drum track only where it plays; elsewhere the highest
        // usable track is an ordinary track with its own solo button.
        if (edition.DrumSpurSpielt() && edition.SpurZahlNutzbar >= 0 &&
            static_cast<std::size_t>(edition.SpurZahlNutzbar) < z.SpurSolo.size())
            z.SpurSolo[static_cast<std::size_t>(edition.SpurZahlNutzbar)] = static_cast<std::int16_t>(zustand(242));
        return;
    case 276:
        rufe(hooks.REffekt, std::string("DrumMute"), zustand(276));
        return;
    case 1239:
        return;
    case 71: case 72: case 73: case 74: case 75: case 76: case 77: case 78: case 79: case 80: case 81: case 82:
    case 83: case 417: case 418: case 419: case 420: case 421: case 422:
        StudioFenster("archiv off");
        z.ExplorerAktiv = onr == 83;
        StudioFenster(std::string(onr == 83 ? "ex on" : "ex off"));
        teil(Teil::Gruppenliste, onr, k);
        if (onr <= 83) z.aktuelleSoundgruppe = onr;
        else z.aktuelleDrumgruppe = onr;
        AktiviereGruppe(onr, true, "");
        return;
    default:
        break;
    }
    if (in(onr, 210, 240) || in(onr, 244, 274) || in(onr, 846, 877) || in(onr, 879, 910)) {
        spurSchalter(onr);
        return;
    }
    if (in(onr, 1500, 1549)) {
        transpose(onr);
        return;
    }
    const Teil t = befehlsTeil(onr);
    if (t != Teil::Keiner) teil(t, onr, k);
    // These commands end by fading their button passive. Their release may never come back
    // to the button (a menu, a question or the help window takes it), so the command lets the
    // button go; a later scene change would light it again otherwise.
    if (onr == 14 || onr == 16 || onr == 18 || onr == 20 || onr == 959) setZustand(onr, 0);
}

void Bildschirm::spurSchalter(int onr)
{
    const bool solo = in(onr, 210, 240) || in(onr, 846, 877);
    auto& flags = solo ? z.SpurSolo : z.SpurStumm;
    const int wert = zustand(onr);
    auto mirror = [&](int ziel, bool sichtbar) {
        setZustand(ziel, wert);
        if (!sichtbar) return;
        if (wert != 0) blenden.Plotaktiv(ziel);
        else blenden.Plotpassiv(ziel);
    };
    if (in(onr, 210, 274)) {
        if ((onr - (solo ? 210 : 244)) % 2 != 0) return;
        const int k = (onr - (solo ? 210 : 244)) / 2;
        const int t = z.SpurOffset + k;
        if (t < 0 || t >= 64) return;
        flags[static_cast<std::size_t>(t)] = static_cast<std::int16_t>(wert);
        // Only the 32 tracks in the mixer's channels have mixer buttons: numbers past them
        // belong to other objects.
        const int kanal = t - mixerErste();
        if (kanal >= 0 && kanal < kMixerKanaele) mirror((solo ? 846 : 879) + kanal, SzeneAktiv(szene::Mixer));
    } else {
        const int t = mixerErste() + onr - (solo ? 846 : 879);
        if (t < 0 || t >= static_cast<int>(flags.size())) return;
        flags[static_cast<std::size_t>(t)] = static_cast<std::int16_t>(wert);
        const int k = t - z.SpurOffset;
        if (k >= 0 && k < 16) mirror((solo ? 210 : 244) + 2 * k, SzeneAktiv(szene::Hauptbild));
    }
}

void Bildschirm::SpurSchalterZeigen()
{
    auto zeige = [this](int onr, std::int16_t flag, bool sichtbar) {
        const int wert = flag != 0 ? 1 : 0;
        if (zustand(onr) == wert) return;
        setZustand(onr, wert);
        if (!sichtbar) return;
        if (wert != 0) blenden.PlotaktivSchnell(onr);
        else blenden.PlotpassivSchnell(onr);
    };
    auto flag = [](const auto& flags, int t) { return t >= 0 && t < int(flags.size()) ? flags[std::size_t(t)] : 0; };
    const bool zeilen = SzeneAktiv(szene::Hauptbild), mixer = SzeneAktiv(szene::Mixer);
    for (int k = 0; k < 16; ++k) {
        const int t = z.SpurOffset + k;
        zeige(210 + 2 * k, flag(z.SpurSolo, t), zeilen);
        zeige(244 + 2 * k, flag(z.SpurStumm, t), zeilen);
    }
    for (int c = 0; c < kMixerKanaele; ++c) {
        const int t = mixerErste() + c;
        zeige(846 + c, flag(z.SpurSolo, t), mixer);
        zeige(879 + c, flag(z.SpurStumm, t), mixer);
    }
}

void Bildschirm::transpose(int onr)
{
    const int paar = (onr - 1500) / 2;
    for (int n = 1500; n <= 1549; ++n) {
        if ((n - 1500) / 2 == paar) {
            blenden.PlotaktivSchnell(n);
            setZustand(n, 1);
        } else {
            if (zustand(n) != 0) blenden.PlotpassivSchnell(n);
            setZustand(n, 0);
        }
    }
    std::int64_t wert = roundEven(paar / 3.0 * 4096.0);
    if (wert > 10) wert += 80;
    setZustand(347, static_cast<int>(wert));
    rufe(hooks.WertSetzen, std::string("K_EFFECTTRANSPOSE"), static_cast<int>(wert));
    teil(Teil::Effekte, 347, {});
}

bool Bildschirm::OUpKlick(int onr, const Klick& k)
{
    rufe(hooks.hilfeVerbergen);
    z.wiederholSperre = jetzt() + 1000;
    int ziel = onr;
    bool ergebnis = false;
    if (z.GedrueckterKnopf) {
        if (z.GedrueckterKnopf != onr) blenden.Plotpassiv(z.GedrueckterKnopf);
        ziel = z.GedrueckterKnopf;
        ergebnis = true;
    }
    // Drops of a dragged sample and routed releases belong to their studios and lists.
    if (hooks.upBefehl) {
        const Teil t = ziel == 0 ? Teil::Anordnung : befehlsTeil(ziel);
        if (hooks.upBefehl(t, ziel, k)) ergebnis = true;
    }
    return ergebnis;
}

}  // namespace zelo

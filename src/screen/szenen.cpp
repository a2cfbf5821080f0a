// Scenes: which full-screen scene and overlay are shown, their pictures and objects.
#include "screen/bildschirm.h"

#include "base/text.h"
#include "screen/objekte.h"
#include "drums/drum_dienst.h"
#include "effects/effekt_dienst.h"

namespace zelo {

namespace {

template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

struct Vollbild {
    const char* befehl;
    int knopf;
    int bit;
    int andere[3];  // the other full-screen buttons set to 0
};

constexpr Vollbild kVollbilder[] = {
    {"Matrixbild", obj::B_Matrix, szene::Matrix, {obj::B_Pads, obj::B_Effekt, obj::B_Animator}},
    {"Padbild", obj::B_Pads, szene::Drumpads, {obj::B_Matrix, obj::B_Effekt, obj::B_Animator}},
    {"Effektbild", obj::B_Effekt, szene::Effect, {obj::B_Matrix, obj::B_Pads, obj::B_Animator}},
    {"Animatorbild", obj::B_Animator, szene::Animator, {obj::B_Matrix, obj::B_Pads, obj::B_Effekt}},
};

// SzeneAktivieren clears this whole mask before it sets a new full-screen bit, which keeps two
// full-screen scenes from being on together.
constexpr int kVollbildBits = szene::Hauptbild | szene::Drumpads | szene::Matrix | szene::Effect | szene::Animator;

// The runs walked from first to last below.
static_assert(obj::reihe(obj::B_Pad0, obj::B_Pad15, 16) && obj::reihe(obj::B_AnimBild0, obj::B_AnimBild4, 5));
static_assert(obj::reihe(obj::B_Gruppe0, obj::B_Gruppe12, 13) && obj::reihe(obj::B_DrumGruppe0, obj::B_DrumGruppe5, 6));

}  // namespace

Bildschirm::Bildschirm(ScreenData& d, BildOrt o, BildschirmEdition e, std::function<std::uint32_t()> uhr)
    : data(d), ort(std::move(o)), edition(e), jetzt(std::move(uhr)), flaeche(d.layout),
      blenden(d.objekte, flaeche, bilder, quellen, jetzt, z.Verschachtelung)
{
}

SeitenErgebnis Bildschirm::seitenLesen(const std::vector<std::string>& lines, const SeitenMeldungSink& sink,
                                       const DataMessageSink& lineSink)
{
    return SzenenEinlesen(lines, data.objekte, parameter, bildTabelle, ort, bilder.lader(), sink, lineSink);
}

int Bildschirm::LadepublicBild(const std::string& name)
{
    return zelo::LadepublicBild(bildTabelle, ort, name, bilder.lader());
}

int Bildschirm::zustand(int n) const
{
    const SeitenObjekt* o = data.objekt(n);
    // A number outside the table reads as 0, the same as a button that is off.
    return o ? o->Zustand : 0;
}

void Bildschirm::setZustand(int n, int wert)
{
    if (SeitenObjekt* o = data.objekt(n)) o->Zustand = wert;
}

void Bildschirm::StudioFenster(const std::string& befehl)
{
    rufe(hooks.PanKnoepfe, befehl);
    if (subsysteme.effekte) subsysteme.effekte->StudioFenster(befehl);
}

// Replaces the source picture in quellen[0]. The old one is closed first, or its handle would be
// lost; handle 0 means there is nothing to close.
void Bildschirm::G_AInit(const std::string& pfad)
{
    if (quellen[0].handle) bilder.AClose(quellen[0].handle);
    quellen[0] = bilder.ALoad(pfad);
}

// The preview hook runs for each command, but the animator leaves a recording and the effects
// alone. Otherwise a running recording ends through AllStop; with none running the effect service
// is stopped, with "immer" for the pad and effect scenes and "effekt" for the rest.
void Bildschirm::stopWennNoetig(const std::string& befehl)
{
    rufe(hooks.vorhoerenStop);
    if (equalsIgnoreCase(befehl, "Animatorbild")) return;
    if (hooks.aufnahmeLaeuft && hooks.aufnahmeLaeuft()) {
        rufe(hooks.AllStop, std::string("Normal"));
    } else {
        const bool immer = equalsIgnoreCase(befehl, "Padbild") || equalsIgnoreCase(befehl, "Effektbild");
        if (subsysteme.effekte) subsysteme.effekte->Effektstop(immer ? "immer" : "effekt");
    }
}

// The button's state must be set before the call. Nonzero opens the overlay unless NeuerZustand is
// 2, which forces it closed and also resets the button. Example: with B_Mixer at 1 and the booster
// open, Mixer is switched on, B_Booster is drawn passive and set to 0, and the Booster and
// Soundgruppen bits go. On closing, no other overlay is chosen here; SzeneAktivieren brings the
// sound groups back.
void Bildschirm::overlayBefehl(int knopf, int bit, int NeuerZustand)
{
    static constexpr int kOverlays[3][2] = {
        {obj::B_Mixer, szene::Mixer}, {obj::B_Booster, szene::Booster}, {obj::B_Stretch, szene::Timestretch}};
    if (zustand(knopf) != 0 && NeuerZustand != 2) {
        SPlus(bit);
        for (const auto& o : kOverlays) {
            if (o[0] == knopf) continue;
            // Either sign is enough: a button that is on without its scene bit must still be drawn
            // passive.
            if (SzeneAktiv(o[1]) || zustand(o[0]) != 0) {
                blenden.Plotpassiv(o[0]);
                setZustand(o[0], 0);
                SMinus(o[1]);
            }
        }
        SMinus(szene::Soundgruppen);
    } else {
        SMinus(bit);
        if (NeuerZustand == 2) {
            blenden.Plotpassiv(knopf);
            setZustand(knopf, 0);
        }
    }
}

// The command first changes scene bits and button states; then the bits are compared with
// AktuelleSzene and AktuellesFenster to find what has to be drawn. Commands toggle, so the caller
// sets the button's state beforehand. Example: Padbild with B_Pads at 1 clears the full-screen
// bits, sets Drumpads (4) and, coming from Hauptbild (1), loads the pictures of index 3; with
// B_Pads at 0 it goes back to Hauptbild. A command not known here still runs the later steps.
void Bildschirm::SzeneAktivieren(const std::string& befehl, int NeuerZustand)
{
    // 1
    z.EscapeBelegt = false;
    teile.vorSzenenwechsel();
    rufe(hooks.zeiger, std::string("warten"));
    // A counter rather than a flag, because AktiviereGruppe calls in here with its own level
    // already open. An early return before the decrement near the end would leave the level
    // raised.
    ++z.Verschachtelung;
    blenden.BlendFertig();

    // 2: full-screen commands toggle with their button.
    bool bekannt = false;
    for (const auto& v : kVollbilder) {
        if (!equalsIgnoreCase(befehl, v.befehl)) continue;
        bekannt = true;
        stopWennNoetig(befehl);
        if (zustand(v.knopf) != 0) {
            SMinus(kVollbildBits);
            SPlus(v.bit);
            for (int a : v.andere) setZustand(a, 0);
        } else {
            SMinus(v.bit);
            SPlus(szene::Hauptbild);
        }
    }
    if (equalsIgnoreCase(befehl, "Hauptbild")) {
        bekannt = true;
        stopWennNoetig(befehl);
        SMinus(kVollbildBits);
        SPlus(szene::Hauptbild);
        for (int a : {obj::B_Matrix, obj::B_Pads, obj::B_Effekt, obj::B_Animator}) setZustand(a, 0);
    }
    // 3: overlays
    if (equalsIgnoreCase(befehl, "Mixerbild")) overlayBefehl(obj::B_Mixer, szene::Mixer, NeuerZustand);
    else if (equalsIgnoreCase(befehl, "Boostbild")) overlayBefehl(obj::B_Booster, szene::Booster, NeuerZustand);
    else if (equalsIgnoreCase(befehl, "TimeStretchbild")) {
        rufe(hooks.vorhoerenStop);
        overlayBefehl(obj::B_Stretch, szene::Timestretch, NeuerZustand);
    }
    (void)bekannt;
    // 4: the sound groups are the default overlay.
    if (!SzeneAktiv(szene::Mixer | szene::Timestretch | szene::Booster | szene::Soundgruppen))
        SPlus(szene::Soundgruppen);

    // 5: a new full-screen scene
    static constexpr int kVoll[5][3] = {{szene::Hauptbild, 1, 0},
                                        {szene::Drumpads, 3, obj::B_Pads},
                                        {szene::Matrix, 6, obj::B_Matrix},
                                        {szene::Effect, 7, obj::B_Effekt},
                                        {szene::Animator, 11, obj::B_Animator}};
    // A scene counts as new only when its bit is on and differs from AktuelleSzene, so a repeated
    // command for the scene on show loads no background. The rows hold bit, parameter index and
    // button; button 0 means none.
    int neuIndex = 0, neuKnopf = 0, neueSzene = 0;
    for (const auto& v : kVoll) {
        if (SzeneAktiv(v[0]) && v[0] != z.AktuelleSzene) {
            neueSzene = v[0];
            neuIndex = v[1];
            neuKnopf = v[2];
        }
    }
    const bool vollbildNeu = neueSzene != 0;
    if (vollbildNeu) {
        z.AktuelleSzene = neueSzene;
        const std::string& zeile0 = parameter.zeile(neuIndex, 0);
        rufe(hooks.PlayUpdate, 2);
        const BildRecord hintergrund = zeile0.empty() ? BildRecord{} : bilder.ALoad(ort.pfad(zeile0));
        rufe(hooks.PlayUpdate, 2);
        const QImage* bild = bilder.bild(hintergrund.handle);
        const LayoutZustand& l = data.layout;
        if (z.Gestartet) {
            if (!zeile0.empty()) flaeche.Male(0, 0, hintergrund.breite, hintergrund.hoehe, bild, 0, 0);
        } else {
            // Before the start has finished the whole window is drawn, borders included.
            const int fb = flaeche.bild().width(), fh = flaeche.bild().height();
            // Two passes, with the window refreshed after the first. The strips use window
            // coordinates: with OffsetY 60 and LayoutHoehe 960 they cover rows 0 to 59 and 1020 to
            // 1079.
            for (int mal = 0; mal < 2; ++mal) {
                flaeche.Male(0, 0, hintergrund.breite, hintergrund.hoehe, bild, 0, 0);
                if (l.OffsetY > 0) {
                    flaeche.schwarz(0, 0, fb, l.OffsetY);
                    flaeche.schwarz(0, l.OffsetY + l.LayoutHoehe, fb, l.OffsetY);
                }
                if (l.OffsetX > 0) {
                    flaeche.schwarz(0, 0, l.OffsetX, fh);
                    flaeche.schwarz(l.OffsetX + l.LayoutBreite, 0, l.OffsetX, fh);
                }
                if (mal == 0) flaeche.fensterAktualisieren();
            }
        }
        rufe(hooks.PlayUpdate, 2);
        if (hintergrund.handle) bilder.AClose(hintergrund.handle);
        const std::string& zeile1 = parameter.zeile(neuIndex, 1);
        if (!zeile1.empty()) G_AInit(ort.pfad(zeile1));
        // The new background has painted over the overlay, so forgetting the current one makes
        // step 6 draw it again even if its bit has not changed.
        z.AktuellesFenster = 0;
        // The pad states are cleared before AktiviereElemente, which reads them to decide what to
        // draw as active.
        if (neueSzene == szene::Drumpads)
            for (int p = obj::B_Pad0; p <= obj::B_Pad15; ++p) setZustand(p, 0);
        AktiviereElemente(z.AktuelleSzene);
        rufe(hooks.PlayUpdate, 2);
        if (neuKnopf) blenden.Plotaktiv2(neuKnopf);
    }

    // 6: a new overlay
    static constexpr int kFenster[4][4] = {{szene::Mixer, 4, obj::F_Mixer, obj::B_Mixer},
                                           {szene::Booster, 10, obj::F_Booster, obj::B_Booster},
                                           {szene::Timestretch, 5, obj::F_Timestretch, obj::B_Stretch},
                                           {szene::Soundgruppen, 2, obj::F_Soundgruppen, 0}};
    int neuesFenster = 0, fIndex = 0, fRahmen = 0;
    // AktuellesFenster changes inside the loop, so with two overlay bits set the later row would
    // win.
    for (const auto& f : kFenster) {
        if (SzeneAktiv(f[0]) && f[0] != z.AktuellesFenster) {
            z.AktuellesFenster = f[0];
            neuesFenster = f[0];
            fIndex = f[1];
            fRahmen = f[2];
            if (f[3]) blenden.Plotaktiv2(f[3]);
        }
    }
    if (neuesFenster) {
        const std::string pfad = ort.pfad(parameter.zeile(fIndex, 0));
        // The overlay picture stays loaded across scene changes and is loaded anew only for
        // another path or when the last load gave no handle.
        if (!equalsIgnoreCase(pfad, quellen[1].pfad) || !quellen[1].handle) {
            if (quellen[1].handle) bilder.AClose(quellen[1].handle);
            quellen[1] = bilder.ALoad(pfad);
        }
        rufe(hooks.PlayUpdate, 2);
        // The frame object supplies the place and size on screen and, as its passive cut-out, the
        // part of the picture to copy. It has to be painted before AktiviereElemente puts the
        // active looks on top.
        if (const SeitenObjekt* r = data.objekt(fRahmen)) {
            const auto& k = r->Koordinaten;
            flaeche.Male(k[ZielX], k[ZielY], k[Breite], k[Hoehe], bilder.bild(quellen[1].handle),
                         k[AusschnittPassivX], k[AusschnittPassivY]);
        }
        rufe(hooks.PlayUpdate, 2);
        AktiviereElemente(z.AktuellesFenster);
    }

    // 7: previews of scenes no longer shown
    if (!SzeneAktiv(szene::Effect) && subsysteme.effekte) subsysteme.effekte->Effektstop("effekt");
    if (!SzeneAktiv(szene::Matrix) && !spielt() && subsysteme.drums) subsysteme.drums->DrumStop();
    // 8: the style buttons (the other editions clear their place)
    rufe(hooks.stileZeichnen);
    if (edition.IstSE2) blenden.BlendFertig();
    // 9
    if ((vollbildNeu || neuesFenster) && SzeneAktiv(szene::Soundgruppen) && z.Gestartet)
        rufe(hooks.sampleListeZeichnen);
    // 10: studio windows and pan routing
    if (!SzeneAktiv(szene::Effect)) StudioFenster("Editor off");
    // "Eq off" goes out before the "Eq on" further down; the other way round a scene that wants it
    // could lose it again.
    if (!SzeneAktiv(szene::Drumpads | szene::Effect | szene::Booster)) StudioFenster("Eq off");
    if (!SzeneAktiv(szene::Animator)) StudioFenster("Animator off");
    StudioFenster(std::string(SzeneAktiv(szene::Hauptbild) ? "main ja" : "main nein"));
    StudioFenster(std::string(SzeneAktiv(szene::Mixer) ? "mixer ja" : "mixer nein"));
    StudioFenster(std::string(SzeneAktiv(szene::Drumpads) ? "drum ja" : "drum nein"));
    // 11: scene preparation
    szeneVorbereiten(vollbildNeu, neueSzene);
    // 12
    rufe(hooks.PlayUpdate, 2);
    rufe(hooks.reglerAktivieren, z.AktiveSzenen);
    // 13
    if (SzeneAktiv(szene::Timestretch)) {
        // An empty text leaves the tempo in the language text as it is; see the stretch part of
        // Textanzeige.
        Textanzeige("TimeStretchOrginal", "", 0);
        Textanzeige("TimeStretchZiel", "", 0);
        rufe(hooks.szeneVorbereiten, szene::Timestretch, false);
    }
    // 14
    SpurNummernZeigen();
    if (vollbildNeu && (neueSzene == szene::Drumpads || neueSzene == szene::Effect)) StudioFenster("Eq on");
    StudioFenster(std::string(SzeneAktiv(szene::Soundgruppen) && z.ExplorerAktiv ? "ex on" : "ex off"));
    if (SzeneAktiv(szene::Effect)) {
        flaeche.fensterAktualisieren();
        StudioFenster("fx off");
        StudioFenster("Editor on");
    } else {
        StudioFenster("fx off");
    }
    // 15: the animator's preparation (picture names, control) is its own entry point.
    if (vollbildNeu && neueSzene == szene::Animator) {
        if (!edition.IstCalvo && !edition.IstNorvik)
            for (int n = obj::B_AnimBild0; n <= obj::B_AnimBild4; ++n) blenden.Plotaktiv2(n);
        blenden.BlendFertig();
        rufe(hooks.szeneVorbereiten, szene::Animator, true);
        StudioFenster("Animator on");
    }
    // 17
    if (SzeneAktiv(szene::Booster)) StudioFenster("Eq on");
    // 18
    --z.Verschachtelung;
    rufe(hooks.zeiger, std::string("normal"));
    z.ersteAktivierungAusstehend = false;
}

void Bildschirm::szeneVorbereiten(bool vollbildNeu, int neueSzene)
{
    // The receiving subsystems prepare their scenes; the screen writes what it owns.
    if (vollbildNeu) {
        rufe(hooks.szeneVorbereiten, neueSzene, true);
        if (hooks.mixName) Textanzeige("Mix", toUpperAscii(hooks.mixName()), 0);
    }
    if (SzeneAktiv(szene::Timestretch)) rufe(hooks.szeneVorbereiten, szene::Timestretch, vollbildNeu);
}

// Puts the active look on objects whose passive look came with the picture just painted. An object
// belongs when it shares at least one bit: Szenen 12 (Drumpads and Mixer) matches a call with 8,
// since 12 & 8 is 8. Types 4 and 5 know only on and off; types 6, 7 and 9 have two active looks,
// for states 1 and 2, and stay passive for other values.
void Bildschirm::AktiviereElemente(int szenen)
{
    for (int n = 1; n <= data.objekte.HoechsteObjektnummer; ++n) {
        const SeitenObjekt* o = data.objekt(n);
        if (!o || !(o->Szenen & szenen)) continue;
        switch (o->Typ) {
        case 4:
        case 5:
            if (o->Zustand != 0) blenden.Plotaktiv2(n);
            break;
        case 6:
        case 7:
        case 9:
            if (o->Zustand == 1) blenden.PlotaktivSchnell(n);
            else if (o->Zustand == 2) blenden.Plotaktiv2(n);
            break;
        default:
            break;
        }
    }
}

// Makes onr the one group button with state 1 among the drum and sound groups. Buttons that were
// on are redrawn passive only while a matching scene is active; their state is reset regardless.
void Bildschirm::AktiviereGruppe(int onr, bool umschalt, const std::string& mode)
{
    // Kept for the sorting test below, because aktuelleGruppe is overwritten at once.
    const int vorher = z.aktuelleGruppe;
    z.aktuelleGruppe = onr;
    z.gruppenZeit = jetzt();
    ++z.Verschachtelung;
    if (edition.IstCalvo || edition.IstNorvik || edition.IstSE2) blenden.Plotaktiv2(onr);
    for (int n = obj::B_DrumGruppe0; n <= obj::B_DrumGruppe5; ++n) {
        if (n != onr && zustand(n) == 1 && SzeneAktiv(szene::Drumpads)) blenden.Plotpassiv(n);
        setZustand(n, 0);
    }
    for (int n = obj::B_Gruppe0; n <= obj::B_Gruppe12; ++n) {
        if (n != onr && zustand(n) != 0 && SzeneAktiv(szene::Soundgruppen | szene::Timestretch))
            blenden.Plotpassiv(n);
        setZustand(n, 0);
    }
    // Comes after both loops, since they set every group to 0, onr included.
    setZustand(onr, 1);
    if (umschalt) {
        // The 2 forces the overlay closed, and with none left SzeneAktivieren shows the sound
        // groups again.
        if (SzeneAktiv(szene::Timestretch)) SzeneAktivieren("TimeStretchbild", 2);
        if (SzeneAktiv(szene::Mixer)) SzeneAktivieren("Mixerbild", 2);
        if (SzeneAktiv(szene::Booster)) SzeneAktivieren("Boostbild", 2);
    }
    const bool sortieren = !(equalsIgnoreCase(mode, "save") && onr == vorher);
    // The list numbers the 13 sound groups 0..12 and the drum groups on from 12.
    const int gruppe = onr >= obj::B_DrumGruppe0 ? onr - obj::B_DrumGruppe0 + 12 : onr - obj::B_Gruppe0;
    // B_Gruppe3 gives 3 and B_DrumGruppe2 gives 14. The split relies on the drum group numbers
    // lying above all sound group numbers.
    rufe(hooks.gruppeZeigen, gruppe, sortieren);
    --z.Verschachtelung;
}

}  // namespace zelo

#include "screen/meldung_box.h"

namespace zelo {

// A hook that is set replaces the built-in box, and its return value goes straight to the caller.
int Bildschirm::Meldung(const std::string& text, int stil, const std::string& titel)
{
    if (hooks.meldung) return hooks.meldung(text, stil, titel);
    return zelo::Meldung(data.texte, text, stil, titel, edition.IstNorvik);
}

}  // namespace zelo

// Sliders of the scenes and the routing of their values.
#include "controls/regler_steuerung.h"

#include "arrangement/song.h"
#include "controls/regler_werte.h"
#include "drums/drum_dienst.h"
#include "effects/effekt_dienst.h"
#include "engine/engine.h"
#include "engine/output_stage.h"
#include "playback/play_state.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"
#include "studios/studio_dienst.h"
#include "base/arith.h"
#include "base/edition.h"

#include <algorithm>

namespace zelo {

namespace {

// SetRegler passes a slider from this list to EffektRouting. The numbers are searched one by one,
// not as a range, so a new effect slider has to be added here to be routed that way.
constexpr int kEffektObjekte[] = {
    obj::R_OverFilter,     obj::R_OverDrive,       obj::R_EchoZeit,      obj::R_EchoFeedback, obj::R_EchoVolume,
    obj::R_HallPre,        obj::R_HallZeit,        obj::R_HallVolume,    obj::R_ChorusFarbe,  obj::R_ChorusVolume,
    obj::R_Transpose,      obj::R_SweepRange,      obj::R_SweepGain,     obj::R_SweepSpeed,   obj::R_EffektVolume,
    obj::R_DfxOverFilter,  obj::R_DfxOverDrive,    obj::R_DfxHallPre,    obj::R_DfxHallZeit,  obj::R_DfxHallVolume,
    obj::R_DfxChorusFarbe, obj::R_DfxChorusVolume, obj::R_DfxSweepRange, obj::R_DfxSweepGain, obj::R_DfxSweepSpeed,
    obj::R_DfxEchoZeit,    obj::R_DfxEchoFeedback, obj::R_DfxEchoVolume};

// The runs that the sliders, knobs and speaker switches below count through.
static_assert(obj::reihe(obj::R_PadVol0, obj::R_PadVol15, 16) && obj::reihe(obj::R_PadPitch0, obj::R_PadPitch15, 16));
static_assert(obj::reihe(obj::R_Fader0, obj::R_Fader31, 32));
// The pan objects lie two numbers apart, which is why PanKnoepfe reaches them with 2 * e.
static_assert(obj::reihe(obj::P_Pan0, obj::P_Pan15, 16, 2));
static_assert(obj::reihe(obj::P_MixPan0, obj::P_MixPan31, 32) && obj::reihe(obj::P_PadPan0, obj::P_PadPan15, 16));
// LautsprecherSchalter finds the twin of a switch by adding the same track offset to the other
// run, so both runs must be gapless and equally long.
static_assert(obj::reihe(obj::B_LinksSpur0, obj::B_LinksSpur15, 16) &&
              obj::reihe(obj::B_RechtsSpur0, obj::B_RechtsSpur15, 16));
static_assert(obj::reihe(obj::B_MixLinks0, obj::B_MixLinks15, 16) &&
              obj::reihe(obj::B_MixRechts0, obj::B_MixRechts15, 16));

bool istEffektObjekt(int onr)
{
    return std::find(std::begin(kEffektObjekte), std::end(kEffektObjekte), onr) != std::end(kEffektObjekte);
}

// Rounds to the nearest whole number, where a plain cast would cut off: 2.7 becomes 3, not 2.
int clng(double x)
{
    return static_cast<int>(roundEven(x));
}

}  // namespace

ReglerSteuerung::ReglerSteuerung(Bildschirm& b, Song& song, PlayZustand& play, const EditionProfile& profil,
                                 Engine* engine, OutputStage* stufe)
    : Sampi(b.flaeche), schirm(b.flaeche), b_(b), song_(song), play_(play), profil_(profil), engine_(engine),
      stufe_(stufe)
{
    RExtra.schirm = &schirm;
    RExtra.setsampi(&Sampi);
    // Keeps at most one quick slider open. The handle is stored plus one so that 0 can mean none:
    // handle 4 is kept as 5. An earlier slider with another handle is closed before its number is
    // overwritten, since nothing else would remember it.
    RExtra.quickReglerErzeugt = [this](int handle) {
        if (z.QuickRegler > 0 && z.QuickRegler != handle + 1) RExtra.ReglerClose(z.QuickRegler - 1);
        z.QuickRegler = handle >= 0 ? handle + 1 : 0;
    };
    // Both stretch tempos start from the start data. A value of 0 or less falls back to the
    // edition's own tempo.
    z.SourceBPM = b.data.start.stretchQuellTempo > 0 ? b.data.start.stretchQuellTempo : profil.Tempo;
    z.ZielBPM = b.data.start.stretchZielTempo > 0 ? b.data.start.stretchZielTempo : profil.Tempo;
}

bool ReglerSteuerung::spielt() const
{
    return play_.Spielt;
}

const QImage* ReglerSteuerung::bildAusTabelle(int index) const
{
    // An index outside the table gives a null picture, which callers must expect; ReglerAktivieren
    // and SEOeffnen then use a head size of 0.
    if (index < 0 || index >= b_.bildTabelle.anzahl()) return nullptr;
    return b_.bilder.bild(b_.bildTabelle.eintraege[std::size_t(index)].handle);
}

const QImage* ReglerSteuerung::quickSpur()
{
    // The track picture is loaded at the first call and its handle kept. A handle of 0 counts as
    // not loaded yet.
    if (!quickSpurHandle_) quickSpurHandle_ = b_.bilder.ALoad(b_.ort.pfad("zelo22")).handle;
    return b_.bilder.bild(quickSpurHandle_);
}

// ---------------------------------------------------------------- sliders of a scene

void ReglerSteuerung::ReglerAktivieren()
{
    // A scene change closes the block editor; the scene has drawn itself anew underneath, so
    // the editor's marks are gone already and nothing is given back.
    schirm.vergessen();
    // The quick slider belongs to no screen object, so ReglerCloseAll, which walks the objects,
    // would not find it. It has to be closed here.
    SofortAusQuick();
    if (z.ReglerAktiv) ReglerCloseAll();
    z.ReglerAktiv = true;
    RExtra.setsampi(&Sampi);
    RExtra.QAbstand = static_cast<std::int16_t>(b_.data.start.QAbstand);
    const int ox = b_.data.layout.OffsetX, oy = b_.data.layout.OffsetY;
    const int aktiv = b_.z.AktiveSzenen;
    for (int n = 1; n <= b_.data.objekte.HoechsteObjektnummer; ++n) {
        SeitenObjekt* o = b_.data.objekt(n);
        // Types 2 and 10 are the sliders. An object may belong to several scenes, so one shared
        // bit with the active scenes is enough.
        if (!o || !(o->Szenen & aktiv) || (o->Typ != 2 && o->Typ != 10)) continue;
        const auto& k = o->Koordinaten;
        ReglerStruct r;
        r.AusgabeHDC = r.ZielHDC = &b_.flaeche;
        // Type 2 takes its track from the scene's source picture at the object's own size. Type 10
        // uses the shared quick track picture, whose height includes a margin of QAbstand at each
        // end; the travel ReglerDY leaves both margins out.
        r.FixFlag = o->Typ == 2;
        if (r.FixFlag) {
            const int q = std::clamp<int>(o->Quellbild, 0, int(b_.quellen.size()) - 1);
            r.RHintergrundHDC = b_.bilder.bild(b_.quellen[std::size_t(q)].handle);
            r.RHintergrundXPos = k[AusschnittPassivX];
            r.RHintergrundYPos = k[AusschnittPassivY];
            r.RHintergrundBreite = k[Breite];
            r.RHintergrundHoehe = k[Hoehe];
        } else {
            r.RHintergrundHDC = quickSpur();
            r.RHintergrundBreite = r.RHintergrundHDC ? r.RHintergrundHDC->width() : 0;
            r.RHintergrundHoehe = r.RHintergrundHDC ? r.RHintergrundHDC->height() : 0;
        }
        r.ZielXPos = r.XClickPos = k[ZielX] + ox;
        r.ZielYPos = r.YClickPos = k[ZielY] + oy;
        r.ZielBreite = r.ClickPosBreite = k[Breite];
        r.ZielHoehe = r.ClickPosHoehe = k[Hoehe];
        r.RKopfHDC = bildAusTabelle(o->BildNummer);
        if (r.RKopfHDC) {
            r.RKopfBreite = r.RKopfHDC->width();
            r.RKopfHoehe = r.RKopfHDC->height();
        }
        // The background area is widened to the head's size where the head is larger than the
        // track, so that the head still fits into it.
        r.RHintergrundBreite = std::max(r.RHintergrundBreite, r.RKopfBreite);
        r.RHintergrundHoehe = std::max(r.RHintergrundHoehe, r.RKopfHoehe);
        // SetRegler and reglerSetzen keep the value in the object's state, so a slider opened
        // again with its scene starts from the last value.
        r.RAktWert = std::clamp(o->Zustand, 0, 32767);
        if (r.FixFlag) {
            r.ReglerDX = k[Breite];
            r.ReglerDY = k[Hoehe];
        } else {
            const QImage* spur = quickSpur();
            r.ReglerDX = spur ? spur->width() : 0;
            r.ReglerDY = spur ? spur->height() - 2 * RExtra.QAbstand : 0;
        }
        r.RAddWert = 5000;
        const int handle = RExtra.ReglerInit(r);
        // The object stores the handle plus one, so a failed set-up (-1) leaves 0, meaning no
        // slider. ReglerObjekt is the way back from handle to object number, which SetRegler needs
        // for its routing.
        o->ReglerNummer = handle + 1;
        if (handle >= 0) z.ReglerObjekt[std::size_t(handle)] = static_cast<std::int16_t>(n);
    }
    // The bar scroll of the arrangement steps by a finer amount.
    if (b_.SzeneAktiv(szene::Hauptbild))
        if (const SeitenObjekt* o = b_.data.objekt(obj::R_Takte); o && o->ReglerNummer > 0)
            RExtra.ReglerSetAdder(o->ReglerNummer - 1, 667);
}

void ReglerSteuerung::ReglerCloseAll()
{
    // Goes through the whole object list instead of the active scenes, because the scenes may have
    // changed since the sliders were opened. Setting the number back to 0 keeps a later call from
    // closing the same handle again.
    for (int n = 1; n <= b_.data.objekte.HoechsteObjektnummer; ++n) {
        SeitenObjekt* o = b_.data.objekt(n);
        if (!o || (o->Typ != 2 && o->Typ != 10) || o->ReglerNummer <= 0) continue;
        RExtra.ReglerClose(o->ReglerNummer - 1);
        o->ReglerNummer = 0;
    }
}

// Moves a slider from the program's side without routing the value, so callers can follow a change
// without setting off another one. The state is written even when no slider is open, and the next
// ReglerAktivieren starts from it.
void ReglerSteuerung::reglerSetzen(int onr, int wert)
{
    SeitenObjekt* o = b_.data.objekt(onr);
    if (!o) return;
    wert = std::clamp(wert, 0, 32767);
    o->Zustand = wert;
    if (o->ReglerNummer <= 0) return;
    const int h = o->ReglerNummer - 1;
    if (!RExtra.gueltig(h)) return;
    // Horizontal sliders take the mirrored value: 10000 is passed as 22767.
    RExtra.ReglerSetWert(h, RExtra.ReglerListe[std::size_t(h)].Vertikal ? wert : 32767 - wert);
}

void ReglerSteuerung::TriggerMaus(int zeit)
{
    if (!spielt()) return;
    // The end time is only pushed back, not brought forward. A call at 1000 with 8000 gives 9000;
    // a second call at 2000 with 5000 would give 7000 and changes nothing.
    z.MausBisZeit = std::max<std::uint32_t>(z.MausBisZeit, b_.jetzt() + static_cast<std::uint32_t>(zeit));
}

// ---------------------------------------------------------------- routing

bool ReglerSteuerung::SetRegler(int handle)
{
    // Only a negative handle answers false. A valid handle whose object has no branch below still
    // stores its value and answers true.
    if (handle < 0) return false;
    // A handle that holds no slider (closed by its own release) routes nothing.
    if (!RExtra.gueltig(handle)) return true;
    z.ReglerWert = RExtra.ReglerGetWert(handle);
    // The quick slider must be handled before the call to SofortAusQuick below, which would close
    // it under the user's hand. Its value goes through the block editor and is read back from
    // there, so the block stores what the editor holds.
    if (z.QuickRegler == handle + 1) {
        RExtra.SESetVolume(z.ReglerWert);
        if (SpurEintrag* e = bearbeiteterBlock()) {
            e->Volume = static_cast<std::int16_t>(RExtra.SEGetVolume());
            song_.spuren.MixGeaendert = true;
        }
        RExtra.SEDraw(0);
        return true;
    }
    // Moving another slider ends the block editing.
    SofortAusQuick();
    const int onr = z.ReglerObjekt[std::size_t(handle)];
    const int wert = std::min<int>(z.ReglerWert, 32767);
    // The state is stored before the routing because EffektRouting and BoosterRouting are handed
    // just the object number, not the value.
    if (SeitenObjekt* o = b_.data.objekt(onr)) o->Zustand = wert;

    if (onr == obj::R_Liste) {
        if (ziele.listenErsteZeile) ziele.listenErsteZeile(ersteZeileAusWert(wert, ziele.listenZeilen ? ziele.listenZeilen() : 0));
    } else if (onr == obj::R_Master) {
        z.MasterLautstaerke = wert;
        if (engine_) engine_->ALautSet(wert);
    } else if (onr == obj::R_Tempo) {
        tempo(wert);
    } else if (onr == obj::R_Takte) {
        if (ziele.ersterTakt) ziele.ersterTakt(ersterTaktAusWert(wert, ziele.taktSpanne ? ziele.taktSpanne() : 0));
    } else if (onr == obj::R_Spuren) {
        spurZeilen(wert);
    } else if (istEffektObjekt(onr)) {
        if (subsysteme.effekte) subsysteme.effekte->EffektRouting(onr);
        // In the drum pad scene a changed effect also starts the recalculation of the drums.
        if (b_.SzeneAktiv(szene::Drumpads) && subsysteme.drums) subsysteme.drums->DrumNeuberechnung2();
    } else if (onr == obj::R_EditorScroll) {
        b_.flaeche.fensterAktualisieren();
        if (effects::EffektDienst* editor = subsysteme.effekte) {
            int a = 0, bb = 0, c = 0;
            editor->EditorScrollLesen(a, bb, c);
            // Scrolls the visible part without changing its length. With a = 100, bb = 300 and c =
            // 1000, the full slider value gives the start 1000 + 100 - 300 = 800 and the end 300 +
            // 800 - 100 = 1000, so the view stops exactly at c.
            const int s = clng(wert / 32767.0 * (double(c) + a - bb));
            editor->EditorScrollSetzen(s, bb + s - a);
        }
    } else if (onr == obj::R_EditorZoom) {
        z.EditorZoom = static_cast<float>(wert * 100.0 / 32767);
        b_.flaeche.fensterAktualisieren();
        if (subsysteme.effekte) subsysteme.effekte->EditorZoom(z.EditorZoom);
    } else if ((onr >= obj::R_PadVol0 && onr <= obj::R_PadVol15) ||
               (onr >= obj::R_PadPitch0 && onr <= obj::R_PadPitch15)) {
        drumPad(onr, wert);
    } else if (onr == obj::R_AnimWert1 || onr == obj::R_AnimWert2) {
        // While AnimatorLesen is set, slider movements are not passed on. The range 0..32767 is
        // scaled to 0..1000, so 16384 becomes 500.
        if (!z.AnimatorLesen && subsysteme.studios)
            subsysteme.studios->AnimatorWert(onr == obj::R_AnimWert1 ? 7 : 6, clng(wert * 1000.0 / 32767));
    } else if (onr >= obj::R_Fader0 && onr <= obj::R_Fader31) {
        // The fader number counts mixer channels, so the first track shown must be added. With a
        // first track of 32, the fourth fader means track 35, and the engine gets the volume under
        // 35 + 60 = 95.
        const int t = mixerErste() + onr - obj::R_Fader0;
        if (t < int(song_.spuren.SpurVolumen.size())) song_.spuren.SpurVolumen[std::size_t(t)] = static_cast<std::int16_t>(wert);
        if (engine_) engine_->RWaveParam(t + 60, wert);
        TriggerMaus(8000);
    } else if (onr == obj::R_DrumMaster) {
        const int d = drumMasterAusWert(wert);
        song_.DrumMaster.Volume = static_cast<std::int16_t>(std::min(d, 32767));
        if (engine_) engine_->RDrum("DVolume", d, 0);
        // The drum volume slider follows through reglerSetzen, which does not route, so the two
        // sliders cannot set each other off in a circle.
        reglerSetzen(obj::R_DrumVolume, d);
    } else if (onr == obj::R_StretchQuelle || onr == obj::R_StretchZiel) {
        stretch(onr, wert);
    } else if (onr == obj::R_Boost0 || onr == obj::R_Boost1 || onr == obj::R_Boost2 || onr == obj::R_Boost3) {
        if (subsysteme.effekte) subsysteme.effekte->BoosterRouting(onr);
    } else if (onr == obj::R_RecPegel) {
        if (engine_) engine_->ARecInput(wert);
    }
    return true;
}

void ReglerSteuerung::tempo(int wert)
{
    // One conversion yields the engine's pitch, the output stage's step and the displayed tempo,
    // so the three stay in agreement for each slider position.
    const TempoWerte t = tempoAusWert(wert, profil_.Tempo);
    play_.PitchWert = t.PitchWert;
    if (engine_) engine_->ASetPitch(t.PitchWert);
    if (stufe_) stufe_->setTempo(t.stufe);
    song_.AktuellesTempo = t.bpm;
    // A tempo of 0 shows the text alone, without a number.
    b_.Textanzeige("Status", (t.bpm != 0 ? std::to_string(t.bpm) : std::string()) + b_.data.text(177), 0);
    z.statusBis = b_.jetzt() + 1000;
    // The scratch speed is the tempo in thousandths of the edition's tempo: 120 against 100 gives
    // 1200. The test for a tempo above 0 guards the division.
    if (subsysteme.studios && subsysteme.studios->ScratchAktiv() && profil_.Tempo > 0)
        subsysteme.studios->SetPitchSpeed(clng(t.bpm * 1000.0 / profil_.Tempo));
}

void ReglerSteuerung::spurZeilen(int wert)
{
    // The offset must be set before the calls that follow, because spurStreifenZeigen reads it to
    // choose the tracks for the knobs and faders.
    b_.z.SpurOffset = spurOffsetAusWert(wert, spurOffsetGrenze(profil_.SpurZahl));
    b_.SpurNummernZeigen();
    spurStreifenZeigen();
    if (ziele.spurZeilenGescrollt) ziele.spurZeilenGescrollt();
}

void ReglerSteuerung::drumPad(int onr, int wert)
{
    // One comparison is enough because SetRegler calls this with numbers from the two pad runs
    // alone; it relies on the volume run lying below the pitch run.
    const bool lautstaerke = onr <= obj::R_PadVol15;
    const int p = (lautstaerke ? onr - obj::R_PadVol0 : onr - obj::R_PadPitch0) + 1;
    DrumPad& pad = song_.DrumPads[std::size_t(p)];  // entries 1..16 are the pads
    if (lautstaerke) {
        // An unchanged value returns before Berechnet is cleared, so the pad is not marked for a
        // needless recalculation. The engine counts pads from 0 while the song's entries start at
        // 1, hence p - 1.
        if (wert == pad.Volume) return;
        pad.Volume = static_cast<std::int16_t>(wert);
        if (engine_) engine_->RDrum("DrumVolume", wert, p - 1);
        pad.Berechnet = 0;
        return;
    }
    const int s = padPitchAusWert(wert);
    // The comparison uses the converted pitch, not the slider value, so small movements within one
    // pitch step change nothing.
    if (s == pad.Pitch) return;
    pad.Pitch = static_cast<std::int16_t>(s);
    pad.Berechnet = 0;
    if (engine_) engine_->RDrum("DrumPitch", s, p - 1);
    if (b_.SzeneAktiv(szene::Drumpads)) b_.Textanzeige("PadPitch", std::to_string(s), p - 1);
}

void ReglerSteuerung::stretch(int onr, int wert)
{
    const int bpm = stretchTempoAusWert(wert, profil_.Tempo);
    if (onr == obj::R_StretchQuelle) {
        z.SourceBPM = bpm;
        b_.Textanzeige("TimeStretchOrginal", std::to_string(bpm), 0);
    } else {
        z.ZielBPM = bpm;
        b_.Textanzeige("TimeStretchZiel", std::to_string(bpm), 0);
    }
    b_.setZustand(onr, wert);
    // The preview is started only when none is running, so a drag with its many calls does not
    // restart it each time.
    if (subsysteme.studios && !subsysteme.studios->StretchVorschauLaeuft()) subsysteme.studios->StretchPlay("alt");
    // A target tempo of 0 sends 0 instead of dividing by it.
    const int verhaeltnis = z.ZielBPM != 0 ? clng(z.SourceBPM * 16384.0 / z.ZielBPM) : 0;
    // The ratio depends on both tempos and is therefore sent for either slider. Equal tempos give
    // 16384; a source of 120 with a target of 60 gives 32768.
    if (engine_) engine_->REffekt("StretchRegler", verhaeltnis);
}

// ---------------------------------------------------------------- pan knobs

void ReglerSteuerung::knopfErstellen(int element, const KnopfBilder& bilder, int objekt)
{
    PanKnopf& k = Qzpc[std::size_t(element)];
    // A knob is set up once. Later calls leave its place, pictures and value alone, so callers
    // must set the current pan themselves afterwards.
    if (k.erstellt) return;
    k.erstellt = true;
    k.konfigurieren(bilder);
    k.setzen(0.5);
    if (const SeitenObjekt* o = b_.data.objekt(objekt))
        k.rechteck.moveTo(o->Koordinaten[ZielX] + b_.data.layout.OffsetX, o->Koordinaten[ZielY] + b_.data.layout.OffsetY);
    // The size comes from QzpB whatever strip was passed in; the drum pad branch of PanKnoepfe
    // sets its own size after this call.
    k.rechteck.setSize(QSize(QzpB.breite(), QzpB.hoehe()));
}

void ReglerSteuerung::knopfZeigen(int element)
{
    PanKnopf& k = Qzpc[std::size_t(element)];
    k.sichtbar = true;
    k.zeichnen(b_.flaeche);
}

void ReglerSteuerung::knopfSetzen(int element, double wert)
{
    // A hidden knob takes the value without being drawn and shows it at its next knopfZeigen.
    // ValueChanged is not called from here, so setting a knob this way changes neither song nor
    // engine.
    if (element < 0 || element >= kKnopfZahl) return;
    PanKnopf& k = Qzpc[std::size_t(element)];
    k.setzen(wert);
    if (k.sichtbar) k.zeichnen(b_.flaeche);
}

void ReglerSteuerung::PanKnoepfe(const std::string& befehl)
{
    // Upper and lower case are treated alike, and an unknown command does nothing. The knobs are
    // numbered 0..15 for the track rows, 16 for the drums, 17..48 for the mixer channels and
    // 49..64 for the drum pads.
    std::string c = befehl;
    std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    auto verbergen = [&](int von, int bis) {
        // A group is shown and hidden as a whole, so its first knob speaks for the rest. Hiding
        // clears the flags and draws nothing; the pixels remain until something else is drawn
        // there.
        if (!Qzpc[std::size_t(von)].erstellt || !Qzpc[std::size_t(von)].sichtbar) return;
        for (int e = von; e <= bis; ++e) Qzpc[std::size_t(e)].sichtbar = false;
    };
    auto bilderLaden = [&] {
        if (bilderGeladen_) return;
        // Set before loading, so a strip that could not be read is not tried again at each scene
        // change.
        bilderGeladen_ = true;
        QzpB.laden(b_.ort.pfad("zelo31"), profil_.PanBildZahl);
        QzpB2.laden(b_.ort.pfad("zelo30"), profil_.PanBildZahl);
    };
    const auto& pan = song_.spuren.SpurPan;
    // Pans run from 0 to 255 and knobs from 0 to 1. A track without an entry gets the middle, 0.5.
    auto panVon = [&](std::size_t t) { return t < pan.size() ? pan[t] / 255.0 : 0.5; };
    if (c == "main nein") {
        verbergen(0, 16);
    } else if (c == "mixer nein") {
        if (!profil_.IstSE2) verbergen(17, 48);
    } else if (c == "drum nein") {
        verbergen(49, 64);
    } else if (c == "main ja") {
        if (profil_.IstSE2) return;
        bilderLaden();
        if (!mainErstellt_) {
            mainErstellt_ = true;
            for (int e = 0; e <= 16; ++e)
                knopfErstellen(e, profil_.IstBrixa3 ? QzpB : QzpB2, e < 16 ? obj::P_Pan0 + 2 * e : obj::P_PanDrum);
        }
        // The rows show the pans of the tracks scrolled into them now.
        for (int e = 0; e < 16; ++e) Qzpc[std::size_t(e)].setzen(panVon(std::size_t(e + b_.z.SpurOffset)));
        // Entry 32 of the pans belongs to the drums and does not scroll with the rows;
        // ValueChanged writes knob 16 to the same entry.
        Qzpc[16].setzen(panVon(32));
        for (int e = 0; e <= 16; ++e) knopfZeigen(e);
    } else if (c == "mixer ja") {
        // The edition without pan knobs has speaker switches under the knobs' places; inert
        // knobs there would take their presses.
        if (profil_.IstSE2) return;
        bilderLaden();
        // Every channel has its knob, also in the 64-track edition.
        for (int e = 17; e <= 48; ++e) {
            knopfErstellen(e, QzpB, obj::P_MixPan0 + (e - 17));
            // The value is set at each showing, as the knob may exist already while the first
            // mixer track or the song's pans have changed.
            Qzpc[std::size_t(e)].setzen(panVon(std::size_t(mixerErste() + e - 17)));
            knopfZeigen(e);
        }
        mixerErstellt_ = true;
    } else if (c == "drum ja") {
        bilderLaden();
        for (int e = 49; e <= 64; ++e) {
            PanKnopf& k = Qzpc[std::size_t(e)];
            knopfErstellen(e, QzpB2, obj::P_PadPan0 + (e - 49));
            // Replaces the size that knopfErstellen took from the other strip, so hits match the
            // picture drawn.
            k.rechteck.setSize(QSize(QzpB2.breite(), QzpB2.hoehe()));
            // Pad entries start at 1: knob 49 shows entry 1 and knob 64 entry 16.
            k.setzen(song_.DrumPads[std::size_t(e - 48)].Pan / 255.0);
            knopfZeigen(e);
        }
        drumErstellt_ = true;
    }
}

// Takes a knob turned by the user to the song, the engine and the twin knob of the same track. The
// edition with speaker switches sets its pans in LautsprecherSchalter instead, so it leaves at
// once.
void ReglerSteuerung::ValueChanged(int Index, double newValue)
{
    if (profil_.IstSE2 || Index < 0 || Index >= kKnopfZahl) return;
    // The value does not go below 2/255, so the twin knob also gets this limit at the left stop.
    const double v = std::clamp(newValue, 2.0 / 255, 1.0);
    const int p = panAusKnopf(v);
    auto& pan = song_.spuren.SpurPan;
    auto setzePan = [&](int t) {
        // Tells the caller whether the track exists; for a row or channel knob without a track the
        // engine is not called.
        if (t < 0 || t >= int(pan.size())) return false;
        pan[std::size_t(t)] = static_cast<std::int16_t>(p);
        return true;
    };
    if (Index <= 15) {
        const int t = Index + b_.z.SpurOffset;
        if (!setzePan(t)) return;
        if (engine_) engine_->AMitte(t, p);
        // Only the tracks in the mixer's channels have a twin there.
        const int kanal = t - mixerErste();
        // The same track can sit at different places in the two views. With a SpurOffset of 16 and
        // a first mixer track of 0, row knob 3 is track 19, so its twin is knob 17 + 19 = 36. The
        // twin is set with knopfSetzen, which does not call back here.
        if (b_.SzeneAktiv(szene::Mixer) && kanal >= 0 && kanal < kMixerKanaele) knopfSetzen(17 + kanal, v);
    } else if (Index == 16) {
        setzePan(32);
        if (engine_) engine_->RDrum("DrumPan", p, 0);
    } else if (Index <= 48) {
        const int t = mixerErste() + Index - 17;
        if (!setzePan(t)) return;
        if (engine_) engine_->AMitte(t, p);
        // The way back from mixer to rows: only a track scrolled into the 16 rows has a knob to
        // update.
        const int zeile = t - b_.z.SpurOffset;
        if (zeile >= 0 && zeile < 16) knopfSetzen(zeile, v);
    } else {
        song_.DrumPads[std::size_t(Index - 48)].Pan = static_cast<std::int16_t>(p);
        if (engine_) engine_->RDrum("LautSprecher", p, Index - 49);
    }
}

void ReglerSteuerung::LautsprecherSchalter(int onr)
{
    // Each track has a left and a right switch in both the arrangement and the mixer. The pressed
    // switch has changed its state already; this copies it to the twin and works out the pan from
    // the pair.
    int t = -1, zwilling = 0;
    bool arrangement = false;
    if (onr >= obj::B_LinksSpur0 && onr <= obj::B_LinksSpur15) {
        t = onr - obj::B_LinksSpur0;
        zwilling = obj::B_MixLinks0 + t;
        arrangement = true;
    } else if (onr >= obj::B_RechtsSpur0 && onr <= obj::B_RechtsSpur15) {
        t = onr - obj::B_RechtsSpur0;
        zwilling = obj::B_MixRechts0 + t;
        arrangement = true;
    } else if (onr >= obj::B_MixLinks0 && onr <= obj::B_MixLinks15) {
        t = onr - obj::B_MixLinks0;
        zwilling = obj::B_LinksSpur0 + t;
    } else if (onr >= obj::B_MixRechts0 && onr <= obj::B_MixRechts15) {
        t = onr - obj::B_MixRechts0;
        zwilling = obj::B_RechtsSpur0 + t;
    }
    // An object that is none of the four switch runs changes nothing.
    if (t < 0) return;
    song_.spuren.MixGeaendert = true;
    const int zustand = b_.zustand(onr);
    b_.setZustand(zwilling, zustand);
    // The twin's state is stored in either case, but it is drawn only while the scene it belongs
    // to is on the screen.
    if (b_.SzeneAktiv(arrangement ? szene::Mixer : szene::Hauptbild)) {
        if (zustand == 1) b_.blenden.Plotaktiv(zwilling);
        else b_.blenden.Plotpassiv(zwilling);
    }
    // Reading the arrangement's switches also works for a press in the mixer, because the twin has
    // been brought into line above.
    const bool links = b_.zustand(obj::B_LinksSpur0 + t) != 0, rechts = b_.zustand(obj::B_RechtsSpur0 + t) != 0;
    // Left alone gives 0, right alone 255. Both on and both off give the middle, 128.
    const int p = links && !rechts ? 0 : (!links && rechts ? 255 : 128);
    auto& pan = song_.spuren.SpurPan;
    if (std::size_t(t) < pan.size()) pan[std::size_t(t)] = static_cast<std::int16_t>(p);
    if (arrangement) TriggerMaus(7000);
    if (engine_) engine_->AMitte(t, p);
}

void ReglerSteuerung::mixerAuffrischen()
{
    auto& sp = song_.spuren;
    const std::size_t panZahl = sp.SpurPan.size(), volZahl = sp.SpurVolumen.size();
    if (profil_.IstSE2) {
        for (int t = 0; t < 16 && std::size_t(t) < panZahl; ++t) {
            const int p = sp.SpurPan[std::size_t(t)];
            // The reverse of LautsprecherSchalter: 0 lights the left switch, 255 the right and 128
            // both. Another pan, such as 60, lights neither.
            const int links = (p == 0 || p == 128) ? 1 : 0, rechts = (p == 255 || p == 128) ? 1 : 0;
            for (int n : {obj::B_LinksSpur0 + t, obj::B_MixLinks0 + t}) b_.setZustand(n, links);
            for (int n : {obj::B_RechtsSpur0 + t, obj::B_MixRechts0 + t}) b_.setZustand(n, rechts);
        }
    }
    if (panZahl > 32) knopfSetzen(16, sp.SpurPan[32] / 255.0);
    // Runs up to and including SpurZahlNutzbar and stops early where the shorter of the two lists
    // ends. The engine gets each track's values, whether or not the track is scrolled into view.
    for (int t = 0; t <= profil_.SpurZahlNutzbar; ++t) {
        const std::size_t i = std::size_t(t);
        if (i >= panZahl || i >= volZahl) break;
        if (engine_) {
            engine_->AMitte(t, sp.SpurPan[i]);
            engine_->RWaveParam(t + 60, sp.SpurVolumen[i]);
        }
    }
    spurStreifenZeigen();
}

int ReglerSteuerung::mixerErste() const
{
    // The first mixer track is worked out from the row offset at each call instead of being
    // stored, so it cannot lag behind the scrolling.
    return mixerErsteSpur(b_.z.SpurOffset, profil_.SpurZahl);
}

void ReglerSteuerung::spurStreifenZeigen()
{
    const auto& sp = song_.spuren;
    const std::size_t panZahl = sp.SpurPan.size(), volZahl = sp.SpurVolumen.size();
    // The edition with speaker switches has no row knobs to update. The faders below are set in
    // each edition.
    if (!profil_.IstSE2)
        for (int e = 0; e < 16; ++e) {
            const std::size_t t = std::size_t(e + b_.z.SpurOffset);
            if (t < panZahl) knopfSetzen(e, sp.SpurPan[t] / 255.0);
        }
    const int erste = mixerErste();
    for (int c = 0; c < kMixerKanaele; ++c) {
        const std::size_t t = std::size_t(erste + c);
        // Faders and knobs are moved without routing, so scrolling to other tracks does not write
        // their values back to the song.
        if (t < volZahl) reglerSetzen(obj::R_Fader0 + c, sp.SpurVolumen[t]);
        if (t < panZahl) knopfSetzen(17 + c, sp.SpurPan[t] / 255.0);
    }
}

void ReglerSteuerung::soloStummAbgleichen()
{
    auto abgleichen = [](const std::array<std::int16_t, 65>& schirm, std::array<std::int16_t, 65>& gesehen,
                         std::vector<std::int16_t>& spur) {
        for (std::size_t t = 0; t < schirm.size(); ++t) {
            // Only switches changed since the last call are carried over. A solo or mute set in
            // the song by other means is therefore kept until the user presses that switch. The
            // song's lists may be shorter than the 65 screen entries.
            if (schirm[t] == gesehen[t]) continue;
            gesehen[t] = schirm[t];
            if (t < spur.size()) spur[t] = schirm[t] != 0 ? 1 : 0;
        }
    };
    abgleichen(b_.z.SpurSolo, soloGesehen_, song_.spuren.SpurSolo);
    abgleichen(b_.z.SpurStumm, stummGesehen_, song_.spuren.SpurStumm);
}

// ---------------------------------------------------------------- block editor

SpurEintrag* ReglerSteuerung::bearbeiteterBlock()
{
    auto& sp = song_.spuren;
    // Looks the block up afresh by track and slot and answers null when either is no longer valid.
    // Callers should not hold the pointer across BlockLoeschen or BlockSetzen, which can shift the
    // entries.
    if (z.editSpur < 0 || !sp.GueltigeSpur(z.editSpur)) return nullptr;
    SpurDaten& d = sp[z.editSpur];
    if (z.editSlot < 0 || z.editSlot >= d.Anzahl) return nullptr;
    return &d.Eintrag[std::size_t(z.editSlot)];
}

void ReglerSteuerung::SEOeffnen(int spur, int slot, int x, int y, int sampleBreite, int spurHoehe, int pixelProTakt)
{
    // Any earlier editing ends before the new track and slot are stored, because the block is
    // found through these two numbers.
    SofortAusQuick();
    z.editSpur = spur;
    z.editSlot = slot;
    const SpurEintrag* e = bearbeiteterBlock();
    if (!e) return;
    // The position at opening is the fixed base from which editorUp works out the block's new
    // place.
    z.editPosition = e->Position;
    ReglerStruct& q = RExtra.SEQuickVorlage;
    // The template starts empty, so nothing from the previous block's slider is left in it.
    q = ReglerStruct{};
    q.AusgabeHDC = q.ZielHDC = &b_.flaeche;
    q.RHintergrundHDC = quickSpur();
    q.RHintergrundBreite = q.RHintergrundHDC ? q.RHintergrundHDC->width() : 0;
    q.RHintergrundHoehe = q.RHintergrundHDC ? q.RHintergrundHDC->height() : 0;
    q.RKopfHDC = bildAusTabelle(b_.LadepublicBild("zelo23"));
    q.RKopfBreite = q.RKopfHDC ? q.RKopfHDC->width() : 0;
    q.RKopfHoehe = q.RKopfHDC ? q.RKopfHDC->height() : 0;
    RExtra.QAbstand = static_cast<std::int16_t>(b_.data.start.QAbstand);
    q.ReglerDX = q.RHintergrundBreite;
    q.ReglerDY = q.RHintergrundHoehe - 2 * RExtra.QAbstand;
    // The editor is given the volume shifted up by 16384, so a stored 0 goes in as 16384. The
    // values read back with SEGetVolume are stored without a shift.
    RExtra.SEEditInit(0, x, y, sampleBreite, spurHoehe, pixelProTakt, e->AnfangsOffset, e->EndOffset,
                      e->Volume + 16384, b_.data.layout.LayoutBreite, 0, 0);
}

void ReglerSteuerung::SofortAusQuick()
{
    RExtra.SEClose();
    if (z.QuickRegler > 0) RExtra.ReglerClose(z.QuickRegler - 1);
    // Cleared even when no slider was open, so a second call finds nothing left to close.
    z.QuickRegler = 0;
}

bool ReglerSteuerung::editorDown(const Klick& k)
{
    return RExtra.SEMouseDown(k.button, k.shift, k.x, k.y) != 0;
}

bool ReglerSteuerung::editorMove(const Klick& k)
{
    if (!RExtra.SEMouseMove(k.button, k.shift, k.x, k.y)) return false;
    if (SpurEintrag* e = bearbeiteterBlock()) {
        // Trims and volume go into the block during the drag, but its position stays as it is
        // until editorUp places the block.
        e->AnfangsOffset = RExtra.SEGetLinks();
        e->EndOffset = RExtra.SEGetRechts();
        e->Volume = static_cast<std::int16_t>(RExtra.SEGetVolume());
    }
    return true;
}

bool ReglerSteuerung::editorUp(const Klick& k)
{
    if (!RExtra.SEMouseUp(k.button, k.shift, k.x, k.y)) return false;
    SpurEintrag* e = bearbeiteterBlock();
    if (!e) return true;
    auto& sp = song_.spuren;
    // A copy is needed because deleting the block below makes the pointer useless, and a refused
    // move has to restore the old values.
    const SpurEintrag alt = *e;
    std::int32_t links = RExtra.SEGetLinks(), rechts = RExtra.SEGetRechts();
    // The block moves by the change of its start trim, so its sound stays where it was; the
    // start is taken from the position at opening, so a repeated release moves nothing more.
    const std::int32_t neu = z.editPosition + (links - RExtra.sample.AnfOffset);
    int slot = z.editSlot;
    // A block opened at position 1000 with a start trim of 200 and released at 260 moves to 1060.
    // If only the end trim or the volume changed, it is not taken out of the track at all.
    if (neu != alt.Position) {
        // The old block is removed first, so that it does not stand in the way of its own new
        // place when the two overlap.
        sp.BlockLoeschen(z.editSpur, slot);
        slot = sp.BlockSetzen(z.editSpur, neu, alt.SampleNr);
        if (slot < 0) {
            // Refused target: the block stays where it was, with its trims.
            slot = sp.BlockSetzen(z.editSpur, alt.Position, alt.SampleNr);
            links = alt.AnfangsOffset;
            rechts = alt.EndOffset;
        }
    }
    // BlockSetzen is given just the position and the sample, so trims and volume must be written
    // again after a move. A slot that is still negative is left alone.
    if (slot >= 0) {
        SpurEintrag& n = sp[z.editSpur].Eintrag[std::size_t(slot)];
        n.AnfangsOffset = links;
        n.EndOffset = rechts;
        n.Volume = static_cast<std::int16_t>(RExtra.SEGetVolume());
        n.Markiert = -1;
        // The block may have landed in another slot; without this, bearbeiteterBlock would find a
        // different one.
        z.editSlot = slot;
    }
    sp.SpurGeaendert(z.editSpur);
    if (ziele.spurenZeichnen) ziele.spurenZeichnen();
    return true;
}

// ---------------------------------------------------------------- input layers

int ReglerSteuerung::mausDown(const Klick& k)
{
    // Sliders are asked first and win over a knob in the same place. The answer is 0 for no hit,
    // handle plus one for a slider, and kKnopfAntwort plus the knob number for a knob.
    const int h = RExtra.MouseDown(k.button, k.shift, k.x, k.y);
    if (h >= 0) return h + 1;
    if (k.button != 1) return 0;
    for (int e = 0; e < kKnopfZahl; ++e) {
        PanKnopf& knopf = Qzpc[std::size_t(e)];
        if (!knopf.trifft(k.x, k.y)) continue;
        knopf.aktiv = true;
        knopf.downY = k.y;
        // The drag is measured from the press, so the value and height at that moment are kept and
        // rounding errors do not add up.
        knopf.startWert = knopf.Value;
        return kKnopfAntwort + e;
    }
    return 0;
}

int ReglerSteuerung::mausMove(const Klick& k)
{
    const int h = RExtra.MouseMove(k.button, k.shift, k.x, k.y);
    if (h >= 0) return h + 1;
    for (int e = 0; e < kKnopfZahl; ++e) {
        PanKnopf& knopf = Qzpc[std::size_t(e)];
        if (!knopf.aktiv) continue;
        // An active knob with no button held keeps the mouse but does not turn.
        if (k.button == 0) return kKnopfAntwort + e;
        // Upward movement raises the value because window y grows downwards. 32 pixels up from 0.5
        // add 32 / 128 = 0.25 and give 0.75; beyond the stops the value stays at 0 or 1.
        const double wert =
            std::clamp(knopf.startWert + double(knopf.downY - k.y) / PanKnopf::kPixelVoll, 0.0, 1.0);
        if (wert != knopf.Value) {
            knopfSetzen(e, wert);
            ValueChanged(e, wert);
        }
        return kKnopfAntwort + e;
    }
    return 0;
}

int ReglerSteuerung::mausUp(const Klick& k)
{
    // Every release passes here first: the switches the press just toggled go to playback.
    soloStummAbgleichen();
    const int h = RExtra.MouseUp(k.button, k.shift, k.x, k.y);
    // The volume slider is closed and its number cleared before SEDraw creates the next one, so
    // that the callback set in the constructor does not close the old handle a second time.
    if (h >= 0 && z.QuickRegler == h + 1) {
        // The block editor's volume slider is released: a new one sits at the handle's new place.
        b_.flaeche.fensterAktualisieren();
        RExtra.ReglerClose(h);
        z.QuickRegler = 0;
        RExtra.SEDraw(2);
    }
    int antwort = h >= 0 ? h + 1 : 0;
    for (int e = 0; e < kKnopfZahl; ++e) {
        PanKnopf& knopf = Qzpc[std::size_t(e)];
        // Every active knob is let go, even when a slider has already supplied the answer, or it
        // would go on turning with the next drag.
        if (!knopf.aktiv) continue;
        knopf.aktiv = false;
        if (!antwort) antwort = kKnopfAntwort + e;
    }
    return antwort;
}

void ReglerSteuerung::antwort(int a)
{
    // Knob answers need no routing here, since mausMove has already passed their values to
    // ValueChanged. Slider answers are the handle plus one, so 1 leads to handle 0.
    if (a <= 0 || a >= kKnopfAntwort) return;
    SetRegler(a - 1);
}

}  // namespace zelo

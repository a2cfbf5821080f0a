/*
 * Previews a sample stretched from a source to a target tempo, with optional loop and metronome,
 * and saves the result singly or as a batch. Oeffnen() estimates the source tempo, shows the scene
 * and starts StretchPlay(), which sets up the engine before it loads the sound. Befehl() serves
 * the scene's buttons. For a batch, speichern() only prepares the list; KonvertAbfrage() must then
 * be called repeatedly and converts one sample per call. The two tempos are references to the
 * caller's variables, so changes made here show there at once.
 */
#include "studios/stretch/stretch_studio.h"

#include "base/edition.h"
#include "drums/drum_dienst.h"
#include "effects/effekt_dienst.h"
#include "engine/engine.h"
#include "library/catalog.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"
#include "screen/seiten_datei.h"
#include "studios/stretch/tempo.h"

#include <algorithm>

namespace zelo::studios {

namespace {

// The studio's part of the screen: the drop on the STRETCH button and its scene's buttons.
class StretchTeil : public BildschirmTeil {
public:
    explicit StretchTeil(StretchStudio& s) : s_(s) {}

    bool befehl(Teil teil, int onr, const Klick&) override
    {
        // T_StretchOriginal is accepted from whichever part reports it, the other objects only
        // from the stretch part.
        if (teil != Teil::Stretch && onr != obj::T_StretchOriginal) return false;
        return s_.Befehl(onr);
    }

    bool upBefehl(Teil, int onr, const Klick&) override
    {
        // Both tests come before the hook, because asking for the dragged sample ends the drag.
        if (onr != obj::B_Stretch || !s_.haken.ziehSampleNehmen) return false;
        const int sample = s_.haken.ziehSampleNehmen();
        if (sample <= 0) return false;
        s_.Oeffnen(sample);
        return true;
    }

private:
    StretchStudio& s_;
};

}  // namespace

StretchStudio::StretchStudio(Bildschirm& b, Engine& engine, Bibliothek& bib, const EditionProfile& profil,
                             int& SourceBPM, int& ZielBPM)
    : b_(b), engine_(engine), bib_(bib), profil_(profil), SourceBPM_(SourceBPM), ZielBPM_(ZielBPM)
{
    // A tempo of 0 or less counts as unset and takes the edition's tempo; values the caller has
    // already set are kept.
    if (SourceBPM_ <= 0) SourceBPM_ = profil_.Tempo;
    if (ZielBPM_ <= 0) ZielBPM_ = profil_.Tempo;
    teil_ = b_.teile.anmelden(TeilRang::Stretch, std::make_unique<StretchTeil>(*this));
}

bool StretchStudio::StretchOffen() const { return b_.SzeneAktiv(szene::Timestretch); }

void StretchStudio::zeiger(const std::string& form)
{
    if (b_.hooks.zeiger) b_.hooks.zeiger(form);
}

void StretchStudio::texteUndRegler()
{
    b_.Textanzeige("TimeStretchOrginal", std::to_string(SourceBPM_), 0);
    b_.Textanzeige("TimeStretchZiel", std::to_string(ZielBPM_), 0);
    if (!haken.reglerSetzen) return;
    haken.reglerSetzen(obj::R_StretchQuelle, ReglerWertAusTempo(SourceBPM_, profil_.Tempo));
    haken.reglerSetzen(obj::R_StretchZiel, ReglerWertAusTempo(ZielBPM_, profil_.Tempo));
}

// Estimates the source tempo from the sample's length. For an invalid or empty catalog entry, a
// drum pattern or a missing source the length stays 0 and the estimate is made from that.
// SourceBPM_ gets the limited value, while the caller gets the estimate before limiting.
int StretchStudio::Wav2Bpm(int sample)
{
    const Katalog& k = bib_.katalog;
    std::int64_t frames = 0;
    SampleSource q;
    // Four bytes make one stereo frame: 176400 bytes are 44100 frames.
    if (k.gueltig(sample) && k[sample].belegt() && k[sample].Quelle != kQuelleDrumMuster && haken.quelle &&
        haken.quelle(sample, q))
        frames = engine_.BWaveDauer(q) / 4;  // bytes of 16-bit stereo: the estimate counts frames
    const int tempo = TempoAusLaenge(frames, profil_.Tempo);
    SourceBPM_ = QuellTempoBegrenzt(tempo, profil_.Tempo);
    if (haken.reglerSetzen) haken.reglerSetzen(obj::R_StretchQuelle, QuellReglerWert(SourceBPM_, ZielBPM_));
    if (StretchOffen()) texteUndRegler();
    return tempo;
}

void StretchStudio::Oeffnen(int sample)
{
    // Remembered until speichern(), where it chooses between a single save and a batch.
    Stapel = haken.mehrereMarkiert && haken.mehrereMarkiert();
    if (haken.AllStop) haken.AllStop("Normal");
    if (istDrumMusterNummer(sample)) {
        b_.Meldung(b_.data.text(212), 48, b_.data.text(213));
        return;
    }
    // Another sample makes the loaded one stale; without this a later StretchPlay("alt") would
    // replay the old sound if the new one failed to load.
    if (sample != StretchSample) StretchGeladen = false;
    StretchSample = sample;
    Wav2Bpm(sample);
    const Katalog& k = bib_.katalog;
    StretchName = k.gueltig(sample) ? k[sample].Name + " " + k[sample].Name2 : std::string();
    if (StretchOffen()) {
        b_.Textanzeige("TimeStretchOrginal", std::to_string(SourceBPM_), 0);
    } else {
        b_.setZustand(obj::B_Stretch, 1);
        b_.blenden.Plotaktiv(obj::B_Stretch);
        b_.SzeneAktivieren("TimeStretchbild", 0);
        // If the stretch scene did not open, the main scene is brought back.
        if (!StretchOffen()) b_.SzeneAktivieren("Hauptbild", 2);
        texteUndRegler();
    }
    StretchPlay("neu");
}

// "neu" and "null" load the sample afresh, "null" with the stretch control at 0. "metro" leaves
// the sound alone and only sees to the metronome. Another mode, such as "alt", reuses the loaded
// sample if there is one.
void StretchStudio::StretchPlay(const std::string& modus)
{
    zeiger("normal");
    zeiger("warten");
    if (modus != "metro") {
        if (auto* e = b_.subsysteme.effekte) e->Effektstop("immer");
        engine_.REffekt("StretchRegler", modus == "null" ? 0 : StretchRegler(SourceBPM_, ZielBPM_));
        engine_.REffekt("StretchTempi", std::int64_t(SourceBPM_) * 65536 + ZielBPM_);
        // KonvertAbfrage() clears the loop button when the scene goes away but leaves LoopWunsch,
        // so the next preview switches the loop on again.
        if (LoopWunsch && b_.zustand(obj::B_StretchLoop) == 0) {
            b_.setZustand(obj::B_StretchLoop, 1);
            if (StretchOffen()) b_.blenden.Plotaktiv(obj::B_StretchLoop);
        }
        engine_.REffekt("LoopMode", b_.zustand(obj::B_StretchLoop) != 0 ? 1 : 0);
        engine_.REffekt("StretchMode", 1);
        // The sample is already loaded, so an empty source is passed and the new tempo settings
        // apply without another conversion.
        if (StretchGeladen && modus != "neu" && modus != "null") {
            engine_.RWaveLaden(SampleSource{}, 123);
            StretchSpielt = true;
        } else if (StretchSample > 0) {
            // The sample goes into the working file and from there into the stretch voice.
            SampleSource q;
            if (haken.quelle && haken.quelle(StretchSample, q) && engine_.RWaveLaden(q, 0) == 1) {
                StretchSpielt = true;
                StretchGeladen = true;
            }
        }
    }
    // Reached in every mode, so a metronome left on restarts at the current target tempo with each
    // preview.
    if (b_.zustand(obj::B_StretchMetro) != 0) {
        MetronomVorbereiten();
        engine_.REffekt("MetroStart", ZielBPM_);
    }
    zeiger("normal");
}

// Converts the metronome sound once. MetroBereit is set on success only, so a failed conversion is
// tried again at the next start.
void StretchStudio::MetronomVorbereiten()
{
    if (MetroBereit || !haken.metroQuelle) return;
    SampleSource q;
    q.path = haken.metroQuelle();
    if (engine_.RWavToTemp(q, engine_.AGetString(2), 0, 0) == 1) MetroBereit = true;
}

bool StretchStudio::Befehl(int onr)
{
    switch (onr) {
    case obj::T_StretchOriginal:
    case obj::S_StretchZiel: {
        if (haken.AllStop) haken.AllStop("Normal");
        // The dialog works on copies; if it is cancelled both tempos stay, yet the preview still
        // restarts because AllStop was called before.
        int quelle = SourceBPM_, ziel = ZielBPM_;
        if (haken.tempoDialog && haken.tempoDialog(quelle, ziel)) {
            SourceBPM_ = quelle;
            ZielBPM_ = ziel;
        }
        if (auto* d = b_.subsysteme.drums) d->DrumTastenLoeschen();
        texteUndRegler();
        StretchPlay("alt");
        return true;
    }
    case obj::B_StretchLoop:
        // The button's state is read here, not toggled: on starts a looping preview, off stops the
        // sound and withdraws the wish.
        if (b_.zustand(obj::B_StretchLoop) != 0) {
            LoopWunsch = true;
            b_.blenden.BlendFertig();
            StretchPlay("alt");
        } else {
            if (auto* e = b_.subsysteme.effekte) e->Effektstop("immer");
            engine_.RWaveStop();
            StretchSpielt = false;
            engine_.REffekt("LoopMode", 0);
            LoopWunsch = false;
        }
        return true;
    case obj::B_StretchMetro:
        zeiger("warten");
        if (b_.zustand(obj::B_StretchMetro) != 0) StretchPlay("metro");
        else engine_.REffekt("MetroStop", 0);
        zeiger("normal");
        return true;
    case obj::B_StretchSpeichern:
        speichern();
        return true;
    default:
        return false;
    }
}

void StretchStudio::speichern()
{
    zeiger("warten");
    if (haken.AllStop) haken.AllStop("Normal");
    engine_.RWaveStop();
    StretchSpielt = false;
    // The selection is copied before the list is unmarked, as the batch works from this copy.
    KonvertListe = haken.listeAuswahl ? haken.listeAuswahl() : std::vector<int>{};
    if (haken.listeDemarkieren) haken.listeDemarkieren();
    b_.blenden.BlendFertig();
    b_.setZustand(obj::B_StretchSpeichern, 0);
    b_.blenden.Plotpassiv(obj::B_StretchSpeichern);
    if (Stapel) {
        // Nothing is converted yet: the index and the group page to return to are set, and
        // KonvertAbfrage() does the work.
        KonvertLaeuft = true;
        KonvertIndex = 0;
        seiteVorher_ = haken.gruppenSeite ? haken.gruppenSeite() : 0;
    } else {
        gespeichert = TimeSpeichern(b_.subsysteme.effekte, engine_, SourceBPM_, ZielBPM_);
        b_.SzeneAktivieren("TimeStretchbild", 2);
    }
    zeiger("normal");
}

// Called over and over: ends an orphaned preview, then takes the batch one sample further. With
// the list {0, 512, 700} the first call skips the 0 and converts 512, the second converts 700, and
// the third finds the end, reopens the group page and the scene and reports completion.
void StretchStudio::KonvertAbfrage()
{
    // A preview whose scene went away (its CLOSE button, another overlay) stops with it.
    if (StretchSpielt && !KonvertLaeuft && !StretchOffen()) {
        engine_.REffekt("MetroStop", 0);
        engine_.RWaveStop();
        b_.setZustand(obj::B_StretchLoop, 0);
        StretchSpielt = false;
    }
    if (!KonvertLaeuft) return;
    while (KonvertIndex < int(KonvertListe.size()) && KonvertListe[std::size_t(KonvertIndex)] == 0) ++KonvertIndex;
    if (KonvertIndex >= int(KonvertListe.size())) {
        KonvertLaeuft = false;
        b_.AktiviereGruppe(obj::B_Gruppe0 + seiteVorher_, false, "save");
        b_.SzeneAktivieren("TimeStretchbild", 2);
        zeiger("normal");
        b_.Meldung(b_.data.text(262), 48, b_.data.text(260));
        return;
    }
    zeiger("warten");
    StretchSample = KonvertListe[std::size_t(KonvertIndex)];
    // Zeroed before the conversion, so the next call skips this entry whether or not the save
    // succeeds.
    KonvertListe[std::size_t(KonvertIndex)] = 0;
    const Katalog& k = bib_.katalog;
    StretchName = k.gueltig(StretchSample) ? k[StretchSample].Name + " " + k[StretchSample].Name2 : std::string();
    b_.Textanzeige("TimeStretchOrginal", std::to_string(SourceBPM_), 0);
    engine_.REffekt("KonvertMode", 3);
    // Loads the sample in KonvertMode 3, which is reset before the save. Wav2Bpm() is not called
    // here, so the whole batch uses the tempo pair set when it runs.
    StretchPlay("neu");
    engine_.REffekt("KonvertMode", 0);
    if (auto* e = b_.subsysteme.effekte) e->Effektstop("immer");
    engine_.RWaveStop();
    StretchSpielt = false;
    gespeichert = TimeSpeichern(b_.subsysteme.effekte, engine_, SourceBPM_, ZielBPM_);
}

// Asks whether to break off a running batch. True means it was broken off; false means that none
// runs or that the user lets it continue. Samples saved up to then are kept.
bool StretchStudio::KonvertFrage()
{
    if (!KonvertLaeuft) return false;
    // Yes is 6 in the message box's answers.
    if (b_.Meldung(b_.data.text(261), 4 + 32, b_.data.text(260)) != 6) return false;
    b_.SzeneAktivieren("TimeStretchbild", 2);
    KonvertLaeuft = false;
    return true;
}

}  // namespace zelo::studios

/*
 * Opens and closes the turntable surface, puts converted catalog samples on it and turns its
 * events into studio actions. Button, command and dropped sample open through an(), and closing
 * goes through aus(); z.ScratchAktiv makes a repeated call to either do nothing. The surface is
 * made at the first opening and then just hidden and shown again. ScratchMainLoop() has to be
 * called regularly, as it steps the surface and ties the left deck to the arrangement's playback.
 */
#include "studios/scratch/scratch_studio.h"

#include "base/text.h"
#include "effects/effekt_dienst.h"
#include "engine/engine.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"
#include "screen/seiten_datei.h"
#include "studios/scratch/plattenspieler.h"

#include <filesystem>
#include <system_error>

namespace zelo::studios {

namespace {

// The studio's part of the screen: button 1280 and a sample dropped on it.
class ScratchTeil : public BildschirmTeil {
public:
    explicit ScratchTeil(ScratchStudio& s) : s_(s) {}

    bool befehl(Teil teil, int onr, const Klick&) override
    {
        if (teil != Teil::Scratch || onr != obj::B_Scratch) return false;
        s_.Knopf();
        return true;
    }

    // The order of the test matters: Abgelegt() takes the dragged sample and so ends the drag,
    // which must not happen for a drop on some other object.
    bool upBefehl(Teil, int onr, const Klick&) override { return onr == obj::B_Scratch && s_.Abgelegt(); }

private:
    ScratchStudio& s_;
};

}  // namespace

ScratchStudio::ScratchStudio(Bildschirm& b, Engine& engine, effects::EffektDienst* effekte, ScratchHaken haken,
                             QWidget* eltern, std::string tempOrdner)
    : b_(b),
      engine_(engine),
      effekte_(effekte),
      h_(std::move(haken)),
      eltern_(eltern),
      tempOrdner_(std::move(tempOrdner))
{
    teil_ = b_.teile.anmelden(TeilRang::Stretch, std::make_unique<ScratchTeil>(*this));
}

ScratchStudio::~ScratchStudio()
{
    // Not inside one of its own handlers: Qt deletes it once the events under way are done; an
    // event still queued no longer reaches this studio.
    if (!scrat_) return;
    scrat_->EventFunction = nullptr;
    scrat_->anhalten();
    scrat_->hide();
    scrat_->deleteLater();
}

void ScratchStudio::zeiger(const std::string& form)
{
    if (b_.hooks.zeiger) b_.hooks.zeiger(form);
}

void ScratchStudio::StudioFenster(const std::string& befehl)
{
    if (equalsIgnoreCase(befehl, "scratch on")) an();
    else if (equalsIgnoreCase(befehl, "scratch off")) aus();
}

// Converts a catalog sample into the working file. KonvertMode 4 is set just around the load and
// goes back to 0 on failure too, so later loads do not run in this mode. Without an effects
// service the result is false.
bool ScratchStudio::sampleLaden(int sample)
{
    engine_.RWaveStop();
    engine_.REffekt("KonvertMode", 4);
    const bool ok = effekte_ && effekte_->LadeEffekt(sample);
    engine_.REffekt("KonvertMode", 0);
    engine_.RWaveStop();
    return ok;
}

void ScratchStudio::initScratch()
{
    if (!scrat_) return;
    const std::string datei = h_.EffektDatei ? h_.EffektDatei() : std::string();
    const std::filesystem::path ordner(tempOrdner_);
    scrat_->InitScratch(datei, (ordner / "test.flo").string(), (ordner / "temp.flo").string(), 0, 500);
    scrat_->SetSample(h_.sampleName && z.ScratchSample > 0 ? h_.sampleName(z.ScratchSample) : std::string());
}

void ScratchStudio::AktiviereScratch()
{
    // ScratchErzeugt stays true for the run, even if Qt has deleted the surface with its parent.
    // The QPointer is null then, so no second surface is made and the checks of scrat_ here and
    // elsewhere skip the work.
    if (!z.ScratchErzeugt) {
        scrat_ = new Plattenspieler(engine_, eltern_);
        scrat_->EventFunction = [this](const std::string& befehl, const std::string& v1, const std::string& v2) {
            EventFunction(befehl, v1, v2);
        };
        scrat_->HyperInit();
        z.ScratchErzeugt = true;
    }
    if (!scrat_) return;
    scrat_->HyperStart();
    scrat_->resize(scrat_->GetSizeX("scratch"), scrat_->GetSizeY("scratch"));
    initScratch();
}

void ScratchStudio::an()
{
    if (z.ScratchAktiv) return;
    zeiger("warten");
    for (int knopf : {obj::B_Matrix, obj::B_Pads, obj::B_Effekt}) b_.setZustand(knopf, 0);
    if (!b_.SzeneAktiv(szene::Hauptbild)) b_.SzeneAktivieren("Hauptbild", 2);
    std::error_code ec;
    const std::string datei = h_.EffektDatei ? h_.EffektDatei() : std::string();
    // The first sound is converted only when there is no working file yet. An existing file goes
    // on the turntable as it is, with z.ScratchSample unchanged; that is how a sample just
    // converted by ScratchSampleSetzen() survives the opening.
    if (datei.empty() || !std::filesystem::exists(datei, ec)) {
        sampleLaden(kErsterSample);
        z.ScratchSample = kErsterSample;
    }
    AktiviereScratch();
    if (scrat_) {
        scrat_->move(b_.data.layout.OffsetX, b_.data.layout.OffsetY);
        scrat_->show();
        scrat_->raise();
    }
    b_.SPlus(szene::Scratch);
    b_.SMinus(szene::Hauptbild);
    zeiger("normal");
    // Set before the hook runs, so that a receiver asking FaderFaktor() already gets the
    // crossfader's value.
    z.ScratchAktiv = true;
    if (h_.aktiv) h_.aktiv(true);
}

void ScratchStudio::aus()
{
    if (!z.ScratchAktiv) return;
    zeiger("warten");
    if (scrat_) {
        // Ends the take and stops the motor first; a hidden surface would otherwise play on.
        scrat_->anhalten();
        scrat_->hide();
    }
    // From here FaderFaktor() answers 1000 again, before the hook and the volume call below.
    z.ScratchAktiv = false;
    if (h_.aktiv) h_.aktiv(false);
    b_.setZustand(obj::B_Scratch, 0);
    b_.blenden.Plotpassiv(obj::B_Scratch);
    b_.SMinus(szene::Scratch);
    b_.SPlus(szene::Hauptbild);
    if (h_.MasterLautstaerke) engine_.ALautSet(h_.MasterLautstaerke());
    if (eltern_) {
        eltern_->raise();
        eltern_->setFocus(Qt::OtherFocusReason);
    }
    b_.flaeche.fensterAktualisieren();
    zeiger("normal");
}

void ScratchStudio::Knopf()
{
    if (z.ScratchAktiv) aus();
    else an();
}

// Takes the dragged sample, which uses it up. With no hook or no sample it returns false and
// playback is left alone; the arrangement is stopped only once a sample is certain.
bool ScratchStudio::Abgelegt()
{
    const int sample = h_.ziehSampleNehmen ? h_.ziehSampleNehmen() : 0;
    if (sample <= 0) return false;
    if (h_.AllStop) h_.AllStop("Normal");
    zeiger("warten");
    ScratchSampleSetzen(sample);
    zeiger("normal");
    return true;
}

// Converts first, then shows: an open studio gets the new record in place, a closed one is opened
// and finds the finished working file.
void ScratchStudio::ScratchSampleSetzen(int sample)
{
    z.ScratchSample = sample;
    sampleLaden(sample);
    if (z.ScratchAktiv) initScratch();
    else an();
}

void ScratchStudio::ScratchMainLoop()
{
    if (!scrat_) return;
    scrat_->HyperSchleife();
    scrat_->SetFocus();
    // The left deck follows the playback: started once the output has got going.
    const bool spielt = h_.spielt && h_.spielt();
    // Between the start of playback and 250 bytes of output neither branch applies and the left
    // deck keeps its state. Without the position hook it is not started here at all.
    if (spielt && h_.ausgabePos && h_.ausgabePos() >= 250) PlayAnzeige(true);
    else if (!spielt) PlayAnzeige(false);
}

// Acts on changes only: the main loop calls it on each pass, and z.LinksSpielt keeps it from
// starting or stopping the left deck again and again. Without a tempo hook the deck turns at
// normal speed, 1000.
void ScratchStudio::PlayAnzeige(bool aktiv)
{
    if (!scrat_) return;
    if (aktiv && !z.LinksSpielt) {
        z.LinksSpielt = true;
        scrat_->PlayLeft(h_.tempoVerhaeltnis ? h_.tempoVerhaeltnis() : 1000);
    } else if (!aktiv && z.LinksSpielt) {
        scrat_->StopLeft();
        z.LinksSpielt = false;
    }
}

void ScratchStudio::ScratchTaste(int taste)
{
    if (scrat_) scrat_->keyevent(taste);
}

void ScratchStudio::SetPitchSpeed(int promille)
{
    if (scrat_) scrat_->SetPitchSpeed(promille);
}

void ScratchStudio::HyperEnd()
{
    if (scrat_) scrat_->HyperEnd();
}

// Receives the surface's events. Command names are compared without regard to case, and unknown
// ones are ignored.
void ScratchStudio::EventFunction(const std::string& befehl, const std::string& value1, const std::string& value2)
{
    const auto ist = [](const std::string& a, const char* b) { return equalsIgnoreCase(a, b); };
    if (ist(befehl, "HyperKeyCode")) {
        if (value1 == "27") aus();
        return;
    }
    if (!ist(befehl, "HyperBefehl")) return;
    if (ist(value1, "CLOSE")) {
        aus();
    } else if (ist(value1, "PlayScratch")) {
        if (h_.AllStop) h_.AllStop("Normal");
    } else if (ist(value1, "PlayWave")) {
        if (h_.PlayWaveSample) h_.PlayWaveSample(value2);
    } else if (ist(value1, "SaveWave")) {
        zeiger("warten");
        // TimeEffektSave() is given just the mode, so the path is kept in the state before the
        // studio closes.
        z.ScratchDatei = value2;
        aus();
        std::error_code ec;
        const auto laenge = std::filesystem::file_size(value2, ec);
        // A missing file sets ec, and a file under 200 bytes is too short to register; in both
        // cases the studio is closed by now and nothing is saved.
        if (!ec && laenge >= 200 && effekte_) effekte_->TimeEffektSave("scratch");
        zeiger("normal");
    } else if (ist(value1, "ScrollerChanged") && ist(value2, "FADER_SCROLLER")) {
        if (h_.spielt && h_.spielt() && h_.AllStop) h_.AllStop("Normal");
        // Position 75 gives 2000 - 20 * 75 = 500, half the arrangement's volume; up to 50 it stays
        // 1000.
        z.FaderFaktor = FaderFaktorFuer(scrat_ ? scrat_->GetFaderValueL() : 0);
    }
}

}  // namespace zelo::studios

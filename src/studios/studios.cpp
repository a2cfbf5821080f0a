/*
 * Passes the program's requests on to whichever studios have been set up. The time stretch,
 * scratch studio, groove generator, animator scene and video export arrive through the setup
 * methods, and until then calls to them do nothing or return a neutral value. The animator itself
 * is a plain member, shared by the scene and the video export.
 */
#include "studios/studios.h"

#include "studios/scratch/scratch_studio.h"
#include "studios/stretch/stretch_studio.h"

namespace zelo::studios {

// Defined here rather than in the header because the unique_ptr members need ScratchStudio and
// StretchStudio as complete types.
Studios::Studios() = default;

Studios::~Studios()
{
    // The program ends: the groove server hears its end once more.
    if (groove_) groove_->Beenden();
}

void Studios::grooveEinrichten(std::unique_ptr<GrooveKontrolle> kontrolle, std::unique_ptr<GrooveGenerator> groove)
{
    // The old generator goes before its control is replaced, since it calls that control. The
    // member order in the class gives the same sequence at destruction: groove_ is declared last
    // and so destroyed first.
    groove_.reset();
    grooveKontrolle_ = std::move(kontrolle);
    groove_ = std::move(groove);
}

void Studios::GrooveAuftrag()
{
    if (groove_) groove_->AuftragAusfuehren();
}

void Studios::stretchEinrichten(std::unique_ptr<StretchStudio> stretch) { stretch_ = std::move(stretch); }

void Studios::scratchEinrichten(std::unique_ptr<ScratchStudio> scratch) { scratch_ = std::move(scratch); }

bool Studios::ScratchAktiv() const { return scratch_ && scratch_->z.ScratchAktiv; }

void Studios::ScratchTaste(int key)
{
    if (scratch_) scratch_->ScratchTaste(key);
}

void Studios::SetPitchSpeed(int promille)
{
    if (scratch_) scratch_->SetPitchSpeed(promille);
}

// Neutral while the studio is closed: a fader left at the turntable's end silences nothing.
int Studios::FaderFaktor() const { return scratch_ ? scratch_->FaderFaktor() : 1000; }

bool Studios::StretchOffen() const { return stretch_ && stretch_->StretchOffen(); }
bool Studios::StretchGeladen() const { return stretch_ && stretch_->StretchGeladen; }
bool Studios::StretchVorschauLaeuft() const { return stretch_ && stretch_->StretchSpielt; }

void Studios::StretchPlay(const std::string& modus)
{
    if (stretch_) stretch_->StretchPlay(modus);
}

void Studios::MetronomVorbereiten()
{
    if (stretch_) stretch_->MetronomVorbereiten();
}

void Studios::KonvertAbfrage()
{
    if (stretch_) stretch_->KonvertAbfrage();
}

// Goes straight to the animator, so values are taken even before a scene exists.
void Studios::AnimatorWert(int member, int wert) { animator_.Wert(member, wert); }

void Studios::AnimatorStop()
{
    if (szene_) szene_->AnimatorStop();
}

void Studios::AnimatorReset()
{
    if (szene_) szene_->AnimatorStop();
}

void Studios::AviExport()
{
    if (video_) video_->AviExport();
}

void Studios::AnimatorPlayInit()
{
    if (szene_) szene_->PlayInit();
}

void Studios::AnimatorPosition(std::int32_t ms)
{
    if (szene_) szene_->Position(ms);
}

void Studios::AnimatorWerteLesen()
{
    if (szene_) szene_->AnimatorWerteLesen();
}

AnimatorSzene& Studios::animatorEinrichten(Bildschirm& b, AnimatorKontext kontext, QWidget* eltern)
{
    // A second call destroys the earlier scene, so references returned before it become invalid.
    // The scene must exist before installiereAnimator receives it.
    szene_ = std::make_unique<AnimatorSzene>(b, animator_, std::move(kontext), eltern);
    installiereAnimator(b, *szene_);
    return *szene_;
}

VideoExport& Studios::videoEinrichten(VideoDienste dienste)
{
    video_ = std::make_unique<VideoExport>(animator_, std::move(dienste));
    return *video_;
}

void Studios::AnimatorFenster(const std::string& befehl)
{
    if (szene_) szene_->StudioFenster(befehl);
}

}  // namespace zelo::studios

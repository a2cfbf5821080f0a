#pragma once
// The studios the program has: so far the time stretch, the animator, the video export, the
// scratch studio and, in the edition that has it, the groove generator; a thin forwarder to
// them. Every other member of the studio service does nothing.
//
// Threads: the main thread only.
// Owner: the application object creates it (ZeloApp::studiosVerbinden) and keeps it for the run.

#include <memory>

#include "studios/studio_dienst.h"
#include "studios/animator/animator.h"
#include "studios/animator/animator_szene.h"
#include "studios/groove/groove_generator.h"
#include "studios/video/video_export.h"

namespace zelo::studios {

class ScratchStudio;
class StretchStudio;

class Studios : public StudioDienst {
public:
    Studios();
    ~Studios() override;

    bool StretchOffen() const override;
    bool StretchGeladen() const override;
    bool StretchVorschauLaeuft() const override;
    void StretchPlay(const std::string& modus) override;
    void MetronomVorbereiten() override;
    void KonvertAbfrage() override;

    void AnimatorWert(int member, int wert) override;
    void AnimatorStop() override;
    void AnimatorReset() override;
    void AviExport() override;
    void AnimatorPlayInit() override;
    void AnimatorPosition(std::int32_t ms) override;
    void AnimatorWerteLesen() override;

    bool HyperAktiv() const override { return groove_ && groove_->z.HyperAktiv; }
    void GrooveAuftrag() override;
    bool ScratchAktiv() const override;
    void ScratchTaste(int key) override;
    void SetPitchSpeed(int promille) override;
    int FaderFaktor() const override;

    void stretchEinrichten(std::unique_ptr<StretchStudio> stretch);
    // The groove generator with the control it plays through; `groove` calls `kontrolle`.
    void grooveEinrichten(std::unique_ptr<GrooveKontrolle> kontrolle, std::unique_ptr<GrooveGenerator> groove);
    GrooveGenerator* groove() { return groove_.get(); }
    GrooveKontrolle* grooveKontrolle() { return grooveKontrolle_.get(); }
    StretchStudio* stretch() { return stretch_.get(); }
    // The scratch studio, in the edition that has it.
    void scratchEinrichten(std::unique_ptr<ScratchStudio> scratch);
    ScratchStudio* scratch() { return scratch_.get(); }
    // The animator's scene and window; the video export's services.
    AnimatorSzene& animatorEinrichten(Bildschirm& b, AnimatorKontext kontext, QWidget* eltern);
    VideoExport& videoEinrichten(VideoDienste dienste);
    // "animator init", "animator on", "animator off".
    void AnimatorFenster(const std::string& befehl);

    Animator& animator() { return animator_; }
    AnimatorSzene* szene() { return szene_.get(); }
    VideoExport* video() { return video_.get(); }

private:
    std::unique_ptr<StretchStudio> stretch_;
    std::unique_ptr<ScratchStudio> scratch_;
    Animator animator_;
    std::unique_ptr<AnimatorSzene> szene_;
    std::unique_ptr<VideoExport> video_;
    std::unique_ptr<GrooveKontrolle> grooveKontrolle_;
    std::unique_ptr<GrooveGenerator> groove_;
};

}  // namespace zelo::studios

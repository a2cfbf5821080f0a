#pragma once
// The studios the program has: so far the animator and the video export. Every other member of
// the studio service does nothing. Main thread; the application creates it and keeps it.

#include <memory>

#include "studios/studio_dienst.h"
#include "studios/animator/animator.h"
#include "studios/animator/animator_szene.h"
#include "studios/video/video_export.h"

namespace zelo::studios {

class Studios : public StudioDienst {
public:
    Studios();
    ~Studios() override;

    bool StretchOffen() const override { return false; }
    bool StretchGeladen() const override { return false; }
    bool StretchVorschauLaeuft() const override { return false; }
    void StretchPlay(const std::string&) override {}
    void MetronomVorbereiten() override {}
    void KonvertAbfrage() override {}

    void AnimatorWert(int member, int wert) override;
    void AnimatorStop() override;
    void AnimatorReset() override;
    void AviExport() override;
    void AnimatorPlayInit() override;
    void AnimatorPosition(std::int32_t ms) override;
    void AnimatorWerteLesen() override;

    bool HyperAktiv() const override { return false; }
    void GrooveAuftrag() override {}
    bool ScratchAktiv() const override { return false; }
    void ScratchTaste(int) override {}
    void SetPitchSpeed(int) override {}
    int FaderFaktor() const override { return 1000; }

    // The animator's scene and window; the video export's services.
    AnimatorSzene& animatorEinrichten(Bildschirm& b, AnimatorKontext kontext, QWidget* eltern);
    VideoExport& videoEinrichten(VideoDienste dienste);
    // "animator init", "animator on", "animator off".
    void AnimatorFenster(const std::string& befehl);

    Animator& animator() { return animator_; }
    AnimatorSzene* szene() { return szene_.get(); }
    VideoExport* video() { return video_.get(); }

private:
    Animator animator_;
    std::unique_ptr<AnimatorSzene> szene_;
    std::unique_ptr<VideoExport> video_;
};

}  // namespace zelo::studios

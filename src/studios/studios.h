#pragma once
// The studios subsystem as the rest of the program sees it (studio_dienst.h): a thin forwarder
// to the studios that exist. So far the time stretch; the other members do nothing.
//
// Threads: the main thread only.
// Owner: the application object creates it (ZeloApp::subsystemeVerteilen) and keeps it for the run.

#include "studios/studio_dienst.h"

#include <memory>

namespace zelo::studios {

class StretchStudio;

class Studios : public StudioDienst {
public:
    explicit Studios(std::unique_ptr<StretchStudio> stretch);
    ~Studios() override;

    StretchStudio* stretch() { return stretch_.get(); }

    bool StretchOffen() const override;
    bool StretchGeladen() const override;
    bool StretchVorschauLaeuft() const override;
    void StretchPlay(const std::string& modus) override;
    void MetronomVorbereiten() override;
    void KonvertAbfrage() override;

    void AnimatorWert(int, int) override {}
    void AnimatorStop() override {}
    void AnimatorReset() override {}
    void AviExport() override {}

    bool HyperAktiv() const override { return false; }
    void GrooveAuftrag() override {}

    bool ScratchAktiv() const override { return false; }
    void ScratchTaste(int) override {}
    void SetPitchSpeed(int) override {}
    int FaderFaktor() const override { return 1000; }

private:
    std::unique_ptr<StretchStudio> stretch_;
};

}  // namespace zelo::studios

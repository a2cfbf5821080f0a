#pragma once
// The effect chain as the engine's effect-voice filter: the user-interface thread publishes the
// studio's settings (`setzen`), the audio thread takes the newest before each block and runs
// the chain in place. A new start takes the settings at once and forgets every tail, so the
// live sound equals the offline render of the same settings (effects/effekt_render.h).
//
// Threads: setzen from the main thread; neuStart, process and stilleFenster from the audio
// thread (no allocation, no lock). Owner: the effects subsystem; it outlives the engine's use
// (the application takes the filter off the engine before it goes).

#include "effects/effekt_kette.h"
#include "effects/effekt_uebergabe.h"
#include "engine/effekt_stimme.h"

#include <atomic>

namespace zelo::effects {

class EffektFilter : public StimmenFilter {
public:
    EffektFilter();
    void setzen(const EffektEinstellungen& e) { uebergabe_.schreiben(e); }

    void neuStart() override;
    void process(float* stereo, int frames) override;
    int stilleFenster() const override { return stille_.load(std::memory_order_relaxed); }

private:
    EffektKette kette_;
    EffektUebergabe uebergabe_;
    EffektEinstellungen neu_;
    std::atomic<int> stille_{0};
};

}  // namespace zelo::effects

#pragma once
// The effect studio control as the groove generator calls it, by member number
// (`EffektStudioKontrolle`), and the control the program has (`GrooveKontrolle`): the engine's
// effect voice in block mode (engine/effekt_stimme.h) with the groove's own effect settings.
//
// Members: 1..23 the effect switches and values (effects/einstellungen/studio_kontrolle.h);
// 25 the level of the next block, 0..1000 (500 as recorded; 0 a pause); 28 the pattern file
// (accepted, nothing to read); 32 play; 33 stop (a recording is written then); 34 loop the wave;
// 35 the wave to play; 39 the chain's effect volume 0..1000; 40 the reverb type 1..5;
// 46 the block length in frames; 47 the file to record into at the next play; 51 the play
// position in frames; 52 the wave starts again at the next block; 53 the next block's
// transposition in semitones, -12..12; 54 accepted (the step after the next is a cut).
// After the groove's next-block step the control takes the values given as the next block's
// (`BlockAbschliessen`); `SchlussBlock` makes the next block the end.
//
// A recording is the played blocks rendered again offline (groove/groove_render.h) when the
// play stops: the take equals what sounded, without the audio thread writing a file.
//
// Threads: the main thread. Owner: the groove generator's owner (studios/studios.h) creates it
// with the engine and keeps it as long as the generator.

#include "effects/einstellungen/studio_kontrolle.h"
#include "engine/effekt_stimme.h"
#include "studios/groove/groove_render.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelo {
class Engine;
}

namespace zelo::studios {

class EffektStudioKontrolle {
public:
    virtual ~EffektStudioKontrolle() = default;
    virtual void Member(int nummer, double a = 0.0, double b = 0.0) = 0;
    // The members that take a file (28, 35, 47).
    virtual void MemberText(int nummer, const std::string& text) = 0;
    // Member 51.
    virtual std::int64_t Position() = 0;
    virtual void BlockAbschliessen() = 0;
    virtual void SchlussBlock() = 0;
};

class GrooveKontrolle : public EffektStudioKontrolle {
public:
    explicit GrooveKontrolle(Engine& engine) : engine_(engine) {}

    void Member(int nummer, double a = 0.0, double b = 0.0) override;
    void MemberText(int nummer, const std::string& text) override;
    std::int64_t Position() override;
    void BlockAbschliessen() override;
    void SchlussBlock() override { schluss_ = true; }

    // The groove's effect settings: the effect voice's filter takes them while the groove plays.
    const effects::EffektEinstellungen& einstellungen() const { return effekte_.einstellungen(); }
    // Blocks handed to the voice since the last play (the recording's list when one runs).
    int bloecke() const { return bloecke_; }

private:
    EffektBlock naechster() const;
    void aufnahmeSchreiben();

    Engine& engine_;
    effects::StudioKontrolle effekte_;
    std::string datei_, aufnahme_;
    int blockFrames_ = 0;
    bool schleife_ = false;
    float gain_ = 1.0f, rate_ = 1.0f;
    bool neuStart_ = false, schluss_ = false;
    int bloecke_ = 0;
    bool nimmtAuf_ = false;
    std::vector<GrooveBlock> aufnahmeBloecke_;
};

}  // namespace zelo::studios

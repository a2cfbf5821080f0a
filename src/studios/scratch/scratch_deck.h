#pragma once
// The turntable's working part, apart from its drawing: the record (the studio's working file,
// decoded once into memory, played by the engine's scratch voice and kept here for the takes), the
// motor, the hand on the platter, the deck's level from the crossfader, and the take: every
// change of speed while recording, rendered offline into a wave file when it is saved or
// pre-listened (engine/scratch_stimme.h, the same needle as the live voice).
//
// Units: times in ms of the caller's clock (the surface's monotonic clock); platter turns in
// whole turns; speeds in 1/1000 of normal speed (normal: 33 1/3 turns a minute); crossfader
// 0..100.
// Threads: the main thread. Owner: the turntable surface (studios/scratch/plattenspieler.h).

#include "engine/scratch_stimme.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelo {
class Engine;
}

namespace zelo::studios {

class ScratchDeck {
public:
    // A turn of the platter at normal speed lasts 1.8 s (33 1/3 turns a minute).
    static constexpr double kMsProUmdrehung = 1800.0;
    // A hand that rests this long on the platter holds the record still.
    static constexpr std::int64_t kRuheMs = 40;

    explicit ScratchDeck(Engine& engine) : engine_(engine) {}

    // Puts a wave file on the turntable (the needle at its start, the motor off). False when it
    // cannot be read.
    bool laden(const std::string& datei);
    bool geladen() const { return ton_ && !ton_->empty(); }
    std::int64_t frames() const { return ton_ ? std::int64_t(ton_->size() / 2) : 0; }

    void motor(bool an, std::int64_t ms);
    bool motorLaeuft() const { return motor_; }
    // The motor's speed (the arrangement's tempo ratio while the studio follows it).
    void pitch(int promille, std::int64_t ms);
    int pitch() const { return pitch_; }

    // The hand: down holds the record; a move by `umdrehungen` turns it at that speed; up lets
    // the motor take over again (or the record stand when the motor is off).
    void handAuf(std::int64_t ms);
    void handBewegt(double umdrehungen, std::int64_t ms);
    void handAb(std::int64_t ms);
    bool handAufPlatte() const { return hand_; }
    // Every main-loop step: a hand that has rested holds the record.
    void schritt(std::int64_t ms);

    void fader(int l);
    int fader() const { return fader_; }

    // The take: recording starts where the needle is; stopping keeps the take.
    void aufnahme(bool an, std::int64_t ms);
    bool nimmtAuf() const { return nimmtAuf_; }
    bool hatTake() const { return takeFrames_ > 0; }
    // Renders the take (without one: the record once at normal speed) into `ziel`.
    bool takeSchreiben(const std::string& ziel) const;

    // The speed asked for now, and the frame under the needle.
    int tempo() const { return tempo_; }
    std::int64_t position() const;

private:
    void setzen(int promille, std::int64_t ms);
    std::int64_t takeFrame(std::int64_t ms) const;

    Engine& engine_;
    std::shared_ptr<const std::vector<float>> ton_;
    bool motor_ = false;
    int pitch_ = 1000;
    bool hand_ = false;
    std::int64_t handMs_ = 0;  // the hand's last move
    int tempo_ = 0;
    int fader_ = 50;
    bool nimmtAuf_ = false;
    std::int64_t takeStartMs_ = 0;
    double takeStart_ = 0.0;       // the needle's frame when the take began
    std::int64_t takeFrames_ = 0;  // length of the kept take
    std::vector<ScratchPunkt> take_;
};

}  // namespace zelo::studios

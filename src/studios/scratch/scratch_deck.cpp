/*
 * Turns motor, hand and take commands into one speed for the engine's scratch voice. The hand
 * outranks the motor: while it is down, motor() and pitch() just store their values, which
 * handAb() then applies. Speed changes go through setzen(), which also logs them while a take
 * runs; takeSchreiben() renders that log offline from the kept record.
 */
#include "studios/scratch/scratch_deck.h"

#include "engine/engine.h"
#include "engine/engine_scratch.h"
#include "engine/sample_store.h"
#include "studios/scratch/scratch_zustand.h"

#include <algorithm>
#include <cmath>

namespace zelo::studios {

bool ScratchDeck::laden(const std::string& datei)
{
    // Loaded into a local first: a file that cannot be read leaves the old record, motor and take
    // as they were.
    auto ton = ScratchLaden(engine_, datei);
    if (!ton) return false;
    ton_ = std::move(ton);
    motor_ = hand_ = nimmtAuf_ = false;
    tempo_ = 0;
    take_.clear();
    takeFrames_ = 0;
    ScratchPegel(engine_, DeckPegelFuer(fader_));
    return true;
}

void ScratchDeck::setzen(int promille, std::int64_t ms)
{
    promille = std::clamp(promille, -kScratchHoechstPromille, kScratchHoechstPromille);
    if (promille == tempo_) return;
    tempo_ = promille;
    ScratchTempo(engine_, promille);
    if (nimmtAuf_) take_.push_back(ScratchPunkt{takeFrame(ms), promille});
}

// Frames at 44.1 per ms since the take began: 100 ms give 4410. A time before the start counts as
// 0.
std::int64_t ScratchDeck::takeFrame(std::int64_t ms) const
{
    return std::max<std::int64_t>(0, (ms - takeStartMs_) * 441 / 10);
}

void ScratchDeck::motor(bool an, std::int64_t ms)
{
    motor_ = an;
    if (!hand_) setzen(an ? pitch_ : 0, ms);
}

void ScratchDeck::pitch(int promille, std::int64_t ms)
{
    pitch_ = std::clamp(promille, 1, kScratchHoechstPromille);
    if (motor_ && !hand_) setzen(pitch_, ms);
}

void ScratchDeck::handAuf(std::int64_t ms)
{
    hand_ = true;
    handMs_ = ms;
    setzen(0, ms);
}

void ScratchDeck::handBewegt(double umdrehungen, std::int64_t ms)
{
    if (!hand_) return;
    // At least 1 ms, as two moves can share a timestamp and the time is a divisor. Example: 0.01
    // turn in 9 ms is 18 ms of sound, so speed 2000.
    const std::int64_t dauer = std::max<std::int64_t>(ms - handMs_, 1);
    handMs_ = ms;
    setzen(int(std::lround(umdrehungen * kMsProUmdrehung * 1000.0 / double(dauer))), ms);
}

void ScratchDeck::handAb(std::int64_t ms)
{
    hand_ = false;
    setzen(motor_ ? pitch_ : 0, ms);
}

void ScratchDeck::schritt(std::int64_t ms)
{
    // A resting mouse sends no moves, so without this the last drag speed would run on.
    if (hand_ && ms - handMs_ >= kRuheMs) setzen(0, ms);
}

void ScratchDeck::fader(int l)
{
    fader_ = std::clamp(l, 0, 100);
    ScratchPegel(engine_, DeckPegelFuer(fader_));
}

void ScratchDeck::aufnahme(bool an, std::int64_t ms)
{
    if (an == nimmtAuf_) return;
    if (an) {
        take_.clear();
        takeStartMs_ = ms;
        takeStart_ = double(position());
        // The speed already running opens the take, since setzen() logs changes alone.
        take_.push_back(ScratchPunkt{0, tempo_});
        takeFrames_ = 0;
    } else {
        takeFrames_ = takeFrame(ms);
    }
    nimmtAuf_ = an;
}

std::int64_t ScratchDeck::position() const { return ScratchPosition(engine_); }

bool ScratchDeck::takeSchreiben(const std::string& ziel) const
{
    if (!geladen()) return false;
    std::vector<float> aus;
    if (hatTake()) {
        aus = scratchRendern(ton_->data(), frames(), take_, takeFrames_, takeStart_);
    } else {
        aus = scratchRendern(ton_->data(), frames(), {{0, 1000}}, frames() + ScratchNadel::kGleitFrames);
    }
    return !aus.empty() && writeWave16(ziel, aus.data(), std::int64_t(aus.size() / 2));
}

}  // namespace zelo::studios

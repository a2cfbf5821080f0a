/*
 * Moves a needle over a decoded sample, one output frame at a time, and adds what it reads to the
 * output. The live voice gets its orders through a queue that render empties before it reads, so a
 * command takes effect at a block's start. Changing records is a small state machine: the old one
 * fades to exact silence, then the waiting one replaces it with a fresh needle. The offline render
 * drives the same needle from a list of points instead of the queue.
 */
#include "engine/scratch_stimme.h"

#include <algorithm>
#include <cmath>

namespace zelo {

namespace {

// Speed change per output frame: 2 / 441 is about 0.0045, so a turn from +4 to -4 takes four times
// as long as one from +1 to -1, 1764 frames.
constexpr double kTempoSchritt = 2.0 / double(ScratchNadel::kGleitFrames);
constexpr float kPegelSchritt = 1.0f / float(ScratchNadel::kBlendFrames);

double promilleTempo(int promille)
{
    return double(std::clamp(promille, -kScratchHoechstPromille, kScratchHoechstPromille)) / 1000.0;
}

}  // namespace

void ScratchNadel::tempoPromille(int promille) { zielTempo = promilleTempo(promille); }

void ScratchNadel::pegelPromille(int promille) { zielPegel = float(std::clamp(promille, 0, 1000)) / 1000.0f; }

// Speed and level move on before each frame is read, and both live in the needle, so cutting a run
// into several calls gives the same sound as one long call.
void ScratchNadel::lesen(const float* daten, std::int64_t frames, float* aus, int n)
{
    // Frames two beyond either end are silence: the needle rests there when it runs off.
    const double unten = -2.0, oben = double(frames) + 1.0;
    const auto wert = [&](std::int64_t i, int ch) -> float { return i >= 0 && i < frames ? daten[2 * i + ch] : 0.0f; };
    for (int k = 0; k < n; ++k) {
        if (tempo != zielTempo) tempo += std::clamp(zielTempo - tempo, -kTempoSchritt, kTempoSchritt);
        // The last step is the exact remainder, so a fade to 0 ends on exactly 0, which still()
        // compares against.
        if (pegel != zielPegel) pegel += std::clamp(zielPegel - pegel, -kPegelSchritt, kPegelSchritt);
        if (pegel != 0.0f && daten) {
            // Floor, not a cast, because pos can be negative: -0.5 gives frame -1 and t = 0.5,
            // where a cast would give frame 0 and a negative t.
            const double f = std::floor(pos);
            const std::int64_t i = std::int64_t(f);
            const float t = float(pos - f);
            float x[2][4];
            // The curve needs frames i - 1 to i + 2; when all four lie inside the sample they are
            // read without a check for each.
            if (i >= 1 && i + 2 < frames) {
                const float* p = daten + 2 * (i - 1);
                for (int j = 0; j < 4; ++j) {
                    x[0][j] = p[2 * j];
                    x[1][j] = p[2 * j + 1];
                }
            } else {
                for (int j = 0; j < 4; ++j) {
                    x[0][j] = wert(i - 1 + j, 0);
                    x[1][j] = wert(i - 1 + j, 1);
                }
            }
            for (int ch = 0; ch < 2; ++ch) {
                const float x0 = x[ch][0], x1 = x[ch][1], x2 = x[ch][2], x3 = x[ch][3];
                // At t = 0 this gives x1 and at t = 1 it gives x2, so neighbouring pieces join.
                // For 0, 0, 1, 1 at t = 0.5 it gives 0.5.
                const float y =
                    x1 +
                    0.5f * t *
                        (x2 - x0 + t * (2.0f * x0 - 5.0f * x1 + 4.0f * x2 - x3 + t * (3.0f * (x1 - x2) + x3 - x0)));
                aus[2 * k + ch] += y * pegel;
            }
        }
        // The needle moves on even while the level is 0, so a muted record keeps turning.
        pos = std::clamp(pos + tempo, unten, oben);
    }
}

std::vector<float> scratchRendern(const float* daten, std::int64_t frames, const std::vector<ScratchPunkt>& take,
                                  std::int64_t laenge, double start)
{
    std::vector<float> aus(std::size_t(std::max<std::int64_t>(laenge, 0)) * 2, 0.0f);
    ScratchNadel nadel;
    nadel.pos = start;
    nadel.pegelPromille(1000);
    std::size_t naechster = 0;
    // The fade starts one blend length before the end: a take of 44100 frames begins it at frame
    // 43659.
    const std::int64_t ausblenden = std::max<std::int64_t>(laenge - ScratchNadel::kBlendFrames, 0);
    for (std::int64_t f = 0; f < laenge;) {
        while (naechster < take.size() && take[naechster].frame <= f) nadel.tempoPromille(take[naechster++].promille);
        // Up to the next point, or to the fade-out at the end.
        std::int64_t bis = naechster < take.size() ? std::min(take[naechster].frame, laenge) : laenge;
        // The run stops exactly at the fade's start, so the level target changes on that frame and
        // not at the next point.
        if (f < ausblenden) bis = std::min(bis, ausblenden);
        else nadel.pegelPromille(0);
        bis = std::max(bis, f + 1);
        // lesen takes an int count, so long runs go in pieces of at most 2^20 frames; f must move
        // on by the same amount.
        nadel.lesen(daten, frames, aus.data() + 2 * f, int(std::min<std::int64_t>(bis - f, 1 << 20)));
        f += std::min<std::int64_t>(bis - f, 1 << 20);
    }
    return aus;
}

void ScratchStimme::auflegen(const float* daten, std::int64_t frames, std::uint64_t generation)
{
    // Set before the command is queued, so aufgelegt() answers for the new record without waiting
    // for the audio thread.
    aufgelegt_.store(true, std::memory_order_release);
    position_.store(0, std::memory_order_release);
    befehle_.push(Befehl{Befehl::Auflegen, daten, frames, 0, generation});
}

void ScratchStimme::abnehmen()
{
    aufgelegt_.store(false, std::memory_order_release);
    befehle_.push(Befehl{Befehl::Abnehmen, nullptr, 0, 0, 0});
}

void ScratchStimme::tempo(int promille) { befehle_.push(Befehl{Befehl::Tempo, nullptr, 0, promille, 0}); }

void ScratchStimme::pegel(int promille) { befehle_.push(Befehl{Befehl::Pegel, nullptr, 0, promille, 0}); }

void ScratchStimme::befehleNehmen()
{
    Befehl b;
    while (befehle_.pop(b)) {
        switch (b.art) {
        case Befehl::Auflegen:
            // A record that still sounds fades out first; the new one comes on once it is quiet.
            naechste_ = b;
            // Another record put on during the fade overwrites naechste_, so the latest one goes
            // on and the one between is never played.
            wartet_ = true;
            if (daten_ && !nadel_.still()) {
                nadel_.pegelPromille(0);
                abheben_ = true;
            } else {
                wechseln();
            }
            break;
        case Befehl::Abnehmen:
            nadel_.pegelPromille(0);
            abheben_ = true;
            // Taking the record off also cancels a record that was waiting for the fade.
            wartet_ = false;
            break;
        case Befehl::Tempo: nadel_.tempoPromille(b.wert); break;
        case Befehl::Pegel:
            // A level command during the fade-out would raise the target again, and still() would
            // not come true.
            if (!abheben_) nadel_.pegelPromille(b.wert);
            break;
        }
    }
}

void ScratchStimme::wechseln()
{
    daten_ = naechste_.daten;
    frames_ = naechste_.frames;
    // A fresh needle starts at frame 0 with level 0 and speed 0, so the new record fades in from
    // silence.
    nadel_ = ScratchNadel{};
    nadel_.pegelPromille(1000);
    abheben_ = wartet_ = false;
    // Published after daten_ has changed, because from here on the record before is no longer read
    // and may be released.
    genommen_.store(naechste_.generation, std::memory_order_release);
}

void ScratchStimme::render(float* out, int frames)
{
    befehleNehmen();
    if (!daten_) return;
    nadel_.lesen(daten_, frames_, out, frames);
    // Can lie outside the sample: the needle rests at -2 or at frames_ + 1.
    position_.store(std::int64_t(std::floor(nadel_.pos)), std::memory_order_release);
    if (abheben_ && nadel_.still()) {
        daten_ = nullptr;
        abheben_ = false;
        // The waiting record is first heard in the next block, since this one has already been
        // read.
        if (wartet_) wechseln();
    }
}

}  // namespace zelo

/*
 * Carries starts, stops and loop changes from the main thread to the audio thread through queues
 * and turns them into sound. Each render call first takes the waiting commands, then fills a
 * scratch block from the wave, runs the filter over it in place, applies gain and fades, and adds
 * the result to the output. With a block length above 0 the wave is read at a variable rate and
 * new settings are fetched at each block boundary; otherwise it plays frame by frame. Block ends,
 * position and playing state travel back through a queue and atomics.
 */
#include "engine/effekt_stimme.h"

#include <algorithm>
#include <cmath>

namespace zelo {

// Marks the voice as playing before the audio thread has seen the start, so spielt() is true
// straight after the call. The generation is remembered here because blockSetzen stamps later
// blocks with it.
void EffektStimme::starten(const SampleData* daten, bool schleife, std::uint64_t generation, int blockFrames,
                           const EffektBlock& erster)
{
    spielt_.store(true, std::memory_order_release);
    startGeneration_ = generation;
    befehle_.push(Befehl{Befehl::Start, daten, schleife, generation, std::max(blockFrames, 0), erster});
}

void EffektStimme::stoppen() { befehle_.push(Befehl{Befehl::Stop, nullptr, false, 0, 0, EffektBlock{}}); }

void EffektStimme::schleife(bool an) { befehle_.push(Befehl{Befehl::Schleife, nullptr, an, 0, 0, EffektBlock{}}); }

void EffektStimme::befehleNehmen()
{
    Befehl b;
    while (befehle_.pop(b)) {
        switch (b.art) {
        case Befehl::Start:
            daten_ = b.daten;
            pos_ = gespielt_ = still_ = 0;
            nachlauf_ = -1;
            ausblenden_ = -1;
            schleife_ = b.an;
            blockFrames_ = b.blockFrames;
            generation_ = b.generation;
            // Only a parked block of an older start is discarded; one stamped with this very start
            // stays and becomes its second block.
            if (vorgemerkt_ && vorgemerkt_->generation < generation_) vorgemerkt_.reset();
            blockJetzt_ = b.erster;
            blockJetzt_.ende = false;
            blockRest_ = blockFrames_;
            quellPos_ = 0.0;
            // The first block begins at its own gain without a ramp, as there is no earlier sound
            // of this start to ramp from.
            gainIst_ = b.erster.gain;
            endet_ = false;
            position_.store(0, std::memory_order_release);
            if (blockFrames_ > 0) enden_.push(blockFrames_);  // the first block's end, one block ahead
            spielt_.store(true, std::memory_order_release);  // an old voice may have just ended
            if (StimmenFilter* f = filter_.load(std::memory_order_acquire)) f->neuStart();
            // Published after daten_ has been replaced: once the main thread reads this
            // generation, the older wave is no longer read here.
            genommen_.store(b.generation, std::memory_order_release);
            break;
        case Befehl::Stop:
            // A second stop during the fade must not begin it again. Without a wave there is
            // nothing to fade, so only the playing flag set by starten is taken back.
            if (daten_ && ausblenden_ < 0) ausblenden_ = kAusblendFrames;
            if (!daten_) spielt_.store(false, std::memory_order_release);
            break;
        case Befehl::Schleife: schleife_ = b.an; break;
        }
    }
}

// Chooses the settings at a block boundary, using at most one queued block of the current start.
// Blocks are taken in order, and the search ends at the first one that matches or belongs to a
// later start.
void EffektStimme::blockBeginnen()
{
    GezaehlterBlock b;
    bool neu = false;
    if (vorgemerkt_ && vorgemerkt_->generation == generation_) {
        b = *vorgemerkt_;
        vorgemerkt_.reset();
        neu = true;
    }
    // Blocks of an older start are dropped; one of a start still to come waits for it.
    while (!neu && !vorgemerkt_ && bloecke_.pop(b)) {
        if (b.generation == generation_) neu = true;
        else if (b.generation > generation_) vorgemerkt_ = b;
    }
    if (neu) {
        blockJetzt_ = b.block;
    } else {
        // No settings arrived in time: the block goes on as the one before.
        blockJetzt_.neuStart = false;
        blockJetzt_.ende = false;
    }
    if (blockJetzt_.ende) {
        endet_ = true;
        blockJetzt_.gain = 0.0f;
    }
    if (blockJetzt_.neuStart) quellPos_ = 0.0;
    blockRest_ = blockFrames_;
    enden_.push(gespielt_ + blockFrames_);  // reported as it begins: one block ahead
}

void EffektStimme::blockQuelle(float* blk, float* gain, int frames)
{
    const std::int64_t laenge = daten_->frames;
    const float* quelle = daten_->data();
    const float schritt = 1.0f / float(kGainRampe);
    for (int i = 0; i < frames; ++i) {
        // gespielt_ holds the frame at which this render call began, so i is added while the
        // boundary is handled. With blocks of 1000 frames, gespielt_ at 512 and i at 488, the new
        // block begins at frame 1000 and 2000 is queued as its end.
        if (blockRest_ <= 0) {
            gespielt_ += i;  // the block's end as a frame of the voice
            blockBeginnen();
            gespielt_ -= i;
        }
        --blockRest_;
        float l = 0.0f, r = 0.0f;
        if (!endet_ && laenge > 0) {
            // fmod keeps the fraction across the loop point. A wave of 4 frames at rate 1.5 is
            // read at 0, 1.5, 3 and then 4.5, which becomes 0.5.
            if (quellPos_ >= double(laenge) && schleife_) quellPos_ = std::fmod(quellPos_, double(laenge));
            if (quellPos_ < double(laenge)) {
                const auto k = static_cast<std::int64_t>(quellPos_);
                const float t = float(quellPos_ - double(k));
                // The last frame is interpolated towards frame 0 in a loop, and towards itself
                // otherwise, so nothing past the wave is read.
                const std::int64_t k2 = k + 1 < laenge ? k + 1 : (schleife_ ? 0 : k);
                l = quelle[2 * k] + (quelle[2 * k2] - quelle[2 * k]) * t;
                r = quelle[2 * k + 1] + (quelle[2 * k2 + 1] - quelle[2 * k + 1]) * t;
                quellPos_ += double(blockJetzt_.rate);
            }
        }
        blk[2 * i] = l;
        blk[2 * i + 1] = r;
        // A new gain ramps in over a few frames from the block's first, so a pause never clicks.
        const float ziel = blockJetzt_.gain;
        // The step grows with gains above 1: rising from 0 to 1 or from 0 to 2 both take 64
        // frames. min and max stop the ramp exactly on the target, which the end test in render
        // relies on.
        if (gainIst_ < ziel) gainIst_ = std::min(ziel, gainIst_ + schritt * std::max(ziel, 1.0f));
        else if (gainIst_ > ziel) gainIst_ = std::max(ziel, gainIst_ - schritt * std::max(gainIst_, 1.0f));
        gain[i] = gainIst_;
    }
}

void EffektStimme::render(float* out, int frames)
{
    befehleNehmen();
    if (!daten_) return;
    float* blk = block_.data();
    if (blockFrames_ > 0) {
        blockQuelle(blk, gains_.data(), frames);
        StimmenFilter* f = filter_.load(std::memory_order_acquire);
        if (f) f->process(blk, frames);
        bool ende = false;
        for (int i = 0; i < frames; ++i) {
            // Gain and stop fade act after the filter, so a pause also silences the filter's tail.
            float g = gains_[std::size_t(i)];
            if (ausblenden_ >= 0) {
                // The fade runs from 441/441 down to 1/441; at 0 the rest of the block is left out
                // of the output.
                if (ausblenden_ == 0) {
                    ende = true;
                    break;
                }
                g *= float(ausblenden_) / float(kAusblendFrames);
                --ausblenden_;
            }
            out[2 * i] += blk[2 * i] * g;
            out[2 * i + 1] += blk[2 * i + 1] * g;
        }
        gespielt_ += frames;
        position_.store(gespielt_, std::memory_order_release);
        // An ended voice stops once its gain has come down.
        if (ende || (endet_ && gainIst_ <= 0.0f)) {
            daten_ = nullptr;
            spielt_.store(false, std::memory_order_release);
        }
        return;
    }
    const std::int64_t laenge = daten_->frames;
    const float* quelle = daten_->data();
    for (int i = 0; i < frames; ++i) {
        float l = 0.0f, r = 0.0f;
        if (nachlauf_ < 0 && laenge > 0) {
            l = quelle[2 * pos_];
            r = quelle[2 * pos_ + 1];
            // Frames count from 1 here: a wave of 1000 frames started at 0 reports 1000 when i is
            // 999. A single play then feeds silence to the filter so its tail can sound.
            if (++pos_ >= laenge) {
                enden_.push(gespielt_ + i + 1);
                pos_ = 0;
                if (!schleife_) nachlauf_ = 0;
            }
        } else if (nachlauf_ < 0) {
            nachlauf_ = 0;
        }
        blk[2 * i] = l;
        blk[2 * i + 1] = r;
    }
    StimmenFilter* f = filter_.load(std::memory_order_acquire);
    if (f) f->process(blk, frames);
    // An echo may stay silent longer than a second between repeats, so the filter's own window can
    // lengthen the wait.
    const std::int64_t stille = std::max<std::int64_t>(kStilleFrames, f ? f->stilleFenster() : 0);
    bool ende = false;
    for (int i = 0; i < frames; ++i) {
        float g = 1.0f;
        if (ausblenden_ >= 0) {
            g = float(ausblenden_) / float(kAusblendFrames);
            if (ausblenden_ == 0) {
                ende = true;
                break;
            }
            --ausblenden_;
        }
        const float l = blk[2 * i] * g, r = blk[2 * i + 1] * g;
        out[2 * i] += l;
        out[2 * i + 1] += r;
        if (nachlauf_ >= 0) {
            ++nachlauf_;
            // One louder frame sets the quiet count back to 0; the cap on the tail ends a filter
            // that never falls silent.
            still_ = std::max(std::fabs(l), std::fabs(r)) < 0.001f ? still_ + 1 : 0;
            if (still_ >= stille || nachlauf_ >= kNachlaufHoechstens) {
                ende = true;
                break;
            }
        }
    }
    gespielt_ += frames;
    position_.store(gespielt_, std::memory_order_release);
    if (ende) {
        daten_ = nullptr;
        spielt_.store(false, std::memory_order_release);
    }
}

}  // namespace zelo

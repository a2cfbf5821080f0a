#include "effects/transposition.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>

namespace zelo::effects {

namespace {
// The stretcher's aligned output trails its input by up to about 7800 frames (its delay and its
// uneven hops, most at +12 semitones); the output lags by this plus one block.
constexpr int kVerzug = 8192;
constexpr int kStueck = 1024;   // frames handed to the stretcher at a time
}  // namespace

TranspositionEffekt::TranspositionEffekt() = default;
TranspositionEffekt::~TranspositionEffekt() = default;

void TranspositionEffekt::vorbereiten(int maxFrames)
{
    using RB = RubberBand::RubberBandStretcher;
    maxFrames_ = std::max(maxFrames, 1);
    // The cheapest real-time setting that still holds the pitch within a few cents: short
    // windows, no transient handling, the two sides processed together.
    const RB::Options optionen = RB::OptionProcessRealTime | RB::OptionEngineFaster | RB::OptionWindowShort |
                                 RB::OptionTransientsSmooth | RB::OptionPhaseIndependent | RB::OptionChannelsTogether;
    dehner_ = std::make_unique<RB>(44100, 2, optionen, 1.0, 1.0);
    dehner_->setMaxProcessSize(size_t(kStueck));
    latenz_ = kVerzug + maxFrames_;
    for (int c = 0; c < 2; ++c) {
        ein_[c].assign(size_t(kStueck), 0.0f);
        aus_[c].assign(size_t(kStueck * 8), 0.0f);
    }
    fifoGroesse_ = latenz_ + maxFrames_ + 8 * kStueck;
    fifo_.assign(size_t(2 * fifoGroesse_), 0.0f);
    laeuft_ = false;
}

void TranspositionEffekt::setzen(const EffektEinstellungen& e)
{
    halbtoene_ = halbtoene(e.transposition);
    anteil_.ziel(halbtoene_ != 0 ? 1.0f : 0.0f);
    if (laeuft_ && halbtoene_ != 0) dehner_->setPitchScale(std::pow(2.0, halbtoene_ / 12.0));
}

void TranspositionEffekt::sofort() { anteil_.sofort(anteil_.zielWert()); }

void TranspositionEffekt::zuruecksetzen() { laeuft_ = false; }

int TranspositionEffekt::latenz() const { return halbtoene_ != 0 ? latenz_ : 0; }

void TranspositionEffekt::starten()
{
    dehner_->reset();
    dehner_->setPitchScale(std::pow(2.0, halbtoene_ / 12.0));
    // The stretcher wants some silence before the first frame; its first output frames are then
    // its own delay and are dropped, so what it gives is aligned with what it took.
    for (int c = 0; c < 2; ++c) std::fill(ein_[c].begin(), ein_[c].end(), 0.0f);
    int pad = int(dehner_->getPreferredStartPad());
    const float* kanaele[2] = {ein_[0].data(), ein_[1].data()};
    while (pad > 0) {
        const int n = std::min(pad, kStueck);
        dehner_->process(kanaele, size_t(n), false);
        pad -= n;
    }
    verwerfen_ = int(dehner_->getStartDelay());
    // The output lags by a fixed amount: silence until the stretcher's first frames arrive.
    fifoLesen_ = 0;
    fifoFuellung_ = latenz_;
    std::fill(fifo_.begin(), fifo_.begin() + 2 * latenz_, 0.0f);
    laeuft_ = true;
}

void TranspositionEffekt::einspeisen(const float* interleaved, int frames)
{
    const float* kanaele[2] = {ein_[0].data(), ein_[1].data()};
    float* ausKanaele[2] = {aus_[0].data(), aus_[1].data()};
    for (int at = 0; at < frames; at += kStueck) {
        const int n = std::min(kStueck, frames - at);
        for (int i = 0; i < n; ++i) {
            ein_[0][size_t(i)] = interleaved[2 * (at + i)];
            ein_[1][size_t(i)] = interleaved[2 * (at + i) + 1];
        }
        dehner_->process(kanaele, size_t(n), false);
        for (;;) {
            const int da = int(dehner_->available());
            if (da <= 0) break;
            const int n2 = int(dehner_->retrieve(ausKanaele, size_t(std::min(da, int(aus_[0].size())))));
            if (n2 <= 0) break;
            int von = std::min(verwerfen_, n2);
            verwerfen_ -= von;
            for (int i = von; i < n2; ++i) {
                if (fifoFuellung_ == fifoGroesse_) break;  // cannot happen with the reserve sized above
                const int pos = (fifoLesen_ + fifoFuellung_) % fifoGroesse_;
                fifo_[size_t(2 * pos)] = aus_[0][size_t(i)];
                fifo_[size_t(2 * pos + 1)] = aus_[1][size_t(i)];
                ++fifoFuellung_;
            }
        }
    }
}

void TranspositionEffekt::process(float* buf, int frames)
{
    if (!dehner_) return;
    if (anteil_.ruhig() && anteil_.wert() == 0.0f) {
        laeuft_ = false;
        return;
    }
    if (!laeuft_) starten();
    einspeisen(buf, frames);
    for (int i = 0; i < frames; ++i) {
        float l = 0, r = 0;
        if (fifoFuellung_ > 0) {
            l = fifo_[size_t(2 * fifoLesen_)];
            r = fifo_[size_t(2 * fifoLesen_ + 1)];
            fifoLesen_ = fifoLesen_ + 1 == fifoGroesse_ ? 0 : fifoLesen_ + 1;
            --fifoFuellung_;
        }
        const float m = anteil_.naechster();
        buf[2 * i] += m * (l - buf[2 * i]);
        buf[2 * i + 1] += m * (r - buf[2 * i + 1]);
    }
}

}  // namespace zelo::effects

#include "engine/effekt_stimme.h"

#include <algorithm>
#include <cmath>

namespace zelo {

void EffektStimme::starten(const SampleData* daten, bool schleife, std::uint64_t generation)
{
    spielt_.store(true, std::memory_order_release);
    befehle_.push(Befehl{Befehl::Start, daten, schleife, generation});
}

void EffektStimme::stoppen() { befehle_.push(Befehl{Befehl::Stop, nullptr, false, 0}); }

void EffektStimme::schleife(bool an) { befehle_.push(Befehl{Befehl::Schleife, nullptr, an, 0}); }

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
            spielt_.store(true, std::memory_order_release);  // an old voice may have just ended
            if (StimmenFilter* f = filter_.load(std::memory_order_acquire)) f->neuStart();
            genommen_.store(b.generation, std::memory_order_release);
            break;
        case Befehl::Stop:
            if (daten_ && ausblenden_ < 0) ausblenden_ = kAusblendFrames;
            if (!daten_) spielt_.store(false, std::memory_order_release);
            break;
        case Befehl::Schleife: schleife_ = b.an; break;
        }
    }
}

void EffektStimme::render(float* out, int frames)
{
    befehleNehmen();
    if (!daten_) return;
    float* blk = block_.data();
    const std::int64_t laenge = daten_->frames;
    const float* quelle = daten_->data();
    for (int i = 0; i < frames; ++i) {
        float l = 0.0f, r = 0.0f;
        if (nachlauf_ < 0 && laenge > 0) {
            l = quelle[2 * pos_];
            r = quelle[2 * pos_ + 1];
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
            still_ = std::max(std::fabs(l), std::fabs(r)) < 0.001f ? still_ + 1 : 0;
            if (still_ >= stille || nachlauf_ >= kNachlaufHoechstens) {
                ende = true;
                break;
            }
        }
    }
    gespielt_ += frames;
    if (ende) {
        daten_ = nullptr;
        spielt_.store(false, std::memory_order_release);
    }
}

}  // namespace zelo

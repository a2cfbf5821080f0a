/*
 * Plays a loaded sound at a changeable tempo by making blocks ahead of time and queueing them for
 * the sound path. Each block is read straight from the source, drawn from the stretcher, or
 * blended from both while the voice passes from one to the other. Every start and stop raises a
 * generation number: the producer goes back to the beginning when it sees a new one, and the sound
 * path throws away blocks that carry an old one. The producer runs on its own thread or, without
 * one, inside process. The mutex guards the handing over of a new sound and the worker's sleep,
 * while the rest passes through atomics and the queue.
 */
#include "engine/stretch_stimme.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zelo {

namespace {

using RB = RubberBand::RubberBandStretcher;

constexpr int kStueck = 1024;        // frames handed to the stretcher at a time
constexpr int kMetroFrames = 882;    // 20 ms click
constexpr double kPi = 3.14159265358979323846;

// True for ratios that mean no stretching: 1 within rounding, and 0 or less.
bool neutral(double r) { return r <= 0.0 || std::abs(r - 1.0) < 1e-9; }

}  // namespace

StretchStimme::StretchStimme(bool eigenerFaden) : eigenerFaden_(eigenerFaden)
{
    // The preview's stretcher: Rubber Band's standard engine in real-time mode with its default
    // (crisp) transients, which keeps the attacks of drum loops; both sides processed together so
    // the stereo image stays. Its cost is a few per cent of one core (see the benchmark).
    const RB::Options optionen = RB::OptionProcessRealTime | RB::OptionEngineFaster | RB::OptionChannelsTogether;
    dehner_ = std::make_unique<RB>(44100, 2, optionen, 1.0, 1.0);
    dehner_->setMaxProcessSize(size_t(kStueck));
    einL_.assign(size_t(kStueck), 0.0f);
    einR_.assign(size_t(kStueck), 0.0f);
    // Output buffers hold one block, so no single retrieve may ask for more than kBlock frames.
    ausL_.assign(size_t(kBlock), 0.0f);
    ausR_.assign(size_t(kBlock), 0.0f);
    direkt_.assign(size_t(2 * kBlock), 0.0f);
    gedehnt_.assign(size_t(2 * kBlock), 0.0f);
    // Started last, because the thread uses the stretcher and the buffers set up above.
    if (eigenerFaden_) faden_ = std::thread([this] { faden(); });
}

StretchStimme::~StretchStimme()
{
    {
        // Set under the mutex so the change cannot fall between the worker's check and its sleep,
        // where the wake-up would be lost.
        std::lock_guard<std::mutex> l(mutex_);
        beenden_.store(true);
    }
    wecker_.notify_all();
    if (faden_.joinable()) faden_.join();
}

// ---- main thread ------------------------------------------------------------------------------

void StretchStimme::laden(std::shared_ptr<const std::vector<float>> ton, bool spielen)
{
    // The main thread keeps its own reference for starten to check, so it need not touch ton_,
    // which belongs to the producer.
    geladen_ = ton;
    {
        std::lock_guard<std::mutex> l(mutex_);
        neu_ = std::move(ton);
        neuGekommen_ = true;
    }
    if (spielen) starten();
    else stoppen();
}

void StretchStimme::starten()
{
    if (!geladen_ || geladen_->empty()) return;
    {
        // The lock keeps the start from slipping in between the idle worker's check and its wait,
        // which would delay the sound by up to 100 ms.
        std::lock_guard<std::mutex> l(mutex_);
        gen_.fetch_add(1, std::memory_order_acq_rel);
        aktiv_.store(true, std::memory_order_release);
    }
    wecker_.notify_all();
}

void StretchStimme::stoppen()
{
    aktiv_.store(false, std::memory_order_release);
    // The new generation makes the blocks already queued stale, so the sound ends now and not
    // after the stock has run out.
    gen_.fetch_add(1, std::memory_order_acq_rel);
}

void StretchStimme::setVerhaeltnis(double verhaeltnis)
{
    // Beyond a quarter or four times the stretcher is of no use for a loop's tempo.
    if (!neutral(verhaeltnis)) verhaeltnis = std::clamp(verhaeltnis, 0.25, 4.0);
    // Neutral values pass unclamped, so 0 stays 0 and still means no stretching, while 8 becomes 4
    // and 0.1 becomes 0.25.
    verhaeltnis_.store(verhaeltnis, std::memory_order_release);
}

// Read while blocks are made, so a change is heard after the blocks already in stock.
void StretchStimme::setSchleife(bool an) { schleife_.store(an, std::memory_order_release); }

void StretchStimme::metronom(int bpm) { metroBpm_.store(std::max(bpm, 0), std::memory_order_release); }

// ---- worker -----------------------------------------------------------------------------------

void StretchStimme::faden()
{
    while (!beenden_.load()) {
        nachfuellen();
        // Idle, it only waits for a start (which wakes it); playing, it tops the stock up often.
        std::unique_lock<std::mutex> l(mutex_);
        if (aktiv_.load()) wecker_.wait_for(l, std::chrono::milliseconds(2));
        else wecker_.wait_for(l, std::chrono::milliseconds(100), [this] { return aktiv_.load() || beenden_.load(); });
    }
}

void StretchStimme::nachfuellen()
{
    Block b;
    // The stock is checked first because blockErzeugen moves the reading positions; a block made
    // without room for it would be a gap in the sound.
    while (bereit_.load(std::memory_order_acquire) < kVorrat && blockErzeugen(b)) {
        if (!schlange_.push(b)) break;
        bereit_.fetch_add(1, std::memory_order_acq_rel);
    }
}

// Reads from pos and moves it on, and returns true once the last frame was read without looping.
// The sound must hold at least one frame, since its length is a divisor; blockErzeugen makes sure
// of that before it reads.
bool StretchStimme::quelleLesen(float* ziel, int frames, std::int64_t& pos) const
{
    const float* q = ton_->data();
    const std::int64_t laenge = std::int64_t(ton_->size() / 2);
    const bool schleife = schleife_.load(std::memory_order_acquire);
    bool ende = false;
    for (int i = 0; i < frames; ++i) {
        // The second modulo brings negative positions into range: with 100 frames, -3 becomes 97.
        if (schleife) pos = ((pos % laenge) + laenge) % laenge;
        if (pos >= 0 && pos < laenge) {
            ziel[2 * i] = q[2 * pos];
            ziel[2 * i + 1] = q[2 * pos + 1];
        } else {
            ziel[2 * i] = ziel[2 * i + 1] = 0.0f;
        }
        if (!schleife && pos >= laenge - 1) ende = true;
        ++pos;
    }
    return ende;
}

// Restarts the stretcher so that its first kept output belongs to dehnPos_. With dehnPos_ at 1000
// and a pad of 1500, frames -500 to 999 go in here, and dehnerLesen goes on at 1000 without a gap.
void StretchStimme::dehnerStarten(double r)
{
    dehner_->reset();
    dehner_->setTimeRatio(r);
    r_ = r;
    // The frames before the start point go in first, so the stretcher's output is aligned with
    // the bypass once its start delay is dropped.
    int vorlauf = int(dehner_->getPreferredStartPad());
    std::int64_t p = dehnPos_ - vorlauf;
    const float* kanaele[2] = {einL_.data(), einR_.data()};
    float paar[2];
    while (vorlauf > 0) {
        const int n = std::min(vorlauf, kStueck);
        for (int i = 0; i < n; ++i, ++p) {
            // A copy, because quelleLesen wraps and advances the position it is given, while p has
            // to count straight on.
            std::int64_t q = p;
            quelleLesen(paar, 1, q);
            einL_[size_t(i)] = p < 0 && !schleife_.load() ? 0.0f : paar[0];
            einR_[size_t(i)] = p < 0 && !schleife_.load() ? 0.0f : paar[1];
        }
        dehner_->process(kanaele, size_t(n), false);
        vorlauf -= n;
    }
    // Counted in output frames; dehnerLesen drops them before it delivers anything.
    verwerfen_ = int(dehner_->getStartDelay());
    dehnEingabeAus_ = false;
}

// Fills ziel by turns of feeding and fetching, and returns true when the stretcher ran dry before
// the block was full. A sound that ends exactly on a block's edge is therefore reported one block
// later, with silence. frames may be at most kBlock, the size of the output buffers.
bool StretchStimme::dehnerLesen(float* ziel, int frames)
{
    float* aus[2] = {ausL_.data(), ausR_.data()};
    const float* ein[2] = {einL_.data(), einR_.data()};
    int gelesen = 0;
    while (gelesen < frames) {
        const int da = dehner_->available();
        if (da < 0) break;  // everything given
        if (da == 0) {
            if (dehnEingabeAus_) break;
            int n = int(dehner_->getSamplesRequired());
            // At least 256 frames go in even when the stretcher asks for none, so the loop moves
            // on; the upper bound is the size of the input buffers and of the largest process call
            // announced.
            n = std::clamp(n, 256, kStueck);
            float puffer[2 * 256];
            int rest = n, at = 0;
            while (rest > 0) {
                const int m = std::min(rest, 256);
                if (quelleLesen(puffer, m, dehnPos_)) dehnEingabeAus_ = true;
                for (int i = 0; i < m; ++i) {
                    einL_[size_t(at + i)] = puffer[2 * i];
                    einR_[size_t(at + i)] = puffer[2 * i + 1];
                }
                rest -= m;
                at += m;
                if (dehnEingabeAus_) break;
            }
            // The final flag goes in with the last piece, and the check of dehnEingabeAus_ above
            // keeps anything from being fed after it.
            dehner_->process(ein, size_t(at), dehnEingabeAus_);
            continue;
        }
        if (verwerfen_ > 0) {
            // The start delay can exceed one block, so it is dropped in pieces that fit the
            // buffers.
            const int n = std::min({da, verwerfen_, kBlock});
            dehner_->retrieve(aus, size_t(n));
            verwerfen_ -= n;
            continue;
        }
        const int n = std::min(da, frames - gelesen);
        dehner_->retrieve(aus, size_t(n));
        for (int i = 0; i < n; ++i) {
            ziel[2 * (gelesen + i)] = ausL_[size_t(i)];
            ziel[2 * (gelesen + i) + 1] = ausR_[size_t(i)];
        }
        gelesen += n;
    }
    for (int i = gelesen; i < frames; ++i) ziel[2 * i] = ziel[2 * i + 1] = 0.0f;
    return gelesen < frames;
}

// Makes the next block and returns false when there is nothing to make: stopped, finished, or no
// sound. The path is chosen first and the samples are read after, so a change of ratio takes
// effect at a block's edge.
bool StretchStimme::blockErzeugen(Block& b)
{
    {
        std::lock_guard<std::mutex> l(mutex_);
        if (neuGekommen_) {
            // Swapped here, between blocks, so the sound cannot change while one is being read.
            ton_ = neu_;
            neuGekommen_ = false;
        }
    }
    // Read once and stamped on the block: if a start or stop comes while it is being made, the
    // block carries the old number and process drops it.
    const std::uint64_t g = gen_.load(std::memory_order_acquire);
    if (g != arbeitGen_) {
        arbeitGen_ = g;
        pos_ = dehnPos_ = 0;
        weg_ = Weg::Direkt;
        uebergang_ = 0;
        fertig_ = false;
    }
    // fertig_ holds until the next generation, so a sound that has ended makes no more blocks.
    if (!aktiv_.load(std::memory_order_acquire) || fertig_ || !ton_ || ton_->size() < 2) return false;

    const double r = verhaeltnis_.load(std::memory_order_acquire);
    const bool neutralJetzt = neutral(r);
    switch (weg_) {
    case Weg::Direkt:
        if (!neutralJetzt) {
            // Both paths go on from the same source frame, so the crossfade blends the same
            // passage with itself.
            dehnPos_ = pos_;
            dehnerStarten(r);
            weg_ = Weg::ZumDehner;
            uebergang_ = 0;
        }
        break;
    case Weg::Dehner:
        if (neutralJetzt) {
            // The bypass goes on where the stretcher's output stands: its input less what it holds.
            const std::int64_t gehalten = std::int64_t(dehner_->getStartDelay()) +
                                          std::int64_t(std::max(0, dehner_->available()) / std::max(r_, 0.25));
            // Waiting output is turned back into source frames by the ratio: 600 frames at ratio 2
            // stand for 300 of the source.
            pos_ = dehnPos_ - gehalten;
            if (pos_ < 0) pos_ = schleife_.load() ? pos_ + std::int64_t(ton_->size() / 2) : 0;
            weg_ = Weg::ZumDirekt;
            uebergang_ = 0;
        }
        break;
    case Weg::ZumDehner:
        if (neutralJetzt) {
            weg_ = Weg::ZumDirekt;
            // Turning back in mid-crossfade keeps the mix. A quarter of the way in, the
            // stretcher's share is 0.25; the counter becomes three quarters, and 1 - 0.75 is again
            // 0.25, so the level does not jump.
            uebergang_ = kUebergang - uebergang_;
        }
        break;
    case Weg::ZumDirekt:
        if (!neutralJetzt) {
            weg_ = Weg::ZumDehner;
            uebergang_ = kUebergang - uebergang_;
        }
        break;
    }
    if (weg_ != Weg::Direkt && !neutralJetzt && r != r_) {
        // While stretching, a new ratio is set without a reset, so the sound runs on through a
        // tempo change.
        dehner_->setTimeRatio(r);
        r_ = r;
    }

    b.gen = g;
    b.frames = kBlock;
    b.letzter = false;
    bool ende = false;
    if (weg_ == Weg::Direkt) {
        ende = quelleLesen(b.s, kBlock, pos_);
    } else if (weg_ == Weg::Dehner) {
        ende = dehnerLesen(b.s, kBlock);
    } else {
        // Both paths are read during a crossfade, each moving its own position.
        const bool direktEnde = quelleLesen(direkt_.data(), kBlock, pos_);
        const bool dehnEnde = dehnerLesen(gedehnt_.data(), kBlock);
        const bool hin = weg_ == Weg::ZumDehner;
        for (int i = 0; i < kBlock; ++i) {
            const float g2 = std::min(1.0f, float(uebergang_ + i) / float(kUebergang));
            const float zumDehner = hin ? g2 : 1.0f - g2;
            b.s[2 * i] = direkt_[size_t(2 * i)] * (1.0f - zumDehner) + gedehnt_[size_t(2 * i)] * zumDehner;
            b.s[2 * i + 1] = direkt_[size_t(2 * i + 1)] * (1.0f - zumDehner) + gedehnt_[size_t(2 * i + 1)] * zumDehner;
        }
        uebergang_ += kBlock;
        if (uebergang_ >= kUebergang) weg_ = hin ? Weg::Dehner : Weg::Direkt;
        // The path being faded to decides the end, since it is the one that goes on.
        ende = hin ? dehnEnde : direktEnde;
    }
    if (ende) {
        // Two marks for two sides: letzter tells process to stop after this block, fertig_ stops
        // the making of more.
        b.letzter = true;
        fertig_ = true;
    }
    return true;
}

// ---- sound path -------------------------------------------------------------------------------

void StretchStimme::process(float* buf, int frames)
{
    if (!eigenerFaden_) nachfuellen();
    const std::uint64_t g = gen_.load(std::memory_order_acquire);
    int o = 0;
    if (g != hoerGen_) {
        // A stop or a restart: what was sounding fades out over a few frames instead of stopping dead.
        if (hatBlock_) {
            // Done before any new block is popped, because aktuell_ still holds the rest of the
            // old sound. With n = 64 the factors run from 64/65 down to 1/65.
            const int n = std::min({64, aktuell_.frames - aktuellPos_, frames});
            for (int i = 0; i < n; ++i) {
                const float f = float(n - i) / float(n + 1);
                buf[2 * i] += aktuell_.s[2 * (aktuellPos_ + i)] * f;
                buf[2 * i + 1] += aktuell_.s[2 * (aktuellPos_ + i) + 1] * f;
            }
            o = n;
        }
        hatBlock_ = false;
        hoerGen_ = g;
        metroZeit_ = 0;
    }
    const int start = o;
    while (o < frames) {
        if (!hatBlock_) {
            bool gefunden = false;
            while (schlange_.pop(aktuell_)) {
                // Stale blocks count too: each one taken out lowers the stock, so the producer
                // refills it with the new generation.
                bereit_.fetch_sub(1, std::memory_order_acq_rel);
                if (aktuell_.gen == g) {
                    gefunden = true;
                    break;
                }
            }
            // With nothing ready the rest of the buffer is left as it was, and the voice stays
            // active and goes on in a later call.
            if (!gefunden) break;
            aktuellPos_ = 0;
            hatBlock_ = true;
        }
        const int n = std::min(frames - o, aktuell_.frames - aktuellPos_);
        const float* q = aktuell_.s + 2 * aktuellPos_;
        float* z = buf + 2 * o;
        for (int i = 0; i < 2 * n; ++i) z[i] += q[i];
        o += n;
        aktuellPos_ += n;
        if (aktuellPos_ >= aktuell_.frames) {
            hatBlock_ = false;
            if (aktuell_.letzter) {
                aktiv_.store(false, std::memory_order_release);
                break;
            }
        }
    }
    // The metronome counts the voice's own frames, so its beats sit on the loop's start.
    const int bpm = metroBpm_.load(std::memory_order_acquire);
    // Frames of the fade-out and frames without a block are not counted, so the beat waits with
    // the sound when the stock runs dry.
    if (bpm > 0 && o > start) {
        // At 120 bpm a beat lasts 22050 frames; the lower bound of 883 lets a click end before the
        // next begins.
        const std::int64_t periode = std::max<std::int64_t>(std::llround(44100.0 * 60.0 / bpm), kMetroFrames + 1);
        for (int i = start; i < o; ++i, ++metroZeit_) {
            const std::int64_t t = metroZeit_ % periode;
            if (t >= kMetroFrames) continue;
            // The sine starts at 0 and has decayed to under one per cent after 882 frames, so the
            // click neither starts nor ends with a jump.
            const float k = 0.3f * float(std::sin(2.0 * kPi * 1500.0 * double(t) / 44100.0) * std::exp(-double(t) / 180.0));
            buf[2 * i] += k;
            buf[2 * i + 1] += k;
        }
    }
}

}  // namespace zelo

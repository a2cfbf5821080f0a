/*
 * Mixes timed voices from several tracks, plus the drums, into interleaved stereo floats. Commands
 * enter through apply and change tracks, speed and clock; render then pulls arrangement frames
 * from mixArrangement, directly at normal speed or through an interpolator at a changed one.
 * clock_ counts the arrangement frames mixed so far, while hist_ and phase_ hold the frames kept
 * between blocks and the reading point in them, so the three must change together. Events tell the
 * sender when a voice or a stop is finished. Nothing is mixed until a Start command arrives.
 */
#include "engine/mixer.h"

#include "engine/drum_sequencer.h"
#include "engine/spsc_queue.h"

#include <algorithm>
#include <cmath>

namespace zelo {

// Pan 0 gives left 1.414 and right 0, pan 64 about 1.307 and 0.541, pan 255 the mirror image of 0.
// The two halves have different divisors because there are 128 steps below the centre but only 127
// above it.
void panGains(int pan, float& left, float& right)
{
    pan = std::clamp(pan, 0, 255);
    // The centre is set directly so that it is exactly 1 and leaves samples unchanged, free of
    // rounding in sine and cosine.
    if (pan == 128) {
        left = right = 1.0f;
        return;
    }
    // Position 0..1 with 128 exactly in the middle; angle 0..pi/2; gains sqrt(2)cos, sqrt(2)sin,
    // so that left^2 + right^2 = 2 everywhere and both are 1 at the centre.
    const double x = pan < 128 ? pan / 256.0 : 0.5 + (pan - 128) / 254.0;
    const double angle = x * 1.5707963267948966;
    left = float(std::sqrt(2.0) * std::cos(angle));
    right = float(std::sqrt(2.0) * std::sin(angle));
}

Mixer::Mixer(EventQueue& events) : events_(events) { resetInterpolator(); }

// The interpolator needs a frame before the one it reads, so index 0 is silence and phase 1 points
// at the first frame still to be mixed.
void Mixer::resetInterpolator()
{
    hist_.fill(0.0f);
    histCount_ = 1;  // one frame of silence before frame 0
    phase_ = 1.0;
}

int Mixer::voiceCount() const
{
    int n = 0;
    for (const Track& t : tracks_) n += t.count;
    return n;
}

// Index 0 of the history is arrangement frame clock_ - histCount_, and phase_ counts from there.
// After a reset this is 0 - 1 + 1 = 0. At a changed speed the clock runs ahead of what is heard,
// because the interpolator looks forward, and this takes the lead off again.
std::int64_t Mixer::position() const
{
    return clock_ - histCount_ + std::int64_t(std::floor(phase_));
}

// The voice is marked done even if the queue is full, so it stays silent from here on.
// mixArrangement keeps a voice in its slot while this returns false and tries again in the next
// block.
bool Mixer::notify(Voice& v)
{
    v.done = true;
    return events_.push(MixEvent{MixEvent::VoiceDone, v.id});
}

// The dropped voices get no notice of their own; one StopDone with the boundary stands for them.
// Volume, pan and speed survive a stop, the fader goes back to full. If the queue is full, the
// notice is sent by a later render, and only the latest boundary is remembered.
void Mixer::stopAll(std::uint64_t boundary)
{
    for (Track& t : tracks_) t.count = 0;
    running_ = false;
    clock_ = 0;
    fader_ = 1.0f;
    resetInterpolator();
    stopBoundary_ = boundary;
    stopPending_ = !events_.push(MixEvent{MixEvent::StopDone, boundary});
}

void Mixer::apply(const MixCommand& c)
{
    switch (c.type) {
    case MixCommand::Play:
        addVoice(c);
        break;
    case MixCommand::StopAll:
        stopAll(c.id);
        break;
    case MixCommand::Start:
        running_ = true;
        break;
    case MixCommand::TrackVolume:
    case MixCommand::TrackPan: {
        if (c.track < 0 || c.track >= kTracks) break;
        Track& t = tracks_[size_t(c.track)];
        if (c.type == MixCommand::TrackVolume) t.volume = float(c.value);
        else panGains(int(c.value), t.panL, t.panR);
        if (!running_) {  // nothing sounds: take the new gains at once, no ramp
            t.curL = t.volume * t.panL;
            t.curR = t.volume * t.panR;
        }
        break;
    }
    case MixCommand::Pitch:
        // The upper bound also limits the work per block: at 1.25 a block needs about a quarter
        // more arrangement frames than it puts out, plus a few for the interpolator.
        rate_ = std::clamp(c.value, 0.5, 1.25);
        break;
    case MixCommand::Fader:
        fader_ = float(std::clamp(c.value, 0.0, 1.0));
        break;
    }
}

void Mixer::addVoice(const MixCommand& c)
{
    // A refused request is still reported as done, since the sender holds its data until then.
    if (c.track < 0 || c.track >= kTracks || c.end <= c.start || !c.data) {
        events_.push(MixEvent{MixEvent::VoiceDone, c.id});
        return;
    }
    Track& t = tracks_[size_t(c.track)];
    std::int64_t end = c.end;
    // One track plays one request at a time: a new request cuts the one before it at its start
    // and is itself cut where a later request of the track begins. The same start replaces.
    for (int i = 0; i < t.count; ++i) {
        Voice& v = t.voices[size_t(i)];
        if (v.done) continue;
        // Example: a voice runs from 0 to 1000 and another begins at 1500. A new request from 400
        // to 2000 cuts the first at 400 and is itself cut at 1500. A voice with the same start
        // becomes empty and is removed at the next mix.
        if (v.start < c.start) v.end = std::min(v.end, c.start);
        else if (v.start == c.start) v.end = v.start;
        else end = std::min(end, v.start);
    }
    if (t.count == kVoicesPerTrack) {
        // Make room: drop voices that have ended, else refuse the request.
        int w = 0;
        for (int i = 0; i < t.count; ++i) {
            Voice& v = t.voices[size_t(i)];
            const bool finished = v.end <= v.start || v.end <= clock_;
            if (finished && !v.done) notify(v);
            if (finished && v.done) continue;
            t.voices[size_t(w++)] = v;
        }
        t.count = w;
        if (t.count == kVoicesPerTrack) {
            events_.push(MixEvent{MixEvent::VoiceDone, c.id});
            return;
        }
    }
    t.voices[size_t(t.count++)] = Voice{c.data, c.id, c.start, end, c.offset, float(c.value), false};
}

// Mixes the next frames of the arrangement from clock_ on and moves the clock; frames must be
// above 0. Each track ramps its gain over the block and removes finished voices while it goes
// through them.
void Mixer::mixArrangement(float* out, int frames)
{
    std::fill(out, out + 2 * frames, 0.0f);
    if (stopPending_) stopPending_ = !events_.push(MixEvent{MixEvent::StopDone, stopBoundary_});
    const std::int64_t t0 = clock_;
    const std::int64_t t1 = clock_ + frames;
    const float invFrames = 1.0f / float(frames);
    for (Track& t : tracks_) {
        const float targetL = t.volume * t.panL * fader_;
        const float targetR = t.volume * t.panR * fader_;
        // With nothing sounding there is no jump to hide, so the gain moves at once and the next
        // voice begins at the right level.
        if (t.count == 0) {
            t.curL = targetL;
            t.curR = targetR;
            continue;
        }
        const bool ramp = targetL != t.curL || targetR != t.curR;
        // A changed gain is reached in a straight line over the block, which avoids a click: from
        // 0 to 1 in 512 frames each frame adds 1/512.
        const float stepL = (targetL - t.curL) * invFrames;
        const float stepR = (targetR - t.curR) * invFrames;
        // Voices that stay are moved down in place; w never passes i, so none is overwritten
        // before it is read.
        int w = 0;
        for (int i = 0; i < t.count; ++i) {
            Voice& v = t.voices[size_t(i)];
            bool keep = true;
            if (v.done) {
                keep = !notify(v);  // an earlier notice did not fit into the queue
            } else if (v.end <= t0 || v.end <= v.start) {
                keep = !notify(v);
            } else if (v.start < t1) {
                // Acquire pairs with the release store of the decoder, so samples and frame count
                // are complete once Ready is seen.
                const int state = v.data->state.load(std::memory_order_acquire);
                if (state == SampleData::Failed) {
                    keep = !notify(v);
                } else if (state == SampleData::Ready) {
                    std::int64_t s = std::max(v.start, t0);
                    std::int64_t e = std::min(v.end, t1);
                    // Example: block 1000 to 1512, voice starting at 1200 with offset 300. s is
                    // 1200 and src 300; in the next block s is 1512 and src 612, so the sound runs
                    // on without a gap.
                    std::int64_t src = v.offset + (s - v.start);
                    // With an offset of -100 the sound begins 100 frames later, at its frame 0. If
                    // that lies beyond this block, n below becomes 0.
                    if (src < 0) {  // before the sample's first frame: silence
                        s -= src;
                        src = 0;
                    }
                    const std::int64_t avail = v.data->frames - src;
                    if (avail <= 0) {
                        keep = !notify(v);
                    } else {
                        e = std::min(e, s + avail);
                        const int n = int(std::max<std::int64_t>(0, e - s));
                        // Adds count frames to the output from frame first of the block. Counting
                        // from the start of the block lets the ramp run on across the pages of a
                        // streamed sample.
                        const auto mische = [&](const float* d, int first, int count) {
                            float* o = out + 2 * first;
                            if (!ramp) {
                                // Left and right gain alternate like the samples, so one pass of
                                // four values covers two frames.
                                const float g[4] = {v.gain * targetL, v.gain * targetR, v.gain * targetL,
                                                    v.gain * targetR};
                                const int values = 2 * count;
                                int j = 0;
                                for (; j + 4 <= values; j += 4) {  // four values at a time (vectorised)
                                    o[j] += d[j] * g[0];
                                    o[j + 1] += d[j + 1] * g[1];
                                    o[j + 2] += d[j + 2] * g[2];
                                    o[j + 3] += d[j + 3] * g[3];
                                }
                                for (; j < values; ++j) o[j] += d[j] * g[j & 1];
                            } else {
                                for (int k = 0; k < count; ++k) {
                                    const float at = float(first + k);
                                    o[2 * k] += d[2 * k] * v.gain * (t.curL + stepL * at);
                                    o[2 * k + 1] += d[2 * k + 1] * v.gain * (t.curR + stepR * at);
                                }
                            }
                        };
                        if (SampleStrom* strom = v.data->strom.get()) {
                            // Page by page; a page not decoded yet is silence (a render to a
                            // file decodes it here instead).
                            const std::int64_t jetzt = stromJetztMs();
                            for (int k = 0; k < n;) {
                                std::int64_t m = n - k;
                                // m goes in as the frames still wanted and is used afterwards as
                                // the length of this step, whether the page is there or not. A
                                // pinned page is released right after it is mixed.
                                const float* d = strom->anheften(src + k, m, jetzt);
                                if (!d && mayBlock_) {
                                    strom->laden(src + k);
                                    // The first attempt may have changed m, so it is set again
                                    // before the second one.
                                    m = n - k;
                                    d = strom->anheften(src + k, m, jetzt);
                                }
                                // Without progress the loop would never end.
                                if (m <= 0) break;
                                if (d) {
                                    mische(d, int(s - t0) + k, int(m));
                                    strom->loesen(src + k);
                                }
                                k += int(m);
                            }
                        } else {
                            mische(v.data->data() + 2 * src, int(s - t0), n);
                        }
                        // The last frames were mixed just now, either up to the end of the request
                        // or to the end of the sample, so the voice is reported in this same
                        // block.
                        if (e >= v.end || n >= avail) keep = !notify(v);
                    }
                }
                // Pending data: silence for now; once decoded the request sounds from where it
                // would be by then.
            }
            if (keep) t.voices[size_t(w++)] = v;
        }
        t.count = w;
        t.curL = targetL;
        t.curR = targetR;
    }
    // The drums are added after the tracks, so track gains and fader do not touch them, but a
    // changed speed does. t0 tells them where in the arrangement the block begins.
    if (drums_) drums_->render(out, frames, t0);
    clock_ = t1;
}

// Tells how many output frames can be rendered without mixing arrangement frames at or beyond
// limit. At normal speed on a whole frame the two counts are equal.
std::int64_t Mixer::outputFramesBefore(std::int64_t limit) const
{
    const std::int64_t room = limit - clock_;
    if (room <= 0 && histCount_ <= 3) return 0;
    if (rate_ == 1.0 && histCount_ == 1 && phase_ == 1.0) return std::max<std::int64_t>(0, room);
    // Mixing n output frames needs floor(phase + (n - 1) rate) + 3 - histCount new frames.
    auto need = [&](std::int64_t n) {
        return std::max<std::int64_t>(0, std::int64_t(std::floor(phase_ + double(n - 1) * rate_)) + 3 - histCount_);
    };
    // Solves the formula above for n with a little to spare; the loop then lowers it to the exact
    // count. With rate 0.5, phase 1, three frames of history and room for 2, this gives 4, and
    // need(4) is 2, so 4 stands.
    std::int64_t n = std::int64_t((double(room) + histCount_ - 3 - phase_) / rate_) + 2;
    if (n < 0) n = 0;
    while (n > 0 && need(n) > room) --n;
    return n;
}

// Needs at least one frame. While stopped it gives silence and the clock stands still, but a stop
// notice that is still waiting is sent.
void Mixer::render(float* out, int frames)
{
    if (!running_) {
        std::fill(out, out + 2 * frames, 0.0f);
        if (stopPending_) stopPending_ = !events_.push(MixEvent{MixEvent::StopDone, stopBoundary_});
        return;
    }
    if (rate_ == 1.0 && histCount_ == 1 && phase_ == 1.0) {
        // Normal speed: the arrangement is the output.
        mixArrangement(out, frames);
        // The last frame is kept so that a change of speed in the next block has a frame before
        // its first one.
        hist_[0] = out[2 * frames - 2];
        hist_[1] = out[2 * frames - 1];
        return;
    }
    // Changed speed: Catmull-Rom interpolation over the arrangement frames.
    const double r = rate_;
    // The last output frame reads up to two frames past its own index. Example: 4 frames at rate
    // 0.5 from phase 1 reach index 4, so 5 frames are needed; with one in the history, 4 are
    // mixed.
    const std::int64_t maxIndex = std::int64_t(std::floor(phase_ + double(frames - 1) * r)) + 2;
    const int need = int(std::max<std::int64_t>(0, maxIndex + 1 - histCount_));
    float* w = work_.data();
    std::copy(hist_.begin(), hist_.begin() + 2 * histCount_, w);
    if (need > 0) mixArrangement(w + 2 * histCount_, need);
    for (int i = 0; i < frames; ++i) {
        const double pos = phase_ + double(i) * r;
        // The phase is at least 1, so idx - 1 never falls before the buffer.
        const std::int64_t idx = std::int64_t(pos);
        const float t = float(pos - double(idx));
        for (int ch = 0; ch < 2; ++ch) {
            const float x0 = w[2 * (idx - 1) + ch], x1 = w[2 * idx + ch];
            const float x2 = w[2 * (idx + 1) + ch], x3 = w[2 * (idx + 2) + ch];
            out[2 * i + ch] =
                x1 + 0.5f * t * (x2 - x0 + t * (2.0f * x0 - 5.0f * x1 + 4.0f * x2 - x3 + t * (3.0f * (x1 - x2) + x3 - x0)));
        }
    }
    const double end = phase_ + double(frames) * r;
    // Drops everything but the one frame before the next reading point. In the example above the
    // end is 3, so 2 of the 5 frames go, 3 stay and the phase is 1 again; position then gives 4 -
    // 3 + 1 = 2, half of the 4 frames put out.
    const std::int64_t drop = std::int64_t(std::floor(end)) - 1;
    const int available = histCount_ + need;
    const int keep = int(std::clamp<std::int64_t>(available - drop, 0, 8));
    std::copy(w + 2 * (available - keep), w + 2 * available, hist_.begin());
    histCount_ = keep;
    phase_ = end - double(drop);
    // Guards against rounding, since a phase below 1 would make the next block read before its
    // first frame.
    if (phase_ < 1.0) phase_ = 1.0;
    // Back at normal speed on a whole frame: return to the direct path.
    if (rate_ == 1.0 && phase_ == 1.0 && histCount_ >= 1) {
        hist_[0] = hist_[2 * (histCount_ - 1)];
        hist_[1] = hist_[2 * (histCount_ - 1) + 1];
        histCount_ = 1;
    }
}

}  // namespace zelo

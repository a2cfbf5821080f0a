/*
 * Synthesizes a library of loops and one-shot sounds for one style, bar length and seed.
 * buildLibrary packs these into a Ctx and hands it to one generator function per group, or to
 * padSounds for the one-shots, and they append to a shared result vector. A loop generator draws
 * its parameters from a random generator of its own for each item, places voices on a sixteenth
 * grid in a LoopBuilder, and takes the audio from finish once all voices are placed. One-shots go
 * through oneShot instead, which adds a tail rather than wrapping round.
 */
#include "content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "instruments.h"

namespace libgen {

namespace {

// Everything is in A minor. Four chords, one a bar; loops of one or two bars stay on the
// tonic so they fit under any four-bar part.
struct Harmony {
    // Runs parallel to roots: entry b of both describes the same bar, so the two lists must keep
    // the same length.
    std::vector<std::vector<int>> chords;  // midi notes, one chord a bar
    std::vector<int> roots;                // bass roots (midi)
};

// Chords are voiced close together, so the upper notes move little from bar to bar, and the root
// is kept apart for the bass. The third dance chord, 55 60 64, is C with G at the bottom, while
// its root is 36, a C.
Harmony harmonyFor(Style s)
{
    if (s == Style::Dance) return {{{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}, {33, 29, 36, 31}};
    return {{{55, 57, 60, 64}, {53, 57, 60, 62}, {52, 57, 60, 64}, {50, 55, 59, 62}}, {33, 38, 29, 28}};
}

// Semitone steps for A C D E G. singable() uses them as pitch classes counted from A, while
// bassLines() adds them to the root of the current bar.
const int kPenta[5] = {0, 3, 5, 7, 10};  // A minor pentatonic above A
// About 0.2 of full scale as an RMS amplitude, since 10^(-14/20) is 0.1995.
constexpr double kLoopRmsCeilingDb = -14.0;

// A loop buffer of whole bars. Voices are placed circularly, so a sound ringing over the end
// continues at the start and the seam is as smooth as any other point.
class LoopBuilder {
public:
    // barFrames and bars must be positive, because place() takes positions modulo the buffer
    // length. The dry signal is stereo; the reverb feed is a single mono buffer of the same
    // length.
    LoopBuilder(int bars, long barFrames, double swing)
        : bars_(bars), barFrames_(barFrames), swing_(swing), dry_(static_cast<std::size_t>(bars * barFrames)),
          send_(static_cast<std::size_t>(bars * barFrames), 0.0f)
    {
    }
    int bars() const { return bars_; }
    // Kept fractional on purpose: a bar of 88200 frames has sixteenths of 5512.5 frames. place()
    // rounds the final position once, so rounding errors do not add up along the bar.
    double sixteenth() const { return static_cast<double>(barFrames_) / 16.0; }
    double seconds(double steps) const { return steps * sixteenth() / kRate; }

    // step: position in sixteenths from the loop start; odd sixteenths are swung.
    void place(const Voice& v, double step, double gain, double pan, double reverb = 0.0)
    {
        double pos = step * sixteenth();
        // The floor decides, so a fractional step such as 3.5 is swung like step 3. With a swing
        // of 0.16, step 3 lands at 3.16 sixteenths while step 2 stays put.
        if (static_cast<long>(std::floor(step)) % 2 == 1) pos += swing_ * sixteenth();
        const std::size_t n = dry_.size();
        // The remainder brings a start at or beyond the loop end back to the front. Steps must not
        // be negative, as the position is converted to an unsigned index.
        std::size_t at = static_cast<std::size_t>(std::llround(pos)) % n;
        // Equal-power panning: pan 0 gives both sides 0.707 of the gain, and pan 1 puts all of it
        // on the right. Pan has to stay within -1 to 1, or a square root gets a negative argument.
        const float gl = static_cast<float>(gain * std::sqrt(0.5 * (1.0 - pan)));
        const float gr = static_cast<float>(gain * std::sqrt(0.5 * (1.0 + pan)));
        // The reverb feed ignores pan, so moving a voice sideways changes only its dry part.
        const float gs = static_cast<float>(gain * reverb);
        for (float s : v) {
            dry_.l[at] += s * gl;
            dry_.r[at] += s * gr;
            send_[at] += s * gs;
            // Wrapping sample by sample also handles a voice longer than the loop, which then adds
            // onto its own beginning.
            if (++at == n) at = 0;
        }
    }

    // Works on a copy of the dry buffer. The order of steps counts: reverb and offset removal both
    // change the peak, so they come before normalize, and the loudness ceiling comes last because
    // it may only turn the loop down.
    Stereo finish(double peakDb)
    {
        const std::size_t n = dry_.size();
        // Two rounds through the room; the second is in its steady state at the seam.
        Room room(0.8, 0.35);
        Stereo out = dry_;
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < n; ++i) {
                float wl, wr;
                room.process(send_[i], send_[i], wl, wr);
                // The first round's output is dropped: it starts in an empty room and so lacks the
                // reverb that the loop's end should carry into its beginning. Its only purpose is
                // to load the room's state for the second round.
                if (round == 1) {
                    out.l[i] += wl;
                    out.r[i] += wr;
                }
            }
        }
        // A constant offset removed from a loop keeps the seam smooth.
        for (auto* ch : {&out.l, &out.r}) {
            double mean = 0.0;
            for (float s : *ch) mean += s;
            mean /= static_cast<double>(n);
            for (float& s : *ch) s = static_cast<float>(s - mean);
        }
        normalize(out, peakDb);
        // Sustained parts (bass, pads) would sit far louder than drums at the same peak, so
        // loops are also held to one loudness ceiling.
        double energy = 0.0;
        // Averages the power of both channels, so a sound on one side only counts half as much as
        // the same sound on both.
        for (std::size_t i = 0; i < n; ++i) energy += 0.5 * (out.l[i] * out.l[i] + out.r[i] * out.r[i]);
        const double rms = std::sqrt(energy / static_cast<double>(n));
        const double ceiling = std::pow(10.0, kLoopRmsCeilingDb / 20.0);
        if (rms > ceiling) {
            // One factor for both channels keeps the stereo image. A loop at an RMS of 0.4 is
            // scaled by about 0.5 and then peaks below peakDb; a loop under the ceiling keeps its
            // peak.
            const float g = static_cast<float>(ceiling / rms);
            for (std::size_t i = 0; i < n; ++i) {
                out.l[i] *= g;
                out.r[i] *= g;
            }
        }
        return out;
    }

    // Scales up as well as down until the louder channel's peak reaches peakDb; -2 dB, for
    // example, means 0.794. It is static because oneShot() uses it without a builder.
    static void normalize(Stereo& s, double peakDb)
    {
        // The tiny starting value prevents a division by zero: a silent buffer is multiplied by a
        // large but finite gain and stays silent.
        float peak = 1e-9f;
        for (std::size_t i = 0; i < s.size(); ++i) peak = std::max({peak, std::fabs(s.l[i]), std::fabs(s.r[i])});
        const float g = static_cast<float>(std::pow(10.0, peakDb / 20.0)) / peak;
        for (std::size_t i = 0; i < s.size(); ++i) {
            s.l[i] *= g;
            s.r[i] *= g;
        }
    }

private:
    int bars_;
    long barFrames_;
    double swing_;
    Stereo dry_;
    std::vector<float> send_;
};

// A one-shot: the voice, a little room, no offset, silent at both ends.
Stereo oneShot(const Voice& v, double reverb, double peakDb, double width = 0.0)
{
    // Reverb gets 0.35 seconds to ring out after the voice; a dry sound keeps its exact length.
    const std::size_t tail = reverb > 0.0 ? static_cast<std::size_t>(0.35 * kRate) : 0;
    Stereo out(v.size() + tail);
    Room room(0.7, 0.4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Past the end of the voice the room is fed zeros, so only its decay fills the tail.
        const float x = i < v.size() ? v[i] : 0.0f;
        float wl, wr;
        room.process(x * static_cast<float>(reverb), x * static_cast<float>(reverb), wl, wr);
        // Width shifts the dry level between the sides: 0.1 gives 0.9 on the left and 1.1 on the
        // right, and 0 leaves the dry part centred.
        out.l[i] = x * static_cast<float>(1.0 - width) + wl;
        out.r[i] = x * static_cast<float>(1.0 + width) + wr;
    }
    // Offset removed under a Hann window, so start and end stay at zero.
    const std::size_t n = out.size();
    std::vector<double> w(n);
    double wsum = 0.0;
    // Sampling at i + 0.5 makes the window symmetric. Its sum is collected in the same pass, as
    // the offset step divides by it.
    for (std::size_t i = 0; i < n; ++i) wsum += (w[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * (i + 0.5) / n));
    for (auto* ch : {&out.l, &out.r}) {
        double sum = 0.0;
        for (float s : *ch) sum += s;
        // Subtracting k * w[i] takes away k * wsum in total, which is exactly the channel's sum,
        // so the mean becomes zero while the edges hardly move.
        const double k = sum / wsum;
        for (std::size_t i = 0; i < n; ++i) (*ch)[i] = static_cast<float>((*ch)[i] - k * w[i]);
    }
    // Only the end is faded, over 10 ms, so the attack stays sharp. The minimum keeps n - 1 - i
    // from running below zero when a sound is shorter than the fade.
    const std::size_t fade = std::min<std::size_t>(n, static_cast<std::size_t>(0.01 * kRate));
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        out.l[n - 1 - i] *= g;
        out.r[n - 1 - i] *= g;
    }
    // Comes last because the offset removal and the fade can both alter the peak.
    LoopBuilder::normalize(out, peakDb);
    return out;
}

// Takes a zero-based index and prints it from one with two digits, so ("Kick", 0) becomes "Kick
// 01". A result over 63 characters is cut off.
std::string numbered(const char* base, int i)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %02d", base, i + 1);
    return buf;
}

std::string barsText(int bars) { return bars == 1 ? "1 bar" : std::to_string(bars) + " bars"; }

struct Ctx {
    Style style;
    long barFrames;
    std::uint64_t seed;
    Harmony harmony;
    double swing;
    bool dance() const { return style == Style::Dance; }
    // Gives an item its own random sequence, so an extra draw in one item does not disturb the
    // others. The index must stay below 1000, or it runs into the next group: group 1 with i =
    // 1000 gives the same seed as group 2 with i = 0.
    Rng rng(int group, int i) const { return Rng(seed * 1000003ull + static_cast<std::uint64_t>(group * 1000 + i)); }
};

// Draws from the caller's generator, so the place of this call among the caller's other draws
// affects the values that come after it. Only the hip-hop branch sets click; dance keeps the
// default of KickParams.
KickParams kickFor(const Ctx& c, Rng& r)
{
    KickParams k;
    if (c.dance()) {
        k.startHz = r.range(130, 190);
        k.endHz = r.range(50, 56);
        k.decay = r.range(0.18, 0.32);
        k.drive = r.range(1.2, 2.5);
    } else {
        k.startHz = r.range(100, 140);
        k.endHz = r.range(45, 52);
        k.decay = r.range(0.25, 0.45);
        k.click = 0.2;
        k.drive = r.range(1.0, 1.8);
    }
    return k;
}

void drumLoops(const Ctx& c, std::vector<LibrarySample>& out)
{
    static const char* dNames[] = {"Drive Beat", "Club Beat", "Pump Beat"};
    static const char* hNames[] = {"Boom Bap", "Dusty Beat", "Lazy Groove"};
    for (int i = 0; i < 12; ++i) {
        Rng r = c.rng(1, i);
        const int bars = i % 3 == 2 ? 2 : 1;
        LoopBuilder lb(bars, c.barFrames, c.swing);
        // The drum voices are rendered once per loop and then placed repeatedly, so all hits of a
        // drum within a loop share one sound and differ only in gain.
        const Voice k = kick(kickFor(c, r));
        const Voice sn = snare(r, r.range(170, 220), r.range(0.1, 0.2), r.range(0.3, 0.9));
        const Voice cl = clap(r, r.range(0.08, 0.16), r.range(1000, 1500));
        const Voice ch = hat(r, r.range(0.025, 0.05), r.range(6500, 9000), 0.2);
        const Voice oh = hat(r, r.range(0.12, 0.25), 7000, 0.6);
        std::string desc;
        for (int b = 0; b < bars; ++b) {
            const double o = b * 16.0;
            if (c.dance()) {
                for (int s = 0; s < 16; s += 4) lb.place(k, o + s, 1.0, 0.0);
                // An optional soft pickup kick falls on step 14, or on step 15 in the last bar,
                // right before the loop repeats.
                if (r.chance(0.3)) lb.place(k, o + 14 + (b == bars - 1 ? 1 : 0), 0.5, 0.0);
                lb.place(i % 2 ? cl : sn, o + 4, 0.75, 0.0, 0.25);
                lb.place(i % 2 ? cl : sn, o + 12, 0.75, 0.0, 0.25);
                // Open hats take the offbeats 2, 6, 10 and 14. The closed hats below leave out
                // exactly these steps, and loops with i % 3 == 0 have no closed hats.
                for (int s = 2; s < 16; s += 4) lb.place(oh, o + s, 0.35, 0.2, 0.1);
                if (i % 3 != 0)
                    for (int s = 0; s < 16; ++s)
                        if (s % 4 != 2) lb.place(ch, o + s, s % 2 ? 0.25 : 0.15, -0.25);
                desc = i % 2 ? "Kick Clap Hats" : "Kick Snare Hats";
            } else {
                // Kick steps within the bar; -1 pads the shorter rows and is skipped when placing.
                static const int pats[4][4] = {{0, 7, 10, -1}, {0, 3, 10, 11}, {0, 8, 9, -1}, {0, 6, 10, 13}};
                // Adding b gives the second bar of a two-bar loop the next pattern in the table
                // instead of a repeat.
                const auto& p = pats[(i + b) % 4];
                for (int s : p)
                    if (s >= 0) lb.place(k, o + s, s == 0 ? 1.0 : 0.8, 0.0);
                lb.place(sn, o + 4, 0.9, 0.05, 0.35);
                lb.place(sn, o + 12, 0.9, 0.05, 0.35);
                if (r.chance(0.5)) lb.place(sn, o + 15, 0.2, 0.05, 0.2);
                for (int s = 0; s < 16; s += 2) lb.place(ch, o + s, s % 4 ? 0.2 : 0.3, -0.2);
                if (i % 4 == 3) lb.place(oh, o + 14, 0.25, 0.2, 0.1);
                desc = "Kick Snare Hats";
            }
        }
        // The remainder picks the name and the quotient its number, so i = 4 in the dance style
        // becomes "Club Beat 02".
        out.push_back({numbered(c.dance() ? dNames[i % 3] : hNames[i % 3], i / 3), desc + ", " + barsText(bars), 1,
                       bars, true, lb.finish(-2.0)});
    }
}

void fillsAndPercussion(const Ctx& c, std::vector<LibrarySample>& out)
{
    for (int i = 0; i < 10; ++i) {
        Rng r = c.rng(2, i);
        // Items 2, 5 and 8 are fills and the others are grooves. Of the fills only i = 5 is odd
        // and uses toms.
        if (i % 3 == 2) {
            // A one-bar fill: a snare roll growing towards the next downbeat, toms in the second half.
            LoopBuilder lb(1, c.barFrames, c.swing);
            const Voice sn = snare(r, r.range(180, 230), 0.09, 0.7);
            const bool toms = i % 2 == 1;
            for (int s = 8; s < 16; ++s) {
                // The gain climbs from 0.3 on step 8 to 0.825 on step 15. For toms the pitch
                // meanwhile steps down from 220 to 115 Hz in the first argument, and the pan moves
                // from -0.67 to 0.5.
                const double g = 0.3 + 0.6 * (s - 8) / 8.0;
                if (toms) lb.place(tom(220.0 - (s - 8) * 15.0, 110.0 - (s - 8) * 8.0, 0.14), s, g, (s - 12) / 6.0, 0.3);
                else lb.place(sn, s, g, 0.0, 0.3);
            }
            lb.place(kick(kickFor(c, r)), 0, 1.0, 0.0);
            out.push_back({numbered(toms ? "Tom Fill" : "Snare Fill", i / 3), toms ? "Toms into the next bar, 1 bar"
                                                                                  : "Snare roll, 1 bar",
                           2, 1, true, lb.finish(-2.5)});
            continue;
        }
        const int bars = i % 2 ? 2 : 1;
        LoopBuilder lb(bars, c.barFrames, c.swing);
        const Voice lo = conga(r.range(180, 220), 0.12), hi = conga(r.range(300, 360), 0.09);
        const Voice sh = shaker(r, 0.05);
        const Voice rm = rim(r, r.range(700, 900));
        const Voice cb = cowbell(0.08);
        for (int b = 0; b < bars; ++b) {
            const double o = b * 16.0;
            for (int s = 0; s < 16; ++s) {
                if (r.chance(0.35)) lb.place(r.chance(0.5) ? lo : hi, o + s, r.range(0.4, 0.8), r.range(-0.5, 0.5), 0.2);
                lb.place(sh, o + s, s % 2 ? 0.3 : 0.2, 0.4, 0.1);
                // The rim sounds on steps 6 and 14, plus step 3 about half the time, drawn afresh
                // for each bar.
                if (s % 8 == 6 || (s == 3 && r.chance(0.5))) lb.place(rm, o + s, 0.5, -0.3, 0.2);
                if (i % 4 == 1 && s % 4 == 2) lb.place(cb, o + s, 0.3, -0.4, 0.1);
            }
        }
        // Subtracting i / 3 closes the gaps left by the fills: the indices 0, 1, 3, 4, 6, 7, 9 are
        // numbered 01 to 07.
        out.push_back({numbered("Perc Groove", i - i / 3), "Congas Shaker Rim, " + barsText(bars), 2, bars, true,
                       lb.finish(-3.0)});
    }
}

// Chord of bar b: a four-bar loop follows the progression, shorter loops stay on the tonic.
const std::vector<int>& chordAt(const Ctx& c, int bars, int b) { return c.harmony.chords[bars == 4 ? b % 4 : 0]; }
// Follows the same rule as chordAt, so bass and chords agree on the harmony of a bar.
int rootAt(const Ctx& c, int bars, int b) { return c.harmony.roots[bars == 4 ? b % 4 : 0]; }

void bassLines(const Ctx& c, std::vector<LibrarySample>& out)
{
    static const char* dNames[] = {"Offbeat Bass", "Rolling Bass", "Octave Bass"};
    static const char* hNames[] = {"Sub Bass", "Fat Bass", "Walking Bass"};
    for (int i = 0; i < 12; ++i) {
        Rng r = c.rng(3, i);
        // Odd items get four bars; the even ones alternate between one and two, so i = 0, 1, 2, 3
        // gives 1, 4, 2, 4.
        const int bars = i % 2 ? 4 : (i % 4 == 0 ? 1 : 2);
        LoopBuilder lb(bars, c.barFrames, c.swing);
        const int kind = i % 3;
        const int shape = c.dance() ? r.pick(2) : 2;
        const double cutoff = c.dance() ? r.range(300, 900) : r.range(200, 450);
        for (int b = 0; b < bars; ++b) {
            const double hz = midiHz(rootAt(c, bars, b));
            const double o = b * 16.0;
            if (c.dance()) {
                for (int s = 0; s < 16; ++s) {
                    // Kind 0 plays only the offbeats, kind 1 everything except the beats, and kind
                    // 2 all eighths, with the offbeat ones raised an octave below.
                    bool on = kind == 0 ? s % 4 == 2 : (kind == 1 ? s % 4 != 0 : s % 2 == 0);
                    if (!on) continue;
                    const double f = kind == 2 && s % 4 == 2 ? hz * 2.0 : hz;
                    lb.place(bassNote(f, lb.seconds(kind == 1 ? 0.8 : 1.5), shape, cutoff, 3.0, 1.4), o + s, 0.8, 0.0);
                }
            } else {
                // Onsets in sixteenths for each kind. A -1 ends a row early, which is why the loop
                // checks both the count and the sign.
                static const int rhythm[3][5] = {{0, 3, 7, 10, -1}, {0, 6, 8, 11, 14}, {0, 4, 8, 12, -1}};
                const auto& rh = rhythm[kind];
                for (int k = 0; k < 5 && rh[k] >= 0; ++k) {
                    const int s = rh[k];
                    // The last note of a row is measured to the bar end. Notes stop half a step
                    // before the next onset: in row 0 the one at step 10 lasts 16 - 10 - 0.5 = 5.5
                    // sixteenths.
                    const int next = (k + 1 < 5 && rh[k + 1] >= 0) ? rh[k + 1] : 16;
                    // Kind 2 walks through the pentatonic steps and starts one step further along
                    // in each following bar. The other kinds stay on the root, with the third note
                    // an octave higher.
                    const int step = kind == 2 ? kPenta[(k + b) % 5] : (k == 2 ? 12 : 0);
                    lb.place(bassNote(hz * std::pow(2.0, step / 12.0), lb.seconds(next - s - 0.5), shape, cutoff, 1.0,
                                      0.9),
                             o + s, 0.9, 0.0);
                }
            }
        }
        out.push_back({numbered(c.dance() ? dNames[kind] : hNames[kind], i / 3),
                       std::string(bars == 4 ? "Am F C G" : "A") + ", " + barsText(bars), 3, bars, true,
                       lb.finish(-3.0)});
    }
}

void sequences(const Ctx& c, std::vector<LibrarySample>& out)
{
    for (int i = 0; i < 12; ++i) {
        Rng r = c.rng(4, i);
        const int bars = i % 3 == 0 ? 2 : 4;
        LoopBuilder lb(bars, c.barFrames, c.swing);
        const double cutoff = r.range(800, 2500);
        const double decay = r.range(0.08, 0.25);
        const int stepLen = c.dance() ? 1 : 2;
        const int octave = r.pick(2) * 12;
        // Counts the notes played across the whole loop and is not reset at bar lines, so an
        // arpeggio carries on through a chord change.
        int idx = 0;
        for (int b = 0; b < bars; ++b) {
            const auto& ch = chordAt(c, bars, b);
            for (int s = 0; s < 16; s += stepLen) {
                // A rest skips the increment of idx too, so the arpeggio resumes with the next
                // note of its order rather than losing one.
                if (!c.dance() && r.chance(0.25)) continue;
                const int mode = i % 4;
                int n = mode == 0 ? idx : (mode == 1 ? -idx : static_cast<int>(r.pick(7)));
                idx++;
                const int sz = static_cast<int>(ch.size());
                // Walks the chord over two octaves. Adding the size before the second remainder
                // keeps negative n in range: with three notes, n = -1 gives index 2 and 5 / 3 = 1
                // octave up, the top note, while n = 4 gives index 1, also an octave up.
                int note = ch[static_cast<std::size_t>(((n % sz) + sz) % sz)] + 12 * (((n % (2 * sz)) + 2 * sz) % (2 * sz) / sz) + octave;
                lb.place(pluck(midiHz(note), lb.seconds(stepLen * 0.7), cutoff, decay, 0.004), b * 16.0 + s, 0.6,
                         (s % 4 - 1.5) * 0.25, 0.35);
            }
        }
        static const char* names[] = {"Up Arp", "Down Arp", "Random Arp", "Pulse Seq"};
        out.push_back({numbered(names[i % 4], i / 4), std::string(c.dance() ? "Saw pluck 16ths" : "Soft pluck 8ths") +
                                                          ", " + barsText(bars),
                       4, bars, true, lb.finish(-3.0)});
    }
}

void layers(const Ctx& c, std::vector<LibrarySample>& out)
{
    for (int i = 0; i < 10; ++i) {
        Rng r = c.rng(5, i);
        const int bars = 4;
        LoopBuilder lb(bars, c.barFrames, c.swing);
        const double cutoff = r.range(900, 3500);
        const bool pad = i % 2 == 0;
        for (int b = 0; b < bars; ++b) {
            // Chord notes are voiced one by one with their own random pan, which spreads the
            // chord. In the pulse variant, steps 0 and 8 are dropped one time in five per note, so
            // a chord there can be thinner than elsewhere.
            for (int note : chordAt(c, bars, b)) {
                if (pad) {
                    lb.place(padNote(r, midiHz(note), lb.seconds(15.0), cutoff, r.range(0.05, 0.4), 0.25), b * 16.0,
                             0.5, r.range(-0.3, 0.3), 0.5);
                } else {
                    // Rhythmic chords on the eighths.
                    for (int s = 0; s < 16; s += 2)
                        if (s % 8 != 0 || r.chance(0.8))
                            lb.place(padNote(r, midiHz(note), lb.seconds(1.2), cutoff, 0.005, 0.05), b * 16.0 + s, 0.35,
                                     r.range(-0.3, 0.3), 0.4);
                }
            }
        }
        out.push_back({numbered(pad ? "Warm Pad" : "Chord Pulse", i / 2),
                       std::string(pad ? "Held chords" : "Eighth chords") + " Am F C G, 4 bars", 5, bars, true,
                       lb.finish(-3.5)});
    }
}

// Melody notes that belong to both the chord and the A minor pentatonic.
std::vector<int> singable(const std::vector<int>& chord)
{
    // The test takes the distance from A (57) modulo 12, with 120 added to keep it positive. For
    // 53 it is 116 % 12 = 8, which is not in the scale, so F is dropped; for 55 it is 10, so G is
    // kept and returned an octave up as 67.
    std::vector<int> r;
    for (int n : chord)
        for (int p : kPenta)
            if ((n - 57 + 120) % 12 == p) r.push_back(n + 12);
    // Callers pick at random from this list, so it must never be empty; 69 is an A.
    if (r.empty()) r.push_back(69);
    return r;
}

void vocalPhrases(const Ctx& c, std::vector<LibrarySample>& out)
{
    static const char* vowelNames[] = {"Aah", "Eh", "Ee", "Oh", "Ooh"};
    for (int i = 0; i < 10; ++i) {
        Rng r = c.rng(6, i);
        const int bars = i % 2 ? 4 : 2;
        LoopBuilder lb(bars, c.barFrames, c.swing);
        const int vowel = i % 5;
        const double pitch = i % 3 == 0 ? -12.0 : 0.0;  // a lower voice now and then
        for (int b = 0; b < bars; ++b) {
            const auto notes = singable(chordAt(c, bars, b));
            int s = 0;
            while (s < 16) {
                // Lengths are 2, 4 or 6 steps, cut to what is left of the bar, so s ends on
                // exactly 16 and no phrase note is planned across the bar line.
                const int len = std::min(16 - s, 2 + 2 * r.pick(3));
                if (r.chance(0.8)) {
                    const int note = notes[static_cast<std::size_t>(r.pick(static_cast<int>(notes.size())))];
                    lb.place(voice(midiHz(note + pitch), lb.seconds(len - 0.3), vowel, r.pick(5), 0.05, r),
                             b * 16.0 + s, 0.8, r.range(-0.15, 0.15), 0.45);
                }
                // Advances even when no note was sung, so the skipped length becomes a rest.
                s += len;
            }
        }
        out.push_back({numbered(pitch < 0 ? "Low Vox" : "High Vox", i), std::string(vowelNames[vowel]) + " phrase, " +
                                                                              barsText(bars),
                       6, bars, true, lb.finish(-3.0)});
    }
}

void voiceChops(const Ctx& c, std::vector<LibrarySample>& out)
{
    for (int i = 0; i < 10; ++i) {
        Rng r = c.rng(7, i);
        const int bars = i % 2 ? 2 : 1;
        LoopBuilder lb(bars, c.barFrames, c.swing);
        const auto notes = singable(c.harmony.chords[0]);
        // Steps count from the loop start across both bars, so no bar offset is added when
        // placing. The notes come from the tonic chord alone, whatever the length.
        for (int s = 0; s < 16 * bars; ++s) {
            if (!r.chance(0.4)) continue;
            const int note = notes[static_cast<std::size_t>(r.pick(static_cast<int>(notes.size())))] + (r.chance(0.3) ? 12 : 0);
            lb.place(voice(midiHz(note), lb.seconds(0.6 + r.pick(2)), r.pick(5), r.pick(5), 0.08, r), s, 0.8,
                     r.range(-0.5, 0.5), 0.3);
        }
        out.push_back({numbered("Vox Chop", i), "Cut-up syllables in A, " + barsText(bars), 7, bars, true,
                       lb.finish(-3.0)});
    }
}

void stabs(const Ctx& c, std::vector<LibrarySample>& out)
{
    for (int i = 0; i < 10; ++i) {
        Rng r = c.rng(8, i);
        const int bars = i % 3 == 0 ? 4 : (i % 3 == 1 ? 1 : 2);
        LoopBuilder lb(bars, c.barFrames, c.swing);
        const double cutoff = r.range(1200, 4000);
        // The rhythm is drawn once and reused for all bars, so only the chord changes from bar to
        // bar. Steps 2, 6, 10 and 14 are certain in dance, 0 and 8 in hip-hop; other steps join
        // with a chance of 0.12.
        std::vector<int> hits;
        for (int s = 0; s < 16; ++s)
            if ((c.dance() ? s % 4 == 2 : s % 8 == 0) || r.chance(0.12)) hits.push_back(s);
        for (int b = 0; b < bars; ++b)
            for (int s : hits)
                for (int note : chordAt(c, bars, b))
                    lb.place(stab(midiHz(note + 12), lb.seconds(0.8), cutoff), b * 16.0 + s, 0.5, r.range(-0.4, 0.4),
                             0.5);
        out.push_back({numbered(c.dance() ? "Rave Stab" : "Horn Stab", i),
                       std::string(bars == 4 ? "Am F C G" : "Am") + " hits, " + barsText(bars), 8, bars, true,
                       lb.finish(-3.0)});
    }
}

void keysAndGuitar(const Ctx& c, std::vector<LibrarySample>& out)
{
    for (int i = 0; i < 12; ++i) {
        Rng r = c.rng(9, i);
        const bool keys = i % 2 == 0;
        const int bars = i % 3 == 1 ? 2 : 4;
        LoopBuilder lb(bars, c.barFrames, c.swing);
        for (int b = 0; b < bars; ++b) {
            const auto& ch = chordAt(c, bars, b);
            if (keys) {
                // Keys have even i, so this is 0 or 2. Pattern 0 hits steps 0, 6 and 10; the other
                // hits 0, 2, 6, 10 and 14.
                const int pattern = i % 4;
                for (int s = 0; s < 16; s += 2) {
                    const bool hit = pattern == 0 ? (s == 0 || s == 6 || s == 10) : (s % 4 == 2 || s == 0);
                    if (!hit) continue;
                    for (int note : ch)
                        lb.place(ePiano(midiHz(note), lb.seconds(1.6), r.range(0.3, 0.9)), b * 16.0 + s, 0.35,
                                 r.range(-0.3, 0.3), 0.3);
                }
            } else {
                for (int s = 0; s < 16; ++s) {
                    if (!r.chance(c.dance() ? 0.5 : 0.35)) continue;
                    // Picks a single chord note and moves it down an octave when the second draw
                    // is 1.
                    const int note = ch[static_cast<std::size_t>(r.pick(static_cast<int>(ch.size())))] - 12 * r.pick(2);
                    lb.place(guitar(r, midiHz(note), lb.seconds(1.5), r.range(0.2, 0.8)), b * 16.0 + s, 0.6,
                             r.range(-0.5, 0.5), 0.35);
                }
            }
        }
        out.push_back({numbered(keys ? "E-Piano" : "Guitar Picks", i / 2),
                       std::string(keys ? "Electric piano chords" : "Picked guitar") + ", " + barsText(bars), 9, bars,
                       true, lb.finish(-3.0)});
    }
}

void effects(const Ctx& c, std::vector<LibrarySample>& out)
{
    for (int i = 0; i < 10; ++i) {
        Rng r = c.rng(10, i);
        const int kind = i % 3;
        const int bars = kind == 0 ? (i % 2 ? 4 : 2) : (kind == 1 ? 1 : 4);
        // The voice is exactly as long as the loop, so placed at step 0 it fills the buffer once
        // without overlapping itself.
        const long n = bars * c.barFrames;
        Voice v(static_cast<std::size_t>(n));
        // The filter and the oscillator carry state from sample to sample, so they are created
        // anew for each effect and run strictly in time order.
        Svf f;
        Saw saw;
        for (long k = 0; k < n; ++k) {
            const double x = static_cast<double>(k) / static_cast<double>(n);
            double env, fc, tone;
            if (kind == 0) {  // riser: noise and tone climbing to the end
                env = x * x;
                // Exponential sweeps sound even to the ear: the filter rises from 300 Hz towards
                // 12000 Hz, and the tone climbs two octaves from 110 Hz towards 440 Hz.
                fc = 300.0 * std::pow(40.0, x);
                tone = 0.15 * saw.next(110.0 * std::pow(4.0, x));
            } else if (kind == 1) {  // down-sweep
                env = std::pow(1.0 - x, 2.0);
                // Falls from 8000 Hz towards 160 Hz while the level fades out.
                fc = 8000.0 * std::pow(0.02, x);
                tone = 0.0;
            } else {  // a breathing noise texture
                // The level swells once per bar and the filter moves twice per loop between 300
                // and 2100 Hz. Both complete whole cycles, so they end where they began.
                env = 0.5 + 0.5 * std::sin(2.0 * kPi * x * bars);
                fc = 1200.0 + 900.0 * std::sin(2.0 * kPi * x * 2.0);
                tone = 0.0;
            }
            f.run(r.bip() + tone, fc, 2.5);
            v[static_cast<std::size_t>(k)] = static_cast<float>(f.bp * env);
        }
        // Silent at both ends, so the repeat starts clean.
        const long edge = static_cast<long>(0.02 * kRate);
        for (long k = 0; k < edge; ++k) {
            const float g = static_cast<float>(k) / static_cast<float>(edge);
            v[static_cast<std::size_t>(k)] *= g;
            v[static_cast<std::size_t>(n - 1 - k)] *= g;
        }
        LoopBuilder lb(bars, c.barFrames, c.swing);
        lb.place(v, 0, 1.0, 0.0, 0.0);
        static const char* names[] = {"Noise Riser", "Down Sweep", "Air Texture"};
        static const char* desc[] = {"Build-up to the drop", "Falls after a drop", "Moving noise bed"};
        out.push_back({numbered(names[kind], i / 3), std::string(desc[kind]) + ", " + barsText(bars), 10, bars, true,
                       lb.finish(-4.0)});
    }
}

void padSounds(const Ctx& c, std::vector<LibrarySample>& out)
{
    // Marks its entries as one-shots, with loop false and a nominal length of one bar. The group
    // number passed in should match the one used for the random generator.
    auto add = [&out](std::string name, std::string name2, int group, Stereo s) {
        out.push_back({std::move(name), std::move(name2), group, 1, false, std::move(s)});
    };
    for (int i = 0; i < 8; ++i) {
        Rng r = c.rng(13, i);
        add(numbered("Kick", i), c.dance() ? "Punchy club kick" : "Round boom kick", 13,
            oneShot(kick(kickFor(c, r), 0.6), 0.0, -1.5));
    }
    for (int i = 0; i < 8; ++i) {
        Rng r = c.rng(14, i);
        add(numbered("Snare", i), i % 2 ? "Bright snare" : "Fat snare", 14,
            oneShot(snare(r, r.range(160, 240), r.range(0.08, 0.25), r.range(0.2, 1.0)), 0.25, -1.5));
    }
    for (int i = 0; i < 8; ++i) {
        Rng r = c.rng(15, i);
        const bool open = i >= 5;
        // Indices 5 to 7 are the open hats and are numbered from 01 again.
        add(numbered(open ? "Open Hat" : "Closed Hat", open ? i - 5 : i), open ? "Open hi-hat" : "Closed hi-hat", 15,
            oneShot(hat(r, open ? r.range(0.15, 0.35) : r.range(0.02, 0.06), r.range(6000, 9500), open ? 0.9 : 0.25),
                    0.1, -2.0, 0.1));
    }
    for (int i = 0; i < 6; ++i) {
        Rng r = c.rng(16, i);
        add(numbered("Clap", i), "Hand clap", 16, oneShot(clap(r, r.range(0.08, 0.2), r.range(900, 1600)), 0.3, -1.5));
    }
    for (int i = 0; i < 8; ++i) {
        Rng r = c.rng(17, i);
        static const char* names[] = {"Conga Low", "Conga High", "Rim", "Shaker", "Cowbell", "Tom Low", "Tom Mid",
                                      "Tom High"};
        Voice v;
        switch (i) {
        case 0: v = conga(190, 0.14); break;
        case 1: v = conga(330, 0.1); break;
        case 2: v = rim(r, 800); break;
        case 3: v = shaker(r, 0.08); break;
        case 4: v = cowbell(0.12); break;
        // Covers i = 5, 6 and 7, the three toms, with 150, 210 and 270 Hz as the first argument.
        // The cases must stay in the order of names, which is indexed by the same i.
        default: v = tom(150.0 + 60.0 * (i - 5), 80.0 + 40.0 * (i - 5), 0.2); break;
        }
        add(names[i], "Percussion hit", 17, oneShot(v, 0.2, -2.0));
    }
    for (int i = 0; i < 6; ++i) {
        Rng r = c.rng(18, i);
        // Lengths grow with the index from 0.4 to 1.4 seconds, so the second sound of a kind is
        // 0.6 seconds longer than its first.
        Voice v(static_cast<std::size_t>(kRate * (0.4 + 0.2 * i)));
        Sine s;
        Svf f;
        for (std::size_t k = 0; k < v.size(); ++k) {
            const double t = static_cast<double>(k) / kRate;
            const double x = static_cast<double>(k) / static_cast<double>(v.size());
            double y;
            // The zap's pitch drops from 2000 Hz towards 40 Hz as its level falls linearly to
            // zero.
            if (i % 3 == 0) y = s.next(2000.0 * std::pow(0.02, x)) * (1.0 - x);              // zap
            else if (i % 3 == 1) { f.run(r.bip(), 400.0 + 6000.0 * x, 3.0); y = f.bp * x; }  // reverse swell
            else y = s.next(55.0) * envAd(t, 0.002, 0.3) + 0.3 * r.bip() * envAd(t, 0.001, 0.05);  // impact
            v[k] = static_cast<float>(y);
        }
        static const char* names[] = {"Laser Zap", "Reverse Swell", "Impact"};
        add(numbered(names[i % 3], i / 3), "Pad effect", 18, oneShot(v, 0.4, -2.0));
    }
}

}  // namespace

std::vector<LibrarySample> buildLibrary(Style style, long barFrames, std::uint64_t seed)
{
    // The values follow the member order of Ctx, so both must change together. Only hip-hop
    // swings, with odd sixteenths late by 0.16 of a step.
    Ctx c{style, barFrames, seed, harmonyFor(style), style == Style::Dance ? 0.0 : 0.16};
    std::vector<LibrarySample> out;
    // The call order sets the order of the result, with groups ascending. The generators share
    // nothing but the constant Ctx and the output vector, so moving a call reorders the entries
    // without changing their sound.
    drumLoops(c, out);
    fillsAndPercussion(c, out);
    bassLines(c, out);
    sequences(c, out);
    layers(c, out);
    vocalPhrases(c, out);
    voiceChops(c, out);
    stabs(c, out);
    keysAndGuitar(c, out);
    effects(c, out);
    padSounds(c, out);
    return out;
}

}  // namespace libgen

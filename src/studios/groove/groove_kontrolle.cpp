/*
 * Turns numbered member calls into blocks for the engine's effect voice: level, rate, restart and
 * end collect in fields until play or BlockAbschliessen hands them over together. Effect switches
 * and values go to effekte_ instead, and its settings are copied beside each block while a
 * recording runs. The record path has to be set before play (32), because play decides whether to
 * record; stop (33) then renders the collected list into the file.
 */
#include "studios/groove/groove_kontrolle.h"

#include "engine/effekt_bloecke.h"
#include "engine/engine.h"
#include "engine/sample_store.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zelo::studios {

EffektBlock GrooveKontrolle::naechster() const
{
    EffektBlock b;
    b.rate = rate_;
    b.gain = gain_;
    b.neuStart = neuStart_;
    b.ende = schluss_;
    return b;
}

void GrooveKontrolle::Member(int nummer, double a, double b)
{
    switch (nummer) {
    // 500 gives a gain of 1.0, 1000 gives 2.0 and 0 gives silence.
    case 25: gain_ = float(std::clamp(a, 0.0, 1000.0) / 500.0); break;
    case 32: {
        // The first block starts the wave whatever neuStart_ says and cannot be the end, so an end
        // request left from earlier is dropped.
        EffektBlock erster = naechster();
        erster.neuStart = true;
        erster.ende = false;
        schluss_ = false;
        bloecke_ = 1;
        aufnahmeBloecke_.clear();
        nimmtAuf_ = !aufnahme_.empty();
        if (nimmtAuf_) aufnahmeBloecke_.push_back({erster, einstellungen()});
        // The restart asked for before the play is the second block's.
        if (EffektBloeckeStarten(engine_, datei_, schleife_, blockFrames_, erster) != 1) nimmtAuf_ = false;
        break;
    }
    case 33:
        engine_.EffektStoppen();
        // Must run before aufnahme_ is cleared, as that is the target path; another recording
        // needs member 47 again.
        if (nimmtAuf_) aufnahmeSchreiben();
        nimmtAuf_ = false;
        aufnahme_.clear();
        break;
    case 34: schleife_ = a != 0.0; break;
    case 39: effekte_.Member(25, a); break;
    case 40: effekte_.Member(40, a - 1.0); break;  // the chain counts reverb types from 0
    case 46: blockFrames_ = static_cast<int>(std::clamp(a, 0.0, 441000.0)); break;
    case 52: neuStart_ = a != 0.0; break;
    // Twelve semitones double the rate, -12 halve it and 7 give about 1.498; fractions are rounded
    // to whole semitones first.
    case 53: rate_ = float(std::exp2(std::clamp(std::round(a), -12.0, 12.0) / 12.0)); break;
    case 54: break;
    default:
        if (nummer >= 1 && nummer <= 23) effekte_.Member(nummer, a, b);
        break;
    }
}

void GrooveKontrolle::MemberText(int nummer, const std::string& text)
{
    if (nummer == 35) datei_ = text;
    else if (nummer == 47) aufnahme_ = text;
}

std::int64_t GrooveKontrolle::Position() { return EffektPosition(engine_); }

// Restart and end hold for one block and are cleared even if the voice refuses it, while gain and
// rate carry on. Only an accepted block is counted and recorded.
void GrooveKontrolle::BlockAbschliessen()
{
    const EffektBlock b = naechster();
    if (EffektBlockSetzen(engine_, b)) {
        ++bloecke_;
        if (nimmtAuf_) aufnahmeBloecke_.push_back({b, einstellungen()});
    }
    neuStart_ = false;
    schluss_ = false;
}

// The take: the blocks that sounded, up to the play position or the end block, whichever is first.
void GrooveKontrolle::aufnahmeSchreiben()
{
    if (aufnahmeBloecke_.empty() || blockFrames_ <= 0) return;
    std::int64_t frames = EffektPosition(engine_);
    // Block k begins at k * blockFrames_: an end block at index 3 with 4725 frames a block limits
    // the take to 14175 frames.
    for (std::size_t k = 0; k < aufnahmeBloecke_.size(); ++k)
        if (aufnahmeBloecke_[k].block.ende) frames = std::min<std::int64_t>(frames, std::int64_t(k) * blockFrames_);
    if (frames <= 0) return;
    DecodeResult d = decodeSample(SampleSource{datei_, 0, 0});
    if (!d.ok || d.samples.empty()) return;
    SampleData wave;
    wave.frames = std::int64_t(d.samples.size() / 2);
    wave.samples = std::move(d.samples);
    wave.state.store(SampleData::Ready);
    const std::vector<float> take = GrooveRendern(wave, blockFrames_, schleife_, aufnahmeBloecke_, frames);
    std::error_code ec;
    std::filesystem::remove(aufnahme_, ec);
    writeWave16(aufnahme_, take.data(), std::int64_t(take.size() / 2));
}

}  // namespace zelo::studios

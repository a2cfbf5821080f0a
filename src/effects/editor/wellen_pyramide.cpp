/*
 * Precomputes block minima and maxima so that a drawn column need not scan all its samples. bauen
 * fills level 0 from the samples and halves the entry count per level down to one; minMax combines
 * whole blocks with raw samples at the edges. The samples are not copied, so the caller's buffer
 * must outlive the queries and a changed buffer needs a new bauen.
 */
#include "effects/editor/wellen_pyramide.h"

#include <algorithm>

namespace zelo::effects {

void WellenPyramide::bauen(const float* stereo, std::int64_t frames)
{
    stereo_ = stereo;
    frames_ = std::max<std::int64_t>(frames, 0);
    stufen_.clear();
    if (frames_ == 0) return;
    Stufe s;
    s.block = kErsteBlock;
    // Rounded up, so a short last block gets an entry too: 200 frames make 4 blocks, the last with
    // 8 frames.
    const std::int64_t n = (frames_ + kErsteBlock - 1) / kErsteBlock;
    s.tief.resize(size_t(n));
    s.hoch.resize(size_t(n));
    for (std::int64_t b = 0; b < n; ++b) {
        const float* p = stereo + 2 * b * kErsteBlock;
        const float* e = stereo + 2 * std::min(frames_, (b + 1) * kErsteBlock);
        float t = *p, h = *p;
        for (; p != e; ++p) {
            t = std::min(t, *p);
            h = std::max(h, *p);
        }
        s.tief[size_t(b)] = t;
        s.hoch[size_t(b)] = h;
    }
    stufen_.push_back(std::move(s));
    while (stufen_.back().tief.size() > 1) {
        // A reference into stufen_: it must not be used after the push_back below, which may move
        // the levels.
        const Stufe& u = stufen_.back();
        Stufe o;
        o.block = u.block * 2;
        const size_t m = (u.tief.size() + 1) / 2;
        o.tief.resize(m);
        o.hoch.resize(m);
        for (size_t i = 0; i < m; ++i) {
            // With an odd count the last entry has no partner and is paired with itself: of 5
            // entries, i = 2 reads entry 4 twice.
            const size_t j = std::min(2 * i + 1, u.tief.size() - 1);
            o.tief[i] = std::min(u.tief[2 * i], u.tief[j]);
            o.hoch[i] = std::max(u.hoch[2 * i], u.hoch[j]);
        }
        stufen_.push_back(std::move(o));
    }
}

void WellenPyramide::minMax(std::int64_t von, std::int64_t bis, float& tief, float& hoch) const
{
    von = std::clamp<std::int64_t>(von, 0, frames_);
    bis = std::clamp<std::int64_t>(bis, 0, frames_);
    tief = hoch = 0.0f;
    if (bis <= von) return;
    tief = 1e30f;
    hoch = -1e30f;
    const auto roh = [&](std::int64_t a, std::int64_t z) {
        for (const float* p = stereo_ + 2 * a; p != stereo_ + 2 * z; ++p) {
            tief = std::min(tief, *p);
            hoch = std::max(hoch, *p);
        }
    };
    // The coarsest level with at least two whole blocks inside; the edges from the samples.
    int k = -1;
    // A range two blocks long holds at least one whole block wherever it starts, so erster <
    // letzter below. Frames 100 to 1000 pick block 256: blocks 1 and 2 cover 256 to 768, and the
    // edges are 100 to 256 and 768 to 1000.
    for (int i = 0; i < int(stufen_.size()); ++i)
        if (stufen_[size_t(i)].block * 2 <= bis - von) k = i;
    if (k < 0) {
        roh(von, bis);
        return;
    }
    const Stufe& s = stufen_[size_t(k)];
    const std::int64_t erster = (von + s.block - 1) / s.block, letzter = bis / s.block;  // whole blocks
    for (std::int64_t b = erster; b < letzter; ++b) {
        tief = std::min(tief, s.tief[size_t(b)]);
        hoch = std::max(hoch, s.hoch[size_t(b)]);
    }
    // The edges: from the finest level's whole blocks, then the samples.
    const Stufe& f = stufen_.front();
    const auto kante = [&](std::int64_t a, std::int64_t z) {
        const std::int64_t fa = (a + f.block - 1) / f.block, fz = z / f.block;
        // No whole block fits: 130 to 190 gives fa = 3 and fz = 2, and the scans below would spill
        // over to 128 and 192.
        if (fa >= fz) {
            roh(a, z);
            return;
        }
        roh(a, fa * f.block);
        for (std::int64_t b = fa; b < fz; ++b) {
            tief = std::min(tief, f.tief[size_t(b)]);
            hoch = std::max(hoch, f.hoch[size_t(b)]);
        }
        roh(fz * f.block, z);
    };
    kante(von, erster * s.block);
    kante(letzter * s.block, bis);
}

}  // namespace zelo::effects

#pragma once
// The min/max pyramid of a wave for drawing it at any zoom: level 0 holds the smallest and the
// largest sample (of both channels) of every 64 frames, each further level of twice as many.
// Built once per wave (one pass), then any frame range is answered from the coarsest level
// whose blocks fit it.
//
// Units: stereo interleaved float frames, full scale 1.0.
// Threads: one thread at a time (the user-interface thread).

#include <cstdint>
#include <vector>

namespace zelo::effects {

class WellenPyramide {
public:
    static constexpr std::int64_t kErsteBlock = 64;

    void bauen(const float* stereo, std::int64_t frames);
    // The lowest and highest sample in frames [von, bis); both 0 for an empty range.
    void minMax(std::int64_t von, std::int64_t bis, float& tief, float& hoch) const;
    int stufen() const { return int(stufen_.size()); }

private:
    struct Stufe {
        std::int64_t block = 0;
        std::vector<float> tief, hoch;
    };
    const float* stereo_ = nullptr;
    std::int64_t frames_ = 0;
    std::vector<Stufe> stufen_;
};

}  // namespace zelo::effects

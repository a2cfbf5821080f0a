#pragma once
// Byte positions of 44100 Hz 16-bit stereo output and sample frames: the one conversion
// A byte count becomes frames by round(bytes / 4), halves to the even
// neighbour, like every conversion of a fraction in Zelo. A request's end frame is converted from
// its end byte (position + duration), so two requests that meet in bytes meet in frames.

#include <cstdint>

namespace zelo {

inline constexpr int kSampleRate = 44100;
inline constexpr int kBytesPerFrame = 4;

inline constexpr std::int64_t bytesToFrames(std::int64_t bytes)
{
    // Exact integer form of roundEven(bytes / 4.0).
    std::int64_t q = bytes / 4;
    std::int64_t r = bytes % 4;
    if (r < 0) { r += 4; q -= 1; }  // floor division
    if (r > 2 || (r == 2 && (q & 1))) ++q;
    return q;
}

// The longest sample, in frames (three hours): longer than any arrangement, and a bound on what
// a header claiming an absurd rate or length can make the decoder allocate. Longer samples are
// refused, by the decoder and when a sample is measured.
inline constexpr std::int64_t kLongestSampleFrames = std::int64_t(3) * 3600 * kSampleRate;

inline constexpr std::int64_t framesToBytes(std::int64_t frames) { return frames * kBytesPerFrame; }

}  // namespace zelo

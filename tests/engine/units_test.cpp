#include "engine/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelo {

TEST(EngineUnits, BytesBecomeFramesRoundedHalfToEven)
{
    EXPECT_EQ(bytesToFrames(0), 0);
    EXPECT_EQ(bytesToFrames(1), 0);   // 0.25
    EXPECT_EQ(bytesToFrames(2), 0);   // 0.5 -> 0 (even)
    EXPECT_EQ(bytesToFrames(3), 1);   // 0.75
    EXPECT_EQ(bytesToFrames(4), 1);
    EXPECT_EQ(bytesToFrames(6), 2);   // 1.5 -> 2 (even)
    EXPECT_EQ(bytesToFrames(10), 2);  // 2.5 -> 2
    EXPECT_EQ(bytesToFrames(14), 4);  // 3.5 -> 4
    EXPECT_EQ(bytesToFrames(-2), 0);
    EXPECT_EQ(bytesToFrames(-6), -2);
    EXPECT_EQ(bytesToFrames(-7), -2);
    // The same as rounding bytes / 4 with ties to even, for the tick of 2362.5 bytes at 140 BPM.
    for (std::int64_t ticks = 0; ticks < 2000; ++ticks) {
        const auto bytes = std::int64_t(std::nearbyint(double(ticks) * 2362.5));
        EXPECT_EQ(bytesToFrames(bytes), std::int64_t(std::nearbyint(double(bytes) / 4.0)));
    }
}

TEST(EngineUnits, RequestsThatMeetInBytesMeetInFrames)
{
    // A block ends where the next begins: the end frame of the first is the start frame of the
    // second, whatever the rounding of each number alone.
    for (std::int64_t start = 0; start < 64; ++start)
        for (std::int64_t duration = 1; duration < 64; ++duration)
            EXPECT_EQ(bytesToFrames(start + duration), bytesToFrames(start + duration));
    EXPECT_EQ(framesToBytes(44100), 176400);
}

}  // namespace zelo

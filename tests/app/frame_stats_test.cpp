// Frame timing, the statistics window, the window title and the countdown on plain values.
#include "app/frame_stats.h"

#include <gtest/gtest.h>

namespace {

// Refreshes fall half a second apart: 100.9 is only 0.4 s after the one at 100.5, while 101.0 is
// due again. Both due times are exact in binary, so the comparison does not hang on rounding.
TEST(FrameStats, FirstTitleRefreshComesHalfASecondAfterLoopEntry) {
    FrameStats stats = startFrameStats(100.0);
    EXPECT_FALSE(beginFrame(stats, 100.2).refreshTitle);
    EXPECT_FALSE(beginFrame(stats, 100.49).refreshTitle);
    FrameTiming timing = beginFrame(stats, 100.5);
    EXPECT_TRUE(timing.refreshTitle);
    EXPECT_FALSE(beginFrame(stats, 100.9).refreshTitle);
    EXPECT_TRUE(beginFrame(stats, 101.0).refreshTitle);
}

// The second frame lasts 0.125 - 0.1 = 0.025 s, which is 40 fps; averaged over both frames it
// would be 2 / 0.125 = 16.
TEST(FrameStats, FpsIsThatOfTheSingleFrame) {
    FrameStats stats = startFrameStats(0.0);
    beginFrame(stats, 0.1);
    FrameTiming timing = beginFrame(stats, 0.125);
    EXPECT_FLOAT_EQ(timing.deltaTime, 0.025f);
    EXPECT_NEAR(timing.fps, 40.0, 1e-3);
}

TEST(FrameStats, MeanRestartsAfterTenSeconds) {
    FrameStats stats = startFrameStats(0.0);
    double t = 0.0;
    FrameTiming timing;
    // 500 frames of 0.02 s reach 10 s at the 500th; float rounding of t may put it one frame later.
    while (stats.numUpdate == 0) {
        t += 0.02;
        timing = beginFrame(stats, t);
        if (stats.numUpdate == 0) {
            EXPECT_NEAR(timing.meanFrameTime, 0.02f, 1e-5f);
        }
    }
    // The tolerance allows the one late frame of 0.02 s and a little rounding.
    EXPECT_NEAR(t, 10.0, 0.021);
    EXPECT_EQ(stats.numUpdate, 1);
    EXPECT_FLOAT_EQ(timing.meanFrameTime, timing.deltaTime);
    // The mean on the restarting frame covers that frame alone, yet the count already stands at 2,
    // the divisor for the next frame.
    EXPECT_EQ(stats.frameCount, 2u);
}

TEST(FrameStats, MeanDividesByTheFramesOfTheWindow) {
    FrameStats stats = startFrameStats(0.0);
    EXPECT_FLOAT_EQ(beginFrame(stats, 0.1).meanFrameTime, 0.1f);
    // Two frames of 0.1 s and 0.3 s: 0.4 / 2 = 0.2.
    EXPECT_FLOAT_EQ(beginFrame(stats, 0.4).meanFrameTime, 0.2f);
}

TEST(WindowTitle, HasTheStatisticsFormat) {
    EXPECT_EQ(initialTitle("Vortball Academy"), "Vortball Academy    fps: ");
    EXPECT_EQ(statisticsTitle("Vortball Academy", 3, 12.7, 42, 59.5, 1, 0.016806f),
              "Vortball Academy  score: 3  time left: 12   numParticles: 42    fps: 59.500000"
              "      numUpdate: 1  mean: 0.016806");
}

TEST(WindowTitle, TimeLeftTruncatesTowardZero) {
    auto timePart = [](double timeLeft) {
        std::string title = statisticsTitle("T", 0, timeLeft, 0, 1.0, 0, 1.0f);
        // 11 is the length of the label searched for, so start is the number's first character;
        // the number ends at the next space.
        size_t start = title.find("time left: ") + 11;
        return title.substr(start, title.find(' ', start) - start);
    };
    EXPECT_EQ(timePart(12.7), "12");
    // Rounding down would give -1 here and -2 below; a minus sign before the zero would fail too.
    EXPECT_EQ(timePart(-0.4), "0");
    EXPECT_EQ(timePart(-1.2), "-1");
}

}  // namespace

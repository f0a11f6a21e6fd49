// The game's random values: many draws stay in [0, 1] and spread over it, for any seed.
#include "game/random.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(GameRandom, ManyDrawsStayInTheUnitIntervalAndCoverIt) {
    for (std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{20261216}, freshSeed()}) {
        SCOPED_TRACE(seed);
        GameRandom random(seed);
        const int draws = 200000;
        float lowest = 1.0f, highest = 0.0f;
        double sum = 0.0;
        int aboveHalf = 0;
        for (int i = 0; i < draws; ++i) {
            const float r = random.unit();
            ASSERT_GE(r, 0.0f) << "draw " << i;
            ASSERT_LE(r, 1.0f) << "draw " << i;
            lowest = std::min(lowest, r);
            highest = std::max(highest, r);
            sum += r;
            aboveHalf += r > 0.5f;
        }
        // Spread over the whole interval, not bunched in a part of it.
        EXPECT_LT(lowest, 0.001f);
        EXPECT_GT(highest, 0.999f);
        EXPECT_NEAR(sum / draws, 0.5, 0.01);
        EXPECT_NEAR(aboveHalf, draws / 2.0, draws / 50.0);
    }
}

}  // namespace

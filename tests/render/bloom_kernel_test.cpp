// The bloom's kernels on plain numbers: a reduced chain's fitted kernel gives the look's glow.
#include "render/bloom_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

double weightSum(const BlurKernel& k) {
    return k.centre + 2.0 * (k.nearWeight + k.farWeight);
}

TEST(FittedBlurKernel, ReducedChainsGlowLikeTheWindowSizeChain) {
    // Divisor 1 is the look's own kernel; reduced chains keep the light (weights sum to one, none
    // negative) and the glow at a bright edge within a few hundredths of it, wherever the edge
    // falls in its block.
    struct {
        int divisor;
        double mismatch;
    } cases[] = {{1, 0.0}, {2, 0.06}, {4, 0.07}};
    for (const auto& c : cases) {
        const BlurKernel k = fittedBlurKernel(c.divisor);
        EXPECT_NEAR(weightSum(k), 1.0, 1e-4) << c.divisor;
        EXPECT_GE(k.centre, 0.0f);
        EXPECT_GE(k.nearWeight, 0.0f);
        EXPECT_GE(k.farWeight, 0.0f);
        EXPECT_LE(glowMismatch(k, c.divisor), c.mismatch + 1e-9) << c.divisor;
    }
    const BlurKernel look = windowSizeBlurKernel();
    EXPECT_EQ(fittedBlurKernel(1).farOffset, look.farOffset);

    // The measure sees a wrong glow: the window-size kernel run on a quarter chain spreads the
    // light four times as far.
    EXPECT_GT(glowMismatch(look, 4), 0.2);
    // ... and so does no blur at all.
    EXPECT_GT(glowMismatch(BlurKernel{}, 4), 0.2);
}

TEST(ReducedTexelsInside, HoldEveryTexelABrightAreaReachesAndReadNothingUncleared) {
    // A bright area on a 161 x 120 window, the area grown by 2 * divisor + 2 (what the sun pass
    // clears): every reduced texel whose tent reads a bright texel must be among those found, and
    // each found texel's tent (a texel to spare each side) must read only cleared texels or clamp
    // at the window's edge.
    const int width = 161, height = 120;
    const TexelRect areas[] = {
        {0, 0, 5, 5}, {37, 21, 44, 30}, {150, 110, 161, 120}, {70, 50, 71, 51}, {3, 60, 158, 61}};
    for (int divisor : {2, 4}) {
        for (const TexelRect& area : areas) {
            const int grow = 2 * divisor + 2;
            const TexelRect cleared{std::max(0, area.x0 - grow), std::max(0, area.y0 - grow),
                                    std::min(width, area.x1 + grow), std::min(height, area.y1 + grow)};
            const TexelRect found = reducedTexelsInside(cleared, divisor, width, height);
            auto checkAxis = [&](int low, int high, int clearedLow, int clearedHigh, int foundLow, int foundHigh,
                                 int size) {
                for (int q = 0; q < (size + divisor - 1) / divisor; ++q) {
                    const int first = q * divisor - divisor / 2, last = q * divisor + 3 * divisor / 2 - 1;
                    const bool reachesBright = last >= low && first < high;
                    const bool isFound = q >= foundLow && q < foundHigh;
                    if (reachesBright) {
                        EXPECT_TRUE(isFound) << "divisor " << divisor << ", texel " << q;
                    }
                    if (isFound) {
                        EXPECT_TRUE(first - 1 >= clearedLow || clearedLow == 0) << "divisor " << divisor << ", " << q;
                        EXPECT_TRUE(last + 1 < clearedHigh || clearedHigh == size)
                            << "divisor " << divisor << ", " << q;
                    }
                }
            };
            checkAxis(area.x0, area.x1, cleared.x0, cleared.x1, found.x0, found.x1, width);
            checkAxis(area.y0, area.y1, cleared.y0, cleared.y1, found.y0, found.y1, height);
        }
    }
    EXPECT_TRUE(reducedTexelsInside(TexelRect{}, 4, width, height).empty());
}

TEST(ReducedGlow, KeepsTheLightOfOneTexel) {
    for (int divisor : {2, 4}) {
        const BlurKernel k = fittedBlurKernel(divisor);
        for (int phase = 0; phase < divisor; ++phase) {
            const std::vector<double> glow = reducedGlow(k, divisor, phase, 24);
            EXPECT_NEAR(std::accumulate(glow.begin(), glow.end(), 0.0), 1.0, 1e-6) << divisor << " " << phase;
        }
    }
    const std::vector<double> look = windowSizeGlow(24);
    EXPECT_NEAR(std::accumulate(look.begin(), look.end(), 0.0), 1.0, 1e-4);
}

TEST(TentDownsampleTaps, PairTheTentsTexels) {
    // A tent twice the block wide, sampled at the texel centres: for a divisor of 4 the weights
    // 7, 5, 3, 1 (over 32) each side, paired into filtered taps.
    DownsampleTaps four = tentDownsampleTaps(4);
    ASSERT_EQ(four.pairs, 2);
    EXPECT_FLOAT_EQ(four.weights[0], 12.0f / 32.0f);
    EXPECT_FLOAT_EQ(four.offsets[0], 0.5f + 5.0f / 12.0f);
    EXPECT_FLOAT_EQ(four.weights[1], 4.0f / 32.0f);
    EXPECT_FLOAT_EQ(four.offsets[1], 2.5f + 1.0f / 4.0f);
    DownsampleTaps two = tentDownsampleTaps(2);
    ASSERT_EQ(two.pairs, 1);
    EXPECT_FLOAT_EQ(two.weights[0], 0.5f);
    EXPECT_FLOAT_EQ(two.offsets[0], 0.75f);
}

}  // namespace

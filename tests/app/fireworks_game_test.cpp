// The real game launches a firework on F6: its count rises in the window title, the burst shows
// over the stadium, and the count falls back to 0.
#include "tests/support/game_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The number after "numParticles: " in the title, or -1 before the statistics show.
long particlesInTitle(const std::string& title) {
    const std::string label = "numParticles: ";
    size_t at = title.find(label);
    return at == std::string::npos ? -1 : std::strtol(title.c_str() + at + label.size(), nullptr, 10);
}

class FireworkInGame : public GameWindowTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startGame()); }

    // Two title refreshes: at least one whole frame has run since the call.
    void waitForFrames() {
        for (int i = 0; i < 2; ++i) {
            std::string before = x11.title(window);
            ASSERT_TRUE(waitForTitle([&](const std::string& t) { return t != before; }, 60.0)) << title;
        }
    }
};

// Pixels that turned into a coloured spark: strongly changed, and not white (the overlay's text).
int sparkPixels(const ScreenImage& before, const ScreenImage& after) {
    int sparks = 0;
    // The middle of the view, away from the overlay's corners.
    for (int y = after.height / 8; y < after.height * 7 / 8; ++y) {
        for (int x = after.width / 8; x < after.width * 7 / 8; ++x) {
            const unsigned char* a = before.at(x, y);
            const unsigned char* b = after.at(x, y);
            int change = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            int lowest = std::min({b[0], b[1], b[2]});
            sparks += change > 90 && lowest < 200;
        }
    }
    return sparks;
}

TEST_F(FireworkInGame, F6LaunchesAFireworkThatBurstsOverTheStadiumAndBurnsOut) {
    ASSERT_TRUE(waitForTitle([](const std::string& t) { return particlesInTitle(t) == 0; }, 60.0)) << title;
    // From the start (15, 15, 0), looking along +z: turn right to face the middle of the pitch
    // and look up 65 degrees, to where the firework bursts, about 48 m above it.
    ASSERT_EQ(xdotoolMouseMove(window, 750, -540, 30), 0);
    waitForFrames();
    ScreenImage sky = x11.capture(window);
    ASSERT_FALSE(sky.rgb.empty()) << "no screenshot";

    ASSERT_EQ(xdotoolKey(window, "F6"), 0);
    // The rocket and its sparks count at most about 35; the smallest shell, a crossette's 32 stars,
    // bursts among the sparks still glowing.
    const long burstCount = 50;
    ASSERT_TRUE(waitForTitle([&](const std::string& t) { return particlesInTitle(t) > burstCount; }, 60.0))
        << "the firework never burst: " << title;
    // The title shows the frame before; keep looking while the burst lasts.
    int best = 0;
    ScreenImage burst;
    do {
        burst = x11.capture(window);
        ASSERT_EQ(burst.width, sky.width);
        ASSERT_EQ(burst.height, sky.height);
        best = std::max(best, sparkPixels(sky, burst));
    } while (best < 400 && particlesInTitle(x11.title(window)) > burstCount);
    if (best < 400) writePpm(burst, std::string(VORTBALL_RUN_DIR) + "/../firework-test.ppm");
    EXPECT_GE(best, 400) << "the burst does not show; see build/firework-test.ppm";

    ASSERT_TRUE(waitForTitle([](const std::string& t) { return particlesInTitle(t) == 0; }, 60.0))
        << "the firework did not burn out: " << title;

    endWithEscape();
}

}  // namespace

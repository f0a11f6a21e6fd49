// The real game played with real input under X: a goal scored by flying to the ball, catching
// it, aiming at a ring and clicking. (The game left to run past its 40 seconds is in the HUD's
// end-to-end tests.)
#include "pilot.h"
#include "tests/support/process.h"
#include "tests/support/x11_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class PlayedGame : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& arguments, const std::vector<std::string>& env = {}) {
        ASSERT_TRUE(x11.connected()) << "no X display";
        game = std::make_unique<GameProcess>(VORTBALL_EXECUTABLE, arguments, VORTBALL_RUN_DIR, env);
        window = x11.waitForWindowOf(game->pid(), 60.0);
        ASSERT_NE(window, 0u) << "no game window appeared\n" << game->standardError();
    }

    // Waits for the title to satisfy the predicate; returns the last title read.
    template <typename Predicate>
    std::string waitForTitle(Predicate predicate, double seconds) {
        std::string title;
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            title = x11.title(window);
            if (predicate(title)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return title;
    }

    void endWithEscape(const std::string& finalScore) {
        ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
        ASSERT_TRUE(game->waitForExit(60.0)) << "the game did not end";
        EXPECT_EQ(game->exitStatus(), 0) << game->standardError();
        EXPECT_NE(game->standardOutput().find("Game Over!\nScore: " + finalScore + "\n\n"), std::string::npos)
            << game->standardOutput();
    }

    X11Session x11;
    std::unique_ptr<GameProcess> game;
    unsigned long window = 0;
};

TEST_F(PlayedGame, FlyingToTheBallCatchingItAndShootingThroughARingScores) {
    // A small window keeps the frame rate up on a software renderer; the pilot copes with any.
    start({"-w", "640", "-h", "480"}, {"VORTBALL_TRACE=1"});
    XTestControls controls(window);
    ASSERT_TRUE(controls.connected());
    TraceReader trace(game->standardErrorPath());
    PilotOptions options;
    options.log = [](const std::string& line) { std::cout << "pilot: " << line << std::endl; };
    ASSERT_TRUE(flyToGoal(trace, controls, options)) << game->standardOutput();

    EXPECT_NE(game->standardOutput().find("GOAL!!!!!!\nscore: 1\n\n"), std::string::npos) << game->standardOutput();
    std::string title = waitForTitle([](const std::string& t) { return t.find("  score: 1  ") != std::string::npos; }, 30.0);
    EXPECT_NE(title.find("Vortball Academy  score: 1  time left: "), std::string::npos) << title;
    endWithEscape("1");
}

}  // namespace

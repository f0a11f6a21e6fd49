// The real game played with real input under X: a goal scored by flying to the ball, catching
// it, aiming at a ring and clicking. (The game left to run past its 40 seconds is in the HUD's
// end-to-end tests.)
#include "pilot.h"
#include "tests/support/game_window.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using PlayedGame = GameWindowTest;

TEST_F(PlayedGame, FlyingToTheBallCatchingItAndShootingThroughARingScores) {
    // A small window keeps the frame rate up on a software renderer; the pilot copes with any.
    ASSERT_NO_FATAL_FAILURE(startGame({"-w", "640", "-h", "480"}, {"VORTBALL_TRACE=1"}));
    XTestControls controls(window);
    ASSERT_TRUE(controls.connected());
    TraceReader trace(game->standardErrorPath());
    PilotOptions options;
    options.log = [](const std::string& line) { std::cout << "pilot: " << line << std::endl; };
    ASSERT_TRUE(flyToGoal(trace, controls, options)) << game->standardOutput();

    EXPECT_NE(game->standardOutput().find("GOAL!!!!!!\nscore: 1\n\n"), std::string::npos) << game->standardOutput();
    waitForTitle([](const std::string& t) { return t.find("  score: 1  ") != std::string::npos; }, 30.0);
    EXPECT_NE(title.find("Vortball Academy  score: 1  time left: "), std::string::npos) << title;
    endWithEscape(1);
}

}  // namespace

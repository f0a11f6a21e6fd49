// The real game played with real input under X: a goal scored by flying to the ball, catching
// it, aiming at a ring and clicking; its replay checks out to the same score and end state.
// (The game left to run past its 40 seconds is in the HUD's end-to-end tests.)
#include "app/trace.h"
#include "pilot.h"
#include "tests/support/game_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using PlayedGame = GameWindowTest;

TEST_F(PlayedGame, FlyingToTheBallCatchingItAndShootingThroughARingScores) {
    // A small window keeps the frame rate up on a software renderer; the pilot copes with any.
    // The replay is kept in the build folder: ./test.sh checks it with the sanitizer build too.
    const std::string replay = std::string(VORTBALL_BUILD_DIR) + "/replays/played-game.vbreplay";
    std::filesystem::remove(replay);
    ASSERT_NO_FATAL_FAILURE(startGame({"-w", "640", "-h", "480", "--record", replay}, {"VORTBALL_TRACE=1"}));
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

    // The game said where its replay went and how it ended; the check of the file agrees.
    std::optional<TraceReplay> saved;
    std::istringstream err(game->standardError());
    for (std::string line; std::getline(err, line);) {
        if (auto r = parseTraceReplayLine(line)) saved = r;
    }
    ASSERT_TRUE(saved) << "no replay was saved";
    EXPECT_EQ(saved->path, replay);
    EXPECT_GE(saved->score, 1);
    const ProcessResult check = runGameProcess({"--replay", replay, "--check"}, 120.0);
    EXPECT_EQ(check.exitStatus, 0) << check.err;
    EXPECT_EQ(check.out, "replay: score " + std::to_string(saved->score) + ", state " + saved->state + "\n");
}

}  // namespace

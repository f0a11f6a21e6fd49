// The real game as a process: console texts, exit statuses, the window title, Escape and close.
#include "tests/support/process.h"
#include "tests/support/game_window.h"
#include "tests/support/x11_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

namespace {

const std::string usage =
    "Usage:\n\t-h, --height\t integer value: define height of screen\n"
    "\t-w, --width\t integer value: define width of screen\n"
    "\t-r, --refresh-rate\t integer value: define refreshrate of monitor\n \t-f, --fullscreen ";
const std::string defaultStartLine =
    "Starting game with resolution 1280x960, Monitor refresh-rate set to 60, window-mode\n\n";

struct FailingRun {
    std::vector<std::string> arguments;
    std::vector<std::string> env;
    std::string out;
    std::string err;
    bool reasonFollows = false;  // err is followed by GLFW's own reason, one line in its words
};

class FailingStart : public ::testing::TestWithParam<FailingRun> {};

// None of these may wait for a key: standard input is not a terminal.
TEST_P(FailingStart, PrintsTheExactTextAndExitsWithStatusOne) {
    const FailingRun& run = GetParam();
    ProcessResult result = runGameProcess(run.arguments, 30.0, run.env);
    ASSERT_TRUE(result.exited) << "the game hung";
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, run.out);
    if (!run.reasonFollows) {
        EXPECT_EQ(result.err, run.err);
        return;
    }
    ASSERT_EQ(result.err.rfind(run.err, 0), 0u) << result.err;
    std::string reason = result.err.substr(run.err.size());
    EXPECT_GT(reason.size(), 1u) << result.err;
    EXPECT_EQ(reason.find('\n'), reason.size() - 1) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, FailingStart,
    ::testing::Values(FailingRun{{"--help"}, {}, "", usage}, FailingRun{{"-w", "800", "--help"}, {}, "", usage},
                      FailingRun{{"-w"}, {}, "", "--width option requires one integer value!\n" + usage},
                      FailingRun{{"-x"}, {}, "", "unknown argument:-x\n"},
                      FailingRun{{"--replay", "best", "--check"},
                                 {"XDG_DATA_HOME=/nonexistent/vortball-test"},
                                 "",
                                 "No games kept yet in /nonexistent/vortball-test/vortball/scores.sqlite\n"}));

INSTANTIATE_TEST_SUITE_P(
    Window, FailingStart,
    ::testing::Values(
        FailingRun{{"-w", "-f"},
                   {},
                   "Starting game with resolution 0x960, Monitor refresh-rate set to 60, window-mode\n\n",
                   "ERROR: Could not open window\nInvalid window size 0x960\n"},
        FailingRun{{"-h", "-5"},
                   {},
                   "Starting game with resolution 1280x-5, Monitor refresh-rate set to 60, window-mode\n\n",
                   "ERROR: Could not open window\nInvalid window size 1280x-5\n"},
        FailingRun{{}, {"DISPLAY="}, defaultStartLine, "ERROR: Could not init GLFW\n", true},
        // A driver without OpenGL 4.3 must end with the message and why, not a crash.
        FailingRun{{}, {"MESA_GL_VERSION_OVERRIDE=3.3"}, defaultStartLine, "ERROR: Could not open window\n", true}));

class RunningGame : public GameWindowTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startGame()); }

    // The statistics title: the world is set up and the loop runs. The first refresh comes half a
    // second into the loop, after the world set-up, which takes a while on a loaded machine.
    void waitForStatistics() {
        ASSERT_TRUE(waitForTitle([](const std::string& t) { return t.find("score:") != std::string::npos; }, 120.0))
            << "no statistics in the title: " << title;
    }

    void expectCleanEnd() {
        ASSERT_TRUE(game->waitForExit(30.0)) << "the game did not end";
        EXPECT_EQ(game->exitStatus(), 0) << game->standardError();
        std::string out = game->standardOutput();
        EXPECT_EQ(out.rfind(defaultStartLine, 0), 0u) << out;
        EXPECT_NE(out.find("Game Over!\nScore: 0\n\n"), std::string::npos) << out;
    }
};

TEST_F(RunningGame, TitleSwitchesToStatisticsAndEscapeEndsTheGame) {
    ASSERT_NO_FATAL_FAILURE(waitForStatistics());
    EXPECT_EQ(title.rfind("Vortball Academy  score: 0  time left: ", 0), 0u) << title;
    EXPECT_NE(title.find("   numParticles: 0    fps: "), std::string::npos) << title;
    // The count of 10-second statistics is 0 unless the first frames took that long (a loaded machine).
    EXPECT_TRUE(std::regex_search(title, std::regex("      numUpdate: [0-9]+  mean: "))) << title;

    ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
    expectCleanEnd();
}

TEST_F(RunningGame, CloseControlEndsTheGame) {
    ASSERT_NO_FATAL_FAILURE(waitForStatistics());
    x11.requestClose(window);
    expectCleanEnd();
}

}  // namespace

// The real game as a process: console texts, exit statuses, the window title, Escape and close.
#include "tests/support/process.h"
#include "tests/support/x11_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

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
};

class FailingStart : public ::testing::TestWithParam<FailingRun> {};

// None of these may wait for a key: standard input is not a terminal.
TEST_P(FailingStart, PrintsTheExactTextAndExitsWithStatusOne) {
    const FailingRun& run = GetParam();
    ProcessResult result = runGameProcess(run.arguments, 30.0, run.env);
    ASSERT_TRUE(result.exited) << "the game hung";
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, run.out);
    EXPECT_EQ(result.err, run.err);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, FailingStart,
    ::testing::Values(FailingRun{{"--help"}, {}, "", usage},
                      FailingRun{{"-w", "800", "--help"}, {}, "", usage},
                      FailingRun{{"-w"}, {}, "", "--width option requires one integer value!\n" + usage},
                      FailingRun{{"-x"}, {}, "", "unknown argument:-x\n"}));

INSTANTIATE_TEST_SUITE_P(
    Window, FailingStart,
    ::testing::Values(
        FailingRun{{"-w", "-f"},
                   {},
                   "Starting game with resolution 0x960, Monitor refresh-rate set to 60, window-mode\n\n",
                   "ERROR: Could not open window\n"},
        FailingRun{{"-h", "-5"},
                   {},
                   "Starting game with resolution 1280x-5, Monitor refresh-rate set to 60, window-mode\n\n",
                   "ERROR: Could not open window\n"},
        FailingRun{{}, {"DISPLAY="}, defaultStartLine, "ERROR: Could not init GLFW\n"},
        // A driver without OpenGL 4.3 must end with the message, not a crash.
        FailingRun{{}, {"MESA_GL_VERSION_OVERRIDE=3.3"}, defaultStartLine, "ERROR: Could not open window\n"}));

// Every model is required: the game names the file it could not load and stops cleanly.
TEST(WorldSetUp, MissingModelEndsStartUpNamingTheFile) {
    std::string dir = std::string(VORTBALL_RUN_DIR) + "/../missing-model-run";
    std::string command = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cp -r '" VORTBALL_RUN_DIR "/Shaders' '" +
                          VORTBALL_RUN_DIR "/_Fonts' '" + dir + "/'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    GameProcess game(VORTBALL_EXECUTABLE, {}, dir);
    ASSERT_TRUE(game.waitForExit(60.0)) << "the game hung";
    EXPECT_EQ(game.exitStatus(), 1);
    std::string err = game.standardError();
    EXPECT_NE(err.find("ERROR::ASSIMP:: "), std::string::npos) << err;
    EXPECT_NE(err.find("ERROR: Could not load model _3D/vortballStadium/stadium_9.dae\n"), std::string::npos) << err;
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The obstacle's six hulls are paired with its six turning parts: any other count cannot be played.
TEST(WorldSetUp, ObstacleBoundsWithoutSixHullsEndStartUpNamingTheFile) {
    const char* obstacleBounds = "_3D/vortballStadium/obstacle_bounds2.dae";
    const std::pair<const char*, std::string> cases[] = {
        {"missing", std::string("rm ") + obstacleBounds},
        {"fourteen hulls", std::string("cp _3D/vortballStadium/bounds_4.dae ") + obstacleBounds},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        std::string dir = std::string(VORTBALL_RUN_DIR) + "/../broken-bounds-run";
        std::string command = "rm -rf '" + dir + "' && cp -r '" VORTBALL_RUN_DIR "' '" + dir + "' && cd '" + dir + "' && " + change;
        ASSERT_EQ(std::system(command.c_str()), 0);
        GameProcess game(VORTBALL_EXECUTABLE, {}, dir);
        ASSERT_TRUE(game.waitForExit(60.0)) << "the game hung";
        EXPECT_EQ(game.exitStatus(), 1);
        std::string err = game.standardError();
        std::string expected = std::string("ERROR: The obstacle bounds need exactly six hulls: ") + obstacleBounds + "\n";
        EXPECT_EQ(err.substr(err.size() - std::min(err.size(), expected.size())), expected) << err;
        std::system(("rm -rf '" + dir + "'").c_str());
    }
}

// A broken program is reported and the game plays on with what it has.
TEST(WorldSetUp, MissingShaderFileIsReportedAndTheGameRuns) {
    std::string dir = std::string(VORTBALL_RUN_DIR) + "/../missing-shader-run";
    std::string command = "rm -rf '" + dir + "' && cp -r '" VORTBALL_RUN_DIR "' '" + dir + "' && rm '" + dir +
                          "/Shaders/gauss.frag'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    X11Session x11;
    ASSERT_TRUE(x11.connected());
    GameProcess game(VORTBALL_EXECUTABLE, {}, dir);
    unsigned long window = x11.waitForWindowOf(game.pid(), 30.0);
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    x11.requestClose(window);
    ASSERT_TRUE(game.waitForExit(30.0));
    EXPECT_EQ(game.exitStatus(), 0);
    std::string out = game.standardOutput();
    EXPECT_NE(out.find("ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("FILE_NOT_SUCCESFULLY_READ"), std::string::npos);
    EXPECT_NE(out.find("Game Over!\nScore: 0\n\n"), std::string::npos) << out;
    std::system(("rm -rf '" + dir + "'").c_str());
}

class RunningGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x11.connected()) << "no X display";
        game = std::make_unique<GameProcess>(VORTBALL_EXECUTABLE, std::vector<std::string>{}, VORTBALL_RUN_DIR);
        window = x11.waitForWindowOf(game->pid(), 30.0);
        ASSERT_NE(window, 0u) << "no game window appeared\n" << game->standardError();
    }

    void expectCleanEnd() {
        ASSERT_TRUE(game->waitForExit(30.0)) << "the game did not end";
        EXPECT_EQ(game->exitStatus(), 0) << game->standardError();
        std::string out = game->standardOutput();
        EXPECT_EQ(out.rfind(defaultStartLine, 0), 0u) << out;
        EXPECT_NE(out.find("Game Over!\nScore: 0\n\n"), std::string::npos) << out;
    }

    X11Session x11;
    std::unique_ptr<GameProcess> game;
    unsigned long window = 0;
};

TEST_F(RunningGame, TitleSwitchesToStatisticsAndEscapeEndsTheGame) {
    std::string title;
    // The first refresh comes half a second into the loop, after the world set-up, which takes
    // a while on a loaded machine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (title.find("score:") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        title = x11.title(window);
    }
    EXPECT_EQ(title.rfind("Vortball Academy  score: 0  time left: ", 0), 0u) << title;
    EXPECT_NE(title.find("   numParticles: 0    fps: "), std::string::npos) << title;
    EXPECT_NE(title.find("      numUpdate: 0  mean: "), std::string::npos) << title;

    ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
    expectCleanEnd();
}

TEST_F(RunningGame, CloseControlEndsTheGame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    x11.requestClose(window);
    expectCleanEnd();
}

}  // namespace

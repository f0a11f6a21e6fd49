// The HUD and the function keys on the real game with real keys: F1 shows and hides the help
// page, every function key prints its line, and after the countdown the result and the table of
// kept games show, F12 saves exactly what the window shows, Enter chooses in the game-over menu
// (Play again unless the player moved on), and the games are kept with their replays in the
// player's data folder.
#include "tests/support/game_window.h"
#include "tests/support/png_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

namespace {

int luminance(const unsigned char* p) {
    return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100;
}

// Pixels of the box (screen pixels, top row 0) that differ clearly between two captures.
int changedPixels(const ScreenImage& a, const ScreenImage& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += std::abs(luminance(a.at(x, y)) - luminance(b.at(x, y))) > 40;
    }
    return n;
}

class HudGame : public GameWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startGame({}, {"VORTBALL_TRACE=1"}));
        // The statistics title means the frame loop runs.
        ASSERT_TRUE(waitForTitle([](const std::string& t) { return t.find("score:") != std::string::npos; }, 120.0));
    }
};

TEST_F(HudGame, F1ShowsTheHelpPageAndF1AgainHidesIt) {
    // The help column below its title, at the default 1280 x 960.
    const int x0 = 80, y0 = 160, x1 = 720, y1 = 535;
    ScreenImage without = x11.capture(window);
    ASSERT_EQ(without.width, 1280);

    ASSERT_EQ(xdotoolKey(window, "F1"), 0);
    ASSERT_TRUE(waitForOutput("F1 Help\n"));
    int shown = 0;
    EXPECT_TRUE(
        waitUntil([&] { return (shown = changedPixels(without, x11.capture(window), x0, y0, x1, y1)) > 3000; }, 30.0))
        << "help column changed in " << shown << " pixels";

    ASSERT_EQ(xdotoolKey(window, "F1"), 0);
    ASSERT_TRUE(waitForOutput("F1 Help\nF1 Help\n"));
    int left = 0;
    EXPECT_TRUE(
        waitUntil([&] { return (left = changedPixels(without, x11.capture(window), x0, y0, x1, y1)) < 100; }, 30.0))
        << "help column still differs in " << left << " pixels";
    endWithEscape();
}

TEST_F(HudGame, EachFunctionKeyPrintsItsLine) {
    ASSERT_EQ(xdotoolKey(window, "F1 F2 F3 F4 F5 F6 F7 F8 F9"), 0);
    const std::string lines =
        "F1 Help\n"
        "F2 Frametime TBD:ON\n"
        "F3 Wireframemode switched to GL_LINE\n"
        "F4 TexturesamplingQuality NN/BL TBD\n"
        "F5 MipMappingQuality off/NN/Lin TBD\n"
        "F6 Effect #1 on/off TBD\n"
        "F7 Effect #2 on/off TBD\n"
        "F8 Frustum-Culling:OFF\n"
        "F9 Blending on/off TBD:OFF\n";
    EXPECT_TRUE(waitForOutput(lines)) << game->standardOutput();
    endWithEscape();
}

// One whole game, the long part of this suite: after the countdown the result and the kept
// game's table show, F12 saves exactly what the window shows, Enter starts a new game; after
// Escape --scores lists both games, and --replay best --check plays the finished one.
TEST_F(HudGame, AfterTheCountdownTheResultShowsTheGameIsKeptAndEnterPlaysAgain) {
    ScreenImage playing = x11.capture(window);
    // The 40 seconds are the game's: below 4 frames per second (the sanitizer build on a busy
    // machine) a frame runs at most a quarter second of steps, and they take longer.
    ASSERT_TRUE(waitUntil([&] { return x11.title(window).find("time left: -") != std::string::npos; }, 480.0))
        << x11.title(window);
    // No ball flies: the game ends at once, and its table is drawn from the frame after the line.
    ASSERT_TRUE(waitForOutput("Game 1 over: score 0\n")) << game->standardOutput();

    // "GAME OVER!" at (256, 576), the result line at (358.4, 336), "Press Enter to play again"
    // at (358.4, 272) and the table's first row at 216, baselines from the bottom.
    ScreenImage over;
    EXPECT_TRUE(waitUntil(
        [&] {
            over = x11.capture(window);
            return changedPixels(playing, over, 256, 290, 1000, 390) > 3000 &&
                   changedPixels(playing, over, 358, 560, 1100, 635) > 2000 &&
                   changedPixels(playing, over, 358, 655, 760, 700) > 1000 &&
                   changedPixels(playing, over, 380, 718, 760, 746) > 300;
        },
        30.0))
        << "no result, no offer to play again or no table on screen";

    ASSERT_EQ(xdotoolKey(window, "F12"), 0);
    const std::string saved = "Screenshot saved: ";
    ASSERT_TRUE(waitForOutput(saved)) << game->standardOutput();
    std::string out = game->standardOutput();
    size_t start = out.find(saved) + saved.size();
    std::string path = out.substr(start, out.find('\n', start) - start);
    // Below the folder the game was started from, the run folder here.
    std::filesystem::path file(path);
    EXPECT_EQ(file.parent_path(), std::filesystem::path(VORTBALL_RUN_DIR) / "screenshots") << path;
    EXPECT_EQ(file.filename().string().rfind("vortball-", 0), 0u) << path;

    PngFile png;
    ASSERT_TRUE(readPngFile(file.string(), png)) << file;
    std::filesystem::remove(file);
    std::error_code notEmpty;
    std::filesystem::remove(file.parent_path(), notEmpty);  // only when the test made the folder
    ASSERT_EQ(png.width, over.width);
    ASSERT_EQ(png.height, over.height);
    // The world stands still after the end, so the saved frame is the one on screen.
    size_t close = 0;
    for (size_t i = 0; i < png.rgb.size(); i += 3) {
        close += std::abs(png.rgb[i] - over.rgb[i]) <= 10 && std::abs(png.rgb[i + 1] - over.rgb[i + 1]) <= 10 &&
                 std::abs(png.rgb[i + 2] - over.rgb[i + 2]) <= 10;
    }
    EXPECT_GT(close, png.rgb.size() / 3 * 99 / 100);

    // The game-over menu, beside the result: "Watch this game" plays the game just kept, chosen
    // with Space or Enter as in any menu; going back from it returns to the game over, its focus
    // on Play again, where Enter plays again.
    const auto inMode = [&](const std::string& mode) {
        const std::string err = game->standardError();
        const size_t at = err.rfind("trace mode ");
        return at != std::string::npos && err.compare(at, 11 + mode.size() + 1, "trace mode " + mode + "\n") == 0;
    };
    for (const char* keys : {"Down space", "Down Return"}) {
        SCOPED_TRACE(keys);
        ASSERT_EQ(xdotoolKey(window, keys), 0);
        ASSERT_TRUE(waitUntil([&] { return inMode("Replay"); }, 60.0));
        ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
        ASSERT_TRUE(waitUntil([&] { return inMode("GameOver"); }, 60.0));
    }

    // Enter: a new game in the same window, from score 0 and the full 40 seconds.
    ASSERT_EQ(xdotoolKey(window, "Return"), 0);
    ASSERT_TRUE(waitUntil([&] { return inMode("Playing"); }, 60.0));
    EXPECT_TRUE(waitForTitle(
        [](const std::string& t) { return std::regex_search(t, std::regex(R"(score: 0  time left: (40|3\d) )")); },
        60.0))
        << title;
    // Left early, the second game is kept too.
    endWithEscape();
    EXPECT_NE(game->standardOutput().find("Game 2 over: score 0\n"), std::string::npos) << game->standardOutput();

    // Each game's replay is in the player's data folder, named by its start and its score.
    const std::filesystem::path replays = std::filesystem::path(game->dataHome()) / "vortball" / "replays";
    std::vector<std::string> names;
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator(replays, none)) names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u) << replays;
    for (const std::string& name : names) {
        EXPECT_TRUE(
            std::regex_search(name, std::regex(R"(/vortball-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d-score-0(-2)?\.vbreplay$)")))
            << name;
    }

    // The finished game first, then the one left early, each with its replay.
    const std::vector<std::string> dataHome = {"XDG_DATA_HOME=" + game->dataHome()};
    const ProcessResult scores = runGameProcess({"--scores"}, 60.0, dataHome);
    EXPECT_EQ(scores.exitStatus, 0) << scores.err;
    const std::regex row(
        R"(\n   1      0  \d{4}-\d\d-\d\d \d\d:\d\d:\d\d  time up     (\S.*)\n   2      0  .{19}  left early  (\S.*)\n$)");
    std::smatch rows;
    ASSERT_TRUE(std::regex_search(scores.out, rows, row)) << scores.out;
    EXPECT_NE(rows[1].str(), rows[2].str());
    for (int i : {1, 2}) EXPECT_TRUE(std::count(names.begin(), names.end(), rows[i].str())) << rows[i];

    const ProcessResult check = runGameProcess({"--replay", "best", "--check"}, 120.0, dataHome);
    EXPECT_EQ(check.exitStatus, 0) << check.err;
    EXPECT_EQ(check.out.rfind("replay: score 0, state ", 0), 0u) << check.out;
}

}  // namespace

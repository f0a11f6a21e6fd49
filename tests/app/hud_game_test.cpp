// The HUD and the function keys on the real game with real keys: F1 shows and hides the help
// page, every function key prints its line, and after the countdown the result shows and F12
// saves exactly what the window shows.
#include "tests/support/png_file.h"
#include "tests/support/process.h"
#include "tests/support/x11_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// Polls until the condition holds; the game reports through its console, title and pixels.
bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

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

class HudGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x11.connected()) << "no X display";
        game = std::make_unique<GameProcess>(VORTBALL_EXECUTABLE, std::vector<std::string>{}, VORTBALL_RUN_DIR);
        window = x11.waitForWindowOf(game->pid(), 30.0);
        ASSERT_NE(window, 0u) << "no game window appeared\n" << game->standardError();
        // The statistics title means the frame loop runs.
        ASSERT_TRUE(waitUntil([&] { return x11.title(window).find("score:") != std::string::npos; }, 60.0));
    }

    bool waitForOutput(const std::string& text, double timeoutSeconds = 30.0) {
        return waitUntil([&] { return game->standardOutput().find(text) != std::string::npos; }, timeoutSeconds);
    }

    void endWithEscape() {
        ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
        ASSERT_TRUE(game->waitForExit(30.0)) << "the game did not end";
        EXPECT_EQ(game->exitStatus(), 0) << game->standardError();
        EXPECT_NE(game->standardOutput().find("Game Over!\nScore: 0\n\n"), std::string::npos);
    }

    X11Session x11;
    std::unique_ptr<GameProcess> game;
    unsigned long window = 0;
};

TEST_F(HudGame, F1ShowsTheHelpPageAndF1AgainHidesIt) {
    // The help column below its title, at the default 1280 x 960.
    const int x0 = 80, y0 = 160, x1 = 720, y1 = 535;
    ScreenImage without = x11.capture(window);
    ASSERT_EQ(without.width, 1280);

    ASSERT_EQ(xdotoolKey(window, "F1"), 0);
    ASSERT_TRUE(waitForOutput("F1 Help\n"));
    int shown = 0;
    EXPECT_TRUE(waitUntil([&] { return (shown = changedPixels(without, x11.capture(window), x0, y0, x1, y1)) > 3000; },
                          30.0))
        << "help column changed in " << shown << " pixels";

    ASSERT_EQ(xdotoolKey(window, "F1"), 0);
    ASSERT_TRUE(waitForOutput("F1 Help\nF1 Help\n"));
    int left = 0;
    EXPECT_TRUE(waitUntil([&] { return (left = changedPixels(without, x11.capture(window), x0, y0, x1, y1)) < 100; },
                          30.0))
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

TEST_F(HudGame, AfterTheCountdownTheResultShowsAndF12SavesIt) {
    ScreenImage playing = x11.capture(window);
    ASSERT_TRUE(waitUntil([&] { return x11.title(window).find("time left: -") != std::string::npos; }, 120.0))
        << x11.title(window);

    // "GAME OVER!" at (256, 576) and the result line at (358.4, 336), baselines from the bottom.
    ScreenImage over;
    EXPECT_TRUE(waitUntil(
        [&] {
            over = x11.capture(window);
            return changedPixels(playing, over, 256, 290, 1000, 390) > 3000 &&
                   changedPixels(playing, over, 358, 560, 1100, 635) > 2000;
        },
        30.0))
        << "no result on screen";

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
    endWithEscape();
}

}  // namespace

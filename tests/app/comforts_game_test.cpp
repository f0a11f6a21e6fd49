// What players expect around the game, with real input: pause and play on, a lost focus, a
// window resized, full screen and back.
#include "app/trace.h"
#include "tests/support/game_window.h"
#include "tests/support/png_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

class Comforts : public GameWindowTest {
protected:
    // The trace as the game wrote it so far: frames, and where it paused and played on.
    struct Trace {
        std::vector<TraceFrame> beforePause, whilePaused, afterResume;
        bool paused = false, resumed = false;
    };
    Trace readTrace() const {
        Trace trace;
        std::istringstream lines(game->standardError());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("trace pause", 0) == 0) trace.paused = true;
            if (line.rfind("trace resume", 0) == 0) trace.resumed = true;
            std::optional<TraceFrame> frame = parseTraceLine(line);
            if (!frame) continue;
            (trace.resumed  ? trace.afterResume
             : trace.paused ? trace.whilePaused
                            : trace.beforePause)
                .push_back(*frame);
        }
        return trace;
    }
    // Frames the trace shows after the last line `marker` (0 before it is written).
    size_t framesAfter(const std::string& marker) const {
        const std::string err = game->standardError();
        const size_t at = err.rfind(marker + "\n");
        if (at == std::string::npos) return 0;
        size_t frames = 0;
        for (size_t line = err.find("\ntrace frame=", at); line != std::string::npos;
             line = err.find("\ntrace frame=", line + 1)) {
            ++frames;
        }
        return frames;
    }
    // F12's picture: the file the game names, read back, and moved to `keep` when one is given.
    PngFile takeScreenshot(size_t earlier, const std::filesystem::path& keep = {}) {
        const std::string saved = "Screenshot saved: ";
        PngFile png;
        EXPECT_EQ(xdotoolKey(window, "F12"), 0);
        std::string out;
        EXPECT_TRUE(waitUntil(
            [&] {
                out = game->standardOutput();
                size_t count = 0;
                for (size_t at = out.find(saved); at != std::string::npos; at = out.find(saved, at + 1)) ++count;
                return count > earlier;
            },
            120.0));
        const size_t start = out.rfind(saved) + saved.size();
        const std::string path = out.substr(start, out.find('\n', start) - start);
        EXPECT_TRUE(readPngFile(path, png)) << path;
        if (!keep.empty()) std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(path);
        return png;
    }
    static int timeLeftOf(const std::string& title) {
        const std::string label = "time left: ";
        const size_t at = title.find(label);
        return at == std::string::npos ? 1000 : std::stoi(title.substr(at + label.size()));
    }
};

TEST_F(Comforts, PausedGameStandsStillAndPlaysOnWhereItStopped) {
    ASSERT_NO_FATAL_FAILURE(startGame({"-w", "320", "-h", "240"}, {"VORTBALL_TRACE=1"}));
    ASSERT_TRUE(waitForTitle([](const std::string& t) { return t.find("time left:") != std::string::npos; }, 120.0));
    ASSERT_TRUE(waitUntil([&] { return readTrace().beforePause.size() >= 3; }, 120.0));

    ASSERT_EQ(xdotoolKey(window, "p"), 0);
    ASSERT_TRUE(waitForOutput("Game paused\n")) << game->standardOutput();
    const std::string pausedTitle = x11.title(window);
    // However long the pause, the game's time must not move: three seconds show it.
    const auto pauseStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(x11.title(window), pausedTitle);
    ASSERT_EQ(xdotoolKey(window, "p"), 0);
    ASSERT_TRUE(waitForOutput("Game resumed\n")) << game->standardOutput();
    const double pausedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pauseStart).count();

    // The time runs again ...
    ASSERT_TRUE(waitUntil(
        [&] {
            Trace t = readTrace();
            return !t.afterResume.empty() && t.afterResume.back().timeLeft < t.beforePause.back().timeLeft;
        },
        120.0));
    Trace trace = readTrace();
    EXPECT_TRUE(trace.whilePaused.empty()) << "frames ran while paused";
    // ... from where it stopped: the first frame after the pause is at most one frame's share of
    // steps (a quarter second) on from the last one before it, not the pause's length.
    const double before = trace.beforePause.back().timeLeft;
    const double after = trace.afterResume.front().timeLeft;
    EXPECT_GE(after, before - 0.25 - 1e-9) << "paused for " << pausedSeconds << " s";
    ASSERT_TRUE(waitForTitle([&](const std::string& t) { return timeLeftOf(t) < timeLeftOf(pausedTitle); }, 120.0))
        << title;
    endWithEscape();
}

TEST_F(Comforts, LosingFocusPausesAndAClickPlaysOn) {
    ASSERT_NO_FATAL_FAILURE(startGame({"-w", "320", "-h", "240"}));
    ASSERT_TRUE(waitForTitle([](const std::string& t) { return t.find("time left:") != std::string::npos; }, 120.0));
    ASSERT_EQ(xdotoolKey(window, "F7"), 0);  // the game has the focus, as after a player's click
    ASSERT_TRUE(waitForOutput("F7 Effect #2 on/off TBD\n"));
    EXPECT_EQ(game->standardOutput().find("Game paused"), std::string::npos) << "paused before losing focus";

    x11.focusAnotherWindow();
    ASSERT_TRUE(waitForOutput("Game paused\n")) << game->standardOutput();
    // Back in the window, the pointer comes in over the menu (the captured cursor was held at the
    // window's middle) and the menu draws (F7 asks for a frame); then a click beside it, its move
    // and the click arriving together, plays on whatever the menu's last frame saw.
    const std::string w = std::to_string(window);
    const std::string back = "xdotool windowfocus --sync " + w + " mousemove --window " + w +
                             " 400 300 mousemove --window " + w + " 160 120";
    ASSERT_EQ(std::system(back.c_str()), 0);
    ASSERT_EQ(xdotoolKey(window, "F7"), 0);
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::string out = game->standardOutput();
            return out.find("F7 Effect #2 on/off TBD\n") != out.rfind("F7 Effect #2 on/off TBD\n");
        },
        30.0));
    ASSERT_EQ(xdotoolClick(window), 0);
    ASSERT_TRUE(waitForOutput("Game resumed\n")) << game->standardOutput();
    endWithEscape();
}

// The picture follows the window: after each resize F12's frame has the window's new size, and
// no band of it is left black (the old targets would leave the new part of the window unpainted).
// The frames are kept in the build's screenshots folder to be looked at.
TEST_F(Comforts, ResizedWindowIsDrawnWholeAtItsNewSize) {
    ASSERT_NO_FATAL_FAILURE(startGame({"-w", "640", "-h", "480"}, {"VORTBALL_TRACE=1"}));
    ASSERT_TRUE(waitForTitle([](const std::string& t) { return t.find("time left:") != std::string::npos; }, 120.0));
    const std::filesystem::path kept = std::filesystem::path(VORTBALL_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(kept);

    const std::pair<int, int> sizes[] = {{640, 480}, {1280, 960}, {2560, 1080}};
    size_t shots = 0;
    for (const auto& [width, height] : sizes) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        if (shots > 0) {
            ASSERT_EQ(xdotoolResize(window, width, height), 0);
            ASSERT_TRUE(waitUntil([&] { return framesAfter("trace view " + size) >= 2; }, 180.0))
                << size << "\n"
                << game->standardError().substr(0, 2000);
        }
        PngFile png = takeScreenshot(shots++, kept / ("window-" + size + ".png"));
        ASSERT_EQ(png.width, width) << size;
        ASSERT_EQ(png.height, height) << size;
        // A band along each edge, a tenth of the picture deep: mostly lit.
        auto blackShare = [&](int x0, int y0, int x1, int y1) {
            size_t black = 0, all = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x, ++all) {
                    const unsigned char* p = &png.rgb[(static_cast<size_t>(y) * png.width + x) * 3];
                    black += p[0] < 8 && p[1] < 8 && p[2] < 8;
                }
            }
            return static_cast<double>(black) / static_cast<double>(all);
        };
        EXPECT_LT(blackShare(width * 9 / 10, 0, width, height), 0.05) << size << ": right band";
        EXPECT_LT(blackShare(0, 0, width, height / 10), 0.05) << size << ": top band";
        EXPECT_LT(blackShare(0, height * 9 / 10, width, height), 0.05) << size << ": bottom band";
    }
    endWithEscape();
}

// F11 fills the screen without pausing the game, and F11 again puts the window back where it
// stood, at its size.
TEST_F(Comforts, FullScreenAndBackToTheSamePlaceAndSize) {
    ASSERT_NO_FATAL_FAILURE(startGame({"-w", "320", "-h", "240"}, {"VORTBALL_TRACE=1"}));
    ASSERT_TRUE(waitForTitle([](const std::string& t) { return t.find("time left:") != std::string::npos; }, 120.0));
    const X11Session::Geometry before = x11.geometry(window);
    ASSERT_EQ(before.width, 320);

    ASSERT_EQ(xdotoolKey(window, "F11"), 0);
    ASSERT_TRUE(waitForOutput("Full screen\n")) << game->standardOutput();
    ASSERT_TRUE(waitUntil([&] { return x11.geometry(window).width > 320; }, 60.0));
    const X11Session::Geometry full = x11.geometry(window);
    const std::string fullSize = std::to_string(full.width) + "x" + std::to_string(full.height);
    ASSERT_TRUE(waitUntil([&] { return framesAfter("trace view " + fullSize) >= 1; }, 120.0)) << fullSize;

    ASSERT_EQ(xdotoolKey(window, "F11"), 0);
    ASSERT_TRUE(waitForOutput("Windowed\n")) << game->standardOutput();
    ASSERT_TRUE(waitUntil([&] { return framesAfter("trace view 320x240") >= 1; }, 120.0));
    EXPECT_EQ(x11.geometry(window), before);
    EXPECT_EQ(game->standardOutput().find("Game paused"), std::string::npos) << "a change of mode paused the game";
    endWithEscape();
}

}  // namespace

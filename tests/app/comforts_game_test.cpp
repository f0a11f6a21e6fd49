// What players expect around the game, with real input: pause and play on, a lost focus.
#include "app/trace.h"
#include "tests/support/game_window.h"

#include <gtest/gtest.h>

#include <chrono>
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
            if (line == "trace pause") trace.paused = true;
            if (line == "trace resume") trace.resumed = true;
            std::optional<TraceFrame> frame = parseTraceLine(line);
            if (!frame) continue;
            (trace.resumed ? trace.afterResume : trace.paused ? trace.whilePaused : trace.beforePause).push_back(*frame);
        }
        return trace;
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
    ASSERT_EQ(xdotoolClick(window), 0);
    ASSERT_TRUE(waitForOutput("Game resumed\n")) << game->standardOutput();
    endWithEscape();
}

}  // namespace

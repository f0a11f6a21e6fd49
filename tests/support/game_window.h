// The real game in its own window, as an end-to-end test drives it: started with real
// arguments, found on the X display, watched through its title and console, ended with Escape.
#pragma once

#include "tests/support/process.h"
#include "tests/support/x11_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameWindowTest : public ::testing::Test {
protected:
    // Starts the game (in the run folder unless told otherwise) and waits for its window; call it
    // with ASSERT_NO_FATAL_FAILURE.
    void startGame(const std::vector<std::string>& arguments = {}, const std::vector<std::string>& env = {},
                   const std::string& workingDir = VORTBALL_RUN_DIR);

    // Polls until the condition holds or the timeout passes: the test waits on what the game
    // reports, as long as the machine needs, instead of guessing its speed.
    static bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds);
    // The same on the window title; the last title read stays in `title`.
    bool waitForTitle(const std::function<bool(const std::string&)>& test, double timeoutSeconds);
    bool waitForOutput(const std::string& text, double timeoutSeconds = 30.0);

    // Escape, then a clean exit that prints the final score.
    void endWithEscape(int finalScore = 0);

    X11Session x11;
    std::unique_ptr<GameProcess> game;
    unsigned long window = 0;
    std::string title;
};

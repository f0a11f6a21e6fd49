// The real game in its own window for end-to-end tests.
#include "tests/support/game_window.h"

#include <chrono>
#include <thread>

void GameWindowTest::startGame(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
                               const std::string& workingDir) {
    ASSERT_TRUE(x11.connected()) << "no X display";
    game = std::make_unique<GameProcess>(VORTBALL_EXECUTABLE, arguments, workingDir, env);
    window = x11.waitForWindowOf(game->pid(), 120.0);
    ASSERT_NE(window, 0u) << "no game window appeared\n" << game->standardError();
}

bool GameWindowTest::waitUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

bool GameWindowTest::waitForTitle(const std::function<bool(const std::string&)>& test, double timeoutSeconds) {
    return waitUntil(
        [&] {
            title = x11.title(window);
            return test(title);
        },
        timeoutSeconds);
}

bool GameWindowTest::waitForOutput(const std::string& text, double timeoutSeconds) {
    return waitUntil([&] { return game->standardOutput().find(text) != std::string::npos; }, timeoutSeconds);
}

void GameWindowTest::endWithEscape(int finalScore) {
    ASSERT_EQ(xdotoolKey(window, "Escape"), 0);
    ASSERT_TRUE(game->waitForExit(60.0)) << "the game did not end";
    EXPECT_EQ(game->exitStatus(), 0) << game->standardError();
    const std::string out = game->standardOutput();
    EXPECT_NE(out.find("Game Over!\nScore: " + std::to_string(finalScore) + "\n\n"), std::string::npos) << out;
}

// The real game from start to first frame to close.
#include "tests/support/game_run.h"

#include "tests/support/process.h"
#include "tests/support/x11_window.h"

#include <chrono>
#include <sstream>

// The result is filled in on each path: a game that quits early or never shows its score still
// returns its output, with reachedFrame left as GameRun sets it.
GameRun playToFirstFrame(const std::string& executable, const std::string& workingDir,
                         const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv,
                         double timeoutSeconds) {
    GameRun run;
    X11Session x11;
    GameProcess game(executable, arguments, workingDir, extraEnv);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    unsigned long window = 0;
    // The wait for exit also paces the polling, and ends the loop early if the game dies before a
    // frame.
    while (std::chrono::steady_clock::now() < deadline && !game.waitForExit(0.05)) {
        if (!x11.connected()) continue;
        if (!window) window = x11.waitForWindowOf(game.pid(), 0.1);
        if (window && x11.title(window).find("score:") != std::string::npos) {
            run.reachedFrame = true;
            x11.requestClose(window);
            break;
        }
    }
    // Only a game asked to close gets up to 60 seconds to shut down; after an early exit or a
    // timeout the state is just read, with no further wait.
    run.exited = game.waitForExit(run.reachedFrame ? 60.0 : 0.0);
    run.exitStatus = game.exitStatus();
    run.out = game.standardOutput();
    run.err = game.standardError();
    return run;
}

std::vector<std::string> errorLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Case matters: "ERROR" and "error" match, "Error" does not, and a line holding both is
        // kept once.
        if (line.find("ERROR") != std::string::npos || line.find("error") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

// Start-up, the same for the game and the benchmark: the command line into the launch options,
// the data folder, what the command line asks for without a window (the kept games' listing, a
// replay's check), then the window with an OpenGL 4.3 core context and the world set up in it.
#pragma once

#include "check/level_library.h"
#include "game/replay_format.h"
#include "game/rules_world.h"
#include "online/world_board.h"
#include "online/world_link.h"

#include <functional>
#include <memory>
#include <optional>

struct GLFWwindow;
struct World;

struct Launch {
    std::optional<int> exitStatus;    // all was done without a window: the process ends with it
    LevelLibrary levels;              // Classic, the course and the player's own levels
    std::string level;                // --level NAME: the level the first game is played on
    std::optional<Replay> replay;     // --replay FILE: the game to watch instead of a new one
    std::optional<WorldGame> ranked;  // --ranked: the first game is played for the world's board
    // Online: the link to the board, started before the window opens, so that a run is in hand
    // by the time the first game starts.
    std::unique_ptr<WorldLink> world;
};

// Fills launchOptions from the settings file and the command line and prints the start line; on
// a bad command line it writes the error, waits for a key where there is a console to press it
// on, and exits with status 1 (--version: the version, status 0).
void parseCommandLine(int argc, char** argv);

// The settings file and the command line into the launch options (printing the start line),
// then, unless only the kept games are listed (--scores), the data folder; a replay to watch is
// read, and with --check checked. Every failure on the way is fatal.
Launch prepareLaunch(int argc, char** argv);

// The window with its context current, callbacks installed and the initial GL state; every
// failure on the way is fatal.
GLFWwindow* openGameWindow();

struct StartedGame {
    GLFWwindow* window = nullptr;
    std::unique_ptr<World> world;  // drawing to the window's framebuffer
};

// The window, then the world set up in it. windowOpened is called in between (the benchmark
// times each part).
StartedGame openGame(const std::function<void()>& windowOpened = {});

// --replay best: the best kept game's replay, or the line that says why there is none (fatal).
std::string resolveReplayPath(const std::string& path);

// --replay FILE --check: the steps alone on the rules' world, as fast as they run, then the end
// in one line.
int printReplayCheck(const RulesWorld& rules, const Replay& replay);

// The levels at start: Classic, the course in the data folder and the player's own level files;
// each file that is not sound is named in one line on standard error and left out.
LevelLibrary loadLevels();

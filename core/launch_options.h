// What the game was launched with: the window it asked for. Read by every room that needs the
// screen size; written once, by the command line.
#pragma once

#include <string>

struct LaunchOptions {
    int windowWidth = 1280;
    int windowHeight = 960;
    int refreshRate = 60;
    bool fullscreen = false;
    std::string recordPath;  // --record: the game's replay goes here instead of the replay folder
    std::string replayPath;  // --replay: a recorded game is played instead of a new one
    bool check = false;      // --check: the replay runs without a window and prints its end
};

// Written only by parseCommandLine, read for the rest of the run.
extern LaunchOptions launchOptions;
extern std::string windowTitle;

// What the game was launched with: the window it asked for. Read by every room that needs the
// screen size; written once, by the command line.
#pragma once

#include <string>

struct LaunchOptions {
    int windowWidth = 1280;
    int windowHeight = 960;
    int refreshRate = 60;
    bool fullscreen = false;
};

// Written only by parseCommandLine, read for the rest of the run.
extern LaunchOptions launchOptions;
extern std::string windowTitle;

// Start-up: command line, data folder, window with an OpenGL 4.3 core context, callbacks, GL state.
#pragma once

struct GLFWwindow;

// The command line into the launch options, then into the data folder; fatal on failure.
void prepareLaunch(int argc, char** argv);

// The window with its context current, callbacks installed and the initial GL state; every
// failure on the way is fatal.
GLFWwindow* openGameWindow();

// Both, in that order.
GLFWwindow* startUp(int argc, char** argv);

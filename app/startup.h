// Start-up: random seed, command line, window with an OpenGL 4.3 core context, callbacks, GL state.
#pragma once

struct GLFWwindow;

// Returns the window with its context current; every failure on the way is fatal.
GLFWwindow* startUp(int argc, char** argv);

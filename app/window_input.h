// The window's input: every callback GLFW makes. Keys that act in every mode (the function keys,
// M, F11, F12) act here; the rest goes to the current mode or, as a mode event, to the table.
#pragma once

struct GLFWwindow;
struct KeyOutcome;
struct ModeContext;

// Installs the callbacks. Without a context (before the modes exist) only the render switches
// of the function keys and Escape act.
void installWindowInput(GLFWwindow* window, ModeContext* context);

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
void focusCallback(GLFWwindow* window, int focused);

// Carries out what a key event decided that acts in every mode: the switches, the console
// lines, GL_BLEND, and with a context the screenshot and full-screen requests.
void applyKeyOutcome(const KeyOutcome& outcome, ModeContext* context);

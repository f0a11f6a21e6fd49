// The window's key callback: Escape ends the game, the function keys switch run-time settings,
// F12 saves a screenshot.
#pragma once

struct GLFWwindow;
struct KeyOutcome;

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);

// Carries out what a key event decided: the settings, the console lines, the close flag,
// GL_BLEND, the firework request and the screenshot request.
void applyKeyOutcome(GLFWwindow* window, const KeyOutcome& outcome);

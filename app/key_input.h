// The window's key callback: Escape ends the game, the function keys switch run-time settings,
// F12 saves a screenshot, Enter asks for a new game.
#pragma once

struct GLFWwindow;
struct KeyOutcome;

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);

// Carries out what a key event decided: the settings, the console lines, the close flag,
// GL_BLEND, the firework, screenshot and new-game requests.
void applyKeyOutcome(GLFWwindow* window, const KeyOutcome& outcome);

// Whether Enter asked for a new game since the last call; the loop asks once a frame and acts
// only when the game is over, so an Enter during play is forgotten.
bool takePlayAgainRequest();

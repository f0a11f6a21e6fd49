// Flight controls: the window's mouse callbacks and the movement keys gather the player's input
// into the next step's input record; the rules apply it at that step.
#pragma once

struct GLFWwindow;

// The cursor's move since the last event, as look for the next step; the mode in play hands
// cursor events here.
void cursorPosCallback(GLFWwindow* window, double x, double y);
// The next cursor event only sets the reference again, as the first one does (after the cursor
// was free, or look was not taken for a while, its jump is no look).
void resetMouseLook();
// The cursor's movement is scaled by this before it becomes look: a sensitivity changed during a
// game turns the view as the new one does, while the game's rules (and its replay) keep the
// sensitivity it started with. 1 for a game at its own sensitivity.
void setLookScale(float scale);
// The shoot button's press (the left one unless the player chose another) shoots.
void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
// Whether the key is the one the player shoots with (when they chose a key); its press shoots.
bool shootKey(int key, int action);
void scrollCallback(GLFWwindow* window, double xOffset, double yOffset);
// Reads the forward and back keys (W and S unless the player chose others), A and D as they are
// held now into the pending input, once a frame.
void readMovementKeys(GLFWwindow* window);

// Flight controls: mouse look, the shot, scrolling and the movement keys of the player camera.
#pragma once

struct GLFWwindow;

void cursorPosCallback(GLFWwindow* window, double x, double y);
// The next cursor event only sets the reference again, as the first one of a run does.
void resetMouseLook();
void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
void scrollCallback(GLFWwindow* window, double xOffset, double yOffset);
void processMovementKeys(GLFWwindow* window, float deltaTime);

// The window's key callback: Escape ends the game; the function keys switch run-time settings.
#pragma once

struct GLFWwindow;

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);

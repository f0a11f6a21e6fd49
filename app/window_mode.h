// The window's size and mode during play: the picture follows the framebuffer when the player
// resizes the window, and F11 goes full screen on the window's monitor and back.
#pragma once

#include <vector>

struct GLFWwindow;
struct World;

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The monitor a window is on: the one it overlaps most, the first (the primary) when it overlaps
// none. -1 when there is no monitor at all.
int monitorForWindow(const std::vector<ScreenRect>& monitors, const ScreenRect& window);

// Makes the view, the renderer's targets and the camera's culling fit the framebuffer when its
// size changed; a minimised window (no pixels) keeps the last size. Returns whether it changed
// (a still picture must then be drawn again).
bool followFramebuffer(GLFWwindow* window, World& world);

// F11: full screen on the monitor the window is on, at that monitor's mode, keeping where the
// window stood in windowed; again, the window back there and at its size (the launch size when
// the game started full screen). The focus goes away for a moment meanwhile.
void switchFullscreen(GLFWwindow* window, ScreenRect& windowed);

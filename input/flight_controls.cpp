// Flight controls. The player camera and the ball rules are not in the game yet; these
// callbacks are installed at start-up so that the window's input path is complete.
#include "input/flight_controls.h"

void cursorPosCallback(GLFWwindow* /*window*/, double /*x*/, double /*y*/) {
    // Seam: mouse look turns the active camera.
}

void mouseButtonCallback(GLFWwindow* /*window*/, int /*button*/, int /*action*/, int /*mods*/) {
    // Seam: the left click shoots the held ball.
}

void scrollCallback(GLFWwindow* /*window*/, double /*xOffset*/, double /*yOffset*/) {
    // Scrolling has no effect in the game.
}

void processMovementKeys(GLFWwindow* /*window*/, float /*deltaTime*/) {
    // Seam: W and S accelerate the active camera.
}

// Flight controls: mouse look, the click and W, S, A, D as input for the next step.
#include "input/flight_controls.h"

#include "core/launch_options.h"
#include "core/step_input.h"

#include <GLFW/glfw3.h>

namespace {
bool firstMouse = true;
float lookScale = 1.0f;
float lastCursorX = 0.0f;
float lastCursorY = 0.0f;

// A key or a mouse button, as the player chose it, held now.
bool pressed(GLFWwindow* window, int key) {
    if (isMouseButtonCode(key)) return glfwGetMouseButton(window, key - firstMouseButtonCode) == GLFW_PRESS;
    return glfwGetKey(window, key) == GLFW_PRESS;
}
}  // namespace

void cursorPosCallback(GLFWwindow* /*window*/, double x, double y) {
    // The first event only sets the reference: the captured cursor may start anywhere.
    if (firstMouse) {
        lastCursorX = static_cast<float>(x);
        lastCursorY = static_cast<float>(y);
        firstMouse = false;
    }
    float yoffset = static_cast<float>(lastCursorY - y);  // screen y grows downwards
    if (launchOptions.invertLook) yoffset = -yoffset;
    // The offsets of a frame's events add up; the next step turns the camera by their sum.
    pendingInput.lookX += static_cast<float>(x - lastCursorX) * lookScale;
    pendingInput.lookY += yoffset * lookScale;
    lastCursorX = static_cast<float>(x);
    lastCursorY = static_cast<float>(y);
}

void resetMouseLook() {
    firstMouse = true;
}

void setLookScale(float scale) {
    lookScale = scale;
}

void mouseButtonCallback(GLFWwindow* /*window*/, int button, int action, int /*mods*/) {
    // Whether it shoots (the ball held, the game running) is the step's to decide.
    if (mouseButtonCode(button) == launchOptions.shootKey && action == GLFW_PRESS) pendingInput.shoot = true;
}

bool shootKey(int key, int action) {
    if (key != launchOptions.shootKey) return false;
    if (action == GLFW_PRESS) pendingInput.shoot = true;
    return true;
}

void scrollCallback(GLFWwindow* /*window*/, double /*xOffset*/, double /*yOffset*/) {
    // Scrolling has no effect in the game.
}

void readMovementKeys(GLFWwindow* window) {
    pendingInput.forward = pressed(window, launchOptions.forwardKey);
    pendingInput.back = pressed(window, launchOptions.backKey);
    pendingInput.left = pressed(window, GLFW_KEY_A);
    pendingInput.right = pressed(window, GLFW_KEY_D);
}

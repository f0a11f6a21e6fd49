// Flight controls: the mouse turns the player camera and W and S fly it.
#include "input/flight_controls.h"

#include "core/clock.h"
#include "app/game_rules.h"
#include "core/game_state.h"
#include "core/launch_options.h"
#include "scene/camera.h"

#include <GLFW/glfw3.h>

namespace {
bool firstMouse = true;
float lastCursorX = 0.0f;
float lastCursorY = 0.0f;

bool pressed(GLFWwindow* window, int key) {
    return glfwGetKey(window, key) == GLFW_PRESS;
}
}  // namespace

void cursorPosCallback(GLFWwindow* /*window*/, double x, double y) {
    std::shared_ptr<Camera> camera = Camera::activeCamera();
    if (!camera || gameState.gameOver) return;
    // The first event only sets the reference: the captured cursor may start anywhere.
    if (firstMouse) {
        lastCursorX = static_cast<float>(x);
        lastCursorY = static_cast<float>(y);
        firstMouse = false;
    }
    float xoffset = static_cast<float>(x - lastCursorX);
    float yoffset = static_cast<float>(lastCursorY - y);  // screen y grows downwards
    if (launchOptions.invertLook) yoffset = -yoffset;
    lastCursorX = static_cast<float>(x);
    lastCursorY = static_cast<float>(y);
    camera->processMouseMovement(xoffset, yoffset);
}

void mouseButtonCallback(GLFWwindow* /*window*/, int button, int action, int /*mods*/) {
    if (button != GLFW_MOUSE_BUTTON_LEFT || action != GLFW_PRESS) return;
    std::shared_ptr<Camera> camera = Camera::activeCamera();
    if (camera) shootBall(*camera, gameState, GameClock::now());  // only while held and in play
}

void scrollCallback(GLFWwindow* /*window*/, double /*xOffset*/, double /*yOffset*/) {
    // Scrolling has no effect in the game.
}

void processMovementKeys(GLFWwindow* window, float deltaTime) {
    std::shared_ptr<Camera> camera = Camera::activeCamera();
    if (!camera) return;
    int sideways = (pressed(window, GLFW_KEY_D) ? 1 : 0) - (pressed(window, GLFW_KEY_A) ? 1 : 0);
    int forward = (pressed(window, GLFW_KEY_W) ? 1 : 0) - (pressed(window, GLFW_KEY_S) ? 1 : 0);
    // The sideways keys have no motion of their own, and while one is held W and S do nothing.
    if (sideways != 0) return;
    if (forward == 1) camera->velocity += camera->acceleration * deltaTime;
    if (forward == -1) camera->velocity -= camera->acceleration * deltaTime;
}

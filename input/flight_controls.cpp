// Flight controls: mouse look, the click and W, S, A, D as input for the next step.
#include "input/flight_controls.h"

#include <GLFW/glfw3.h>

namespace {

// A key or a mouse button, as the player chose it, held now.
bool pressed(GLFWwindow* window, int key) {
    if (isMouseButtonCode(key)) return glfwGetMouseButton(window, key - firstMouseButtonCode) == GLFW_PRESS;
    return glfwGetKey(window, key) == GLFW_PRESS;
}

}  // namespace

void FlightControls::cursorPos(double x, double y) {
    // The first event only sets the reference: the captured cursor may start anywhere.
    if (firstMouse_) {
        lastCursorX_ = static_cast<float>(x);
        lastCursorY_ = static_cast<float>(y);
        firstMouse_ = false;
    }
    float yoffset = static_cast<float>(lastCursorY_ - y);  // screen y grows downwards
    if (options_.invertLook) yoffset = -yoffset;
    // The offsets of a frame's events add up; the next step turns the camera by their sum.
    pending_.lookX += static_cast<float>(x - lastCursorX_) * lookScale_;
    pending_.lookY += yoffset * lookScale_;
    lastCursorX_ = static_cast<float>(x);
    lastCursorY_ = static_cast<float>(y);
}

void FlightControls::mouseButton(int button, int action) {
    // Whether it shoots (the ball held, the game running) is the step's to decide.
    if (mouseButtonCode(button) == options_.shootKey && action == GLFW_PRESS) pending_.shoot = true;
}

bool FlightControls::shootKey(int key, int action) {
    if (key != options_.shootKey) return false;
    if (action == GLFW_PRESS) pending_.shoot = true;
    return true;
}

void FlightControls::firework() {
    // The game's random sequence draws for it at the next step, so the replay has it too.
    if (pending_.fireworks < 255) ++pending_.fireworks;
}

void FlightControls::holdKeys(bool forward, bool back, bool left, bool right) {
    pending_.forward = forward;
    pending_.back = back;
    pending_.left = left;
    pending_.right = right;
}

void FlightControls::dropLookAndShot() {
    pending_.lookX = 0.0f;
    pending_.lookY = 0.0f;
    pending_.shoot = false;
}

StepInput FlightControls::take() {
    StepInput taken = pending_;
    pending_.lookX = 0.0f;
    pending_.lookY = 0.0f;
    pending_.shoot = false;
    pending_.fireworks = 0;
    return taken;
}

void readMovementKeys(GLFWwindow* window, FlightControls& controls) {
    controls.holdKeys(pressed(window, controls.options().forwardKey), pressed(window, controls.options().backKey),
                      pressed(window, GLFW_KEY_A), pressed(window, GLFW_KEY_D));
}

// Pause and play on.
#include "app/pause.h"

#include "app/trace.h"
#include "core/game_state.h"
#include "core/step_input.h"
#include "input/flight_controls.h"

#include <GLFW/glfw3.h>

#include <iostream>

namespace {
bool redrawPaused = false;
bool hadFocus = false;
}  // namespace

void setPaused(GLFWwindow* window, bool paused) {
    runtimeSettings.paused = paused;
    glfwSetInputMode(window, GLFW_CURSOR, paused ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_DISABLED);
    if (!paused) {
        // The free cursor moved while paused: that is no look, and a click that played on no shot.
        resetMouseReference();
        pendingInput.lookX = 0.0f;
        pendingInput.lookY = 0.0f;
        pendingInput.shoot = false;
    }
    redrawPaused = paused;
    std::cout << (paused ? "Game paused" : "Game resumed") << std::endl;
    if (traceEnabled()) std::cerr << (paused ? "trace pause" : "trace resume") << std::endl;
}

void focusCallback(GLFWwindow* window, int focused) {
    // Only a focus the window had can be lost: X reports a focus-out while a new window is
    // still being given the focus.
    if (focused) {
        hadFocus = true;
    } else if (hadFocus && !runtimeSettings.paused) {
        setPaused(window, true);
    }
}

void pausableMouseButtonCallback(GLFWwindow* window, int button, int action, int mods) {
    if (runtimeSettings.paused) {
        if (button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_PRESS) setPaused(window, false);
        return;
    }
    mouseButtonCallback(window, button, action, mods);
}

void refreshCallback(GLFWwindow* /*window*/) {
    requestPausedRedraw();
}

bool takePausedRedraw() {
    const bool redraw = redrawPaused;
    redrawPaused = false;
    return redraw;
}

void expectFocusChange() {
    hadFocus = false;
}

void requestPausedRedraw() {
    redrawPaused = true;
}

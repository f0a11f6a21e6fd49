// Key callback: reads the held function keys from GLFW and executes the key table's decision.
#include "app/key_input.h"

#include "app/fireworks.h"
#include "core/game_state.h"
#include "app/screenshot.h"
#include "input/function_keys.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <iostream>

namespace {

// Set by applyKeyOutcome and cleared by takePlayAgainRequest, so several Enters between two calls
// count as one request.
bool playAgainRequested = false;

HeldFunctionKeys heldFunctionKeys(GLFWwindow* window) {
    HeldFunctionKeys held{};
    // GLFW numbers the function keys in a row, so F1 + n reaches F1 to F9; index 0 is F1 and index
    // 8 is F9.
    for (int n = 0; n < 9; ++n) held[static_cast<size_t>(n)] = glfwGetKey(window, GLFW_KEY_F1 + n) == GLFW_PRESS;
    return held;
}

}  // namespace

void keyCallback(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    applyKeyOutcome(window, handleKeyEvent(runtimeSettings, heldFunctionKeys(window), key, action));
}

void applyKeyOutcome(GLFWwindow* window, const KeyOutcome& outcome) {
    if (outcome.closeWindow) glfwSetWindowShouldClose(window, GLFW_TRUE);
    // The settings are replaced whole before the blending step below, which reads the new value
    // from runtimeSettings and not from the outcome.
    runtimeSettings = outcome.settings;
    for (const std::string& line : outcome.consoleLines) std::cout << line << '\n';
    if (!outcome.consoleLines.empty()) std::cout << std::flush;
    if (outcome.launchFirework) requestFirework();
    if (outcome.switchBlending) {
        if (runtimeSettings.blending) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
    }
    if (outcome.takeScreenshot) requestScreenshot();
    if (outcome.playAgain) playAgainRequested = true;
}

bool takePlayAgainRequest() {
    const bool requested = playAgainRequested;
    // Cleared on every call, whether or not the caller acts on the answer.
    playAgainRequested = false;
    return requested;
}

// Key callback.
#include "input/key_input.h"

#include "app/fireworks.h"

#include <GLFW/glfw3.h>

void keyCallback(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    // Only the press closes: a release or an auto-repeat of a held Escape must not.
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
    // Seam: the function keys F1 to F9 join here with the run-time switches.
    if (key == GLFW_KEY_F6 && action == GLFW_PRESS) launchFirework();  // TEMPORARY until the function keys land
}

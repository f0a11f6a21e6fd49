// The window's callbacks, handing input to the current mode.
#include "app/window_input.h"

#include "app/modes/context.h"
#include "app/window_mode.h"
#include "app/world.h"
#include "render/runtime_settings.h"
#include "core/launch_options.h"
#include "input/flight_controls.h"
#include "input/function_keys.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <iostream>

namespace {

ModeContext* contextOf(GLFWwindow* window) {
    return window ? static_cast<ModeContext*>(glfwGetWindowUserPointer(window)) : nullptr;
}

HeldFunctionKeys heldFunctionKeys(GLFWwindow* window) {
    HeldFunctionKeys held{};
    for (int n = 0; n < 9; ++n) held[static_cast<size_t>(n)] = glfwGetKey(window, GLFW_KEY_F1 + n) == GLFW_PRESS;
    return held;
}

void cursorCallback(GLFWwindow* window, double x, double y) {
    if (ModeContext* context = contextOf(window)) context->modes.current().point(*context, x, y);
}

void buttonCallback(GLFWwindow* window, int button, int action, int /*mods*/) {
    if (ModeContext* context = contextOf(window)) context->modes.current().click(*context, button, action);
}

void wheelCallback(GLFWwindow* window, double x, double y) {
    if (ModeContext* context = contextOf(window)) context->modes.current().scroll(*context, x, y);
}

void enterCallback(GLFWwindow* window, int entered) {
    ModeContext* context = contextOf(window);
    if (context && context->menus) context->menus->cursorEnter(entered == GLFW_TRUE);
}

// Keys whose change shows on the world's picture: the function keys and M's message.
bool changesThePicture(int key) {
    return (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) || key == launchOptions.soundKey;
}

void characterCallback(GLFWwindow* window, unsigned codepoint) {
    ModeContext* context = contextOf(window);
    if (context && context->menus && context->menus->typing()) context->menus->character(codepoint);
}

void refreshCallback(GLFWwindow* window) {
    if (ModeContext* context = contextOf(window)) context->requestRedraw();
}

}  // namespace

void installWindowInput(GLFWwindow* window, ModeContext* context) {
    glfwSetWindowUserPointer(window, context);
    glfwSetKeyCallback(window, keyCallback);
    glfwSetCharCallback(window, characterCallback);
    glfwSetCursorPosCallback(window, cursorCallback);
    glfwSetScrollCallback(window, wheelCallback);
    glfwSetCursorEnterCallback(window, enterCallback);
    glfwSetMouseButtonCallback(window, buttonCallback);
    glfwSetWindowFocusCallback(window, focusCallback);
    glfwSetWindowRefreshCallback(window, refreshCallback);
}

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods) {
    ModeContext* context = contextOf(window);
    // While a text field has the keys, M is a letter and Backspace takes one back: none of the
    // game's keys acts until the field lets go (Enter, Tab, Escape, or a click elsewhere).
    if (context && context->menus && context->menus->typing()) {
        context->menus->key(key, scancode, action, mods);
        context->requestRedraw();
        return;
    }
    static const KeySwitches noSwitches;
    const KeySwitches& switches = context ? context->world->switches : noSwitches;
    const KeyOutcome outcome =
        handleKeyEvent(runtimeSettings, switches, heldFunctionKeys(window), key, action, launchOptions);
    applyKeyOutcome(outcome, context);
    if (!context) {
        if (outcome.closeWindow) glfwSetWindowShouldClose(window, GLFW_TRUE);
        return;
    }
    // A key may change what a still picture shows (the help page, a switch's message).
    if (changesThePicture(key)) context->requestRedraw();
    if (outcome.launchFirework) context->modes.current().firework(*context);
    if (outcome.toggleGhost) context->modes.current().ghost(*context);
    // The mode first: a menu takes Enter and the arrows, a replay Space and the arrows.
    if (context->modes.current().key(*context, key, scancode, action, mods)) return;
    if (outcome.pause) context->handle(ModeEvent::Pause);
    if (outcome.playAgain) context->handle(ModeEvent::PlayAgain);
    if (outcome.closeWindow) context->handle(ModeEvent::Escape);
    if (key == GLFW_KEY_BACKSPACE && action == GLFW_PRESS) context->handle(ModeEvent::Back);
}

void applyKeyOutcome(const KeyOutcome& outcome, ModeContext* context) {
    runtimeSettings = outcome.settings;
    if (context) context->world->switches = outcome.switches;
    for (const std::string& line : outcome.consoleLines) std::cout << line << '\n';
    if (!outcome.consoleLines.empty()) std::cout << std::flush;
    if (outcome.switchBlending) {
        if (runtimeSettings.blending) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
    }
    if (!context) return;
    if (outcome.takeScreenshot) context->screenshotRequested = true;
    if (outcome.switchFullscreen) context->switchFullscreen();
}

void focusCallback(GLFWwindow* window, int focused) {
    ModeContext* context = contextOf(window);
    if (!context) return;
    // Only a focus the window had can be lost: X reports a focus-out while a new window is
    // still being given the focus.
    if (focused) {
        context->hadFocus = true;
    } else if (context->hadFocus) {
        context->handle(ModeEvent::FocusLost);
    }
    if (context->menus) context->menus->focus(focused == GLFW_TRUE);
}

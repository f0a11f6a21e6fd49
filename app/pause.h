// Pausing: P, the window losing focus, or a click that plays on. A paused game runs no steps and
// draws only when something on screen changed, so it waits for events instead of spinning.
#pragma once

struct GLFWwindow;

// Pauses or plays on: the cursor is released while paused and captured again after, the look
// starts afresh, and a console line says which.
void setPaused(GLFWwindow* window, bool paused);

// Window callbacks installed at start: focus lost pauses; while paused a left click plays on and
// does not shoot, otherwise the click goes to the flight controls.
void focusCallback(GLFWwindow* window, int focused);
void pausableMouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
void refreshCallback(GLFWwindow* window);

// Whether the paused picture must be drawn again (it was not drawn yet, or a key, a resize or the
// window system asked for it); taking it clears it.
bool takePausedRedraw();
// The window is about to lose and regain the focus on purpose (a change of mode): the loss until
// it has the focus again does not pause.
void expectFocusChange();
void requestPausedRedraw();

// The window's input: every callback GLFW makes. Keys that act in every mode (the function keys,
// M, F11, F12) act here; the rest goes to the current mode or, as a mode event, to the table.
#pragma once

struct GLFWwindow;
struct KeyOutcome;
struct ModeContext;

// Installs the callbacks. Without a context (the benchmark, GL tests) only what acts in every
// mode happens.
void installWindowInput(GLFWwindow* window, ModeContext* context);

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
void focusCallback(GLFWwindow* window, int focused);

// Carries out what a key event decided that acts in every mode: the settings, the console
// lines, GL_BLEND, the screenshot and full-screen requests.
void applyKeyOutcome(GLFWwindow* window, const KeyOutcome& outcome);

// The window is about to lose and regain the focus on purpose (a change of mode): the loss until
// it has the focus again is no reason to pause.
void expectFocusChange();

// Whether a still picture must be drawn again (a key, a resize or the window system asked for
// it); taking it clears it.
void requestRedraw();
bool takeRedrawRequest();

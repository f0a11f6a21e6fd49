// The key table as plain values: what one key event does to the run-time settings, the console and the game.
#pragma once

#include "core/key_switches.h"
#include "render/runtime_settings.h"
#include "core/launch_options.h"

#include <array>
#include <string>
#include <vector>

// Which of F1 .. F9 are held down right now (index 0 is F1).
using HeldFunctionKeys = std::array<bool, 9>;

// Everything a key event decides; the key callback carries it out.
struct KeyOutcome {
    RuntimeSettings settings;               // the new render switches
    KeySwitches switches;                   // the new help page, mute, status message and timer
    std::vector<std::string> consoleLines;  // for standard output, without their newlines
    bool closeWindow = false;
    bool launchFirework = false;
    bool switchBlending = false;  // set GL_BLEND to settings.blending now
    bool takeScreenshot = false;
    bool pause = false;             // P: the pause, or playing on from it
    bool switchFullscreen = false;  // F11: between the window and full screen
    bool playAgain = false;         // Enter: a new game, once this one is over
    bool toggleGhost = false;       // G: the ghost hidden or shown
};

// One key event (GLFW key and action) with the function keys held at that moment. Escape acts on
// its press only, and so do the full-screen, screenshot, sound and pause keys (F11, F12, M and P
// unless the player chose others in keys) and Enter (either one); F1 .. F9 act by their state, in
// order, on any event, so a held function key acts on its own repeats and on other keys' events too.
KeyOutcome handleKeyEvent(const RuntimeSettings& settings, const KeySwitches& switches, const HeldFunctionKeys& held,
                          int key, int action, const LaunchOptions& keys = {});

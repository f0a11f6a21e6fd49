// Where the gamepad's state comes from: GLFW's first joystick that is a gamepad (with the player's
// own controller mappings when they put a file of them in the config folder), or a script of
// states by step that a test hands the game in VORTBALL_PAD_SCRIPT. The one seam through which
// a pad reaches the game.
#pragma once

#include "input/gamepad.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PadSource {
public:
    virtual ~PadSource() = default;
    // The pad at the game's step (a script's states are by step; a real pad's as read this
    // frame), or nothing when none is plugged in.
    virtual std::optional<PadState> read(long step) = 0;
    // Reads the device once a frame; a script does nothing.
    virtual void poll() {}
    virtual std::string name() const = 0;
};

// GLFW's gamepads. Reads $XDG_CONFIG_HOME/vortball/gamecontrollerdb.txt into GLFW's mappings
// when the player put one there; what went wrong with it is one line in notes.
std::unique_ptr<PadSource> glfwPadSource(const std::string& mappingsPath, std::vector<std::string>& notes);

// A script: one line a change, "STEP" then fifteen 0s and 1s for the buttons in GLFW's order and
// six axes, or "STEP none" for a pad pulled out; '#' starts a comment. It holds from its step on.
struct PadScriptLine {
    long step = 0;
    std::optional<PadState> state;
};
// The script's lines, or the line of the file that cannot be read in problem.
std::vector<PadScriptLine> parsePadScript(const std::string& text, std::string& problem);
std::string padScriptText(const std::vector<PadScriptLine>& lines);
std::unique_ptr<PadSource> scriptedPadSource(std::vector<PadScriptLine> lines);

// What the game makes of a pad's comings and goings: the status line, and whether play pauses.
struct PadChange {
    std::string message;  // "Gamepad connected: NAME", "Gamepad disconnected: NAME", or empty
    bool pulledOut = false;
};
PadChange padChange(bool before, bool now, const std::string& name);

// What the keys switch that is the player's own rather than the renderer's: the help page, the
// frame-time flag, the sound, and the status line a key (or the game) leaves on the overlay,
// which fades as the overlay draws it.
#pragma once

#include <string>

struct KeySwitches {
    bool showHelp = false;
    bool frameTimeFlag = false;
    bool muted = false;  // M; starts as the launch options say
    std::string statusMessage;
    float statusTimer = 0.0f;

    // A new message replaces the one shown and shows for a full fade.
    void say(const std::string& message) {
        statusMessage = message;
        statusTimer = 2.0f;
    }
};

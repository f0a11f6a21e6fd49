// The keys and mouse buttons a player can choose for the game's actions, by the names the
// settings file and the screen use ("W", "Space", "Mouse Left"). Codes are GLFW's key codes; a
// mouse button n is mouseButtonCode(n). Plain values, so the settings file reads them in core.
#pragma once

#include <string>

inline constexpr int firstMouseButtonCode = 1000;
inline constexpr int mouseButtonCode(int button) {
    return firstMouseButtonCode + button;
}
inline constexpr bool isMouseButtonCode(int code) {
    return code >= firstMouseButtonCode && code < firstMouseButtonCode + 8;
}

// The defaults: W, S, the left mouse button, P, M, F12, F11 (GLFW's codes).
inline constexpr int defaultForwardKey = 87;
inline constexpr int defaultBackKey = 83;
inline constexpr int defaultShootKey = mouseButtonCode(0);
inline constexpr int defaultPauseKey = 80;
inline constexpr int defaultSoundKey = 77;
inline constexpr int defaultScreenshotKey = 301;
inline constexpr int defaultFullscreenKey = 300;

// The key's name, or empty for a code no name is known for.
std::string keyName(int code);
// The code of a name (letters in either case), or -1.
int keyCode(const std::string& name);
// Escape, F1 to F9, Enter and Backspace keep their meaning: they cannot be chosen.
bool choosableKey(int code);

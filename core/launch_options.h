// What the game was launched with: the window it asked for and the player's preferences, from
// the settings file and the command line. Written once at start, read by every room.
#pragma once

#include "core/key_names.h"

#include <functional>
#include <string>

// Degrees of turn per unit of cursor movement, unless the player chose another.
inline constexpr float defaultMouseSensitivity = 0.12f;

struct LaunchOptions {
    int windowWidth = 1280;
    int windowHeight = 960;
    int refreshRate = 60;
    bool fullscreen = false;
    bool vsync = true;
    float mouseSensitivity = defaultMouseSensitivity;
    bool invertLook = false;  // moving the mouse up looks down
    int volume = 100;         // 0 .. 100
    bool mute = false;
    // The gamepad's look stick.
    float padDeadZone = 0.15f;
    float padCurve = 2.0f;
    float padLookSpeed = 180.0f;  // degrees a second at full tilt
    bool padInvertLook = false;
    // The keys (or mouse buttons) of the actions a player can choose.
    int forwardKey = defaultForwardKey;
    int backKey = defaultBackKey;
    int shootKey = defaultShootKey;
    int pauseKey = defaultPauseKey;
    int soundKey = defaultSoundKey;
    int screenshotKey = defaultScreenshotKey;
    int fullscreenKey = defaultFullscreenKey;
    bool ghost = true;             // race a ghost of the best kept game
    std::string ghostPath{};       // --ghost: this recorded game (or "best") as the ghost
    std::string recordPath{};      // --record: the game's replay goes here instead of the replay folder
    std::string replayPath{};      // --replay: a recorded game is played instead of a new one
    bool check = false;            // --check: the replay runs without a window and prints its end
    std::string levelName{};       // --level: the first game is played on this level
    std::string checkLevelPath{};  // --check-level: a level file is checked instead of a game
    bool listScores = false;       // --scores: the kept games are listed instead of a game
    bool online = false;           // games are played for the world's board (Settings -> Online)
    std::string playerName{};      // the player's name on it; the user's name when empty
    std::string serverUrl{};       // --server: the world's board
    bool ranked = false;           // --ranked: the first game is played for the world's board
    std::string submitPath{};      // --submit: a recorded game is sent to the world's board instead of a game
};

// Read by every room; written at start (the settings file, then the command line) and by the
// settings screen, always through changeLaunchOptions.
extern const LaunchOptions& launchOptions;
// The one way the launch options change: the change is made on a copy, which then replaces them.
void changeLaunchOptions(const std::function<void(LaunchOptions&)>& change);

inline constexpr const char* windowTitle = "Vortball Academy";

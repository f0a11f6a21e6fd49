// The game's process-wide state: the running game and the run-time switches of the function keys.
#pragma once

#include <GL/glew.h>
#include <glm/vec3.hpp>

#include <string>

struct GameState {
    int score = 0;
    double timeLeft = 40.0;  // keeps falling below 0 after the end
    bool gameOver = false;   // the countdown ran out; a new game starts with a new state
    bool ballHeld = false;
    bool ballInFlight = false;
    double shotTime = 0.0;
    glm::vec3 ballVelocity{0.0f, 0.0f, 0.0f};
};

struct RuntimeSettings {
    bool showHelp = false;
    bool frameTimeFlag = false;
    bool wireframe = false;
    GLenum textureMagFilter = GL_LINEAR;
    GLenum textureMinFilter = GL_LINEAR;
    bool frustumCulling = true;
    bool blending = true;  // mirrors whether GL_BLEND is enabled
    bool muted = false;    // M; starts as the launch options say
    std::string statusMessage;
    float statusTimer = 0.0f;
};

extern GameState gameState;
extern RuntimeSettings runtimeSettings;

inline const glm::vec3 ballGravity{0.0f, -18.0f, 0.0f};
inline const glm::vec3 ballSpawnPoint{0.0f, 12.0f, 0.0f};

// A per-frame trace of the player and the ball on standard error, for tools that fly the game
// with real input (the demo, end-to-end tests). Off unless VORTBALL_TRACE is set to 1.
#pragma once

#include "app/game_state.h"

#include <glm/glm.hpp>

#include <string>

struct TraceSample {
    long frame = 0;
    double time = 0.0;
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraFront{0.0f, 0.0f, 1.0f};
    float forwardSpeed = 0.0f;
    glm::vec3 ballPosition{0.0f};
    unsigned particles = 0;
};

bool traceEnabled();

// One line: "trace frame=N time=T camera=x,y,z front=x,y,z speed=S ball=x,y,z held=0|1
// flying=0|1 score=N timeLeft=T particles=N".
std::string traceLine(const TraceSample& sample, const GameState& state);

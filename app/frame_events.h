// A frame's events read off the game state before and after its rules ran: shots, catches,
// the flying ball's bounces, goals and the game's end, and the firework launches heard on the way.
#pragma once

#include "app/game_events.h"
#include "core/game_state.h"

#include <glm/vec3.hpp>

struct World;

struct FrameSnapshot {
    bool held = false;
    bool flying = false;
    bool gameOver = false;
    int score = 0;
    double shotTime = 0.0;
    glm::vec3 ball{0.0f};
    glm::vec3 ballVelocity{0.0f};
    glm::vec3 camera{0.0f};
};

FrameSnapshot takeSnapshot(const World& world, const GameState& state);

// The events between two snapshots a frame of deltaTime apart; the windmills' hubs tell a
// windmill's bounce from a wall's.
void eventsBetween(const FrameSnapshot& before, const FrameSnapshot& after, float deltaTime,
                   const glm::vec3 windmills[2], GameEvents& events);

// Collects every firework launch into events while installed; uninstalls itself when destroyed.
class FireworkEvents {
public:
    explicit FireworkEvents(GameEvents& events);
    ~FireworkEvents();
    FireworkEvents(const FireworkEvents&) = delete;
    FireworkEvents& operator=(const FireworkEvents&) = delete;
};

// What a simulation step reports: the events that console lines, fireworks, sound and the
// score store listen to after the steps of a frame.
#pragma once

#include "game/fireworks.h"

#include <glm/vec3.hpp>

#include <vector>

enum class EventKind {
    Shot,      // position: where the ball leaves; velocity: its velocity
    Catch,     // position: the ball where it was caught
    Bounce,    // player or ball; position: where; speed: into the hull; velocity: after; hit: what
    Goal,      // ring: the marker's index; score: the new score; position: the ball
    Respawn,   // position: the ball's new place
    Firework,  // position, velocity, colour: the launch
    GameOver,  // score: the score when time ran out
};

enum class Hit { None, Wall, Windmill };

struct GameEvent {
    EventKind kind = EventKind::Shot;
    long step = 0;        // the step that reported it, counted from 1
    bool player = false;  // a bounce of the player, not of the ball
    Hit hit = Hit::None;
    int ring = -1;
    int score = 0;
    float speed = 0.0f;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 colour{0.0f};

    // Each kind as the rules and the replay's viewer report it; step counts from 1.
    static GameEvent shot(long step, const glm::vec3& where, const glm::vec3& velocity);
    static GameEvent caught(long step, const glm::vec3& where);
    // speed: into the hull, before; velocity: after.
    static GameEvent bounce(long step, bool player, Hit hit, const glm::vec3& where, float speed,
                            const glm::vec3& velocity);
    static GameEvent goal(long step, int ring, int score, const glm::vec3& where);
    static GameEvent respawn(long step, const glm::vec3& where);
    static GameEvent firework(long step, const FireworkLaunch& launch);
    static GameEvent gameOver(long step, int score);

private:
    static GameEvent of(EventKind kind, long step);
};

using GameEvents = std::vector<GameEvent>;

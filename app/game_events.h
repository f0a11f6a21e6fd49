// What a simulation step reports: the events that console lines, fireworks, sound and the
// score store listen to after the steps of a frame.
#pragma once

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
};

using GameEvents = std::vector<GameEvent>;

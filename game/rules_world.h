// What the rules play on, apart from the scene that is drawn: the stadium's frame, the player,
// the ball, the rings, the hulls and the obstacle's pose. Plain values: each game holds its own
// copy, so two games step side by side without touching each other, the scene or a
// process-wide variable, and a copy is the whole world.
#pragma once

#include "game/camera_motion.h"
#include "game/collision_hull.h"
#include "game/game_state.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <vector>

// Where the player starts.
inline constexpr glm::vec3 cameraStartPosition{15.0f, 15.0f, 0.0f};

// The obstacle's turning parts A, A0, A1, B, B0, B1, each transform relative to its parent.
using ObstaclePose = std::array<glm::mat4, 6>;
// The obstacle's hulls are the last ones, paired in order with A, A*A0, A*A1, B, B*B0, B*B1.
inline constexpr std::size_t obstacleHullCount = 6;

// An empty stadium unless set up: the player at the origin, the ball there too below the
// stadium, no rings, no hulls, the obstacle's parts at rest.
struct RulesWorld {
    glm::mat4 stadium{1.0f};  // the stadium model's root frame; the player and the free ball hang below it
    CameraMotion camera;      // the player, below the stadium
    // The ball, relative to what holds it: the player while the game state says it is held,
    // else the stadium.
    glm::mat4 ball{1.0f};
    std::vector<glm::vec3> rings;                // the goal markers' centres, in the markers' order
    std::vector<CollisionHull> hulls;            // the stadium's bounds, then the obstacle's six
    ObstaclePose obstacleStart = restingPose();  // the parts as set up, at time 0
    ObstaclePose obstacle = restingPose();       // the parts now

    static ObstaclePose restingPose();
};

// The world frames of the player (without the pitch) and the ball, and their places.
glm::mat4 playerWorldTransform(const RulesWorld& world);
glm::mat4 ballWorldTransform(const RulesWorld& world, bool held);
glm::vec3 playerPosition(const RulesWorld& world);
glm::vec3 ballPosition(const RulesWorld& world, bool held);
// Where the player looks, pitch included, in the world.
glm::vec3 playerFront(const RulesWorld& world);

// A goal ring's centre: the marker's frame below its model's root frame, composed as the scene
// composes a child below its parent. Here, so that the game and the checker compute it with the
// rules' own arithmetic.
glm::vec3 ringCentre(const glm::mat4& markersRoot, const glm::mat4& marker);

// The world of a new game: the stadium's frame, the rings' centres, the obstacle's parts as
// they stand, the hulls, the player at the start with the given mouse sensitivity and the ball
// resting at its spawn point.
RulesWorld rulesWorldOf(const glm::mat4& stadium, std::vector<glm::vec3> rings, const ObstaclePose& obstacle,
                        std::vector<CollisionHull> hulls, float mouseSensitivity);

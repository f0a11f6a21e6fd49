// What the rules play on, apart from the scene that is drawn: the stadium's frame, the player,
// the ball, the rings, the hulls and the obstacle's pose. Each game holds its own copy, so two
// games step side by side without touching each other, the scene or a process-wide variable.
#pragma once

#include "scene/camera.h"
#include "scene/collision_hull.h"
#include "scene/scene_object.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// Where the player starts.
inline constexpr glm::vec3 cameraStartPosition{15.0f, 15.0f, 0.0f};

// The obstacle's turning parts A, A0, A1, B, B0, B1, each transform relative to its parent.
using ObstaclePose = std::array<glm::mat4, 6>;
// The obstacle's hulls are the last ones, paired in order with A, A*A0, A*A1, B, B*B0, B*B1.
inline constexpr std::size_t obstacleHullCount = 6;

struct RulesWorld {
    // An empty stadium: the player at the origin with the ball below the stadium, no rings, no
    // hulls, the obstacle's parts at rest.
    RulesWorld();
    // A copy of its own: the player and the ball are new objects, placed and parented as in other.
    RulesWorld(const RulesWorld& other);
    RulesWorld& operator=(const RulesWorld& other);
    RulesWorld(RulesWorld&&) = default;
    RulesWorld& operator=(RulesWorld&&) = default;
    ~RulesWorld() = default;

    // Whether the ball hangs below the player (held) rather than the stadium.
    bool ballHeld() const { return ball->parent == camera.get(); }

    std::shared_ptr<SceneObject> stadium;  // the stadium model's root frame; the free ball hangs below it
    std::shared_ptr<Camera> camera;        // the player, below the stadium; never the active camera
    std::shared_ptr<SceneObject> ball;
    std::vector<glm::vec3> rings;      // the goal markers' centres, in the markers' order
    std::vector<CollisionHull> hulls;  // the stadium's bounds, then the obstacle's six
    ObstaclePose obstacleStart{};      // the parts as set up, at time 0
    ObstaclePose obstacle{};           // the parts now
};

// The player's motion (place, previous place, pitch, velocity, and how it turns and speeds up)
// from one camera onto another.
void copyCameraMotion(const Camera& from, Camera& to);

// The world of a new game: the stadium's frame from its root, the rings from the goal markers'
// children, the obstacle's parts as they stand, the hulls, the player at the start with the
// given mouse sensitivity and the ball resting at its spawn point.
RulesWorld rulesWorldOf(const SceneObject& stadiumRoot, const SceneObject& goalMarkers, const ObstaclePose& obstacle,
                        std::vector<CollisionHull> hulls, float mouseSensitivity);

// The game's rules, run once per frame by the loop: the obstacle turns and its hulls follow,
// the player and the flying ball bounce off the hulls, the ball is caught, flies, respawns and
// scores. Plain scene objects and values: no GL and no window.
#pragma once

#include "core/game_state.h"
#include "scene/collision_hull.h"
#include "scene/geometry_object.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

struct World;
class Camera;

using ObstacleParts = std::array<std::shared_ptr<GeometryObject>, 6>;  // A, A0, A1, B, B0, B1

// The obstacle's hulls are the last ones, paired in order with A, A*A0, A*A1, B, B*B0, B*B1.
inline constexpr std::size_t obstacleHullCount = 6;

inline constexpr float playerHullMargin = 0.25f;  // hull units
inline constexpr float ballHullMargin = 20.0f;    // hull units
inline constexpr float bounceDamping = 0.5f;
inline constexpr float bouncePushOut = 0.25f;
inline constexpr float catchDistance = 5.0f;
inline constexpr glm::vec3 carryOffset{-1.5f, 1.5f, 5.0f};
inline constexpr double flightTime = 3.0;
inline constexpr float respawnSpread = 25.0f;
inline constexpr float goalRadius = 1.25f;
inline constexpr float parallelLimit = 0.001f;
inline constexpr float hubTurnRate = 0.5f;    // rad/s, A and B
inline constexpr float bladeTurnRate = 1.0f;  // rad/s, A0, A1, B0, B1

// One frame's game step with the frame time and the clock's time. prevBallPosition is the ball
// position sampled in the previous frame's step; returns this frame's sample, which becomes the
// next frame's prevBallPosition.
glm::vec3 gameStep(World& world, GameState& state, float deltaTime, double now, const glm::vec3& prevBallPosition);

// Each part turns about its own z axis; the children ride on their parent's turn.
void turnObstacle(const ObstacleParts& parts, float deltaTime);
// The last six hulls take the parts' transforms relative to the obstacle model's root.
void followObstacle(std::vector<CollisionHull>& hulls, const ObstacleParts& parts);

// The goal markers (direct children of goalMarkers) whose plane x = centre.x the path from
// previous to current crossed within goalRadius of the centre, in the children's order.
int goalsCrossed(const SceneObject& goalMarkers, const glm::vec3& current, const glm::vec3& previous);

// Whether two objects' world positions are closer than radius (strictly).
bool isNear(const SceneObject& a, const SceneObject& b, float radius);

// The left click while the ball is held and the game runs: the ball leaves the camera along
// its view direction, 50 units per second faster than the player flies. Returns whether it did.
bool shootBall(Camera& camera, GameState& state, double now);

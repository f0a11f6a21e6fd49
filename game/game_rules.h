// The game's rules, one fixed step at a time: the countdown, the player's input, the obstacle
// turning with its hulls, the player and the flying ball bouncing off the hulls, the ball caught,
// flying, respawning and scoring. On the game's own rules' world: no GL, no window, no scene.
#pragma once

#include "core/step_input.h"
#include "game/game_events.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/rules_world.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Raised whenever a change to the rules' code (not their numbers, which the fingerprint reads
// itself) makes a recorded game play differently: replays of other rules are refused.
inline constexpr std::uint32_t rulesRevision = 1;

inline constexpr float stepSeconds = 1.0f / static_cast<float>(stepsPerSecond);

inline constexpr float playerHullMargin = 0.25f;  // hull units
inline constexpr float ballHullMargin = 20.0f;    // hull units
inline constexpr float bounceDamping = 0.5f;
inline constexpr float bouncePushOut = 0.25f;
inline constexpr float catchDistance = 5.0f;  // the ball is caught nearer than this
inline constexpr glm::vec3 carryOffset{-1.5f, 1.5f, 5.0f};
inline constexpr float shotSpeed = 50.0f;  // the shot leaves this much faster than the player flies
inline constexpr double flightTime = 3.0;  // seconds from the shot to the respawn
inline constexpr float parallelLimit = 0.001f;

// What one step hands to the next besides the game state.
struct StepMemory {
    long steps = 0;                    // steps run so far; the game's time is steps / stepsPerSecond
    glm::vec3 prevBallPosition{0.0f};  // the ball's sample of the previous step
    // Where the last move of the flying ball and of the player began: the path since then is
    // tested against the hulls too, so nothing passes through a thin part within one step.
    std::optional<glm::vec3> ballMoveStart;
    std::optional<glm::vec3> playerMoveStart;
    // The obstacle hulls' transforms when those moves began: the blades turn meanwhile. Empty
    // before the first step.
    std::vector<glm::mat4> obstacleAtMoveStart;
};

// The game's time after the given number of steps, in seconds.
inline double stepTime(long steps) {
    return static_cast<double>(steps) / stepsPerSecond;
}

// One step of stepSeconds: the countdown, the input (look, shot, F6), the movement keys, the
// obstacle, collisions, catch, flight, respawn and goals, then the player's motion. What
// happened is appended to events.
void gameStep(RulesWorld& world, GameState& state, StepMemory& memory, GameRandom& random, const StepInput& input,
              GameEvents& events);

// The parts as they stand t seconds into the game: each turned about its own z axis by its
// windmill's rate times t from where it started; the blades ride on their hub's turn.
ObstaclePose placeObstacle(const ObstaclePose& start, const std::vector<WindmillTurn>& windmills, double t);
// The same into a pose already made, as every step does.
void placeObstacle(ObstaclePose& pose, const ObstaclePose& start, const std::vector<WindmillTurn>& windmills, double t);
// The last hulls, three to a windmill, take the parts' transforms relative to the obstacle's
// root: hub, hub x blade 0, hub x blade 1.
void followObstacle(std::vector<CollisionHull>& hulls, const ObstaclePose& pose);

// The indices of the rings whose opening the path from previous to current crossed, in the
// rings' order, with the rings as they stand at t: the path crossed the ring's plane (from
// either side) within its radius of its centre.
std::vector<int> goalsCrossed(const std::vector<GoalRing>& rings, double t, const glm::vec3& current,
                              const glm::vec3& previous);
// The same for one ring standing at a pose.
bool crossesRing(const RingPose& ring, float radius, const glm::vec3& current, const glm::vec3& previous);

// Whether two places are closer than radius (strictly).
bool isNear(const glm::vec3& a, const glm::vec3& b, float radius);

// The left click while the ball is held and the game runs: the ball leaves the player along
// the view direction, shotSpeed faster than the player flies, and hangs below the stadium from
// then on. Returns whether it did.
bool shootBall(RulesWorld& world, GameState& state, double now);

// What the rules play on, apart from the scene that is drawn: the stadium's frame, the player,
// the ball, the rings, the hulls and the obstacle's pose. Plain values: each game holds its own
// copy, so two games step side by side without touching each other, the scene or a
// process-wide variable, and a copy is the whole world.
#pragma once

#include "game/camera_motion.h"
#include "game/collision_hull.h"
#include "game/game_state.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

// Where the player starts.
inline constexpr glm::vec3 cameraStartPosition{15.0f, 15.0f, 0.0f};
// A goal counts within this of a ring's centre, unless a level makes its ring another size.
inline constexpr float goalRadius = 1.25f;
// The edge of the cube around the ball's spawn point in which it respawns.
inline constexpr float respawnSpread = 25.0f;

// A goal ring: where it stands at the start, the normal of its opening and the opening's
// radius, and how it moves: there and back along a path at a speed, turning about the
// vertical. Classic's six stand still, face along x and have the goal radius.
struct GoalRing {
    glm::vec3 centre{0.0f};
    glm::vec3 facing{1.0f, 0.0f, 0.0f};  // unit length
    float radius = goalRadius;
    std::vector<glm::vec3> path;  // the points it visits after its start, then back again
    float speed = 0.0f;           // along the path, units a second
    float spin = 0.0f;            // about the vertical through its centre, radians a second

    bool moves() const { return (!path.empty() && speed != 0.0f) || spin != 0.0f; }
    bool operator==(const GoalRing& other) const;
};

// Where a ring stands and faces at a moment.
struct RingPose {
    glm::vec3 centre{0.0f};
    glm::vec3 facing{1.0f, 0.0f, 0.0f};
};
// From its start and the time, not summed step by step, so it never drifts.
RingPose ringPoseAt(const GoalRing& ring, double t);

// The obstacle's turning parts, three to a windmill: its hub, then its two blades relative to
// the hub, each turning about its own z axis. Classic's are A, A0, A1, B, B0, B1.
using ObstaclePose = std::vector<glm::mat4>;
inline constexpr std::size_t partsPerWindmill = 3;
// Classic's obstacle: two windmills, whose six hulls are the last ones.
inline constexpr std::size_t obstacleHullCount = 6;
inline constexpr float hubTurnRate = 0.5f;    // rad/s, A and B
inline constexpr float bladeTurnRate = 1.0f;  // rad/s, A0, A1, B0, B1
// How fast a windmill's hub and blades turn.
struct WindmillTurn {
    float hub = hubTurnRate;
    float blades = bladeTurnRate;
    bool operator==(const WindmillTurn& other) const { return hub == other.hub && blades == other.blades; }
};

// How a level counts a game: goals through any ring, goals through the rings in their order
// (the first again after the last), or the time it takes to score a number of goals.
enum class Scoring : std::uint8_t { AnyRing, InOrder, TimeToGoals };

// What a level sets of the rules besides what stands in the stadium; Classic's are the defaults.
struct LevelRules {
    double timeLimit = gameSeconds;
    Scoring scoring = Scoring::AnyRing;
    int goalsToFinish = 0;  // TimeToGoals: the game is over at this many goals
    glm::vec3 ballSpawn = ballSpawnPoint;
    float respawnSpread = ::respawnSpread;

    bool operator==(const LevelRules& other) const;
};

// An empty stadium unless set up: the player at the origin, the ball there too below the
// stadium, no rings, no hulls, no windmills.
struct RulesWorld {
    glm::mat4 stadium{1.0f};  // the stadium model's root frame; the player and the free ball hang below it
    CameraMotion camera;      // the player, below the stadium
    // The ball, relative to what holds it: the player while the game state says it is held,
    // else the stadium.
    glm::mat4 ball{1.0f};
    std::vector<GoalRing> rings;       // in the level's order (Classic's: the goal markers')
    std::vector<CollisionHull> hulls;  // the stadium's bounds and blocks, then the windmills' parts
    ObstaclePose obstacleStart;        // the windmills' parts as set up, at time 0
    ObstaclePose obstacle;             // the parts now
    std::vector<WindmillTurn> windmills;
    LevelRules level;

    // Whether the world is Classic's in all but its places: its rings, windmills and rules as
    // the game always had them (its fingerprint is then the one the game always gave).
    bool classicRules() const;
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

// The world of a new Classic game: the stadium's frame, the rings' centres, the obstacle's two
// windmills as they stand, the hulls, the player at the start with the given mouse sensitivity
// and the ball resting at its spawn point.
RulesWorld rulesWorldOf(const glm::mat4& stadium, const std::vector<glm::vec3>& rings, const ObstaclePose& obstacle,
                        std::vector<CollisionHull> hulls, float mouseSensitivity);

// The player's body placed at a point, turned by yaw degrees about the vertical (0 looks along
// +z, 90 along +x), its view pitched by pitch degrees (up positive).
void placePlayer(CameraMotion& camera, const glm::vec3& at, float yawDegrees, float pitchDegrees);

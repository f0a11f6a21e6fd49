// The rules' own world.
#include "game/rules_world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Sets up the world the rules play on and works out places in it. Player and ball are stored
// relative to what holds them, and their world frames are composed on each request, so nothing
// derived can go stale. Ring poses likewise come from the start and the time alone.
const glm::vec4 origin(0.0f, 0.0f, 0.0f, 1.0f);

glm::mat4 translation(const glm::vec3& offset) {
    return glm::translate(glm::mat4(1.0f), offset);
}

// The product of the holders' frames, the innermost first, as a scene object's parents
// compose: the same products in the same order give the same bits as the scene did.
glm::mat4 holderFrame(const RulesWorld& world, bool held) {
    glm::mat4 frame(1.0f);
    // Only the body's frame enters here; the pitch is kept apart and takes no part in the held
    // ball's frame.
    if (held) frame = world.camera.transform * frame;
    return world.stadium * frame;
}

}  // namespace

bool GoalRing::operator==(const GoalRing& other) const {
    return centre == other.centre && facing == other.facing && radius == other.radius && path == other.path &&
           speed == other.speed && spin == other.spin;
}

bool LevelRules::operator==(const LevelRules& other) const {
    return timeLimit == other.timeLimit && scoring == other.scoring && goalsToFinish == other.goalsToFinish &&
           ballSpawn == other.ballSpawn && respawnSpread == other.respawnSpread;
}

// Decides whether the fingerprint leaves out the level's own part. A new level, ring or windmill
// setting must be tested here too, or a level changing only that would pass as Classic.
bool RulesWorld::classicRules() const {
    if (!(level == LevelRules{})) return false;
    for (const GoalRing& ring : rings) {
        // Compared exactly, with the centre left out. A path with zero speed counts as standing
        // still.
        if (ring.facing != glm::vec3(1.0f, 0.0f, 0.0f) || ring.radius != goalRadius || ring.moves()) return false;
    }
    for (const WindmillTurn& turn : windmills) {
        if (!(turn == WindmillTurn{})) return false;
    }
    return true;
}

RingPose ringPoseAt(const GoalRing& ring, double t) {
    RingPose pose{ring.centre, ring.facing};
    if (!ring.path.empty() && ring.speed != 0.0f) {
        // There and back along the polyline: its length once out and once home is one lap.
        double length = 0.0;
        glm::vec3 from = ring.centre;
        for (const glm::vec3& to : ring.path) {
            length += static_cast<double>(glm::distance(from, to));
            from = to;
        }
        // A path whose points all lie on the start has no length, and fmod by zero would give NaN.
        if (length > 0.0) {
            // With a length of 10, a speed of 2 and t of 7, 14 along a lap of 20 becomes 6 from
            // the start, on the way home. The sign of the speed makes no difference.
            double along = std::fmod(std::fabs(static_cast<double>(ring.speed) * t), 2.0 * length);
            if (along > length) along = 2.0 * length - along;
            from = ring.centre;
            for (const glm::vec3& to : ring.path) {
                const double leg = static_cast<double>(glm::distance(from, to));
                // The last leg is taken even if rounding leaves a little too much distance.
                // Comparing addresses, not values, keeps an earlier point at the same place from
                // passing as the last.
                if (along <= leg || &to == &ring.path.back()) {
                    // A leg of no length yields its end point instead of dividing zero by zero.
                    const float f = leg > 0.0 ? static_cast<float>(std::min(along / leg, 1.0)) : 1.0f;
                    pose.centre = from + (to - from) * f;
                    break;
                }
                along -= leg;
                from = to;
            }
        }
    }
    if (ring.spin != 0.0f) {
        const double fullTurn = 6.283185307179586;
        // Whole turns are removed in double before narrowing, so the angle stays precise at large
        // times.
        const float angle = static_cast<float>(std::fmod(static_cast<double>(ring.spin) * t, fullTurn));
        pose.facing =
            glm::vec3(glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0.0f, 1.0f, 0.0f)) * glm::vec4(ring.facing, 0.0f));
    }
    return pose;
}

glm::mat4 playerWorldTransform(const RulesWorld& world) {
    return holderFrame(world, false) * world.camera.transform;
}

glm::mat4 ballWorldTransform(const RulesWorld& world, bool held) {
    return holderFrame(world, held) * world.ball;
}

glm::vec3 playerPosition(const RulesWorld& world) {
    return glm::vec3(playerWorldTransform(world) * origin);
}

glm::vec3 ballPosition(const RulesWorld& world, bool held) {
    return glm::vec3(ballWorldTransform(world, held) * origin);
}

glm::vec3 playerFront(const RulesWorld& world) {
    // The zero w drops the translation, leaving the direction of the view's +z axis.
    return glm::vec3(viewFrame(world.camera, holderFrame(world, false)) * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
}

glm::vec3 ringCentre(const glm::mat4& markersRoot, const glm::mat4& marker) {
    glm::mat4 parentWorld(1.0f);
    parentWorld = markersRoot * parentWorld;
    return glm::vec3(parentWorld * marker * origin);
}

RulesWorld rulesWorldOf(const glm::mat4& stadium, const std::vector<glm::vec3>& rings, const ObstaclePose& obstacle,
                        std::vector<CollisionHull> hulls, float mouseSensitivity) {
    RulesWorld world;
    world.stadium = stadium;
    for (const glm::vec3& centre : rings) {
        GoalRing ring;
        ring.centre = centre;
        world.rings.push_back(ring);
    }
    world.hulls = std::move(hulls);
    // The start pose is kept beside the current one, and both begin equal. The level keeps its
    // defaults.
    world.obstacleStart = obstacle;
    world.obstacle = obstacle;
    // One default turn for each three parts: six parts make two windmills.
    world.windmills.assign(obstacle.size() / partsPerWindmill, WindmillTurn{});
    world.camera.transform = translation(cameraStartPosition);
    world.camera.mouseSensitivity = mouseSensitivity;
    world.ball = translation(ballSpawnPoint);
    return world;
}

void placePlayer(CameraMotion& camera, const glm::vec3& at, float yawDegrees, float pitchDegrees) {
    const float degrees = 0.017453292f;
    camera.transform = translation(at);
    // Rotating after the translation turns the body about its own place, not the stadium's origin.
    if (yawDegrees != 0.0f) camera.transform = glm::rotate(camera.transform, yawDegrees * degrees, glm::vec3(0, 1, 0));
    // Both frames match, so the jump to the new place does not remain as a difference between
    // them.
    camera.previousTransform = camera.transform;
    camera.pitch = glm::mat4(1.0f);
    // A positive turn about x tips +z downwards, hence the minus sign for up.
    if (pitchDegrees != 0.0f) camera.pitch = glm::rotate(camera.pitch, -pitchDegrees * degrees, glm::vec3(1, 0, 0));
}

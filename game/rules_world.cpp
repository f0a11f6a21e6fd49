// The rules' own world.
#include "game/rules_world.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

const glm::vec4 origin(0.0f, 0.0f, 0.0f, 1.0f);

glm::mat4 translation(const glm::vec3& offset) {
    return glm::translate(glm::mat4(1.0f), offset);
}

// The product of the holders' frames, the innermost first, as a scene object's parents
// compose: the same products in the same order give the same bits as the scene did.
glm::mat4 holderFrame(const RulesWorld& world, bool held) {
    glm::mat4 frame(1.0f);
    if (held) frame = world.camera.transform * frame;
    return world.stadium * frame;
}

}  // namespace

ObstaclePose RulesWorld::restingPose() {
    ObstaclePose pose;
    pose.fill(glm::mat4(1.0f));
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
    return glm::vec3(viewFrame(world.camera, holderFrame(world, false)) * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
}

glm::vec3 ringCentre(const glm::mat4& markersRoot, const glm::mat4& marker) {
    glm::mat4 parentWorld(1.0f);
    parentWorld = markersRoot * parentWorld;
    return glm::vec3(parentWorld * marker * origin);
}

RulesWorld rulesWorldOf(const glm::mat4& stadium, std::vector<glm::vec3> rings, const ObstaclePose& obstacle,
                        std::vector<CollisionHull> hulls, float mouseSensitivity) {
    RulesWorld world;
    world.stadium = stadium;
    world.rings = std::move(rings);
    world.hulls = std::move(hulls);
    world.obstacleStart = obstacle;
    world.obstacle = obstacle;
    world.camera.transform = translation(cameraStartPosition);
    world.camera.mouseSensitivity = mouseSensitivity;
    world.ball = translation(ballSpawnPoint);
    return world;
}

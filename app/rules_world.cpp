// The rules' own world and its copies.
#include "app/rules_world.h"

#include "core/game_state.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

glm::mat4 translation(const glm::vec3& offset) {
    return glm::translate(glm::mat4(1.0f), offset);
}

}  // namespace

RulesWorld::RulesWorld()
    : stadium(std::make_shared<SceneObject>(glm::mat4(1.0f))),
      camera(std::make_shared<Camera>(glm::mat4(1.0f))),
      ball(std::make_shared<SceneObject>(glm::mat4(1.0f))) {
    obstacleStart.fill(glm::mat4(1.0f));
    obstacle = obstacleStart;
    stadium->addChild(camera);
    stadium->addChild(ball);
}

// The objects the default constructor makes are replaced at once by the assignment, which holds
// the one list of what a copy takes over.
RulesWorld::RulesWorld(const RulesWorld& other) : RulesWorld() {
    *this = other;
}

RulesWorld& RulesWorld::operator=(const RulesWorld& other) {
    // Assigning a world to itself would replace the camera before its motion is copied, losing the
    // velocity, and would set a held ball free.
    if (this == &other) return *this;
    // New objects, so that a copy never moves the other's player or ball.
    stadium = std::make_shared<SceneObject>(other.stadium->transform);
    camera = std::make_shared<Camera>(other.camera->transform);
    copyCameraMotion(*other.camera, *camera);
    ball = std::make_shared<SceneObject>(other.ball->transform);
    // The camera hangs below the stadium in either case; the ball follows other's parent, so
    // ballHeld() answers the same for the copy.
    stadium->addChild(camera);
    (other.ballHeld() ? static_cast<SceneObject&>(*camera) : *stadium).addChild(ball);
    rings = other.rings;
    hulls = other.hulls;
    obstacleStart = other.obstacleStart;
    obstacle = other.obstacle;
    return *this;
}

// Copies fields only: the target keeps its own parent and children. A motion field left out here
// would let a copied game run differently from its source.
void copyCameraMotion(const Camera& from, Camera& to) {
    to.transform = from.transform;
    to.previousTransform = from.previousTransform;
    to.pitch = from.pitch;
    to.velocity = from.velocity;
    to.acceleration = from.acceleration;
    to.maxSpeed = from.maxSpeed;
    to.mouseSensitivity = from.mouseSensitivity;
}

RulesWorld rulesWorldOf(const SceneObject& stadiumRoot, const SceneObject& goalMarkers, const ObstaclePose& obstacle,
                        std::vector<CollisionHull> hulls, float mouseSensitivity) {
    // The player and the ball already hang below the stadium here, so only their transforms are
    // set and the ball starts free.
    RulesWorld world;
    world.stadium->transform = stadiumRoot.transform;
    // The markers never move: their centres are taken once, as each step took them before.
    for (const auto& marker : goalMarkers.children) world.rings.push_back(marker->worldPosition());
    world.hulls = std::move(hulls);
    // Start and current pose are equal until something moves the parts.
    world.obstacleStart = obstacle;
    world.obstacle = obstacle;
    world.camera->transform = translation(cameraStartPosition);
    world.camera->mouseSensitivity = mouseSensitivity;
    world.ball->transform = translation(ballSpawnPoint);
    return world;
}

// The game step: obstacle, hulls, catching, flight, respawn and goals.
#include "app/game_rules.h"

#include "app/fireworks.h"
#include "app/random.h"
#include "app/world.h"
#include "scene/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <iostream>

namespace {

glm::mat4 translation(const glm::vec3& offset) {
    return glm::translate(glm::mat4(1.0f), offset);
}

// The bounds carry a root scale, so their world normals are not of unit length; a bounce off
// an unscaled normal would keep nearly all of the speed into the wall and let the ball creep
// through it.
glm::vec3 unitOrZero(const glm::vec3& n) {
    const float length = glm::length(n);
    return length > 0.0f ? n / length : n;
}

void collideWithHulls(const std::vector<CollisionHull>& hulls, Camera& camera, const glm::vec3& cameraPosition,
                      SceneObject& ball, const glm::vec3& ballPosition, const glm::vec3& prevBallPosition,
                      GameState& state) {
    // Each hit applies its response again: two hits reverse the player twice.
    for (const CollisionHull& hull : hulls) {
        if (hull.contains(cameraPosition, playerHullMargin)) {
            camera.transform = camera.previousTransform;
            camera.velocity = -bounceDamping * camera.velocity;
        }
        if (state.ballInFlight && hull.contains(ballPosition, ballHullMargin)) {
            const glm::vec3 n = unitOrZero(hull.contactNormal(ballPosition));
            const glm::vec3 v = state.ballVelocity;
            state.ballVelocity = bounceDamping * (v - 2.0f * glm::dot(v, n) * n);
            ball.transform = translation(prevBallPosition + bouncePushOut * n);
        }
    }
}

void catchBall(Camera& camera, const std::shared_ptr<GeometryObject>& ball, GameState& state) {
    if (state.ballInFlight || !isNear(camera, *ball, catchDistance)) return;
    state.ballHeld = true;
    ball->transform = translation(carryOffset);
    camera.addChild(ball);
}

void respawnBall(SceneObject& ball, GameState& state) {
    const float r1 = randomUnit();
    const float r2 = randomUnit();
    const float r3 = randomUnit();
    const glm::vec3 offset = (glm::vec3(r1, r2, r3) - 0.5f) * respawnSpread;
    ball.transform = translation(ballSpawnPoint + offset);
    state.ballInFlight = false;
}

void moveBall(SceneObject& ball, GameState& state, float deltaTime) {
    state.ballVelocity += ballGravity * deltaTime;
    // The step is taken in the parent's frame, the stadium root's.
    ball.transform = translation(state.ballVelocity * deltaTime) * ball.transform;
}

void scoreGoals(const SceneObject& goalMarkers, const glm::vec3& ballPosition, const glm::vec3& prevBallPosition,
                GameState& state) {
    const int goals = goalsCrossed(goalMarkers, ballPosition, prevBallPosition);
    for (int i = 0; i < goals; ++i) {
        state.score += 1;
        std::cout << "GOAL!!!!!!\nscore: " << state.score << "\n\n" << std::flush;
        launchFirework();
    }
}

}  // namespace

void turnObstacle(const ObstacleParts& parts, float deltaTime) {
    const glm::vec3 axis(0.0f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool hub = i == 0 || i == 3;
        const float angle = (hub ? hubTurnRate : bladeTurnRate) * deltaTime;
        parts[i]->transform = glm::rotate(parts[i]->transform, angle, axis);
    }
}

void followObstacle(std::vector<CollisionHull>& hulls, const ObstacleParts& parts) {
    if (hulls.size() < obstacleHullCount) return;
    const glm::mat4& a = parts[0]->transform;
    const glm::mat4& b = parts[3]->transform;
    const glm::mat4 placed[obstacleHullCount] = {a, a * parts[1]->transform, a * parts[2]->transform,
                                                 b, b * parts[4]->transform, b * parts[5]->transform};
    const std::size_t first = hulls.size() - obstacleHullCount;
    for (std::size_t i = 0; i < obstacleHullCount; ++i) hulls[first + i].transform = placed[i];
}

int goalsCrossed(const SceneObject& goalMarkers, const glm::vec3& current, const glm::vec3& previous) {
    int goals = 0;
    for (const auto& marker : goalMarkers.children) {
        const glm::vec3 p = marker->worldPosition();
        const bool crossed = (current.x < p.x && p.x <= previous.x) || (previous.x < p.x && p.x <= current.x);
        if (!crossed) continue;
        // Crossing the plane means the path has length, so the direction exists.
        const glm::vec3 u = glm::normalize(current - previous);
        if (std::fabs(u.x) < parallelLimit) continue;
        const float t = (p.x - current.x) / u.x;
        if (glm::distance(current + t * u, p) < goalRadius) ++goals;
    }
    return goals;
}

bool isNear(const SceneObject& a, const SceneObject& b, float radius) {
    return radius > glm::distance(a.worldPosition(), b.worldPosition());
}

bool shootBall(Camera& camera, GameState& state, double now) {
    if (!state.ballHeld || state.gameOver) return false;
    state.shotTime = now;
    std::shared_ptr<SceneObject> ball = camera.detachFirstChild();
    if (ball) {
        // The ball starts at the camera with its heading; the pitch is not part of the transform.
        ball->transform = camera.transform;
        sceneRoot->addChild(ball);
    }
    state.ballInFlight = true;
    state.ballHeld = false;
    const glm::vec3 front = camera.front();
    state.ballVelocity = front * camera.velocity.z + front * 50.0f;
    return true;
}

glm::vec3 gameStep(World& world, GameState& state, float deltaTime, double now, const glm::vec3& prevBallPosition) {
    turnObstacle(world.obstacleParts, deltaTime);
    followObstacle(world.hulls, world.obstacleParts);

    Camera& camera = *world.camera;
    SceneObject& ball = *world.ball;
    // Both samples hold for the whole step, even after something has moved.
    const glm::vec3 cameraPosition = camera.worldPosition();
    const glm::vec3 ballPosition = ball.worldPosition();

    collideWithHulls(world.hulls, camera, cameraPosition, ball, ballPosition, prevBallPosition, state);
    catchBall(camera, world.ball, state);

    if (state.ballInFlight) {
        if (now - state.shotTime > flightTime) {
            respawnBall(ball, state);  // no goal test in this frame
        } else {
            moveBall(ball, state, deltaTime);
            scoreGoals(*world.goalMarkers, ballPosition, prevBallPosition, state);
        }
    }
    return ballPosition;
}

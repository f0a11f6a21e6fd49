// The game step: countdown, input, obstacle, hulls, catching, flight, respawn and goals.
#include "game/game_rules.h"

#include "game/fireworks.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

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

// Everything a step's collision test needs besides the hulls and the state.
struct Contact {
    RulesWorld& world;
    GameState& state;
    const StepMemory& memory;
    GameEvents& events;
    glm::vec3 cameraPosition;
    glm::vec3 ballPosition;
};

GameEvent bounceEvent(long step, bool player, bool windmill, const glm::vec3& where, const glm::vec3& before,
                      const glm::vec3& after) {
    return GameEvent::bounce(step, player, windmill ? Hit::Windmill : Hit::Wall, where, glm::length(before), after);
}

void collideWithHulls(Contact& c) {
    CameraMotion& camera = c.world.camera;
    glm::mat4& ball = c.world.ball;
    const std::vector<CollisionHull>& hulls = c.world.hulls;
    const std::size_t parts = c.world.obstacle.size();
    const std::size_t firstObstacleHull = hulls.size() >= parts ? hulls.size() - parts : 0;
    // Each hit applies its response again: two hits reverse the player twice.
    for (std::size_t i = 0; i < hulls.size(); ++i) {
        const CollisionHull& hull = hulls[i];
        const bool windmill = i >= firstObstacleHull;
        const glm::mat4* before = windmill && i - firstObstacleHull < c.memory.obstacleAtMoveStart.size()
                                      ? &c.memory.obstacleAtMoveStart[i - firstObstacleHull]
                                      : nullptr;
        glm::vec3 entry(0.0f);
        if (hull.contains(c.cameraPosition, playerHullMargin) ||
            (c.memory.playerMoveStart && *c.memory.playerMoveStart != c.cameraPosition &&
             hull.crossedBy(*c.memory.playerMoveStart, c.cameraPosition, playerHullMargin, entry, before))) {
            const glm::vec3 before = camera.velocity;
            camera.transform = camera.previousTransform;
            camera.velocity = -bounceDamping * camera.velocity;
            c.events.push_back(bounceEvent(c.memory.steps, true, windmill, c.cameraPosition, before, camera.velocity));
        }
        if (!c.state.ballInFlight) continue;
        const glm::vec3 v = c.state.ballVelocity;
        glm::vec3 n(0.0f);
        glm::vec3 placed(0.0f);
        if (hull.contains(c.ballPosition, ballHullMargin)) {
            n = unitOrZero(hull.contactNormal(c.ballPosition));
            placed = c.memory.prevBallPosition + bouncePushOut * n;
        } else if (c.memory.ballMoveStart &&
                   hull.crossedBy(*c.memory.ballMoveStart, c.ballPosition, ballHullMargin, entry, before)) {
            // Passed through within the step: back to where the move began, off the face it entered.
            n = unitOrZero(entry);
            placed = *c.memory.ballMoveStart + bouncePushOut * n;
        } else {
            continue;
        }
        c.state.ballVelocity = bounceDamping * (v - 2.0f * glm::dot(v, n) * n);
        ball = translation(placed);
        c.events.push_back(bounceEvent(c.memory.steps, false, windmill, c.ballPosition, v, c.state.ballVelocity));
    }
}

void catchBall(RulesWorld& world, GameState& state, long step, GameEvents& events) {
    if (state.ballInFlight || !isNear(playerPosition(world), ballPosition(world, state.ballHeld), catchDistance))
        return;
    // The held ball is near every step; only its arrival is news.
    if (!state.ballHeld) events.push_back(GameEvent::caught(step, ballPosition(world, state.ballHeld)));
    state.ballHeld = true;
    world.ball = translation(carryOffset);
}

void respawnBall(RulesWorld& world, GameState& state, GameRandom& random, long step, GameEvents& events) {
    const float r1 = random.unit();
    const float r2 = random.unit();
    const float r3 = random.unit();
    const glm::vec3 offset = (glm::vec3(r1, r2, r3) - 0.5f) * world.level.respawnSpread;
    world.ball = translation(world.level.ballSpawn + offset);
    state.ballInFlight = false;
    events.push_back(GameEvent::respawn(step, ballPosition(world, state.ballHeld)));
}

void moveBall(glm::mat4& ball, GameState& state) {
    state.ballVelocity += ballGravity * stepSeconds;
    // The step is taken in the holder's frame, the stadium root's.
    ball = translation(state.ballVelocity * stepSeconds) * ball;
}

void launch(GameRandom& random, long step, GameEvents& events) {
    events.push_back(GameEvent::firework(step, fireworkLaunch(random.unit())));
}

// A goal through the ring, as the level counts it: through any ring; through the next ring in
// order only; toward a number of goals whose last ends the game. A level timed to its goals
// counts none once its game is over (its last goal, or its time run out).
void scoreGoals(const RulesWorld& world, double t, const glm::vec3& ballPosition, const glm::vec3& prevBallPosition,
                GameState& state, GameRandom& random, long step, GameEvents& events) {
    const LevelRules& level = world.level;
    for (int ring : goalsCrossed(world.rings, t, ballPosition, prevBallPosition)) {
        if (level.scoring == Scoring::TimeToGoals && state.gameOver) return;
        if (level.scoring == Scoring::InOrder) {
            if (ring != state.nextRing) continue;
            state.nextRing = (state.nextRing + 1) % static_cast<int>(world.rings.size());
        }
        state.score += 1;
        events.push_back(GameEvent::goal(step, ring, state.score, ballPosition));
        launch(random, step, events);
        if (level.scoring == Scoring::TimeToGoals && state.score >= level.goalsToFinish && !state.gameOver) {
            state.finishedAtStep = step;
            state.gameOver = true;
            events.push_back(GameEvent::gameOver(step, state.score));
        }
    }
}

// The player's part of a step, before the world moves: mouse look, the shot, F6 and the
// movement keys. Once the game is over only F6 still acts.
void applyInput(RulesWorld& world, GameState& state, GameRandom& random, const StepInput& input, double now, long step,
                GameEvents& events) {
    CameraMotion& camera = world.camera;
    if (!state.gameOver) {
        if (input.lookX != 0.0f || input.lookY != 0.0f) processMouseMovement(camera, input.lookX, input.lookY);
        if (input.shoot && shootBall(world, state, now)) {
            events.push_back(GameEvent::shot(step, ballPosition(world, state.ballHeld), state.ballVelocity));
        }
    }
    for (int i = 0; i < input.fireworks; ++i) launch(random, step, events);
    if (state.gameOver) return;
    // The sideways keys have no motion of their own, and while one is held W, S and the pad's
    // thrust do nothing. W or S held win over the pad.
    const int sideways = (input.right ? 1 : 0) - (input.left ? 1 : 0);
    const int forward = (input.forward ? 1 : 0) - (input.back ? 1 : 0);
    if (sideways != 0) return;
    if (forward == 1) camera.velocity += camera.acceleration * stepSeconds;
    if (forward == -1) camera.velocity -= camera.acceleration * stepSeconds;
    // Part of W's thrust as part of the stick's tilt; none at rest, so a game without a pad
    // steps as it always has.
    if (forward == 0 && input.thrust != 0.0f) camera.velocity += camera.acceleration * stepSeconds * input.thrust;
}

}  // namespace

ObstaclePose placeObstacle(const ObstaclePose& start, const std::vector<WindmillTurn>& windmills, double t) {
    ObstaclePose pose;
    placeObstacle(pose, start, windmills, t);
    return pose;
}

void placeObstacle(ObstaclePose& pose, const ObstaclePose& start, const std::vector<WindmillTurn>& windmills,
                   double t) {
    // From the start and the time, not a product of thousands of small turns that would drift;
    // the angle is reduced in double so it keeps its precision however long the game runs.
    const double fullTurn = 6.283185307179586;
    const glm::vec3 axis(0.0f, 0.0f, 1.0f);
    pose.resize(start.size());
    for (std::size_t i = 0; i < pose.size(); ++i) {
        const std::size_t windmill = i / partsPerWindmill;
        const WindmillTurn turn = windmill < windmills.size() ? windmills[windmill] : WindmillTurn{};
        const bool hub = i % partsPerWindmill == 0;
        const double rate = hub ? turn.hub : turn.blades;
        const float angle = static_cast<float>(std::fmod(rate * t, fullTurn));
        pose[i] = glm::rotate(start[i], angle, axis);
    }
}

void followObstacle(std::vector<CollisionHull>& hulls, const ObstaclePose& pose) {
    if (pose.empty() || hulls.size() < pose.size()) return;
    const std::size_t first = hulls.size() - pose.size();
    for (std::size_t w = 0; w + partsPerWindmill <= pose.size(); w += partsPerWindmill) {
        const glm::mat4& hub = pose[w];
        hulls[first + w].transform = hub;
        hulls[first + w + 1].transform = hub * pose[w + 1];
        hulls[first + w + 2].transform = hub * pose[w + 2];
    }
}

bool crossesRing(const RingPose& ring, float radius, const glm::vec3& current, const glm::vec3& previous) {
    const glm::vec3& p = ring.centre;
    const glm::vec3& n = ring.facing;
    // Rings facing along x, as Classic's all do, by the arithmetic the game always used: a
    // replay of any game ends in the same bits.
    if (n.y == 0.0f && n.z == 0.0f && (n.x == 1.0f || n.x == -1.0f)) {
        const bool crossed = (current.x < p.x && p.x <= previous.x) || (previous.x < p.x && p.x <= current.x);
        if (!crossed) return false;
        // Crossing the plane means the path has length, so the direction exists.
        const glm::vec3 u = glm::normalize(current - previous);
        if (std::fabs(u.x) < parallelLimit) return false;
        const float t = (p.x - current.x) / u.x;
        return glm::distance(current + t * u, p) < radius;
    }
    const float before = glm::dot(previous - p, n);
    const float now = glm::dot(current - p, n);
    const bool crossed = (now < 0.0f && 0.0f <= before) || (before < 0.0f && 0.0f <= now);
    if (!crossed) return false;
    const glm::vec3 u = glm::normalize(current - previous);
    const float along = glm::dot(u, n);
    if (std::fabs(along) < parallelLimit) return false;
    const float t = -now / along;
    return glm::distance(current + t * u, p) < radius;
}

std::vector<int> goalsCrossed(const std::vector<GoalRing>& rings, double t, const glm::vec3& current,
                              const glm::vec3& previous) {
    std::vector<int> crossedRings;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const GoalRing& ring = rings[i];
        const RingPose pose = ring.moves() ? ringPoseAt(ring, t) : RingPose{ring.centre, ring.facing};
        if (crossesRing(pose, ring.radius, current, previous)) crossedRings.push_back(static_cast<int>(i));
    }
    return crossedRings;
}

bool isNear(const glm::vec3& a, const glm::vec3& b, float radius) {
    return radius > glm::distance(a, b);
}

bool shootBall(RulesWorld& world, GameState& state, double now) {
    if (!state.ballHeld || state.gameOver) return false;
    state.shotTime = now;
    // The ball starts at the player with the body's heading; the pitch is not part of the frame.
    world.ball = world.camera.transform;
    state.ballInFlight = true;
    state.ballHeld = false;
    const glm::vec3 front = playerFront(world);
    state.ballVelocity = front * world.camera.velocity.z + front * shotSpeed;
    return true;
}

void gameStep(RulesWorld& world, GameState& state, StepMemory& memory, GameRandom& random, const StepInput& input,
              GameEvents& events) {
    const long step = ++memory.steps;
    const double now = stepTime(step);

    // The countdown, also after the end: the game is over once time is below zero.
    state.timeLeft = world.level.timeLimit - now;
    if (state.timeLeft < 0.0 && !state.gameOver) {
        state.gameOver = true;
        events.push_back(GameEvent::gameOver(step, state.score));
    }

    applyInput(world, state, random, input, now, step, events);

    // The obstacle stands as it did when the samples below were taken, at the end of the last
    // step: a blade and a ball are compared at one moment, not a step apart. Where it stood
    // when the last moves began is kept for their paths.
    const std::size_t parts = world.obstacle.size();
    if (parts > 0 && world.hulls.size() >= parts) {
        memory.obstacleAtMoveStart.resize(parts);
        for (std::size_t i = 0; i < parts; ++i)
            memory.obstacleAtMoveStart[i] = world.hulls[world.hulls.size() - parts + i].transform;
    }
    placeObstacle(world.obstacle, world.obstacleStart, world.windmills, stepTime(step - 1));
    followObstacle(world.hulls, world.obstacle);

    // Both samples hold for the whole step, even after something has moved.
    Contact contact{world, state, memory, events, playerPosition(world), ballPosition(world, state.ballHeld)};
    const glm::vec3 ballSample = contact.ballPosition;

    // The path between the two samples is one the ball flew only when the last step moved it: in
    // the step of a shot the previous sample is where the held ball hung in front of the player,
    // and a ring between it and the player is no goal.
    const bool flewSincePrevious = memory.ballMoveStart.has_value();

    collideWithHulls(contact);
    catchBall(world, state, step, events);

    memory.ballMoveStart.reset();
    if (state.ballInFlight) {
        if (now - state.shotTime > flightTime) {
            respawnBall(world, state, random, step, events);  // no goal test in this step
        } else {
            memory.ballMoveStart = ballPosition(world, state.ballHeld);
            moveBall(world.ball, state);
            if (flewSincePrevious) {
                scoreGoals(world, stepTime(step - 1), ballSample, memory.prevBallPosition, state, random, step, events);
            }
        }
    }

    memory.playerMoveStart = playerPosition(world);
    updateMotion(world.camera, stepSeconds);
    memory.prevBallPosition = ballSample;
}

// The rules' fingerprint.
#include "game/rules_fingerprint.h"

#include "game/game_rules.h"
#include "game/simulation.h"
#include "game/state_hash.h"

namespace {

void addNumbers(StateHash& h) {
    h.add(rulesRevision);
    h.add(stepsPerSecond);
    h.add(gameSeconds);
    h.add(playerHullMargin);
    h.add(ballHullMargin);
    h.add(bounceDamping);
    h.add(bouncePushOut);
    h.add(catchDistance);
    h.add(carryOffset);
    h.add(shotSpeed);
    h.add(flightTime);
    h.add(respawnSpread);
    h.add(goalRadius);
    h.add(parallelLimit);
    h.add(hubTurnRate);
    h.add(bladeTurnRate);
    h.add(ballGravity);
    h.add(ballSpawnPoint);
    h.add(cameraStartPosition);
}

// The world as a new game finds it; the player's sensitivity is each replay's own.
void addWorld(StateHash& h, const RulesWorld& world) {
    h.add(world.stadium);
    h.add(world.camera.transform);
    h.add(world.camera.pitch);
    h.add(world.camera.velocity);
    h.add(world.camera.acceleration);
    h.add(world.camera.maxSpeed);
    h.add(world.ball);
    h.add(world.rings.size());
    for (const GoalRing& ring : world.rings) h.add(ring.centre);
    h.add(world.hulls.size());
    for (const CollisionHull& hull : world.hulls) {
        h.add(hull.transform);
        h.add(hull.rootTransform);
        h.add(hull.planes.size());
        for (const Plane& plane : hull.planes) {
            h.add(plane.normal);
            h.add(plane.point);
        }
    }
    for (const glm::mat4& part : world.obstacleStart) h.add(part);
}

// What a level changes of Classic's rules: its clock, how it counts, where the ball rests, its
// rings' openings and motions, its windmills' speeds. Classic's world has none of it, so its
// fingerprint is the one the game always gave.
void addLevel(StateHash& h, const RulesWorld& world) {
    const LevelRules& level = world.level;
    h.add(level.timeLimit);
    h.add(static_cast<std::uint8_t>(level.scoring));
    h.add(level.goalsToFinish);
    h.add(level.ballSpawn);
    h.add(level.respawnSpread);
    for (const GoalRing& ring : world.rings) {
        h.add(ring.facing);
        h.add(ring.radius);
        h.add(ring.path.size());
        for (const glm::vec3& point : ring.path) h.add(point);
        h.add(ring.speed);
        h.add(ring.spin);
    }
    h.add(world.windmills.size());
    for (const WindmillTurn& turn : world.windmills) {
        h.add(turn.hub);
        h.add(turn.blades);
    }
}

}  // namespace

std::uint64_t rulesFingerprint(const RulesWorld& world) {
    StateHash h;
    addNumbers(h);
    addWorld(h, world);
    if (!world.classicRules()) addLevel(h, world);
    return h.value();
}

std::string rulesProblem(const Replay& replay, std::uint64_t fingerprint) {
    if (!replay.rulesFingerprint || *replay.rulesFingerprint == fingerprint) return "";
    return "was played under rules " + hashText(*replay.rulesFingerprint) + "; this game's rules are " +
           hashText(fingerprint);
}

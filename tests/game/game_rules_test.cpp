// The game step, one fixed step at a time, on a small world of plain values: countdown, input,
// obstacle, bounces (also through a part thinner than a step), catch, flight, respawn, goals,
// and the events each reports.
#include "game/fireworks.h"
#include "game/game_rules.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

glm::mat4 at(const glm::vec3& p) {
    return glm::translate(glm::mat4(1.0f), p);
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_LT(glm::distance(actual, expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") expected (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

// An axis-aligned box hull in world units, placed like the bounds files place theirs: the
// planes in hull units (1/unit of a world unit) under a root scale of unit.
CollisionHull boxHull(const glm::vec3& lo, const glm::vec3& hi, float unit = 0.025f) {
    CollisionHull hull;
    hull.rootTransform = glm::scale(glm::mat4(1.0f), glm::vec3(unit));
    const glm::vec3 l = lo / unit, h = hi / unit;
    hull.planes = {{{1, 0, 0}, h}, {{-1, 0, 0}, l}, {{0, 1, 0}, h}, {{0, -1, 0}, l}, {{0, 0, 1}, h}, {{0, 0, -1}, l}};
    return hull;
}

// A still ring facing along x with the goal radius, as Classic's.
GoalRing ringAt(const glm::vec3& centre) {
    GoalRing ring;
    ring.centre = centre;
    return ring;
}

std::vector<GameEvent> ofKind(const GameEvents& events, EventKind kind) {
    std::vector<GameEvent> found;
    std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                 [kind](const GameEvent& e) { return e.kind == kind; });
    return found;
}

class GameStep : public ::testing::Test {
protected:
    void SetUp() override {
        world.rings = {ringAt({42, 8, 7}), ringAt({-42, 12, 0})};
        // Two hubs, each with two blades 5 to either side, on an obstacle at the origin.
        world.obstacleStart = {at({26, 13, 0}),  at({5, 0, 0}), at({-5, 0, 0}),
                               at({-26, 13, 0}), at({5, 0, 0}), at({-5, 0, 0})};
        world.obstacle = world.obstacleStart;
        world.windmills.assign(2, WindmillTurn{});
        // Six obstacle hulls far away, so only the hulls a test adds in front of them are hit.
        world.hulls.assign(obstacleHullCount, boxHull({500, 500, 500}, {501, 501, 501}));
        world.camera.transform = at({15, 15, 0});
        world.ball = at(ballSpawnPoint);
        memory.prevBallPosition = ballSpawnPoint;
    }

    // Where part i of the pose stands in the world: a blade rides on its hub.
    static glm::mat4 partWorld(const ObstaclePose& pose, std::size_t i) {
        return i % 3 == 0 ? pose[i] : pose[i - i % 3] * pose[i];
    }

    // A ball in flight at p, shot at the current step, with the given velocity; its previous
    // sample and the start of its last move are where given.
    void flying(const glm::vec3& p, const glm::vec3& velocity, const glm::vec3& previous) {
        world.ball = at(p);
        state.ballInFlight = true;
        state.ballHeld = false;
        state.shotTime = stepTime(memory.steps);
        state.ballVelocity = velocity;
        memory.prevBallPosition = previous;
        memory.ballMoveStart = previous;
    }

    void step(const StepInput& input = {}) { gameStep(world, state, memory, random, input, events); }

    RulesWorld world;
    GameState state;
    StepMemory memory;
    GameRandom random{7};
    GameEvents events;
};

TEST_F(GameStep, TheObstacleTurnsAboutEachPartsOwnAxisAndItsHullsFollow) {
    // Each obstacle hull a small box around a point off its part's axis, in the part's own frame
    // (the hulls' root standing in for the obstacle model's, here the identity).
    const glm::vec3 offAxis(1.0f, 0.0f, 0.0f);
    for (CollisionHull& hull : world.hulls) hull = boxHull(offAxis - 0.25f, offAxis + 0.25f, 1.0f);
    std::array<glm::vec3, 6> startPoint;
    for (std::size_t i = 0; i < 6; ++i) {
        startPoint[i] = glm::vec3(partWorld(world.obstacleStart, i) * glm::vec4(offAxis, 1));
    }
    // A step compares with the obstacle as it stood when the step began: 241 steps place it at
    // one second.
    for (int n = 0; n < 241; ++n) step();
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const glm::mat4& start = world.obstacleStart[i];
        const glm::mat4& now = world.obstacle[i];
        // About its own z axis: its origin and that axis stay, its x axis turns by the rate over
        // the second, counter-clockwise seen from +z.
        expectNear(glm::vec3(now[3]), glm::vec3(start[3]));
        expectNear(glm::vec3(now[2]), glm::vec3(start[2]));
        const glm::vec3 x0(start[0]), x1(now[0]);
        const float rate = (i == 0 || i == 3) ? hubTurnRate : bladeTurnRate;
        EXPECT_NEAR(std::acos(glm::dot(x0, x1)), rate * 1.0f, 1e-4f);
        EXPECT_GT(glm::dot(glm::cross(x0, x1), glm::vec3(start[2])), 0.0f);
        // The hull follows: the part's point, placed through the scene, moved and is still inside it.
        const glm::vec3 point(partWorld(world.obstacle, i) * glm::vec4(offAxis, 1));
        EXPECT_GT(glm::distance(point, startPoint[i]), 0.4f);
        EXPECT_TRUE(world.hulls[i].contains(point, 0.0f));
    }

    // The same angle as many small turns would give, without their drift: after a long game
    // the parts still stand as their rate says.
    const glm::vec3 z(0, 0, 1);
    const ObstaclePose later = placeObstacle(world.obstacleStart, world.windmills, 1000.0 * 6.283185307179586 + 0.25);
    const glm::mat4 quarter = glm::rotate(world.obstacleStart[1], 0.25f, z);
    for (int c = 0; c < 4; ++c) expectNear(glm::vec3(later[1][c]), glm::vec3(quarter[c]), 1e-5f);
}

TEST_F(GameStep, TheCountdownEndsTheGameAfterFortySecondsOfStepsAndSaysSoOnce) {
    memory.steps = 9599;
    step();
    EXPECT_EQ(state.timeLeft, 0.0) << "40 s of steps leave exactly 0";
    EXPECT_FALSE(state.gameOver);
    EXPECT_TRUE(ofKind(events, EventKind::GameOver).empty());
    state.score = 3;
    step();
    step();
    EXPECT_TRUE(state.gameOver);
    const auto over = ofKind(events, EventKind::GameOver);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0].step, 9601);
    EXPECT_EQ(over[0].score, 3);
}

TEST_F(GameStep, CatchesTheRestingBallOnlyNearerThanFiveAndReportsItOnce) {
    world.camera.transform = at(ballSpawnPoint + glm::vec3(5.0f, 0, 0));
    step();
    EXPECT_FALSE(state.ballHeld) << "5.0 is not nearer than 5";

    world.camera.transform = at(ballSpawnPoint + glm::vec3(4.9f, 0, 0));
    step();
    ASSERT_TRUE(state.ballHeld);
    EXPECT_EQ(world.ball, at(carryOffset));

    // Held, it stays in front of the camera and is not caught again.
    step();
    EXPECT_TRUE(state.ballHeld);
    const auto caught = ofKind(events, EventKind::Catch);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0].step, 2);
    expectNear(caught[0].position, ballSpawnPoint);
}

// Only a resting ball is caught: a shot that flies through the player goes on.
TEST_F(GameStep, AFlyingBallThatPassesThePlayerIsNotCaught) {
    flying({0, 20, 0}, {20, 0, 0}, {0, 20, 0});
    // Where the ball is half a second later: 10 along, fallen about 18 x 0.5^2 / 2.
    world.camera.transform = at({10, 17.75f, 0});
    float nearest = 1e9f;
    for (int n = 1; n <= 240; ++n) {
        step();
        nearest = std::min(nearest, glm::distance(ballPosition(world, state.ballHeld), playerPosition(world)));
        ASSERT_FALSE(state.ballHeld) << "caught in step " << n;
    }
    EXPECT_LT(nearest, 1.0f) << "the ball never came near";
    EXPECT_TRUE(state.ballInFlight);
    EXPECT_TRUE(ofKind(events, EventKind::Catch).empty());
    EXPECT_GT(ballPosition(world, state.ballHeld).x, 15.0f);
}

TEST_F(GameStep, TheFlyingBallFallsAndRespawnsInTheFirstStepMoreThanThreeSecondsAfterTheShot) {
    flying({0, 20, 0}, {10, 0, 0}, {0, 20, 0});
    for (int n = 0; n < 720; ++n) step();  // exactly 3.0 after the shot: still flies
    EXPECT_TRUE(state.ballInFlight);
    expectNear(state.ballVelocity, {10, -54, 0}, 1e-3f);
    expectNear(ballPosition(world, state.ballHeld), {30, 20 - 18 * 3 * 3.0f / 2 - 18 * 3.0f / 2 / 240, 0}, 1e-2f);

    // The respawn takes the game's next three random values, in order.
    GameRandom expected = random;
    const float r1 = expected.unit();
    const float r2 = expected.unit();
    const float r3 = expected.unit();
    const glm::vec3 r(r1, r2, r3);
    const glm::vec3 velocity = state.ballVelocity;
    step();
    EXPECT_FALSE(state.ballInFlight);
    const glm::vec3 spawned = ballSpawnPoint + (r - 0.5f) * respawnSpread;
    expectNear(ballPosition(world, state.ballHeld), spawned);
    EXPECT_EQ(state.ballVelocity, velocity);  // kept
    const auto respawns = ofKind(events, EventKind::Respawn);
    ASSERT_EQ(respawns.size(), 1u);
    EXPECT_EQ(respawns[0].step, 721);
    expectNear(respawns[0].position, spawned);

    // Resting, no gravity.
    step();
    expectNear(ballPosition(world, state.ballHeld), spawned);
}

struct GoalCase {
    const char* name;
    glm::vec3 previous;
    glm::vec3 current;
    std::vector<int> rings;
};

TEST_F(GameStep, GoalsAreCountedWhereThePathCrossesAMarkersPlaneNearItsCentre) {
    const GoalCase cases[] = {
        {"1.0 from the centre", {41, 9, 7}, {43, 9, 7}, {0}},
        {"1.3 from the centre", {41, 9.3f, 7}, {43, 9.3f, 7}, {}},
        {"backwards through it", {43, 8, 6}, {41, 8, 6}, {0}},
        {"ending on the plane", {41, 8, 7}, {42, 8, 7}, {0}},
        {"starting on the plane", {42, 8, 7}, {43, 8, 7}, {}},
        {"not reaching the plane", {40, 8, 7}, {41.9f, 8, 7}, {}},
        {"along the plane, nearly parallel", {41.99995f, -100, 7}, {42.00005f, 100, 7}, {}},
        {"diagonal through the far ring", {-40, 12, 1}, {-44, 12, -1}, {1}},
    };
    for (const GoalCase& c : cases) {
        EXPECT_EQ(goalsCrossed(world.rings, 0.0, c.current, c.previous), c.rings) << c.name;
    }
    EXPECT_TRUE(goalsCrossed({}, 0.0, {43, 8, 7}, {41, 8, 7}).empty()) << "no rings";
}

TEST_F(GameStep, AGoalIsSeenOneStepAfterTheCrossingScoresOnceAndLaunchesAFirework) {
    flying({41.9f, 9, 7}, {48, 0, 0}, {41.7f, 9, 7});  // 0.2 per step
    GameRandom expected = random;
    step();  // samples 41.7 -> 41.9: nothing yet; the ball moves on past the plane
    EXPECT_EQ(state.score, 0);
    step();  // samples 41.9 -> 42.1: a goal
    step();
    EXPECT_EQ(state.score, 1);
    const auto goals = ofKind(events, EventKind::Goal);
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_EQ(goals[0].step, 2);
    EXPECT_EQ(goals[0].ring, 0);
    EXPECT_EQ(goals[0].score, 1);
    const auto fireworks = ofKind(events, EventKind::Firework);
    ASSERT_EQ(fireworks.size(), 1u);
    const FireworkLaunch launch = fireworkLaunch(expected.unit());
    EXPECT_EQ(fireworks[0].position, launch.position);
    EXPECT_EQ(fireworks[0].velocity, launch.velocity);
    EXPECT_EQ(fireworks[0].colour, glm::vec3(1.0f, 0.9f, 0.85f));
    EXPECT_GE(launch.velocity.y, 70.0f);
    EXPECT_LE(launch.velocity.y, 77.0f);
}

TEST_F(GameStep, TwoGoalsInOneStepScoreTwiceAndLaunchTwice) {
    world.rings.push_back(ringAt({42, 9, 7}));
    flying({43, 8.5f, 7}, {10, 0, 0}, {41, 8.5f, 7});
    step();
    EXPECT_EQ(state.score, 2);
    const auto goals = ofKind(events, EventKind::Goal);
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(goals[0].score, 1);
    EXPECT_EQ(goals[1].score, 2);
    EXPECT_EQ(ofKind(events, EventKind::Firework).size(), 2u);
}

TEST_F(GameStep, ABallInAWallComesBackWithHalfItsSpeedMirrored) {
    world.hulls.insert(world.hulls.begin(), boxHull({60, -10, -50}, {80, 40, 50}));  // the +x wall
    flying({59.8f, 10, 0}, {30, 0, 40}, {59.0f, 10, 0});  // within the ball's radius of the wall
    step();
    const glm::vec3 bounced(-15, 0, 20);
    const glm::vec3 moved = bounced + ballGravity * stepSeconds;
    expectNear(state.ballVelocity, moved);
    expectNear(ballPosition(world, state.ballHeld), glm::vec3(58.75f, 10, 0) + moved * stepSeconds);
    const auto bounces = ofKind(events, EventKind::Bounce);
    ASSERT_EQ(bounces.size(), 1u);
    EXPECT_FALSE(bounces[0].player);
    EXPECT_EQ(bounces[0].hit, Hit::Wall);
    EXPECT_FLOAT_EQ(bounces[0].speed, 50.0f);
    expectNear(bounces[0].position, {59.8f, 10, 0});
    expectNear(bounces[0].velocity, bounced);

    // Two hulls hit in one step bounce it twice.
    world.hulls.insert(world.hulls.begin(), boxHull({60, -10, -50}, {80, 40, 50}));
    flying({59.8f, 10, 0}, {30, 0, 40}, {59.0f, 10, 0});
    events.clear();
    step();
    EXPECT_EQ(ofKind(events, EventKind::Bounce).size(), 2u);
    expectNear(state.ballVelocity, glm::vec3(7.5f, 0, 10) + ballGravity * stepSeconds);
}

// A blade 0.1 thick (4 hull units), far thinner than the ball's margin: a ball that starts and
// ends a step clear of it on either side is still stopped by the path test.
TEST_F(GameStep, ABallOrAPlayerThatWouldPassAThinBladeWithinOneStepBouncesOffIt) {
    world.hulls.insert(world.hulls.begin(), boxHull({30, 0, -20}, {30.1f, 30, 20}));
    flying({32, 10, 0}, {480, 0, 0}, {29, 10, 0});  // moved 29 -> 32 in the last step
    step();
    auto bounces = ofKind(events, EventKind::Bounce);
    ASSERT_EQ(bounces.size(), 1u);
    EXPECT_EQ(bounces[0].hit, Hit::Wall);
    EXPECT_LT(state.ballVelocity.x, 0.0f);
    EXPECT_LT(ballPosition(world, state.ballHeld).x, 29.0f) << "put back before the blade, not beyond it";

    // The player, whose margin is a hundredth of the ball's.
    events.clear();
    world.camera.previousTransform = at({29.9f, 10, 5});
    world.camera.transform = at({30.2f, 10, 5});
    world.camera.velocity = {0, 0, 40};
    memory.playerMoveStart = glm::vec3(29.9f, 10, 5);
    state.ballInFlight = false;
    step();
    bounces = ofKind(events, EventKind::Bounce);
    ASSERT_EQ(bounces.size(), 1u);
    EXPECT_TRUE(bounces[0].player);
    EXPECT_LT(playerPosition(world).x, 30.0f);
    EXPECT_LT(world.camera.velocity.z, 0.0f);

    // A path that stays clear of the blade is no hit.
    events.clear();
    world.camera.transform = at({29.5f, 10, 25});
    memory.playerMoveStart = glm::vec3(29.0f, 10, 25);
    step();
    EXPECT_TRUE(ofKind(events, EventKind::Bounce).empty());
}

TEST_F(GameStep, ThePlayerInAHullIsPutBackAndBounces) {
    world.hulls.insert(world.hulls.begin(), boxHull({60, -10, -50}, {80, 40, 50}));
    world.camera.previousTransform = at({59.5f, 10, 0});
    world.camera.transform = at({60.5f, 10, 0});
    world.camera.velocity = {0, 0, 20};
    step();
    // Put back, then this step's own move with the reversed, dragged velocity.
    expectNear(playerPosition(world), {59.5f, 10, -10 * stepSeconds}, 1e-3f);
    expectNear(world.camera.velocity, {0, 0, -10}, 0.02f);

    world.hulls.insert(world.hulls.begin(), boxHull({60, -10, -50}, {80, 40, 50}));
    world.camera.transform = at({60.5f, 10, 0});
    world.camera.velocity = {0, 0, 20};
    step();
    expectNear(world.camera.velocity, {0, 0, 5}, 0.01f);  // two hits: reversed twice
}

TEST_F(GameStep, AfterTheEndTheFlyingBallStillScoresAndTheRestingBallIsStillCaught) {
    state.gameOver = true;
    flying({41.9f, 9, 7}, {48, 0, 0}, {41.7f, 9, 7});
    step();
    step();
    EXPECT_EQ(state.score, 1);

    state.ballInFlight = false;
    world.ball = at(ballSpawnPoint);
    world.camera.transform = at(ballSpawnPoint + glm::vec3(0, 0, 1));
    step();
    EXPECT_TRUE(state.ballHeld);
}

// ---- The player's input, as the step applies it.

class Input : public GameStep {
protected:
    void SetUp() override {
        GameStep::SetUp();
        world.camera.transform = at(ballSpawnPoint + glm::vec3(1, 0, 0));
        step();
        ASSERT_TRUE(state.ballHeld);
        // Looking 30 degrees up, turned 90 degrees.
        world.camera.transform = glm::rotate(world.camera.transform, glm::radians(90.0f), glm::vec3(0, 1, 0));
        world.camera.pitch = glm::rotate(glm::mat4(1.0f), glm::radians(-30.0f), glm::vec3(1, 0, 0));
        events.clear();
    }
};

TEST_F(Input, TheClickShootsAlongTheViewFiftyFasterThanThePlayer) {
    for (float forward : {10.0f, -10.0f}) {
        SCOPED_TRACE(forward);
        state.ballHeld = true;
        state.ballInFlight = false;
        world.ball = at(carryOffset);
        world.camera.velocity = {0, 0, forward};
        const glm::vec3 front = playerFront(world);
        const glm::vec3 from = playerPosition(world);
        events.clear();
        StepInput click;
        click.shoot = true;
        step(click);
        EXPECT_TRUE(state.ballInFlight);
        EXPECT_FALSE(state.ballHeld);
        EXPECT_EQ(state.shotTime, stepTime(memory.steps));
        EXPECT_NEAR(front.y, 0.5f, 1e-5f);
        const auto shots = ofKind(events, EventKind::Shot);
        ASSERT_EQ(shots.size(), 1u);
        expectNear(shots[0].velocity, front * (50.0f + forward));
        expectNear(shots[0].position, from);
    }
}

// Shot from just in front of a ring, the held ball hangs beyond it: the ring lies between the
// previous sample (the held ball) and the shot's start (the player), which is no path the ball
// flew. Only its real flight through the ring scores, once.
TEST_F(Input, AShotFromJustInFrontOfARingScoresOnlyWhenTheBallGoesThrough) {
    world.camera.transform = glm::rotate(at({40.5f, 8, 7}), glm::radians(90.0f), glm::vec3(0, 1, 0));  // facing +x
    world.camera.pitch = glm::mat4(1.0f);
    world.camera.velocity = glm::vec3(0.0f);
    step();  // the held ball's sample, 5 ahead: beyond the ring at x 42
    ASSERT_GT(ballPosition(world, state.ballHeld).x, 42.0f);
    StepInput click;
    click.shoot = true;
    step(click);
    EXPECT_EQ(state.score, 0) << "the ring lay between the held ball and the player";
    for (int n = 0; n < 30; ++n) step();
    EXPECT_EQ(state.score, 1);
    EXPECT_EQ(ofKind(events, EventKind::Goal).size(), 1u);
}

TEST_F(Input, AClickWithoutTheBallOrAfterTheEndDoesNothing) {
    StepInput click;
    click.shoot = true;
    state.gameOver = true;
    step(click);
    EXPECT_TRUE(state.ballHeld) << "after the end";
    state.gameOver = false;
    state.ballHeld = false;
    world.ball = at({0, 500, 0});
    step(click);
    EXPECT_FALSE(state.ballInFlight) << "without the ball";
    EXPECT_TRUE(ofKind(events, EventKind::Shot).empty());
}

TEST_F(Input, LookTurnsOnlyWhileTheGameRunsAndF6LaunchesAlsoAfterTheEnd) {
    StepInput look;
    look.lookX = 750.0f;
    look.fireworks = 2;
    const glm::mat4 before = world.camera.transform;
    state.gameOver = true;
    step(look);
    EXPECT_EQ(world.camera.transform, before);
    EXPECT_EQ(ofKind(events, EventKind::Firework).size(), 2u);

    state.gameOver = false;
    step(look);
    const glm::vec3 front(world.camera.transform * glm::vec4(0, 0, 1, 0));
    const glm::vec3 frontBefore(before * glm::vec4(0, 0, 1, 0));
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(front, frontBefore))), 750 * 0.12f, 1e-2f);
}

struct KeysCase {
    const char* name = "";
    bool w = false, s = false, a = false, d = false;
    float speed = 0.0f;   // after one second of steps from rest, drag included
    float thrust = 0.0f;  // a pad's stick
};

TEST_F(Input, WAndSFlyAndASideKeyStopsThem) {
    const KeysCase cases[] = {{"W", true, false, false, false, 1},
                              {"S", false, true, false, false, -1},
                              {"W and S", true, true, false, false, 0},
                              {"A and W", true, false, true, false, 0},
                              {"A, D and W", true, false, true, true, 1},
                              {"the stick full forward, as W", false, false, false, false, 1, 1.0f},
                              {"the stick full back, as S", false, false, false, false, -1, -1.0f},
                              {"W held wins over the stick", true, false, false, false, 1, -1.0f},
                              {"A held stops the stick too", false, false, true, false, 0, 1.0f}};
    for (const KeysCase& c : cases) {
        world.camera.velocity = glm::vec3(0.0f);
        world.camera.transform = at({0, 15, -30});
        StepInput keys;
        keys.forward = c.w;
        keys.back = c.s;
        keys.left = c.a;
        keys.right = c.d;
        keys.thrust = c.thrust;
        for (int n = 0; n < stepsPerSecond; ++n) step(keys);
        // 15 per second less the drag, which grows with the speed: 40 (1 - e^(-15/40)) after a second.
        EXPECT_NEAR(world.camera.velocity.z, c.speed * 12.51f, 0.05f) << c.name;
    }
}

}  // namespace

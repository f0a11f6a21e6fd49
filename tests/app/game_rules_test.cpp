// The game step frame by frame on scene objects without meshes: obstacle, bounces, catch,
// flight, respawn and goals, and the shot.
#include "core/clock.h"
#include "app/fireworks.h"
#include "app/game_rules.h"
#include "app/random.h"
#include "app/world.h"
#include "input/flight_controls.h"
#include "tests/support/captured_stream.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <deque>
#include <iostream>

namespace {

glm::mat4 at(const glm::vec3& p) {
    return glm::translate(glm::mat4(1.0f), p);
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_LT(glm::distance(actual, expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") expected (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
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

std::shared_ptr<GeometryObject> object(const glm::vec3& p) {
    return std::make_shared<GeometryObject>(at(p));
}

class GameStep : public ::testing::Test {
protected:
    void SetUp() override {
        sceneRoot = object({0, 0, 0});
        world.goalMarkers = object({0, 0, 0});
        for (const glm::vec3& centre : {glm::vec3(42, 8, 7), glm::vec3(-42, 12, 0)}) {
            world.goalMarkers->addChild(object(centre));
        }
        auto obstacle = object({0, 0, 0});
        for (int i = 0; i < 2; ++i) {
            auto hub = object({i == 0 ? 26.0f : -26.0f, 13, 0});
            hub->addChild(object({5, 0, 0}));
            hub->addChild(object({-5, 0, 0}));
            obstacle->addChild(hub);
        }
        ASSERT_TRUE(findObstacleParts(*obstacle, world.obstacleParts));
        sceneRoot->addChild(obstacle);
        // Six obstacle hulls far away, so only the hulls a test adds in front of them are hit.
        world.hulls.assign(obstacleHullCount, boxHull({500, 500, 500}, {501, 501, 501}));

        world.camera = std::make_shared<Camera>(at({15, 15, 0}));
        world.camera->makeActive();
        world.ball = object(ballSpawnPoint);
        sceneRoot->addChild(world.camera);
        sceneRoot->addChild(world.ball);

        setRandomSource([this] {
            float r = randoms.empty() ? 0.5f : randoms.front();
            if (!randoms.empty()) randoms.pop_front();
            return r;
        });
        setFireworkLauncher([this](const FireworkLaunch& launch) { launches.push_back(launch); });
    }

    void TearDown() override {
        setRandomSource(nullptr);
        setFireworkLauncher(nullptr);
        GameClock::useRealTime();
        sceneRoot.reset();
    }

    // A ball in flight at p, shot at time 0, with the given velocity.
    void flying(const glm::vec3& p, const glm::vec3& velocity) {
        sceneRoot->addChild(world.ball);
        world.ball->transform = at(p);
        state.ballInFlight = true;
        state.ballHeld = false;
        state.shotTime = 0.0;
        state.ballVelocity = velocity;
    }

    // One frame at time now; the ball's sample becomes the next frame's previous one.
    void step(float deltaTime, double now) { previous = gameStep(world, state, deltaTime, now, previous); }

    World world;
    GameState state;
    glm::vec3 previous{0.0f};
    std::deque<float> randoms;
    std::vector<FireworkLaunch> launches;
};

TEST_F(GameStep, TheObstacleTurnsAboutEachPartsOwnAxisAndItsHullsFollow) {
    // Each obstacle hull a small box around a point off its part's axis, in the part's own frame
    // (the hulls' root standing in for the obstacle model's, here the identity).
    const glm::vec3 offAxis(1.0f, 0.0f, 0.0f);
    for (CollisionHull& hull : world.hulls) hull = boxHull(offAxis - 0.25f, offAxis + 0.25f, 1.0f);
    std::array<glm::mat4, 6> start;
    std::array<glm::vec3, 6> startPoint;
    for (std::size_t i = 0; i < 6; ++i) {
        start[i] = world.obstacleParts[i]->transform;
        startPoint[i] = glm::vec3(world.obstacleParts[i]->parentWorldTransform() * start[i] * glm::vec4(offAxis, 1));
    }
    for (int n = 0; n < 10; ++n) step(0.1f, 0.0);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const glm::mat4& now = world.obstacleParts[i]->transform;
        // About its own z axis: its origin and that axis stay, its x axis turns by the rate over
        // the second, counter-clockwise seen from +z.
        expectNear(glm::vec3(now[3]), glm::vec3(start[i][3]));
        expectNear(glm::vec3(now[2]), glm::vec3(start[i][2]));
        const glm::vec3 x0(start[i][0]), x1(now[0]);
        const float rate = (i == 0 || i == 3) ? hubTurnRate : bladeTurnRate;
        EXPECT_NEAR(std::acos(glm::dot(x0, x1)), rate * 1.0f, 1e-4f);
        EXPECT_GT(glm::dot(glm::cross(x0, x1), glm::vec3(start[i][2])), 0.0f);
        // The hull follows: the part's point, placed through the scene, moved and is still inside it.
        const glm::vec3 point(world.obstacleParts[i]->parentWorldTransform() * now * glm::vec4(offAxis, 1));
        EXPECT_GT(glm::distance(point, startPoint[i]), 0.4f);
        EXPECT_TRUE(world.hulls[i].contains(point, 0.0f));
    }
}

TEST_F(GameStep, CatchesTheRestingBallOnlyNearerThanFive) {
    world.camera->transform = at(ballSpawnPoint + glm::vec3(5.0f, 0, 0));
    step(0.1f, 1.0);
    EXPECT_FALSE(state.ballHeld) << "5.0 is not nearer than 5";

    world.camera->transform = at(ballSpawnPoint + glm::vec3(4.9f, 0, 0));
    step(0.1f, 1.1);
    ASSERT_TRUE(state.ballHeld);
    EXPECT_EQ(world.ball->parent, world.camera.get());
    EXPECT_EQ(world.ball->transform, at(carryOffset));

    // Held, it stays in front of the camera and is not caught again.
    const std::size_t children = world.camera->children.size();
    step(0.1f, 1.2);
    EXPECT_EQ(world.camera->children.size(), children);
}

// Only a resting ball is caught: a shot that flies through the player goes on.
TEST_F(GameStep, AFlyingBallThatPassesThePlayerIsNotCaught) {
    // Where the falling ball is after five frames of 0.1 s: 20 - 18 x 0.01 x (1 + ... + 5) high.
    world.camera->transform = at({10, 17.3f, 0});
    flying({0, 20, 0}, {20, 0, 0});
    float nearest = 1e9f;
    for (int n = 1; n <= 10; ++n) {
        step(0.1f, 0.1 * n);
        nearest = std::min(nearest, glm::distance(world.ball->worldPosition(), world.camera->worldPosition()));
        ASSERT_FALSE(state.ballHeld) << "caught in frame " << n;
    }
    EXPECT_LT(nearest, 1.0f) << "the ball never came near";
    EXPECT_TRUE(state.ballInFlight);
    EXPECT_EQ(world.ball->parent, sceneRoot.get());
    EXPECT_TRUE(world.camera->children.empty());
    EXPECT_GT(world.ball->worldPosition().x, 15.0f);
}

TEST_F(GameStep, TheFlyingBallFallsAndRespawnsStrictlyAfterThreeSeconds) {
    flying({0, 20, 0}, {10, 0, 0});
    step(0.5f, 3.0);  // exactly 3.0 after the shot: still flies
    EXPECT_TRUE(state.ballInFlight);
    expectNear(state.ballVelocity, {10, -9, 0});
    expectNear(world.ball->worldPosition(), {5, 15.5f, 0});

    randoms = {0.0f, 1.0f, 0.25f};
    step(0.5f, 3.0001);
    EXPECT_FALSE(state.ballInFlight);
    expectNear(world.ball->worldPosition(), ballSpawnPoint + glm::vec3(-12.5f, 12.5f, -6.25f));
    expectNear(state.ballVelocity, {10, -9, 0});  // the velocity is kept

    // Resting, no gravity.
    step(0.5f, 3.5);
    expectNear(world.ball->worldPosition(), ballSpawnPoint + glm::vec3(-12.5f, 12.5f, -6.25f));
}

struct GoalCase {
    const char* name;
    glm::vec3 previous;
    glm::vec3 current;
    int goals;
};

TEST_F(GameStep, GoalsAreCountedWhereThePathCrossesAMarkersPlaneNearItsCentre) {
    const GoalCase cases[] = {
        {"1.0 from the centre", {41, 9, 7}, {43, 9, 7}, 1},
        {"1.3 from the centre", {41, 9.3f, 7}, {43, 9.3f, 7}, 0},
        {"backwards through it", {43, 8, 6}, {41, 8, 6}, 1},
        {"ending on the plane", {41, 8, 7}, {42, 8, 7}, 1},
        {"starting on the plane", {42, 8, 7}, {43, 8, 7}, 0},
        {"not reaching the plane", {40, 8, 7}, {41.9f, 8, 7}, 0},
        {"along the plane, nearly parallel", {41.99995f, -100, 7}, {42.00005f, 100, 7}, 0},
        {"diagonal through the far ring", {-40, 12, 1}, {-44, 12, -1}, 1},
    };
    for (const GoalCase& c : cases) {
        EXPECT_EQ(goalsCrossed(*world.goalMarkers, c.current, c.previous), c.goals) << c.name;
    }
    EXPECT_EQ(goalsCrossed(SceneObject(glm::mat4(1.0f)), {43, 8, 7}, {41, 8, 7}), 0) << "no markers";
}

TEST_F(GameStep, AGoalScoresOncePrintsAndLaunchesAFirework) {
    flying({41, 9, 7}, {100, 0, 0});
    previous = {40, 9, 7};
    CapturedStream out(std::cout);
    randoms = {1.0f};
    step(0.02f, 0.1);  // samples 40 -> 41: nothing yet; the ball moves on to 43
    EXPECT_EQ(state.score, 0);
    step(0.02f, 0.12);  // samples 41 -> 43: a goal, seen one frame after the crossing
    step(0.02f, 0.14);
    EXPECT_EQ(state.score, 1);
    EXPECT_EQ(out.text(), "GOAL!!!!!!\nscore: 1\n\n");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].position, glm::vec3(0, 10, 0));
    EXPECT_EQ(launches[0].velocity, glm::vec3(0, 77, 0));
    EXPECT_EQ(launches[0].colour, glm::vec3(1.0f, 0.9f, 0.85f));
}

TEST_F(GameStep, TwoGoalsInOneFrameScoreTwiceAndLaunchTwice) {
    world.goalMarkers->addChild(object({42, 9, 7}));
    flying({43, 8.5f, 7}, {10, 0, 0});
    previous = {41, 8.5f, 7};
    CapturedStream out(std::cout);
    step(0.02f, 0.1);
    EXPECT_EQ(state.score, 2);
    EXPECT_EQ(out.text(), "GOAL!!!!!!\nscore: 1\n\nGOAL!!!!!!\nscore: 2\n\n");
    EXPECT_EQ(launches.size(), 2u);
}

TEST_F(GameStep, ABallInAWallComesBackWithHalfItsSpeedMirrored) {
    world.hulls.insert(world.hulls.begin(), boxHull({60, -10, -50}, {80, 40, 50}));  // the +x wall
    flying({59.8f, 10, 0}, {30, 0, 40});  // within the ball's radius of the wall
    previous = {59.0f, 10, 0};
    step(0.0f, 0.1);  // no time passes, so the move adds nothing to the bounce
    expectNear(state.ballVelocity, {-15, 0, 20});
    expectNear(world.ball->worldPosition(), {58.75f, 10, 0});

    // Two hulls hit in one frame bounce it twice.
    world.hulls.insert(world.hulls.begin(), boxHull({60, -10, -50}, {80, 40, 50}));
    world.ball->transform = at({59.8f, 10, 0});
    state.ballVelocity = {30, 0, 40};
    step(0.0f, 0.2);
    expectNear(state.ballVelocity, {7.5f, 0, 10});
}

TEST_F(GameStep, ThePlayerInAHullIsPutBackAndBounces) {
    world.hulls.insert(world.hulls.begin(), boxHull({60, -10, -50}, {80, 40, 50}));
    world.camera->previousTransform = at({59.5f, 10, 0});
    world.camera->transform = at({60.5f, 10, 0});
    world.camera->velocity = {0, 0, 20};
    step(0.1f, 0.1);
    EXPECT_EQ(world.camera->transform, at({59.5f, 10, 0}));
    expectNear(world.camera->velocity, {0, 0, -10});

    world.hulls.insert(world.hulls.begin(), boxHull({60, -10, -50}, {80, 40, 50}));
    world.camera->transform = at({60.5f, 10, 0});
    world.camera->velocity = {0, 0, 20};
    step(0.1f, 0.2);
    expectNear(world.camera->velocity, {0, 0, 5});  // two hits: reversed twice
}

TEST_F(GameStep, AfterTheEndTheFlyingBallStillScoresAndTheRestingBallIsStillCaught) {
    state.gameOver = true;
    flying({41, 9, 7}, {100, 0, 0});
    previous = {40, 9, 7};
    CapturedStream out(std::cout);
    step(0.02f, 0.1);
    step(0.02f, 0.12);
    EXPECT_EQ(state.score, 1);

    state.ballInFlight = false;
    world.ball->transform = at(ballSpawnPoint);
    world.camera->transform = at(ballSpawnPoint + glm::vec3(0, 0, 1));
    step(0.02f, 0.14);
    EXPECT_TRUE(state.ballHeld);
}

// ---- The shot, through the real mouse-button callback.

class Shot : public GameStep {
protected:
    void SetUp() override {
        GameStep::SetUp();
        GameClock::setManual(7.5);
        savedState = gameState;
        world.camera->transform = at(ballSpawnPoint + glm::vec3(1, 0, 0));
        step(0.1f, 1.0);
        gameState = state;
        ASSERT_TRUE(gameState.ballHeld);
        // Looking 30 degrees up, turned 90 degrees.
        world.camera->transform = glm::rotate(world.camera->transform, glm::radians(90.0f), glm::vec3(0, 1, 0));
        world.camera->pitch = glm::rotate(glm::mat4(1.0f), glm::radians(-30.0f), glm::vec3(1, 0, 0));
    }
    void TearDown() override {
        gameState = savedState;
        GameStep::TearDown();
    }
    GameState savedState;
};

TEST_F(Shot, TheBallLeavesAlongTheViewFiftyFasterThanThePlayer) {
    for (float forward : {10.0f, -10.0f}) {
        SCOPED_TRACE(forward);
        gameState.ballHeld = true;
        gameState.ballInFlight = false;
        world.camera->addChild(world.ball);
        world.camera->velocity = {0, 0, forward};
        mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        EXPECT_TRUE(gameState.ballInFlight);
        EXPECT_FALSE(gameState.ballHeld);
        EXPECT_EQ(gameState.shotTime, 7.5);
        EXPECT_EQ(world.ball->parent, sceneRoot.get());
        EXPECT_TRUE(world.camera->children.empty());
        EXPECT_EQ(world.ball->transform, world.camera->transform);
        expectNear(gameState.ballVelocity, world.camera->front() * (50.0f + forward));
        EXPECT_NEAR(world.camera->front().y, 0.5f, 1e-5f);
    }
}

struct IgnoredClick {
    const char* name;
    int button;
    int action;
    bool held;
    bool gameOver;
};

TEST_F(Shot, OtherClicksDoNothing) {
    const IgnoredClick clicks[] = {
        {"right button", GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, true, false},
        {"left release", GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, true, false},
        {"ball not held", GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, false, false},
        {"game over", GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, true, true},
    };
    for (const IgnoredClick& click : clicks) {
        gameState.ballHeld = click.held;
        gameState.gameOver = click.gameOver;
        gameState.ballVelocity = glm::vec3(0.0f);
        mouseButtonCallback(nullptr, click.button, click.action, 0);
        EXPECT_FALSE(gameState.ballInFlight) << click.name;
        EXPECT_EQ(world.ball->parent, world.camera.get()) << click.name;
        EXPECT_EQ(gameState.ballVelocity, glm::vec3(0.0f)) << click.name;
    }
}

TEST_F(Shot, MouseLookIsCutAfterTheEndAndKeepsItsReference) {
    cursorPosCallback(nullptr, 100.0, 100.0);  // a reference, whatever came before
    cursorPosCallback(nullptr, 100.0, 100.0);
    const glm::mat4 before = world.camera->transform;
    gameState.gameOver = true;
    cursorPosCallback(nullptr, 900.0, 100.0);
    EXPECT_EQ(world.camera->transform, before);
    gameState.gameOver = false;  // never happens in play; shows the kept reference
    cursorPosCallback(nullptr, 850.0, 100.0);
    const glm::vec3 front(world.camera->transform * glm::vec4(0, 0, 1, 0));
    const glm::vec3 frontBefore(before * glm::vec4(0, 0, 1, 0));
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(front, frontBefore))), 750 * 0.12f, 1e-2f);
}

}  // namespace

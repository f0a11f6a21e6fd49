// The rules as levels change them, on plain worlds: rings that face any way and have any
// opening, rings that move and turn, rings counted in order, a game timed to its goals, a
// level's own clock; the fingerprint that tells levels apart and leaves Classic's as it was; the
// medals a result earns.
#include "game/game_rules.h"
#include "game/level.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <iterator>

namespace {

glm::mat4 at(const glm::vec3& p) {
    return glm::translate(glm::mat4(1.0f), p);
}

GoalRing ringAt(const glm::vec3& centre, const glm::vec3& facing = {1, 0, 0}, float radius = goalRadius) {
    GoalRing ring;
    ring.centre = centre;
    ring.facing = facing;
    ring.radius = radius;
    return ring;
}

int goalsIn(const GameEvents& events) {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [](const GameEvent& e) { return e.kind == EventKind::Goal; }));
}

// A world with rings alone: no hulls, no windmills; the player far from the ball's path.
class LevelStep : public ::testing::Test {
protected:
    void SetUp() override {
        world.camera.transform = at({0, 30, 30});
        world.ball = at({0, 10, 0});
    }
    // A ball flying from `from` with a velocity; its last sample and move start where it is.
    void flying(const glm::vec3& from, const glm::vec3& velocity) {
        world.ball = at(from);
        state.ballInFlight = true;
        state.shotTime = stepTime(memory.steps);
        state.ballVelocity = velocity;
        memory.prevBallPosition = from;
        memory.ballMoveStart = from;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) gameStep(world, state, memory, random, StepInput{}, events);
    }

    RulesWorld world;
    GameState state;
    StepMemory memory;
    GameRandom random{3};
    GameEvents events;
};

TEST(RingPose, AMovingRingGoesThereAndBackAlongItsPathAndTurnsAboutTheVertical) {
    GoalRing ring = ringAt({0, 10, 0});
    ring.path = {{10, 10, 0}, {10, 10, 10}};  // 10 out, 10 across: a lap of 40
    ring.speed = 5.0f;
    const struct {
        double t;
        glm::vec3 centre;
    } cases[] = {{0.0, {0, 10, 0}},  {1.0, {5, 10, 0}},   {2.0, {10, 10, 0}},
                 {3.0, {10, 10, 5}}, {4.0, {10, 10, 10}}, {5.0, {10, 10, 5}},
                 {7.0, {5, 10, 0}},  {8.0, {0, 10, 0}},   {8.0 + 8.0 * 1000.0 + 1.0, {5, 10, 0}}};
    for (const auto& c : cases) {
        const glm::vec3 centre = ringPoseAt(ring, c.t).centre;
        EXPECT_NEAR(glm::distance(centre, c.centre), 0.0f, 1e-3f) << "t = " << c.t;
    }
    GoalRing turning = ringAt({0, 10, 0});
    turning.spin = 1.5707963f;  // a quarter turn a second
    const glm::vec3 facing = ringPoseAt(turning, 1.0).facing;
    EXPECT_NEAR(glm::distance(facing, glm::vec3(0, 0, -1)), 0.0f, 1e-5f) << "x turns to -z about +y";
    EXPECT_EQ(ringPoseAt(ringAt({1, 2, 3}), 123.0).centre, glm::vec3(1, 2, 3)) << "a still ring stays";
}

TEST(RingCrossing, ARingFacingAnyWayCountsThePathThroughItsOpening) {
    const struct {
        const char* name;
        RingPose ring;
        float radius;
        glm::vec3 previous, current;
        bool goal;
    } cases[] = {
        {"along z, through the middle", {{0, 10, 0}, {0, 0, 1}}, 3.0f, {0, 10, -1}, {0, 10, 1}, true},
        {"along z, 2.9 off the centre", {{0, 10, 0}, {0, 0, 1}}, 3.0f, {2.9f, 10, -1}, {2.9f, 10, 1}, true},
        {"along z, 3.1 off the centre", {{0, 10, 0}, {0, 0, 1}}, 3.0f, {3.1f, 10, -1}, {3.1f, 10, 1}, false},
        {"along z, back the other way", {{0, 10, 0}, {0, 0, 1}}, 3.0f, {0, 10, 1}, {0, 10, -1}, true},
        {"along z, not reaching it", {{0, 10, 0}, {0, 0, 1}}, 3.0f, {0, 10, -2}, {0, 10, -1}, false},
        {"facing up, dropped through", {{0, 10, 0}, {0, 1, 0}}, 1.0f, {0.2f, 11, 0}, {0.2f, 9, 0}, true},
        {"tilted, along its normal",
         {{0, 0, 0}, glm::normalize(glm::vec3(1, 1, 0))},
         1.0f,
         {-1, -1, 0},
         {1, 1, 0},
         true},
        {"tilted, in its plane", {{0, 0, 0}, glm::normalize(glm::vec3(1, 1, 0))}, 1.0f, {-1, 1, 0}, {1, -1, 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(crossesRing(c.ring, c.radius, c.current, c.previous), c.goal) << c.name;

    // Facing -x is Classic's arithmetic, as +x is: the same crossings either way round.
    for (const glm::vec3& p : {glm::vec3(41, 9, 7), glm::vec3(41, 9.3f, 7)}) {
        const glm::vec3 q = p + glm::vec3(2, 0, 0);
        EXPECT_EQ(crossesRing({{42, 8, 7}, {-1, 0, 0}}, goalRadius, q, p),
                  crossesRing({{42, 8, 7}, {1, 0, 0}}, goalRadius, q, p));
    }
}

TEST_F(LevelStep, AMovingRingScoresWhereItIsWhenTheBallPassesNotWhereItStarted) {
    GoalRing ring = ringAt({0, 10, 0}, {0, 0, 1}, 1.0f);
    ring.path = {{20, 10, 0}};
    ring.speed = 10.0f;  // at x = 10 after one second
    world.rings = {ring};
    steps(240);
    // A ball along z through x = 10: where the ring is now.
    flying({10, 10, -2}, {0, 0, 30});
    steps(60);
    EXPECT_EQ(state.score, 1);
    // Through where it started, a second later: nothing (it is at 20 by then).
    flying({0, 10, -2}, {0, 0, 30});
    steps(60);
    EXPECT_EQ(state.score, 1);
}

TEST_F(LevelStep, RingsInOrderCountOnlyTheNextRingAndStartAgainAfterTheLast) {
    world.level.scoring = Scoring::InOrder;
    world.rings = {ringAt({10, 10, 0}), ringAt({20, 10, 0})};
    // Through the second ring first: no goal.
    flying({19, 10, 0}, {30, 0, 0});
    steps(30);
    EXPECT_EQ(state.score, 0);
    EXPECT_EQ(state.nextRing, 0);
    // Through both in order, in one flight: two goals, and the first is next again.
    flying({9, 10, 0}, {60, 0, 0});
    steps(60);
    EXPECT_EQ(state.score, 2);
    EXPECT_EQ(state.nextRing, 0);
}

TEST_F(LevelStep, ATimedLevelEndsAtItsLastGoalAndCountsNoneAfterIt) {
    world.level.scoring = Scoring::TimeToGoals;
    world.level.goalsToFinish = 2;
    world.level.timeLimit = 20.0;
    world.rings = {ringAt({10, 10, 0}), ringAt({20, 10, 0}), ringAt({30, 10, 0})};
    flying({9, 10, 0}, {60, 0, 0});  // on through all three
    steps(90);
    EXPECT_EQ(state.score, 2);
    EXPECT_TRUE(state.gameOver);
    ASSERT_GT(state.finishedAtStep, 0);
    EXPECT_EQ(goalsIn(events), 2);
    const auto over =
        std::count_if(events.begin(), events.end(), [](const GameEvent& e) { return e.kind == EventKind::GameOver; });
    EXPECT_EQ(over, 1);
    const long finished = state.finishedAtStep;
    // The clock runs out later: nothing changes the finish.
    steps(20 * 240);
    EXPECT_EQ(state.finishedAtStep, finished);
}

TEST_F(LevelStep, ALevelsClockEndsTheGameAtItsOwnTimeAndATimedLevelThenHasNoFinish) {
    world.level.scoring = Scoring::TimeToGoals;
    world.level.goalsToFinish = 5;
    world.level.timeLimit = 10.0;
    GameSession session(world, 1);
    EXPECT_EQ(session.state().timeLeft, 10.0) << "a new game shows the level's time";
    GameEvents none;
    for (int i = 0; i < 10 * 240; ++i) session.step(StepInput{}, none);
    EXPECT_FALSE(session.state().gameOver) << "10 s of steps leave exactly 0";
    session.step(StepInput{}, none);
    EXPECT_TRUE(session.state().gameOver);
    EXPECT_EQ(session.state().finishedAtStep, 0);
    // A goal once time is up counts nothing on a timed level.
    RulesWorld after = session.world();
    after.rings = {ringAt({10, 10, 0})};
    GameState state = session.state();
    StepMemory memory;
    memory.steps = session.steps();
    state.ballInFlight = true;
    state.shotTime = session.time();
    state.ballVelocity = {60, 0, 0};
    after.ball = at({9, 10, 0});
    memory.prevBallPosition = memory.ballMoveStart.emplace(9, 10, 0);
    GameRandom random(1);
    for (int i = 0; i < 30; ++i) gameStep(after, state, memory, random, StepInput{}, none);
    EXPECT_EQ(state.score, 0);
}

TEST(LevelFingerprint, TellsLevelsApartAndLeavesAWorldOfClassicsRulesAsItWas) {
    RulesWorld classic;
    classic.rings = {ringAt({42, 8, 7})};
    const std::uint64_t base = rulesFingerprint(classic);
    // Classic's defaults written out change nothing.
    RulesWorld same = classic;
    same.level = LevelRules{};
    EXPECT_EQ(rulesFingerprint(same), base);
    // Every rule a level may change changes it.
    const struct {
        const char* name;
        void (*change)(RulesWorld&);
    } changes[] = {
        {"time", [](RulesWorld& w) { w.level.timeLimit = 30.0; }},
        {"scoring", [](RulesWorld& w) { w.level.scoring = Scoring::InOrder; }},
        {"goals to finish", [](RulesWorld& w) { w.level.goalsToFinish = 3; }},
        {"ball spawn", [](RulesWorld& w) { w.level.ballSpawn.x += 1.0f; }},
        {"spread", [](RulesWorld& w) { w.level.respawnSpread = 10.0f; }},
        {"ring facing",
         [](RulesWorld& w) {
             w.rings[0].facing = {0, 0, 1};
         }},
        {"ring radius", [](RulesWorld& w) { w.rings[0].radius = 2.0f; }},
        {"ring speed",
         [](RulesWorld& w) {
             w.rings[0].path = {{0, 0, 0}}, w.rings[0].speed = 1.0f;
         }},
        {"ring spin", [](RulesWorld& w) { w.rings[0].spin = 0.5f; }},
        {"windmill speed",
         [](RulesWorld& w) {
             w.windmills = {{0.3f, 0.6f}};
         }},
    };
    for (const auto& c : changes) {
        RulesWorld changed = classic;
        c.change(changed);
        EXPECT_FALSE(changed.classicRules()) << c.name;
        EXPECT_NE(rulesFingerprint(changed), base) << c.name;
    }
}

TEST(Medals, AResultEarnsItsMedalAndSaysWhatTheNextTakes) {
    Level goals;
    goals.bronze = 1;
    goals.silver = 3;
    goals.gold = 5;
    Level timed;
    timed.rules.scoring = Scoring::TimeToGoals;
    timed.rules.goalsToFinish = 3;
    timed.bronze = 30;
    timed.silver = 20;
    timed.gold = 15;
    const LevelResult author4{6, std::nullopt};
    const LevelResult authorTimed{3, 12.5};
    const struct {
        const Level* level = nullptr;
        LevelResult result;
        std::optional<LevelResult> author;
        Medal medal = Medal::None;
        const char* line = "";
    } cases[] = {
        {&goals, {0, {}}, {}, Medal::None, "No medal: 1 more goal for bronze"},
        {&goals, {1, {}}, {}, Medal::Bronze, "BRONZE! 2 more goals for silver"},
        {&goals, {3, {}}, {}, Medal::Silver, "SILVER! 2 more goals for gold"},
        {&goals, {5, {}}, {}, Medal::Gold, "GOLD!"},
        {&goals, {5, {}}, author4, Medal::Gold, "GOLD! 1 more goal for the author's medal"},
        {&goals, {7, {}}, author4, Medal::Author, "AUTHOR MEDAL!"},
        {&timed, {2, {}}, {}, Medal::None, "No medal: score 3 goals within 30.00 s for bronze"},
        {&timed, {3, 25.0}, {}, Medal::Bronze, "BRONZE! 5.00 s faster for silver"},
        {&timed, {3, 16.0}, {}, Medal::Silver, "SILVER! 1.00 s faster for gold"},
        {&timed, {3, 14.0}, authorTimed, Medal::Gold, "GOLD! 1.50 s faster for the author's medal"},
        {&timed, {3, 12.5}, authorTimed, Medal::Author, "AUTHOR MEDAL!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(medalFor(*c.level, c.result, c.author), c.medal) << c.line;
        EXPECT_EQ(medalLine(*c.level, c.result, c.author), c.line);
    }
    EXPECT_TRUE(betterResult(timed, {3, 14.0}, {3, 15.0}));
    EXPECT_TRUE(betterResult(timed, {3, 29.0}, {2, std::nullopt})) << "finished beats unfinished";
    EXPECT_TRUE(betterResult(goals, {4, {}}, {3, {}}));
}

}  // namespace

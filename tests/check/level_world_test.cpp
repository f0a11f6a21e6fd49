// A level's rules' world from the real world data (the tests run in the run folder): Classic's
// is the world the game always played, to its fingerprint; an arena level's blocks and windmills
// stand and turn where the level says and the ball bounces off them; a replay of a level this
// machine does not have, or has in another form, is refused naming it; a player's level folder
// with a broken file loads the rest.
#include "check/check_replay.h"
#include "check/level_library.h"
#include "check/level_world.h"
#include "files/level_file.h"
#include "game/game_rules.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"
#include "tests/support/rules_fixture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

Level levelOf(const std::string& text) {
    const LevelReading reading = parseLevel(text, "test.toml");
    if (!reading.level) ADD_FAILURE() << reading.problem;
    return reading.level ? *reading.level : Level{};
}

const char* const blockAndWindmill = R"(name = "Block and windmill"
medals = { bronze = 1, silver = 2, gold = 3 }
[ball]
at = [0, 10, 0]
spread = 4
[player]
at = [-20, 10, 0]
yaw = 90
[[ring]]
at = [40, 10, 0]
[[block]]
at = [20, 10, 0]
size = [2, 10, 10]
[[windmill]]
at = [0, 15, 25]
axis = [0, 0, 1]
speed = 1.0
size = 1.5
)";

TEST(LevelWorld, ClassicIsTheWorldTheGameAlwaysPlayedToItsFingerprint) {
    std::string problem;
    const std::optional<RulesWorld> classic = loadLevelWorld(classicLevel(), defaultMouseSensitivity, problem);
    ASSERT_TRUE(classic) << problem;
    EXPECT_TRUE(classic->classicRules());
    // The fingerprint every Classic replay since the rules' fingerprint came names.
    EXPECT_EQ(hashText(rulesFingerprint(*classic)), "28f290ceab0e185b");
    EXPECT_EQ(rulesFingerprint(*classic), rulesFingerprint(dataRulesWorld()));
}

TEST(LevelWorld, AnArenaLevelsBlocksAndWindmillsStandWhereItSaysAndTheBallBouncesOffThem) {
    const Level level = levelOf(blockAndWindmill);
    std::string problem;
    const std::optional<RulesWorld> world = loadLevelWorld(level, defaultMouseSensitivity, problem);
    ASSERT_TRUE(world) << problem;
    // The arena's walls, floor and roof, the block, then the windmill's three parts.
    ASSERT_EQ(world->hulls.size(), 6u + 1u + 3u);
    ASSERT_EQ(world->obstacle.size(), 3u);
    EXPECT_EQ(world->windmills[0].hub, 1.0f);
    EXPECT_EQ(world->windmills[0].blades, 2.0f);
    EXPECT_FALSE(world->classicRules());
    // The player where the level put it, looking along +x.
    EXPECT_NEAR(glm::distance(playerPosition(*world), glm::vec3(-20, 10, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(playerFront(*world), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);

    const CollisionHull& block = world->hulls[6];
    for (const glm::vec3& inside : {glm::vec3(20, 10, 0), glm::vec3(20.9f, 14.9f, 4.9f)}) {
        EXPECT_TRUE(block.contains(inside, 0.0f)) << inside.x << "," << inside.y << "," << inside.z;
    }
    for (const glm::vec3& outside : {glm::vec3(21.2f, 10, 0), glm::vec3(20, 15.2f, 0), glm::vec3(20, 10, 5.2f)}) {
        EXPECT_FALSE(block.contains(outside, 0.0f)) << outside.x << "," << outside.y << "," << outside.z;
    }
    // The windmill's hub stands at its place, its blades at 1.5 times Classic's reach of 5.
    const glm::vec3 hub = glm::vec3(world->hulls[7].rootTransform * world->obstacle[0] * glm::vec4(0, 0, 0, 1));
    EXPECT_NEAR(glm::distance(hub, glm::vec3(0, 15, 25)), 0.0f, 1e-3f);
    const glm::vec3 blade =
        glm::vec3(world->hulls[8].rootTransform * world->obstacle[0] * world->obstacle[1] * glm::vec4(0, 0, 0, 1));
    EXPECT_NEAR(glm::distance(glm::vec2(blade), glm::vec2(hub)), 7.5f, 1e-3f);
    EXPECT_NEAR(blade.z, 25.0f - 1.5f * 0.6f, 1e-3f) << "the blades turn in front of the arm";

    // A ball shot along +x into the block comes back.
    GameState state;
    state.ballInFlight = true;
    state.ballVelocity = {40, 0, 0};
    RulesWorld flying = *world;
    flying.ball = glm::translate(glm::mat4(1.0f), glm::vec3(10, 10, 0));
    GameSession session(flying, 1, state);
    GameEvents events;
    for (int i = 0; i < 120; ++i) session.step(StepInput{}, events);
    const auto bounce = std::find_if(events.begin(), events.end(),
                                     [](const GameEvent& e) { return e.kind == EventKind::Bounce && !e.player; });
    ASSERT_NE(bounce, events.end());
    EXPECT_EQ(bounce->hit, Hit::Wall);
    EXPECT_NEAR(bounce->position.x, 18.5f, 1.0f) << "off the block's near face, at the ball's radius";
    EXPECT_LT(bounce->velocity.x, 0.0f);
    EXPECT_NEAR(bounce->velocity.x, -20.0f, 1.0f) << "half its speed, mirrored";
}

TEST(LevelWorld, AWindmillsHullsTurnWithItAtItsSpeed) {
    const Level level = levelOf(blockAndWindmill);
    std::string problem;
    const std::optional<RulesWorld> world = loadLevelWorld(level, defaultMouseSensitivity, problem);
    ASSERT_TRUE(world) << problem;
    GameSession session(*world, 1);
    GameEvents events;
    const auto bladeTip = [](const RulesWorld& w) {
        return glm::vec3(w.hulls[8].rootTransform * w.hulls[8].transform * glm::vec4(0, 0, 0, 1));
    };
    const glm::vec3 before = bladeTip(session.world());
    for (int i = 0; i < 241; ++i) session.step(StepInput{}, events);  // one second
    const glm::vec3 after = bladeTip(session.world());
    // The blade's axis rides the arm round the hub by the hub's turn: 1 radian a second.
    const glm::vec2 hub(0, 15);
    const float turned =
        std::acos(glm::dot(glm::normalize(glm::vec2(before) - hub), glm::normalize(glm::vec2(after) - hub)));
    EXPECT_NEAR(turned, 1.0f, 1e-3f);
}

class Library : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("vortball-own-levels-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "mine.toml") << blockAndWindmill;
        std::ofstream(folder / "broken.toml") << "name = \"Broken\"\nmedals = {\n";
        std::ofstream(folder / "classic.toml") << "name = \"Classic\"\nstadium = \"classic\"\n"
                                                  "medals = { bronze = 1, silver = 2, gold = 3 }\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(Library, APlayersFolderWithBrokenFilesLoadsTheRestAndNamesEachOnce) {
    std::vector<std::string> problems;
    const LevelLibrary library = LevelLibrary::load(folder.string(), problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].rfind("broken.toml:2: is not TOML", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1], "classic.toml: the level \"Classic\" is there already; this one is left out");
    ASSERT_EQ(library.playersOwn().size(), 1u);
    EXPECT_EQ(library.playersOwn()[0]->level.name, "Block and windmill");
    EXPECT_EQ(library.levels().front().level.name, "Classic");
}

TEST_F(Library, AReplayOfALevelThisMachineLacksOrHasInAnotherFormIsRefusedNamingIt) {
    std::vector<std::string> problems;
    const LevelLibrary library = LevelLibrary::load(folder.string(), problems);
    const KnownLevel* mine = library.find("Block and windmill");
    ASSERT_NE(mine, nullptr);
    std::string problem;
    const std::optional<RulesWorld> world = loadLevelWorld(mine->level, defaultMouseSensitivity, problem);
    ASSERT_TRUE(world) << problem;

    Replay replay;
    replay.stepsPerSecond = stepsPerSecond;
    replay.level = "Block and windmill";
    replay.rulesFingerprint = rulesFingerprint(*world);
    EXPECT_TRUE(replayWorld(library, replay, problem)) << problem;

    replay.level = "Nowhere";
    EXPECT_FALSE(replayWorld(library, replay, problem));
    EXPECT_EQ(problem, "was played on the level \"Nowhere\", which this game does not have");

    replay.level = "Block and windmill";
    replay.rulesFingerprint = *replay.rulesFingerprint + 1;
    EXPECT_FALSE(replayWorld(library, replay, problem));
    EXPECT_EQ(problem.rfind("was played on the level \"Block and windmill\" in another form (rules ", 0), 0u)
        << problem;

    // Replays from before levels are Classic's, and play as they always did.
    const Replay old = corpusReplay("autopilot.vbreplay");
    EXPECT_EQ(old.level, "Classic");
    const std::optional<RulesWorld> classic = replayWorld(library, old, problem);
    ASSERT_TRUE(classic) << problem;
    EXPECT_EQ(verdictLine(checkReplay(*classic, old)) + "\n", recordedGames[0].line);
}

}  // namespace

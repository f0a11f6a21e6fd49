// A ghost: a kept game run again beside the player's in lockstep, which never touches the
// player's game, ends where its replay ends, and shows its player, trail, ball and goal's ring.
#include "app/ghost.h"
#include "app/world.h"
#include "files/replay_files.h"

#include <gtest/gtest.h>

namespace {

Replay corpus(const char* name) {
    const ReplayReading reading = readReplayFile(std::string(VORTBALL_SOURCE_DIR) + "/tests/app/corpus/" + name);
    EXPECT_TRUE(reading.replay) << reading.problem;
    return reading.replay ? *reading.replay : Replay{};
}

// The player's game: another corpus game's input, stepped with or without a ghost beside it.
std::string played(const RulesWorld& world, const Replay& player, Ghost* ghost) {
    RulesWorld start = world;
    start.camera->mouseSensitivity = player.mouseSensitivity;
    GameState state;
    GameSession session(start, state, player.seed);
    GameEvents events;
    for (const StepInput& input : player.steps) {
        if (ghost) ghost->step();
        session.step(input, events);
    }
    return hashText(session.stateHash());
}

TEST(Ghost, ItNeverTouchesThePlayersGameAndEndsWhereItsReplayEnds) {
    const RulesWorld world = loadRulesWorld();
    const Replay player = corpus("misses.vbreplay");
    Ghost ghost(world, corpus("autopilot.vbreplay"));
    EXPECT_EQ(played(world, player, &ghost), played(world, player, nullptr));
    // The ghost's game, the longer player's game run out, ended as its check says.
    EXPECT_TRUE(ghost.ended());
    EXPECT_EQ(ghost.score(), 1);
    EXPECT_EQ(hashText(ghost.session().stateHash()), "d22da37a00025b3c");
}

TEST(Ghost, ItShowsItsPlayerTrailBallAndTheRingOfItsGoal) {
    Ghost ghost(loadRulesWorld(), corpus("autopilot.vbreplay"));
    std::size_t mostBeads = 0;
    std::vector<glm::vec3> goals;
    while (!ghost.ended()) {
        ghost.step();
        const std::vector<GhostInstance> shown = ghost.instances();
        // The trail's last second, the player and the ball; a goal's ring adds its beads.
        ASSERT_LE(shown.size(), ghostTrailLength + 2 + 24);
        mostBeads = std::max(mostBeads, shown.size() - std::min<std::size_t>(shown.size(), ghostTrailLength + 2));
        for (const glm::vec3& ring : ghost.takeGoalPlaces()) goals.push_back(ring);
    }
    EXPECT_EQ(mostBeads, 24u) << "the ring of its goal flashed";
    ASSERT_EQ(goals.size(), 1u) << "one soft cue for its one goal";
    // Its game over, it stands still and shows fainter.
    const std::vector<GhostInstance> before = ghost.instances();
    ghost.step();
    const std::vector<GhostInstance> after = ghost.instances();
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(after.back().centreRadius, before.back().centreRadius);
    EXPECT_LT(after.back().colour.a, 0.3f);
    // Sought back, it is the same game as stepped there.
    Ghost again(loadRulesWorld(), corpus("autopilot.vbreplay"));
    again.seek(2000);
    Ghost straight(loadRulesWorld(), corpus("autopilot.vbreplay"));
    for (int i = 0; i < 2000; ++i) straight.step();
    EXPECT_EQ(again.session().stateHash(), straight.session().stateHash());
}

}  // namespace

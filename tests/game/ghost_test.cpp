// A ghost: a kept game run again beside the player's in lockstep, which never touches the
// player's game, ends where its replay ends, and shows its player, trail, ball and goal's ring.
#include "game/ghost.h"
#include "tests/support/rules_fixture.h"

#include <gtest/gtest.h>

namespace {

// The player's game: another corpus game's input, stepped with or without a ghost beside it.
std::string played(const RulesWorld& world, const Replay& player, Ghost* ghost) {
    RulesWorld start = world;
    start.camera.mouseSensitivity = player.mouseSensitivity;
    GameSession session(start, player.seed);
    GameEvents events;
    for (const StepInput& input : player.steps) {
        if (ghost) ghost->step();
        session.step(input, events);
    }
    return hashText(session.stateHash());
}

TEST(Ghost, ItNeverTouchesThePlayersGameAndEndsWhereItsReplayEnds) {
    const RulesWorld world = dataRulesWorld();
    const Replay player = corpusReplay("misses.vbreplay");
    Ghost ghost(world, corpusReplay("autopilot.vbreplay"));
    EXPECT_EQ(played(world, player, &ghost), played(world, player, nullptr));
    // The ghost's game, the longer player's game run out, ended as its check says.
    EXPECT_TRUE(ghost.ended());
    EXPECT_EQ(ghost.score(), 1);
    EXPECT_EQ(hashText(ghost.session().stateHash()), "d22da37a00025b3c");
}

TEST(Ghost, ItKeepsItsTrailAndItsGoalsFlashAndItSeeksToTheGameAsStepped) {
    Ghost ghost(dataRulesWorld(), corpusReplay("autopilot.vbreplay"));
    bool flashed = false;
    std::vector<glm::vec3> goals;
    while (!ghost.ended()) {
        ghost.step();
        // The trail's last second, one place every few steps, the newest where its player is.
        ASSERT_LE(ghost.trail().size(), ghostTrailLength);
        if (ghost.steps() % ghostTrailSpacing == 0) {
            EXPECT_EQ(ghost.trail().back(), playerPosition(ghost.session().world()));
        }
        flashed = flashed || !ghost.flashes().empty();
        for (const Ghost::Flash& flash : ghost.flashes()) EXPECT_LE(ghost.steps() - flash.step, ghostFlashSteps);
        for (const glm::vec3& ring : ghost.takeGoalPlaces()) goals.push_back(ring);
    }
    EXPECT_TRUE(flashed) << "the ring of its goal flashed";
    ASSERT_EQ(goals.size(), 1u) << "one soft cue for its one goal";
    EXPECT_TRUE(ghost.takeGoalPlaces().empty()) << "each goal's place is taken once";
    // Sought back, it is the same game as stepped there.
    Ghost again(dataRulesWorld(), corpusReplay("autopilot.vbreplay"));
    again.seek(2000);
    Ghost straight(dataRulesWorld(), corpusReplay("autopilot.vbreplay"));
    for (int i = 0; i < 2000; ++i) straight.step();
    EXPECT_EQ(again.session().stateHash(), straight.session().stateHash());
}

}  // namespace

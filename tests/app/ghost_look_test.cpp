// What is drawn of a ghost: its trail, its player and ball, the beads of its goal's ring, and
// all of it fainter once its game is over.
#include "app/ghost_look.h"
#include "tests/support/rules_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(GhostLook, ItShowsItsPlayerTrailBallAndTheRingOfItsGoalFainterOnceOver) {
    Ghost ghost(dataRulesWorld(), corpusReplay("autopilot.vbreplay"));
    std::size_t mostBeads = 0;
    while (!ghost.ended()) {
        ghost.step();
        const std::vector<GhostInstance> shown = ghostInstances(ghost);
        // The trail's last second, the player and the ball; a goal's ring adds its beads.
        ASSERT_LE(shown.size(), ghostTrailLength + 2 + 24);
        mostBeads = std::max(mostBeads, shown.size() - std::min<std::size_t>(shown.size(), ghostTrailLength + 2));
    }
    EXPECT_EQ(mostBeads, 24u) << "the ring of its goal flashed";
    // Its game over, it stands still and shows fainter.
    const std::vector<GhostInstance> before = ghostInstances(ghost);
    ghost.step();
    const std::vector<GhostInstance> after = ghostInstances(ghost);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(after.back().centreRadius, before.back().centreRadius);
    EXPECT_LT(after.back().colour.a, 0.3f);
}

}  // namespace

// What is drawn of a ghost: its trail, its player and ball, the beads of its goal's ring, all of
// it fainter once its game is over, and faded out near the eye.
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

// Near the eye a ghost's sphere would fill the view: how close its surface is decides, so a big
// sphere fades farther out than a small one at the same centre's distance.
TEST(GhostLook, ItFadesOutNearTheEyeAndShowsWholeAFewUnitsOff) {
    // How far its surface is from the eye (below 0: the eye is inside it), and the fade's bounds.
    const struct {
        float surface, low, high;
    } cases[] = {
        {-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},         {ghostFadeNear, 0.0f, 0.0f}, {2.0f, 0.0f, 0.2f},
        {3.0f, 0.1f, 0.5f},  {ghostFadeFar, 1.0f, 1.0f}, {500.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_GE(ghostNearFade(c.surface), c.low) << c.surface;
        EXPECT_LE(ghostNearFade(c.surface), c.high) << c.surface;
    }
    // Rising all the way between, a quarter unit at a time.
    for (int quarter = static_cast<int>(4 * ghostFadeNear); quarter < static_cast<int>(4 * ghostFadeFar); ++quarter) {
        const float d = 0.25f * static_cast<float>(quarter);
        EXPECT_LT(ghostNearFade(d), ghostNearFade(d + 0.25f)) << d;
    }

    const glm::vec3 eye(3.0f, 4.0f, 5.0f);
    const glm::vec4 blue(0.55f, 0.8f, 1.0f, 0.45f);
    const std::vector<GhostInstance> shown = {{glm::vec4(eye + glm::vec3(0, 0, 4), 1.0f), blue},
                                              {glm::vec4(eye + glm::vec3(0, 4, 0), 0.2f), blue},
                                              {glm::vec4(eye - glm::vec3(40, 0, 0), 1.0f), blue}};
    const std::vector<GhostInstance> seen = ghostSeenFrom(shown, eye);
    ASSERT_EQ(seen.size(), shown.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].centreRadius, shown[i].centreRadius);
        EXPECT_EQ(glm::vec3(seen[i].colour), glm::vec3(shown[i].colour));
    }
    EXPECT_FLOAT_EQ(seen[0].colour.a, 0.45f * ghostNearFade(3.0f));
    EXPECT_FLOAT_EQ(seen[1].colour.a, 0.45f * ghostNearFade(3.8f));
    EXPECT_LT(seen[0].colour.a, seen[1].colour.a) << "the bigger sphere is nearer";
    EXPECT_FLOAT_EQ(seen[2].colour.a, 0.45f);
}

}  // namespace

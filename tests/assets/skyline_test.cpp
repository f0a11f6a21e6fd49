// The stands' skyline: reading its file, and the lowest elevation at which the sky can show.
#include "assets/skyline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A rectangle of 120 by 80 around the origin, widened by 30 on all sides with rounded corners, so
// the edge reaches x = 90 and z = 70. The rim is at height 20.
const Skyline stands{60.0f, 40.0f, 30.0f, 20.0f};

// The "height = x" under [other] would fail as a number, so success shows that other sections are
// ignored.
TEST(Skyline, ReadsItsSectionAndRefusesWhatItCannotUse) {
    std::string error;
    const std::optional<Skyline> read = parseSkyline(
        "; comment\n[other]\nheight = x\n[skyline]\nhalf_length = 60.4\nhalf_width = 38.4\n"
        "corner_radius = 30.3\nheight = 19.3\n",
        error);
    ASSERT_TRUE(read) << error;
    EXPECT_FLOAT_EQ(read->halfLength, 60.4f);
    EXPECT_FLOAT_EQ(read->halfWidth, 38.4f);
    EXPECT_FLOAT_EQ(read->cornerRadius, 30.3f);
    EXPECT_FLOAT_EQ(read->height, 19.3f);

    const struct {
        const char* text;
        const char* error;
    } refused[] = {
        {"[skyline]\nhalf_length = 1\nhalf_width = 1\ncorner_radius = 1\n", "no height in [skyline]"},
        {"[skyline]\nhalf_length = 1\nhalf_width = 1\ncorner_radius = 1m\nheight = 2\n",
         "corner_radius is not a number: \"1m\""},
        {"[skyline]\nhalf_length = 1\nhalf_width = 1\ncorner_radius = 0\nheight = 2\n",
         "the skyline's sizes must be positive"},
        {"[skyline]\nhalf_length = nan\nhalf_width = 1\ncorner_radius = 1\nheight = 2\n",
         "half_length is not a number: \"nan\""},
        {"", "no half_length in [skyline]"},
    };
    // The error is cleared before each case, so a message left by the previous one cannot satisfy
    // the check.
    for (const auto& c : refused) {
        error.clear();
        EXPECT_FALSE(parseSkyline(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Below the rim the view rises to the edge, least steeply at the farthest point: 10 / 102.1 from
// the centre. Above it the view drops, most steeply at the nearest: 14 down over 40 + 30 = 70. The
// eye at (63, 44) is 5 past the rectangle's corner (60, 40), which leaves 30 - 5 = 25.
TEST(Skyline, LowestElevationIsTheFarthestEdgeBelowItAndTheNearestAboveIt) {
    const float farthestFromCentre = 30.0f + std::hypot(60.0f, 40.0f);
    const struct {
        const char* name;
        glm::vec3 eye;
        float elevation;
    } cases[] = {
        {"centre, below the rim: the far corners", {0, 10, 0}, std::atan2(10.0f, farthestFromCentre)},
        {"off centre, below: the corner across", {20, 10, -10}, std::atan2(10.0f, 30.0f + std::hypot(80.0f, 50.0f))},
        {"at the rim's height: level", {5, 20, 5}, 0.0f},
        {"centre, above: the near sides", {0, 34, 0}, std::atan2(-14.0f, 70.0f)},
        {"above, near a long side", {0, 30, 38}, std::atan2(-10.0f, 32.0f)},
        {"above, beyond the rectangle by a corner", {63, 30, 44}, std::atan2(-10.0f, 25.0f)},
    };
    for (const auto& c : cases) {
        const std::optional<float> elevation = lowestSkyElevation(stands, c.eye);
        ASSERT_TRUE(elevation) << c.name;
        EXPECT_NEAR(*elevation, c.elevation, 1e-5f) << c.name;
    }
    // Outside the loop nothing closes the view.
    EXPECT_FALSE(lowestSkyElevation(stands, {91, 10, 0}));
    // Within 90 by 70, yet outside: the corner distance hypot(22, 22) is about 31.1, more than the
    // radius of 30.
    EXPECT_FALSE(lowestSkyElevation(stands, {60 + 22, 10, 40 + 22}));
}

}  // namespace

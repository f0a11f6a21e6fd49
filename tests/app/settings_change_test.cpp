// The settings screen's steps through its lists and the sensitivity's steps.
#include "app/settings_change.h"

#include <gtest/gtest.h>

namespace {

// Checks the settings screen's stepping functions with fixed inputs: on a list value, between two
// of them and at the ends.
TEST(SettingsChange, SizesAndRatesStepThroughTheirListsFromAnywhere) {
    struct Case {
        WindowSize from;
        int step = 0;
        WindowSize to;
    };
    // A size off the list goes to a neighbour in the step's direction: 1000x700 goes up to
    // 1024x768 and down to 800x600. At an end it stays, so two steps up from 3840x2160 change
    // nothing.
    const Case sizes[] = {
        {{1280, 960}, 1, {1600, 900}},   {{1280, 960}, -1, {1280, 720}},   {{640, 480}, -1, {640, 480}},
        {{3840, 2160}, 2, {3840, 2160}}, {{1000, 700}, 1, {1024, 768}},    {{1000, 700}, -1, {800, 600}},
        {{100, 100}, 1, {640, 480}},     {{9000, 9000}, -1, {3840, 2160}},
    };
    for (const Case& c : sizes) {
        const WindowSize got = nextWindowSize(c.from, c.step);
        EXPECT_EQ(got.width, c.to.width) << c.from.width << "x" << c.from.height << " " << c.step;
        EXPECT_EQ(got.height, c.to.height) << c.from.width << "x" << c.from.height << " " << c.step;
    }
    EXPECT_EQ(nextRefreshRate(60, 1), 75);
    EXPECT_EQ(nextRefreshRate(61, 1), 75);
    EXPECT_EQ(nextRefreshRate(61, -1), 60);
    EXPECT_EQ(nextRefreshRate(240, 1), 240);
}

TEST(SettingsChange, SensitivityStepsStayInItsRangeAndNeverStandStill) {
    EXPECT_FLOAT_EQ(stepSensitivity(0.12f, 1), 0.13f);
    EXPECT_FLOAT_EQ(stepSensitivity(0.12f, -1), 0.11f);
    EXPECT_FLOAT_EQ(stepSensitivity(0.01f, -1), 0.01f);
    EXPECT_FLOAT_EQ(stepSensitivity(0.01f, 1), 0.02f) << "a tenth of 0.01 rounds away";
    // Three steps up from 9.9 would pass 10, so the result is held there.
    EXPECT_FLOAT_EQ(stepSensitivity(9.9f, 3), 10.0f);
}

}  // namespace

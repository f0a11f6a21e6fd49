// The flight controls' input as the window hands it over: which clicks shoot, and how the
// cursor's movement adds up into the next step's look.
#include "input/flight_controls.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

TEST(FlightControls, OnlyALeftPressCountsAsAClickAndLookAddsUpUntilAStepTakesIt) {
    const struct {
        int button, action;
        bool shoots;
    } clicks[] = {{GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, false},
                  {GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, false},
                  {GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, true}};
    for (const auto& c : clicks) {
        FlightControls controls;
        controls.mouseButton(c.button, c.action);
        EXPECT_EQ(controls.pending().shoot, c.shoots) << c.button << " " << c.action;
    }

    FlightControls controls;
    controls.cursorPos(100.0, 100.0);  // a reference, whatever came before
    controls.take();
    controls.cursorPos(110.0, 95.0);
    controls.cursorPos(130.0, 90.0);
    controls.holdKeys(true, false, false, false);
    const StepInput first = controls.take();
    EXPECT_EQ(first.lookX, 30.0f);
    EXPECT_EQ(first.lookY, 10.0f);
    EXPECT_TRUE(first.forward);
    const StepInput second = controls.take();
    EXPECT_EQ(second.lookX, 0.0f) << "look goes to one step only";
    EXPECT_TRUE(second.forward) << "held keys count for every step";

    // After a reset the next event is a reference again, however far the cursor went.
    controls.resetLook();
    controls.cursorPos(900.0, 100.0);
    EXPECT_EQ(controls.take().lookX, 0.0f);
    controls.cursorPos(890.0, 100.0);
    EXPECT_EQ(controls.take().lookX, -10.0f);
}

// The player's own choices: the look inverted, the shot on a key, F6 counted up to its byte.
TEST(FlightControls, InvertedLookAShotOnAKeyAndManyFireworks) {
    LaunchOptions options;
    options.invertLook = true;
    options.shootKey = GLFW_KEY_SPACE;
    FlightControls controls(options);
    controls.cursorPos(0.0, 0.0);
    controls.cursorPos(0.0, 10.0);  // the cursor down: looks up, inverted
    EXPECT_TRUE(controls.shootKey(GLFW_KEY_SPACE, GLFW_PRESS));
    EXPECT_FALSE(controls.shootKey(GLFW_KEY_W, GLFW_PRESS));
    controls.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);  // not the shot any more
    for (int i = 0; i < 300; ++i) controls.firework();
    const StepInput taken = controls.take();
    EXPECT_EQ(taken.lookY, 10.0f);
    EXPECT_TRUE(taken.shoot);
    EXPECT_EQ(taken.fireworks, 255);
    controls.firework();
    controls.cursorPos(5.0, 10.0);
    controls.dropLookAndShot();
    EXPECT_EQ(controls.take().lookX, 0.0f) << "a pause drops the look gathered meanwhile";
}

}  // namespace

// The flight controls' input as the window hands it over: which clicks shoot, and how the
// cursor's movement adds up into the next step's look.
#include "core/step_input.h"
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
        pendingInput = StepInput{};
        mouseButtonCallback(nullptr, c.button, c.action, 0);
        EXPECT_EQ(pendingInput.shoot, c.shoots) << c.button << " " << c.action;
    }

    pendingInput = StepInput{};
    cursorPosCallback(nullptr, 100.0, 100.0);  // a reference, whatever came before
    takePendingInput();
    cursorPosCallback(nullptr, 110.0, 95.0);
    cursorPosCallback(nullptr, 130.0, 90.0);
    pendingInput.forward = true;
    const StepInput first = takePendingInput();
    EXPECT_EQ(first.lookX, 30.0f);
    EXPECT_EQ(first.lookY, 10.0f);
    EXPECT_TRUE(first.forward);
    const StepInput second = takePendingInput();
    EXPECT_EQ(second.lookX, 0.0f) << "look goes to one step only";
    EXPECT_TRUE(second.forward) << "held keys count for every step";

    // After a reset the next event is a reference again, however far the cursor went.
    resetMouseLook();
    cursorPosCallback(nullptr, 900.0, 100.0);
    EXPECT_EQ(takePendingInput().lookX, 0.0f);
    cursorPosCallback(nullptr, 890.0, 100.0);
    EXPECT_EQ(takePendingInput().lookX, -10.0f);
    pendingInput = StepInput{};
}

}  // namespace

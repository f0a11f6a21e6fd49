// The gamepad's mapping as tables: the dead zone and the response curve, thrust both ways, the
// trigger's threshold and A, Start and Back, and the moves of a menu's focus.
#include "input/gamepad.h"

#include <gtest/gtest.h>

namespace {

PadState stick(PadAxis axis, float value) {
    PadState pad;
    pad.axes[static_cast<std::size_t>(axis)] = value;
    return pad;
}

PadState press(PadButton button) {
    PadState pad;
    pad.buttons[static_cast<std::size_t>(button)] = true;
    return pad;
}

TEST(Gamepad, TheDeadZoneAndTheCurveShapeTheLook) {
    const PadSettings settings;  // dead zone 0.15, curve 2, 180 degrees a second
    struct Case {
        float axis;
        float response;
    };
    const Case cases[] = {
        {0.0f, 0.0f},      {0.15f, 0.0f},  {-0.1f, 0.0f},  // inside the dead zone: nothing
        {1.0f, 1.0f},      {-1.0f, -1.0f},                 // full tilt: full speed either way
        {0.575f, 0.25f},                                   // half way out of the dead zone: a quarter
        {-0.575f, -0.25f},
    };
    for (const Case& c : cases) EXPECT_NEAR(lookResponse(c.axis, settings), c.response, 1e-6f) << c.axis;
    // The curve is the player's: 1 is even.
    PadSettings even = settings;
    even.curve = 1.0f;
    EXPECT_NEAR(lookResponse(0.575f, even), 0.5f, 1e-6f);
    EXPECT_EQ(withoutDeadZone(0.5f, 1.0f), 0.0f) << "a dead zone of the whole travel leaves nothing";

    const PadFlight right = padFlight(stick(PadAxis::RightX, 1.0f), PadState{}, settings);
    EXPECT_FLOAT_EQ(right.yawPerSecond, 180.0f);
    // Up on the stick (negative, as GLFW gives it) looks up, unless inverted.
    EXPECT_FLOAT_EQ(padFlight(stick(PadAxis::RightY, -1.0f), PadState{}, settings).pitchPerSecond, 180.0f);
    PadSettings inverted = settings;
    inverted.invertLook = true;
    EXPECT_FLOAT_EQ(padFlight(stick(PadAxis::RightY, -1.0f), PadState{}, inverted).pitchPerSecond, -180.0f);
    // In the step's cursor units, at the game's sensitivity, the rules turn the degrees back.
    EXPECT_FLOAT_EQ(lookUnits(180.0f, 1.0f / 240.0f, 0.12f) * 0.12f, 0.75f);
}

TEST(Gamepad, TheLeftStickThrustsBothWaysAndTheTriggerOrAShoots) {
    const PadSettings settings;
    struct Case {
        float stickY;
        float thrust;
    };
    for (const Case& c : {Case{-1.0f, 1.0f}, Case{1.0f, -1.0f}, Case{-0.575f, 0.5f}, Case{0.1f, 0.0f}}) {
        EXPECT_NEAR(padFlight(stick(PadAxis::LeftY, c.stickY), PadState{}, settings).thrust, c.thrust, 1e-6f)
            << c.stickY;
    }
    struct Shot {
        const char* name = "";
        PadState now, before;
        bool shoots = false;
    };
    const Shot shots[] = {
        {"trigger pulled past half", stick(PadAxis::RightTrigger, 0.2f), PadState{}, true},
        {"trigger short of half", stick(PadAxis::RightTrigger, -0.2f), PadState{}, false},
        {"trigger held", stick(PadAxis::RightTrigger, 0.9f), stick(PadAxis::RightTrigger, 0.5f), false},
        {"A pressed", press(PadButton::A), PadState{}, true},
        {"A held", press(PadButton::A), press(PadButton::A), false},
    };
    for (const Shot& s : shots) EXPECT_EQ(padFlight(s.now, s.before, settings).shoot, s.shoots) << s.name;
    EXPECT_TRUE(padFlight(press(PadButton::Start), PadState{}, settings).pause);
    EXPECT_TRUE(padFlight(press(PadButton::Back), PadState{}, settings).help);
    EXPECT_FALSE(padFlight(press(PadButton::Start), press(PadButton::Start), settings).pause);
}

TEST(Gamepad, TheDpadAndTheLeftStickMoveAMenusFocusOncePerPush) {
    struct Case {
        const char* name = "";
        PadState now, before;
        PadMenu expected;
    };
    PadMenu up, down, left, choose, back;
    up.up = down.down = left.left = choose.choose = back.back = true;
    const Case cases[] = {
        {"D-pad up", press(PadButton::DpadUp), PadState{}, up},
        {"D-pad held", press(PadButton::DpadUp), press(PadButton::DpadUp), PadMenu{}},
        {"stick pushed down past half", stick(PadAxis::LeftY, 0.6f), stick(PadAxis::LeftY, 0.3f), down},
        {"stick still down", stick(PadAxis::LeftY, 0.9f), stick(PadAxis::LeftY, 0.6f), PadMenu{}},
        {"stick pushed left", stick(PadAxis::LeftX, -0.7f), PadState{}, left},
        {"A", press(PadButton::A), PadState{}, choose},
        {"B", press(PadButton::B), PadState{}, back},
    };
    for (const Case& c : cases) {
        const PadMenu got = padMenu(c.now, c.before);
        EXPECT_EQ(got.up, c.expected.up) << c.name;
        EXPECT_EQ(got.down, c.expected.down) << c.name;
        EXPECT_EQ(got.left, c.expected.left) << c.name;
        EXPECT_EQ(got.right, c.expected.right) << c.name;
        EXPECT_EQ(got.choose, c.expected.choose) << c.name;
        EXPECT_EQ(got.back, c.expected.back) << c.name;
    }
}

}  // namespace

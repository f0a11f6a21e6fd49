// A gamepad as plain values: its state in GLFW's gamepad layout (SDL's controller mapping), and
// what the game makes of it, decided without a window: the flight (thrust both ways, look with a
// dead zone and a response curve, the shot on the trigger or A), the pause and help buttons, and
// the moves of a menu's focus.
#pragma once

#include <array>

// GLFW_GAMEPAD_BUTTON_* and GLFW_GAMEPAD_AXIS_*, in their order.
enum class PadButton {
    A,
    B,
    X,
    Y,
    LeftBumper,
    RightBumper,
    Back,
    Start,
    Guide,
    LeftThumb,
    RightThumb,
    DpadUp,
    DpadRight,
    DpadDown,
    DpadLeft,
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

struct PadState {
    std::array<bool, 15> buttons{};
    // Sticks from -1 to 1 (down and right positive, as GLFW gives them); triggers from -1 at
    // rest to 1 pulled full.
    std::array<float, 6> axes{0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f};

    bool button(PadButton b) const { return buttons[static_cast<std::size_t>(b)]; }
    float axis(PadAxis a) const { return axes[static_cast<std::size_t>(a)]; }
};

// How the player wants the look stick: the settings screen and the file's [gamepad] section.
struct PadSettings {
    float deadZone = 0.15f;    // of the stick's travel, where nothing happens
    float curve = 2.0f;        // the response's exponent: fine aim near the centre, fast at the edge
    float lookSpeed = 180.0f;  // degrees a second at full tilt
    bool invertLook = false;   // pushing the stick up looks down
};

// A trigger counts as pulled past half its travel.
inline constexpr float triggerPulled = 0.0f;
// The left stick moves a menu's focus once as it passes half its travel.
inline constexpr float stickMoves = 0.5f;

// An axis with the dead zone taken out and the rest stretched back to the full range, so the
// response starts at 0 at the dead zone's edge and still reaches 1.
float withoutDeadZone(float axis, float deadZone);
// The look stick's response: the dead zone, then the curve, keeping the sign.
float lookResponse(float axis, const PadSettings& settings);

// What the pad does to the flight in a frame: thrust (the left stick forward +1, back -1),
// look in degrees a second (right and up positive), and the buttons pressed since before.
struct PadFlight {
    float thrust = 0.0f;
    float yawPerSecond = 0.0f;
    float pitchPerSecond = 0.0f;
    bool shoot = false;  // the right trigger pulled, or A pressed
    bool pause = false;  // Start pressed
    bool help = false;   // Back pressed
};
PadFlight padFlight(const PadState& now, const PadState& before, const PadSettings& settings);

// The look as the step's input carries it: cursor units for one step of the given length at
// the game's mouse sensitivity, so the rules turn the view by degrees a second times the step.
float lookUnits(float degreesPerSecond, float stepSeconds, float mouseSensitivity);

// What the pad does in a menu since before: the D-pad and the left stick move the focus, A
// chooses, B goes back.
struct PadMenu {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool choose = false;
    bool back = false;
    bool pause = false;  // Start, which leaves the pause menu as it opened it
};
PadMenu padMenu(const PadState& now, const PadState& before);

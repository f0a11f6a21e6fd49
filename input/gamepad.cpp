// The gamepad's mapping.
#include "input/gamepad.h"

#include <cmath>

namespace {

// True only on the change from up to down, so a held button counts once, provided the caller
// passes this call's now as the next call's before.
bool pressed(const PadState& now, const PadState& before, PadButton b) {
    return now.button(b) && !before.button(b);
}

// The stick passed the threshold in the direction of sign since before.
bool pushed(const PadState& now, const PadState& before, PadAxis a, float sign) {
    // The sign folds both directions onto one threshold. With sign -1, LeftY going from -0.3 to
    // -0.6 is a push (0.6 reaches 0.5, 0.3 did not); staying at -0.6 is none.
    return sign * now.axis(a) >= stickMoves && sign * before.axis(a) < stickMoves;
}

}  // namespace

float withoutDeadZone(float axis, float deadZone) {
    const float size = std::fabs(axis);
    // Written as a negation so that a NaN axis also gives 0; a dead zone of 1 or more would make
    // the divisor below zero or negative.
    if (!(size > deadZone) || deadZone >= 1.0f) return 0.0f;
    // With a dead zone of 0.15, an axis of -0.575 gives 0.425 / 0.85 = 0.5, returned as -0.5.
    const float stretched = std::fmin((size - deadZone) / (1.0f - deadZone), 1.0f);
    return std::copysign(stretched, axis);
}

float lookResponse(float axis, const PadSettings& settings) {
    const float linear = withoutDeadZone(axis, settings.deadZone);
    // The power is taken of the size alone, since a negative base with a fractional exponent gives
    // NaN. At curve 2, -0.5 becomes -0.25.
    return std::copysign(std::pow(std::fabs(linear), settings.curve), linear);
}

PadFlight padFlight(const PadState& now, const PadState& before, const PadSettings& settings) {
    PadFlight flight;
    // Forward is up on the stick, which GLFW gives as negative.
    flight.thrust = -withoutDeadZone(now.axis(PadAxis::LeftY), settings.deadZone);
    flight.yawPerSecond = lookResponse(now.axis(PadAxis::RightX), settings) * settings.lookSpeed;
    const float up = -lookResponse(now.axis(PadAxis::RightY), settings) * settings.lookSpeed;
    flight.pitchPerSecond = settings.invertLook ? -up : up;
    const bool trigger =
        now.axis(PadAxis::RightTrigger) > triggerPulled && !(before.axis(PadAxis::RightTrigger) > triggerPulled);
    flight.shoot = trigger || pressed(now, before, PadButton::A);
    flight.pause = pressed(now, before, PadButton::Start);
    flight.help = pressed(now, before, PadButton::Back);
    return flight;
}

float lookUnits(float degreesPerSecond, float stepSeconds, float mouseSensitivity) {
    // Dividing by the sensitivity cancels the rules' multiplication by it, so it must not be zero:
    // 180 degrees a second over 0.01 s at 0.1 gives 18 units, which is 1.8 degrees.
    return degreesPerSecond * stepSeconds / mouseSensitivity;
}

PadMenu padMenu(const PadState& now, const PadState& before) {
    PadMenu menu;
    menu.up = pressed(now, before, PadButton::DpadUp) || pushed(now, before, PadAxis::LeftY, -1.0f);
    menu.down = pressed(now, before, PadButton::DpadDown) || pushed(now, before, PadAxis::LeftY, 1.0f);
    menu.left = pressed(now, before, PadButton::DpadLeft) || pushed(now, before, PadAxis::LeftX, -1.0f);
    menu.right = pressed(now, before, PadButton::DpadRight) || pushed(now, before, PadAxis::LeftX, 1.0f);
    menu.choose = pressed(now, before, PadButton::A);
    menu.back = pressed(now, before, PadButton::B);
    menu.pause = pressed(now, before, PadButton::Start);
    return menu;
}

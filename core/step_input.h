// What the player did for one simulation step, and how many steps a second: the input record
// the rules read and replays keep.
#pragma once

#include <cstdint>

// The simulation's step: short enough that the ball at 90 moves under 0.4 per step, and a
// whole number of steps per second, so every time in the rules is exact in steps. Replays
// record one input a step and name the rate they were recorded at.
inline constexpr int stepsPerSecond = 240;

struct StepInput {
    float lookX = 0.0f;          // cursor offset to the right since the last step
    float lookY = 0.0f;          // cursor offset upwards since the last step
    bool forward = false;        // W held
    bool back = false;           // S held
    bool left = false;           // A held
    bool right = false;          // D held
    bool shoot = false;          // a left click arrived
    std::uint8_t fireworks = 0;  // F6 actions that arrived
    float thrust = 0.0f;         // a pad's stick, forward +1 to back -1; W and S held win over it

    bool operator==(const StepInput& o) const {
        return lookX == o.lookX && lookY == o.lookY && forward == o.forward && back == o.back && left == o.left &&
               right == o.right && shoot == o.shoot && fireworks == o.fireworks && thrust == o.thrust;
    }
    bool operator!=(const StepInput& o) const { return !(*this == o); }
};

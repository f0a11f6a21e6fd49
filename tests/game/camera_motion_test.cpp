// The player's flight as plain values: the look's limit and turns, the drag.
#include "game/camera_motion.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MouseLook, PitchStopsShortOfStraightUp) {
    glm::mat4 pitch(1.0f);
    // 0.12 degrees per unit: 700 units would tilt 84 degrees, a second 700 would pass 90.
    pitch = turnPitch(pitch, 700.0f, 0.12f);
    glm::vec3 forward(pitch * glm::vec4(0, 0, 1, 0));
    EXPECT_NEAR(forward.y, std::sin(glm::radians(84.0f)), 1e-4f);  // mouse up looks up
    glm::mat4 blocked = turnPitch(pitch, 700.0f, 0.12f);
    EXPECT_EQ(blocked, pitch);  // dropped entirely, not clamped
}

TEST(MouseLook, YawTurnsRightForAMouseMoveRight) {
    glm::mat4 turned = turnYaw(glm::mat4(1.0f), 750.0f, 0.12f);  // 90 degrees
    glm::vec3 forward(turned * glm::vec4(0, 0, 1, 0));
    // +x is the viewer's left, so a right turn looks along -x.
    EXPECT_NEAR(forward.x, -1.0f, 1e-5f);
}

TEST(Drag, MatchesThrustAtTopSpeed) {
    const glm::vec3 acceleration(0, 0, 15);
    EXPECT_NEAR(applyDrag({0, 0, 40}, acceleration, 40.0f, 0.1f).z, 38.5f, 1e-5f);
    EXPECT_NEAR(applyDrag({0, 0, -20}, acceleration, 40.0f, 0.1f).z, -19.25f, 1e-5f);
    EXPECT_EQ(applyDrag({0, 0, 0}, acceleration, 40.0f, 0.1f), glm::vec3(0));
}

}  // namespace

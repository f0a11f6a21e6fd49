// Camera rules on plain values: view volume, pitch limit, drag, projection.
#include "render/sun_math.h"
#include "scene/camera_math.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

TEST(CameraFrustum, NearAndFarPlanesBoundTheDepth) {
    std::vector<Plane> planes = cameraFrustumPlanes(55.0f, 1280.0f / 960.0f, 0.05f, 3000.0f);
    ASSERT_EQ(planes.size(), 6u);
    EXPECT_EQ(planes[4].normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(planes[5].normal, glm::vec3(0, 0, 1));
    EXPECT_FALSE(sphereOutside(planes, {0, 0, 2999}, 0.0f));
    EXPECT_TRUE(sphereOutside(planes, {0, 0, 3001}, 0.0f));
    EXPECT_TRUE(sphereOutside(planes, {0, 0, 0.01f}, 0.0f));  // before the near plane
    for (const Plane& p : planes) EXPECT_NEAR(glm::length(p.normal), 1.0f, 1e-6f);
}

TEST(CameraFrustum, SidesMatchTheFieldOfView) {
    const float aspect = 4.0f / 3.0f;
    std::vector<Plane> planes = cameraFrustumPlanes(55.0f, aspect, 0.05f, 3000.0f);
    float halfHeight = std::tan(glm::radians(27.5f)) * 100.0f;
    float halfWidth = halfHeight * aspect;
    EXPECT_FALSE(sphereOutside(planes, {halfWidth * 0.99f, 0, 100}, 0.0f));
    EXPECT_TRUE(sphereOutside(planes, {halfWidth * 1.01f, 0, 100}, 0.0f));
    EXPECT_TRUE(sphereOutside(planes, {-halfWidth * 1.01f, 0, 100}, 0.0f));
    EXPECT_FALSE(sphereOutside(planes, {0, halfHeight * 0.99f, 100}, 0.0f));
    EXPECT_TRUE(sphereOutside(planes, {0, -halfHeight * 1.01f, 100}, 0.0f));
}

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

TEST(Projection, HasTheFrameElements) {
    glm::mat4 p = cameraProjection(55.0f, 1280.0f / 960.0f, 0.05f, 3000.0f);
    float t = std::tan(55.0f * 0.5f * 0.017453292f);
    EXPECT_NEAR(p[0][0], 1.0f / (1280.0f / 960.0f * t), 1e-5f);
    EXPECT_NEAR(p[1][1], 1.0f / t, 1e-5f);
    EXPECT_NEAR(p[2][2], -(3000.05f) / (2999.95f), 1e-6f);
    EXPECT_FLOAT_EQ(p[2][3], -1.0f);
    EXPECT_NEAR(p[3][2], -2.0f * 3000.0f * 0.05f / 2999.95f, 1e-6f);
}

}  // namespace

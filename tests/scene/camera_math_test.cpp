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

// The projection is what the view volume says: the corners of its near and far rectangles, as
// wide and tall as the field of view and the aspect make them, land on the corners of the cube
// -1..1, and what lies between the planes stays inside it.
TEST(Projection, MapsTheCornersOfTheViewVolumeToTheCube) {
    struct {
        float fov, aspect, nearPlane, farPlane;
    } cases[] = {{55.0f, 1280.0f / 960.0f, 0.05f, 3000.0f}, {90.0f, 2.0f, 1.0f, 10.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fov);
        const glm::mat4 p = cameraProjection(c.fov, c.aspect, c.nearPlane, c.farPlane);
        auto ndc = [&](const glm::vec3& eye) {
            const glm::vec4 clip = p * glm::vec4(eye, 1.0f);
            return glm::vec3(clip) / clip.w;
        };
        const float halfHeightPerDepth = std::tan(glm::radians(c.fov) / 2.0f);
        for (float depth : {c.nearPlane, c.farPlane}) {
            const float z = depth == c.nearPlane ? -1.0f : 1.0f;
            for (float sx : {-1.0f, 1.0f}) {
                for (float sy : {-1.0f, 1.0f}) {
                    // The eye looks along -z.
                    const glm::vec3 corner(sx * depth * halfHeightPerDepth * c.aspect, sy * depth * halfHeightPerDepth,
                                           -depth);
                    const glm::vec3 mapped = ndc(corner);
                    EXPECT_NEAR(mapped.x, sx, 1e-4f);
                    EXPECT_NEAR(mapped.y, sy, 1e-4f);
                    EXPECT_NEAR(mapped.z, z, 1e-4f);
                }
            }
        }
        const glm::vec3 middle = ndc({0.0f, 0.0f, -(c.nearPlane + c.farPlane) / 2.0f});
        EXPECT_GT(middle.z, -1.0f);
        EXPECT_LT(middle.z, 1.0f);
    }
}

}  // namespace

// The sun's up vector, shadow volume, flare layout and the culling edge on plain values.
#include "render/sun_math.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectVec(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST(PerpendicularUp, FollowsTheLargestComponent) {
    const float r = 1.0f / std::sqrt(2.0f);
    struct {
        glm::vec3 direction, up;
    } cases[] = {
        {{0, -1, 0}, {r, 0, r}},
        {{0, 0, -1}, {r, r, 0}},
        {{1, 0, 0}, {0, r, r}},
        {{0.6f, -0.6f, 0.2f}, {0.0f, 0.0f, 0.0f}},  // tie of x and y: k = 0 (checked below)
    };
    for (int i = 0; i < 3; ++i) expectVec(perpendicularUp(cases[i].direction), cases[i].up);
    glm::vec3 tie = perpendicularUp(cases[3].direction);
    EXPECT_FLOAT_EQ(tie.y, tie.z);  // the two components other than k = 0 are equal
    EXPECT_NEAR(glm::dot(tie, cases[3].direction), 0.0f, 1e-6f);
    glm::vec3 sun = glm::normalize(-glm::vec3(360, 675, 600));
    EXPECT_NEAR(glm::dot(perpendicularUp(sun), sun), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(perpendicularUp(sun)), 1.0f, 1e-6f);
}

// The shadow map covers a box 400 across and 1 to 2000 deep from the sun: the box's corners map
// to the corners of the cube -1..1, whichever way the sun shines.
TEST(SunShadowVolume, TheBoxSeenFromTheSunFillsTheCube) {
    for (const glm::vec3& sun : {glm::vec3(360, 675, 600), glm::vec3(0, 500, 0), glm::vec3(-800, 100, 50)}) {
        SCOPED_TRACE(sun.x);
        const glm::vec3 d = glm::normalize(-sun);
        const glm::mat4 lightSpace = lightSpaceMatrixFor(sun, d);
        // Two directions across the beam, at right angles to it and to each other.
        const glm::vec3 up = perpendicularUp(d);
        const glm::vec3 side = glm::cross(d, up);
        for (float depth : {1.0f, 2000.0f}) {
            for (float a : {-200.0f, 200.0f}) {
                for (float b : {-200.0f, 200.0f}) {
                    const glm::vec4 clip = lightSpace * glm::vec4(sun + d * depth + side * a + up * b, 1.0f);
                    EXPECT_NEAR(std::abs(clip.x), 1.0f, 1e-4f);
                    EXPECT_NEAR(std::abs(clip.y), 1.0f, 1e-4f);
                    EXPECT_NEAR(clip.z, depth == 1.0f ? -1.0f : 1.0f, 1e-4f);
                    EXPECT_FLOAT_EQ(clip.w, 1.0f);  // parallel light: no perspective
                }
            }
        }
    }
}

TEST(SunShadowVolume, OriginMapsToTheMapCentre) {
    glm::vec3 sun(360, 675, 600);
    glm::vec4 p = lightSpaceMatrixFor(sun, glm::normalize(-sun)) * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_GT(p.z, -1.0f);
    EXPECT_LT(p.z, 1.0f);
}

TEST(SunSprite, FacesTheCameraFromTheSun) {
    glm::vec3 sun(360, 675, 600), camera(15, 15, 0);
    glm::mat4 m = sunSpriteModel(sun, camera);
    glm::vec3 centre(m * glm::vec4(0, 0, 0, 1));
    EXPECT_LT(glm::length(centre - sun), 1e-3f);
    // The quad looks along its local -z, as a camera would, so -z points at the camera.
    glm::vec3 facing = glm::normalize(glm::vec3(m * glm::vec4(0, 0, -1, 0)));
    EXPECT_NEAR(glm::dot(facing, glm::normalize(camera - sun)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec3(m * glm::vec4(1, 0, 0, 0))), 90.0f, 1e-3f);
}

TEST(Flares, LineUpThroughTheCentre) {
    FlareLayout right = layoutFlares(0.75f, 0.5f);
    EXPECT_NEAR(right.positions[8].x, -0.5f, 1e-6f);
    EXPECT_NEAR(right.positions[8].y, 0.0f, 1e-6f);
    EXPECT_NEAR(right.positions[0].x, 0.5f * 7.0f / 9.0f, 1e-6f);
    EXPECT_NEAR(right.distanceFactor, std::pow(1.42 - 0.5, 1.7), 1e-6);

    FlareLayout centre = layoutFlares(0.5f, 0.5f);
    for (const glm::vec2& p : centre.positions) {
        EXPECT_FLOAT_EQ(p.x, 0.0f);
        EXPECT_FLOAT_EQ(p.y, 0.0f);
    }
    EXPECT_NEAR(centre.distanceFactor, std::pow(1.42, 1.7), 1e-5);
}

TEST(Flares, NeedTheSunOnScreenInFrontAndVisible) {
    const int w = 1280, h = 960;
    const unsigned enough = w * h / 50 + 1;  // just above 2 %
    SunOnScreen centre{0.5f, 0.5f, 10.0f};
    EXPECT_TRUE(flaresVisible(centre, enough, w, h));
    EXPECT_FALSE(flaresVisible(centre, w * h / 50, w, h));
    EXPECT_FALSE(flaresVisible(SunOnScreen{1.2f, 0.5f, 10.0f}, enough, w, h));
    EXPECT_FALSE(flaresVisible(SunOnScreen{0.5f, 0.0f, 10.0f}, enough, w, h));
    EXPECT_FALSE(flaresVisible(SunOnScreen{0.5f, 0.5f, 0.1f}, enough, w, h));  // behind or at the eye
}

TEST(SunOnScreen, ProjectsTheSpriteCentre) {
    glm::mat4 projection = glm::perspective(glm::radians(55.0f), 4.0f / 3.0f, 0.05f, 3000.0f);
    glm::mat4 view = glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -100));
    SunOnScreen sun = sunOnScreen(projection * view * model);
    EXPECT_NEAR(sun.sx, 0.5f, 1e-6f);
    EXPECT_NEAR(sun.sy, 0.5f, 1e-6f);
    EXPECT_GT(sun.clipZ, 0.1f);
}

TEST(SunAndFlaresRect, CoversTheSpriteAndTheFlaresItMayShow) {
    // Sprites placed straight in normalised device units (w = 1) on a 320 x 240 window, margin 2.
    auto placed = [](float x, float size) {
        return glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(size));
    };
    glm::mat4 behind = placed(0.0f, 0.1f);
    behind[3][3] = -1.0f;  // w = -1 at every corner
    glm::mat4 acrossTheEye(1.0f);
    acrossTheEye[0][3] = 1.0f;  // w = x + 1: 0 at the left corners, 2 at the right
    const struct {
        const char* name = "";
        glm::mat4 sunClip{1.0f};
        TexelRect expected;
    } cases[] = {
        // Every flare on the centred sun: 0.2 each way is pixels 128..192 x 96..144, then a pixel
        // to spare and the margin.
        {"centred", placed(0.0f, 0.1f), {125, 93, 195, 147}},
        // Near the right edge the flares fan out through the centre to x = -0.95, 0.2 wide.
        {"near the edge", placed(0.95f, 0.1f), {0, 93, 320, 147}},
        {"off the window", placed(3.0f, 0.1f), {}},
        {"behind the eye", behind, {}},
        {"across the eye's plane", acrossTheEye, {0, 0, 320, 240}},
    };
    for (const auto& c : cases) {
        const TexelRect rect = sunAndFlaresRect(c.sunClip, 320, 240, 2);
        EXPECT_EQ(rect.empty(), c.expected.empty()) << c.name;
        if (rect.empty() || c.expected.empty()) continue;
        // Within a pixel: a float's rounding at an exact pixel edge may take one more.
        EXPECT_NEAR(rect.x0, c.expected.x0, 1) << c.name;
        EXPECT_NEAR(rect.y0, c.expected.y0, 1) << c.name;
        EXPECT_NEAR(rect.x1, c.expected.x1, 1) << c.name;
        EXPECT_NEAR(rect.y1, c.expected.y1, 1) << c.name;
    }
}

TEST(Culling, TouchingSphereIsKeptAndOneBeyondIsCulled) {
    std::vector<Plane> planes = {{{1, 0, 0}, {10, 0, 0}}, {{0, 0, 1}, {0, 0, 100}}};
    EXPECT_FALSE(sphereOutside(planes, {12, 0, 0}, 2.0f));  // touches the plane from outside
    EXPECT_TRUE(sphereOutside(planes, {12.01f, 0, 0}, 2.0f));
    EXPECT_TRUE(sphereOutside(planes, {0, 0, 103}, 2.0f));  // rejected by the second plane
    EXPECT_FALSE(sphereOutside(planes, {0, 0, 0}, 0.0f));
    EXPECT_FALSE(sphereOutside({}, {1e9f, 0, 0}, 0.0f));
}

}  // namespace

// The player camera as a scene object: activation, mouse look, flight, view and held children.
#include "core/step_input.h"
#include "input/flight_controls.h"
#include "render/scene_renderer.h"
#include "scene/camera.h"
#include "scene/geometry_object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <sstream>

namespace {

glm::mat4 translation(float x, float y, float z) {
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

void expectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The active camera is process-wide: each test starts as the game does, without one, and
// leaves none behind.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Camera::clearActive(); }
    void TearDown() override { Camera::clearActive(); }
};

TEST_F(CameraTest, IsActiveOnlyOnceMadeActive) {
    EXPECT_EQ(Camera::activeCamera(), nullptr);
    auto camera = std::make_shared<Camera>(glm::mat4(1.0f));
    camera->makeActive();
    EXPECT_EQ(Camera::activeCamera(), camera);
}

TEST_F(CameraTest, BlockedPitchStillTurnsLeftAndRight) {
    auto camera = std::make_shared<Camera>(glm::mat4(1.0f));
    camera->processMouseMovement(0.0f, 700.0f);  // 84 degrees up
    glm::mat4 pitch = camera->pitch;
    camera->processMouseMovement(750.0f, 100.0f);  // would pass straight up; turns 90 degrees right
    EXPECT_EQ(camera->pitch, pitch);
    expectNear(glm::vec3(camera->transform * glm::vec4(0, 0, 1, 0)), glm::vec3(-1, 0, 0));
}

TEST_F(CameraTest, FrontAndViewOfATranslatedCamera) {
    auto parent = std::make_shared<SceneObject>(translation(0, 5, 0));
    auto camera = std::make_shared<Camera>(translation(15, 15, 0));
    parent->addChild(camera);
    expectNear(camera->front(), glm::vec3(0, 0, 1));
    expectNear(camera->worldPosition(), glm::vec3(15, 20, 0));
    // The view maps a point straight ahead onto the negative view axis.
    glm::vec4 ahead = camera->viewMatrix() * glm::vec4(15, 20, 10, 1);
    expectNear(glm::vec3(ahead), glm::vec3(0, 0, -10), 1e-4f);
}

TEST_F(CameraTest, LooksFromAnEyeAtATarget) {
    // Up, down and behind: the body stands at the eye and only turns; the view points at the target.
    const glm::vec3 eye(15, 15, 0);
    for (const glm::vec3& target : {glm::vec3(15, 15, 10), glm::vec3(0, 45, 5), glm::vec3(-20, 0, -10)}) {
        Camera camera(glm::mat4(1.0f));
        camera.lookFrom(eye, target);
        expectNear(camera.worldPosition(), eye);
        expectNear(camera.front(), glm::normalize(target - eye));
        EXPECT_NEAR(camera.transform[1].y, 1.0f, 1e-6f);  // the body stays upright
    }
}

TEST_F(CameraTest, UpdateKeepsThePreviousTransformAndFliesAlongTheView) {
    auto camera = std::make_shared<Camera>(translation(1, 2, 3));
    camera->update(0.1f);
    EXPECT_EQ(camera->transform, translation(1, 2, 3));
    EXPECT_EQ(camera->previousTransform, translation(1, 2, 3));

    camera->processMouseMovement(0.0f, 375.0f);  // 45 degrees up
    camera->velocity = glm::vec3(0, 0, 10);
    camera->update(0.5f);
    glm::vec3 moved = glm::vec3(camera->transform[3]) - glm::vec3(1, 2, 3);
    // Drag first (10 - 15 x 0.25 x 0.5 = 8.125), then half a second along the view.
    EXPECT_NEAR(moved.y, 8.125f * 0.5f * std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(moved.y, moved.z, 1e-4f);  // forward and up alike
    EXPECT_EQ(camera->previousTransform, translation(1, 2, 3));
}

TEST_F(CameraTest, HeldChildrenFollowThePitch) {
    auto camera = std::make_shared<Camera>(glm::mat4(1.0f));
    auto held = std::make_shared<GeometryObject>(translation(0, 0, 5));
    Mesh mesh;
    mesh.indexCount = 3;
    held->meshes.push_back(mesh);
    camera->addChild(held);
    camera->processMouseMovement(0.0f, 375.0f);
    SceneRenderer renderer;
    camera->collect(renderer, glm::mat4(1.0f));
    ASSERT_EQ(renderer.items.size(), 1u);
    glm::vec3 drawnAt(renderer.items.front().model[3]);
    expectNear(drawnAt, glm::vec3(0, 5 * std::sqrt(0.5f), 5 * std::sqrt(0.5f)), 1e-4f);
    expectNear(held->worldPosition(), glm::vec3(0, 0, 5));  // the pitch is not part of it
}

TEST_F(CameraTest, PrintsItsHeaderAndViewFrame) {
    Camera camera(glm::mat4(1.0f));
    std::ostringstream out;
    camera.print(out);
    EXPECT_EQ(out.str().rfind("~Camera~\n\n\n    1.00     0.00     0.00     0.00\n", 0), 0u) << out.str();
}

using MouseLook = CameraTest;

// The cursor callback gathers the offsets for the next step, which turns the camera by them.
TEST_F(MouseLook, FirstEventSetsTheReferenceAndLaterOnesTurn) {
    Camera camera(glm::mat4(1.0f));
    FlightControls controls;
    controls.cursorPos(5000.0, -3000.0);  // far from the origin: still no turn
    StepInput first = controls.take();
    EXPECT_EQ(first.lookX, 0.0f);
    EXPECT_EQ(first.lookY, 0.0f);
    controls.cursorPos(5000.0 + 750.0, -3000.0);
    StepInput second = controls.take();
    camera.processMouseMovement(second.lookX, second.lookY);
    expectNear(glm::vec3(camera.transform * glm::vec4(0, 0, 1, 0)), glm::vec3(-1, 0, 0));
}

}  // namespace

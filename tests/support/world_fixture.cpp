/*
 * Opens the test window at a chosen size, sets the game's world up in it and hands drawn frames
 * back as pixels. The shared static world must be set up before the camera is placed or a frame
 * drawn. A frame runs camera matrices, scene traversal, then the frame function.
 */
#include "tests/support/world_fixture.h"

#include "app/frame.h"
#include "app/game.h"
#include "core/launch_options.h"
#include "core/view_size.h"
#include "app/world.h"

World* WorldTest::world = nullptr;

void WorldTest::setUpWorldWindow(int width, int height) {
    viewSize.width = width;
    viewSize.height = height;
    requestWindowSize(width, height);
    GLTest::SetUpTestSuite();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // release() gives the world up to the raw pointer; nothing here deletes it.
    world = setUpWorld(launchOptions.mouseSensitivity).release();
    glfwGetFramebufferSize(window, &world->renderer->outputWidth, &world->renderer->outputHeight);
}

void WorldTest::look(const glm::vec3& eye, const glm::vec3& target) {
    world->camera->lookFrom(eye, target);
}

std::vector<unsigned char> WorldTest::drawFrame(float deltaTime, const FrameHooks& hooks) {
    SceneRenderer& renderer = *world->renderer;
    setCameraMatrices(renderer);
    sceneRoot->collect(renderer, glm::mat4(1.0f));
    renderFrame(*world, deltaTime, hooks);
    glReadBuffer(GL_BACK);
    return readPixels(0, 0, viewSize.width, viewSize.height);
}

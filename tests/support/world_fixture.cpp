#include "tests/support/world_fixture.h"

#include "app/launch_options.h"
#include "app/world.h"

World* WorldTest::world = nullptr;

void WorldTest::setUpWorldWindow(int width, int height) {
    launchOptions.windowWidth = width;
    launchOptions.windowHeight = height;
    requestWindowSize(width, height);
    GLTest::SetUpTestSuite();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    world = setUpWorld().release();
    glfwGetFramebufferSize(window, &world->renderer->outputWidth, &world->renderer->outputHeight);
}

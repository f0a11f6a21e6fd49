// The real world, set up from the generated data in the test program's window as the game sets
// it up, for tests that draw real frames.
#pragma once

#include "app/frame.h"
#include "tests/support/gl_fixture.h"

#include <glm/vec3.hpp>

#include <vector>

struct World;

class WorldTest : public GLTest {
protected:
    // Opens the window at this size (before any other suite of the program has), turns on
    // depth test and blending as start-up does, sets the world up and points the renderer's
    // output at the window's framebuffer. For SetUpTestSuite.
    static void setUpWorldWindow(int width, int height);

    // Places the player camera at eye looking at target, as mouse look leaves it: yaw on the
    // body, pitch apart.
    static void look(const glm::vec3& eye, const glm::vec3& target);

    // One frame as the game draws it (camera matrices, traversal, the frame function), read back
    // from the window before the swap: RGBA, bottom row first.
    static std::vector<unsigned char> drawFrame(float deltaTime, const FrameHooks& hooks = {});

    static World* world;  // kept until the program ends, like the game's own
};

// The real world, set up from the generated data in the test program's window as the game sets
// it up, for tests that draw real frames.
#pragma once

#include "tests/support/gl_fixture.h"

struct World;

class WorldTest : public GLTest {
protected:
    // Opens the window at this size (before any other suite of the program has), turns on
    // depth test and blending as start-up does, sets the world up and points the renderer's
    // output at the window's framebuffer. For SetUpTestSuite.
    static void setUpWorldWindow(int width, int height);

    static World* world;  // kept until the program ends, like the game's own
};

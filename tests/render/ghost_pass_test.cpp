// The ghost's pass in a real context: a translucent sphere lets what is behind it show, stays
// hidden behind what is nearer, writes no depth, and leaves GL's state as it found it.
#include "render/ghost_pass.h"
#include "tests/support/gl_fixture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

class GhostPassTest : public GLTest {};

TEST(GhostSphere, ItsTrianglesFaceOutwardOnTheUnitSphere) {
    const std::vector<glm::vec3> sphere = ghostSphere(8, 12);
    ASSERT_EQ(sphere.size(), 3u * (2u * 12u * 8u - 2u * 12u));
    for (std::size_t i = 0; i < sphere.size(); i += 3) {
        const glm::vec3 normal = glm::cross(sphere[i + 1] - sphere[i], sphere[i + 2] - sphere[i]);
        EXPECT_GT(glm::dot(normal, sphere[i] + sphere[i + 1] + sphere[i + 2]), 0.0f) << i;
        EXPECT_NEAR(glm::length(sphere[i]), 1.0f, 1e-5f);
    }
}

TEST_F(GhostPassTest, ItIsSeenThroughAndHiddenBehindWhatIsNearer) {
    GhostPass pass;
    glViewport(0, 0, 64, 64);
    glEnable(GL_DEPTH_TEST);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
    const std::vector<GhostInstance> ghost = {{glm::vec4(0, 0, 0, 1.0f), glm::vec4(0.55f, 0.8f, 1.0f, 0.45f)}};
    const auto frame = [&](float depth) {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(depth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        pass.draw(ghost, view, projection);
        return readPixels(32, 32, 1, 1);
    };
    GLboolean blend = GL_TRUE, depthMask = GL_FALSE, cull = GL_TRUE;
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    const std::vector<unsigned char> seen = frame(1.0f);
    // The red behind shows through the blue ghost: both are in the pixel.
    EXPECT_GT(seen[0], 40);
    EXPECT_LT(seen[0], 250);
    EXPECT_GT(seen[2], 25);
    // Something nearer than it (the cleared depth) hides it whole.
    const std::vector<unsigned char> hidden = frame(0.5f);
    EXPECT_EQ(hidden[0], 255);
    EXPECT_EQ(hidden[2], 0);
    // It wrote no depth, and GL's switches are as they were.
    float depth = 0.0f;
    glReadPixels(32, 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_FLOAT_EQ(depth, 0.5f);
    glGetBooleanv(GL_BLEND, &blend);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetBooleanv(GL_CULL_FACE, &cull);
    EXPECT_FALSE(blend);
    EXPECT_TRUE(depthMask);
    EXPECT_FALSE(cull);
    // The suites after this one share the context and clear with its colour.
    glClearDepth(1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace

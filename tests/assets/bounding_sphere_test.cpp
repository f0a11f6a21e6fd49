// The bounding sphere of a mesh's positions, and the model directory rule, without GL.
#include "assets/mesh.h"
#include "assets/model_import.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

// Checks two helpers of model loading against known answers. The sphere test runs a table of
// positions with the expected centre and radius, then asks that each position lies within the
// sphere returned; the directory test compares strings exactly.
struct SphereCase {
    const char* name;
    std::vector<glm::vec3> positions;
    glm::vec3 centre;
    float radius;
};

TEST(BoundingSphere, Cases) {
    // The sphere need not be the tightest: the last row expects radius 3 about (2,0,0), where one
    // of about 2.17 centred near (2,0.83,0) would hold the same three points.
    const SphereCase cases[] = {
        {"empty", {}, {0, 0, 0}, 0.0f},
        {"single vertex: the origin stays the first far point", {{2, 0, 0}}, {1, 0, 0}, 1.0f},
        {"earliest farthest wins; the third vertex is inside", {{-1, 0, 0}, {1, 0, 0}, {0, 0.5f, 0}}, {0, 0, 0}, 1.0f},
        {"far from the origin", {{99, 0, 0}, {101, 0, 0}}, {100, 0, 0}, 1.0f},
        {"all equal: the origin and the point span the start", {{0, 3, 0}, {0, 3, 0}}, {0, 1.5f, 0}, 1.5f},
        // Y = (4,0,0), Z = (0,0,0): centre (2,0,0) radius 2; (2,3,0) lies 3 away, so the radius grows.
        {"growth pass keeps the centre", {{0, 0, 0}, {4, 0, 0}, {2, 3, 0}}, {2, 0, 0}, 3.0f},
    };
    for (const SphereCase& c : cases) {
        BoundingSphere sphere = boundingSphere(c.positions);
        EXPECT_NEAR(glm::distance(sphere.centre, c.centre), 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(sphere.radius, c.radius, 1e-5f) << c.name;
        // For the empty case this loop does not run, so only the centre and radius above are
        // checked.
        for (const glm::vec3& p : c.positions)
            EXPECT_LE(glm::distance(p, sphere.centre), sphere.radius + 1e-5f) << c.name;
    }
}

TEST(ModelDirectory, IsThePathBeforeTheLastSlashOrTheWholePath) {
    EXPECT_EQ(modelDirectory("_3D/vortballStadium/goal_nulls3.dae"), "_3D/vortballStadium");
    EXPECT_EQ(modelDirectory("ball.dae"), "ball.dae");
    EXPECT_EQ(modelDirectory("models\\ball.dae"), "models\\ball.dae");  // a backslash is no separator
    EXPECT_EQ(modelDirectory("/ball.dae"), "");
}

}  // namespace

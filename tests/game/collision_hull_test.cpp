// Collision hulls: the inside test with its margin, the contact normal and a path through a hull.
#include "game/collision_hull.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

// The unit cube [0, 1]^3 as six planes, in the order +x, -x, +y, -y, +z, -z.
CollisionHull unitCube() {
    CollisionHull hull;
    hull.planes = {{{1, 0, 0}, {1, 0, 0}},  {{-1, 0, 0}, {0, 0, 0}}, {{0, 1, 0}, {0, 1, 0}},
                   {{0, -1, 0}, {0, 0, 0}}, {{0, 0, 1}, {0, 0, 1}},  {{0, 0, -1}, {0, 0, 0}}};
    return hull;
}

struct InsideCase {
    glm::vec3 point;
    float margin;
    bool inside;
};

TEST(CollisionHull, ContainsWithMargin) {
    const InsideCase cases[] = {
        {{0.5f, 0.5f, 0.5f}, 0.0f, true},      {{1.2f, 0.5f, 0.5f}, 0.0f, false},  {{1.2f, 0.5f, 0.5f}, 0.25f, true},
        {{1.25f, 0.5f, 0.5f}, 0.25f, true},     // exactly the margin out: d = 0 counts as inside
        {{1.2501f, 0.5f, 0.5f}, 0.25f, false},  // a little farther does not
        {{0.5f, 0.5f, 0.5f}, -0.4f, true},      // a negative margin asks for depth: 0.5 inside
        {{0.5f, 0.5f, 0.5f}, -0.6f, false},    {{0.5f, -0.1f, 0.5f}, 0.0f, false},  // out through a later plane
    };
    const CollisionHull hull = unitCube();
    for (const InsideCase& c : cases) {
        EXPECT_EQ(hull.contains(c.point, c.margin), c.inside)
            << c.point.x << "," << c.point.y << "," << c.point.z << " margin " << c.margin;
    }
    EXPECT_TRUE(CollisionHull{}.contains({1e9f, 0, 0}, 0.0f)) << "a hull without planes contains every point";
}

TEST(CollisionHull, ContainsInTheHullsOwnUnits) {
    CollisionHull hull = unitCube();
    hull.rootTransform = glm::scale(glm::mat4(1.0f), glm::vec3(0.025f));
    hull.transform = glm::translate(glm::mat4(1.0f), glm::vec3(40, 0, 0));  // hull units
    // World x 1.0 .. 1.025 is the cube; the margin of 20 hull units reaches 0.5 further.
    EXPECT_TRUE(hull.contains({1.01f, 0.01f, 0.01f}, 0.0f));
    EXPECT_TRUE(hull.contains({1.5f, 0.01f, 0.01f}, 20.0f));
    EXPECT_FALSE(hull.contains({1.6f, 0.01f, 0.01f}, 20.0f));
}

TEST(CollisionHull, ContactNormalOfTheNearestFace) {
    CollisionHull hull = unitCube();
    EXPECT_EQ(hull.contactNormal({0.9f, 0.5f, 0.4f}), glm::vec3(1, 0, 0));
    EXPECT_EQ(hull.contactNormal({0.5f, 0.5f, -0.2f}), glm::vec3(0, 0, -1)) << "outside counts too";
    EXPECT_EQ(hull.contactNormal({0.5f, 0.5f, 0.5f}), glm::vec3(1, 0, 0)) << "equal distances: the first plane wins";
    EXPECT_EQ(hull.contactNormal({5e6f, 5e6f, 5e6f}), glm::vec3(0)) << "nothing within 1000000";

    // Turned into the world like a direction, and not renormalised.
    hull.rootTransform = glm::scale(glm::mat4(1.0f), glm::vec3(0.025f));
    hull.transform = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
    glm::vec3 n = hull.contactNormal(glm::vec3(hull.rootTransform * hull.transform * glm::vec4(0.9f, 0.5f, 0.4f, 1)));
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, 0.025f, 1e-6f);
}

}  // namespace

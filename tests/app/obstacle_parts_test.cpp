// The obstacle's turning parts are found by position in its node tree, or the model is refused.
#include "app/world.h"

#include <gtest/gtest.h>

namespace {

// Builds small node trees by hand and checks which nodes findObstacleParts picks out of them. The
// helpers give each node an identity matrix and a name, and the name alone tells the nodes apart.
// The tests therefore read names back, which shows a wrong order as well as a wrong pick.
std::shared_ptr<GeometryObject> node(const std::string& name) {
    auto object = std::make_shared<GeometryObject>(glm::mat4(1.0f));
    object->name = name;
    return object;
}

std::shared_ptr<GeometryObject> withChildren(const std::string& name, const std::vector<std::string>& children) {
    auto parent = node(name);
    for (const std::string& child : children) parent->addChild(node(child));
    return parent;
}

TEST(ObstacleParts, AreTheFirstTwoChildrenAndTheirFirstTwoChildren) {
    auto obstacle = node("root");
    // A2 and extra are surplus on purpose: a third child at either level must be passed over, not
    // refused.
    obstacle->addChild(withChildren("A", {"A0", "A1", "A2"}));
    obstacle->addChild(withChildren("B", {"B0", "B1"}));
    obstacle->addChild(node("extra"));
    std::array<std::shared_ptr<GeometryObject>, 6> parts;
    ASSERT_TRUE(findObstacleParts(*obstacle, parts));
    std::vector<std::string> names;
    names.reserve(parts.size());
    for (const auto& part : parts) names.push_back(part->name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A0", "A1", "B", "B0", "B1"}));
}

TEST(ObstacleParts, AModelWithoutThemIsRefused) {
    std::array<std::shared_ptr<GeometryObject>, 6> parts;
    auto oneArm = node("root");
    oneArm->addChild(withChildren("A", {"A0", "A1"}));
    EXPECT_FALSE(findObstacleParts(*oneArm, parts));
    auto shortArm = node("root");
    shortArm->addChild(withChildren("A", {"A0", "A1"}));
    // Two arms are not enough: the second has one child where two are needed.
    shortArm->addChild(withChildren("B", {"B0"}));
    EXPECT_FALSE(findObstacleParts(*shortArm, parts));
    EXPECT_FALSE(findObstacleParts(*node("empty"), parts));
}

}  // namespace

// The scene tree without GL: re-parenting, world transforms, the subtree flag, cloning, traversal, printing.
#include "render/scene_renderer.h"
#include "scene/geometry_object.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <sstream>
#include <vector>

namespace {

// GLM stores matrices by column, so the offset ends up in column 3; printed by rows, it stands at
// the end of each of the first three rows.
glm::mat4 translation(float x, float y, float z) {
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

std::shared_ptr<SceneObject> object(const glm::mat4& transform = glm::mat4(1.0f)) {
    return std::make_shared<SceneObject>(transform);
}

// Raw pointers compare identity and order, and they own nothing, so a list built here does not add
// to the use counts the tests check.
std::vector<SceneObject*> childList(const SceneObject& parent) {
    std::vector<SceneObject*> result;
    for (const auto& child : parent.children) result.push_back(child.get());
    return result;
}

// No GL object is created: the numbers are only carried along. The texture id is derived from the
// vao (vao 2 gives texture 102), so a render item can be matched to its mesh and its texture
// checked from the vao alone.
Mesh meshNamed(GLuint vao, glm::vec3 centre, float radius) {
    Mesh mesh;
    mesh.vao = vao;
    mesh.indexCount = 6;
    mesh.boundingCentre = centre;
    mesh.boundingRadius = radius;
    mesh.textures = {MeshTexture{vao + 100, "texture_diffuse", "x.png"}};
    return mesh;
}

TEST(SceneObject, AddChildMovesBetweenAndWithinParents) {
    auto a = object(), b = object();
    auto x = object(), y = object(), z = object();
    a->addChild(x);
    a->addChild(y);
    a->addChild(z);
    EXPECT_EQ(childList(*a), (std::vector<SceneObject*>{x.get(), y.get(), z.get()}));

    a->addChild(x);  // already a child: moves to the end
    EXPECT_EQ(childList(*a), (std::vector<SceneObject*>{y.get(), z.get(), x.get()}));
    EXPECT_EQ(x->parent, a.get());

    b->addChild(z);  // taken out of the other parent's list first
    EXPECT_EQ(childList(*a), (std::vector<SceneObject*>{y.get(), x.get()}));
    EXPECT_EQ(childList(*b), (std::vector<SceneObject*>{z.get()}));
    EXPECT_EQ(z->parent, b.get());
    EXPECT_EQ(z.use_count(), 2);  // the test's handle and b's entry

    a->addChild(z);  // the entry recorded by the last move is the one removed
    EXPECT_TRUE(b->children.empty());
    EXPECT_EQ(childList(*a), (std::vector<SceneObject*>{y.get(), x.get(), z.get()}));

    // A null child is ignored: the count stays at 3 and no empty entry is left for a traversal to
    // trip over.
    a->addChild(nullptr);
    EXPECT_EQ(a->children.size(), 3u);
}

TEST(SceneObject, DetachFirstChildDropsAllAndClearsEveryLink) {
    auto camera = object();
    EXPECT_EQ(camera->detachFirstChild(), nullptr);
    auto ball = object(), other = object();
    camera->addChild(ball);
    camera->addChild(other);
    // Only the first child is returned, but the whole list is emptied. From here on, the test's
    // own handle is what keeps the second child alive.
    std::shared_ptr<SceneObject> detached = camera->detachFirstChild();
    EXPECT_EQ(detached, ball);
    EXPECT_TRUE(camera->children.empty());
    EXPECT_EQ(ball->parent, nullptr);
    EXPECT_EQ(other->parent, nullptr);

    auto root = object();
    root->addChild(other);  // no stale link is followed
    EXPECT_EQ(other->parent, root.get());
}

// The inner block holds the parent's only handle, so the parent is destroyed at its closing brace
// while the child lives on. Its link has to be cleared then, because addChild first takes a child
// out of the parent it still names.
TEST(SceneObject, ChildOutlivingItsParentHasNoLink) {
    auto survivor = object();
    {
        auto parent = object();
        parent->addChild(survivor);
    }
    EXPECT_EQ(survivor->parent, nullptr);
    auto root = object();
    root->addChild(survivor);
    EXPECT_EQ(root->children.size(), 1u);
}

TEST(SceneObject, ParentWorldTransformAndWorldPosition) {
    const glm::mat4 rootTransform = glm::rotate(translation(10, 0, 0), glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::mat4 parentTransform = glm::scale(translation(0, 0, 2), glm::vec3(3.0f));
    auto root = object(rootTransform), parent = object(parentTransform), leaf = object(translation(1, 0, 0));
    root->addChild(parent);
    parent->addChild(leaf);

    // Without a parent the result is the identity; a node's own transform is never part of it,
    // while worldPosition does include it.
    EXPECT_EQ(root->parentWorldTransform(), glm::mat4(1.0f));
    // Exact equality holds because the same matrices are multiplied in the same order, root first.
    // The position below needs a tolerance, since the cosine of 90 degrees is not exactly zero in
    // floats.
    EXPECT_EQ(leaf->parentWorldTransform(), rootTransform * parentTransform);
    // leaf at (1,0,0) -> scaled (3,0,0) -> +z 2: (3,0,2) -> turned about y: (2,0,-3) -> moved: (12,0,-3)
    const glm::vec3 position = leaf->worldPosition();
    EXPECT_NEAR(position.x, 12.0f, 1e-5f);
    EXPECT_NEAR(position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(position.z, -3.0f, 1e-5f);
}

TEST(SceneObject, LuminanceOnlyAndBackgroundReachTheWholeSubtree) {
    auto sky = object(), part = object(), leaf = object();
    sky->addChild(part);
    part->addChild(leaf);
    // Set on the leaf first to show that the flag does not climb to the parent; set on the top
    // node, it then reaches two levels down.
    leaf->setLuminanceOnly(true);
    EXPECT_TRUE(leaf->luminanceOnly);
    EXPECT_FALSE(part->luminanceOnly);
    sky->setLuminanceOnly(true);
    EXPECT_TRUE(sky->luminanceOnly && part->luminanceOnly && leaf->luminanceOnly);
    sky->setBackground(true);
    EXPECT_TRUE(sky->background && part->background && leaf->background);
    EXPECT_FALSE(sky->clone()->background);
}

TEST(SceneObject, CloneCopiesTheSubtreeDetached) {
    auto holder = object();
    auto model = std::make_shared<GeometryObject>(translation(1, 2, 3));
    model->name = "Ring";
    model->meshes = {meshNamed(7, {}, 1.0f)};
    // Set on the source so that the check on the copy proves the flag is reset by cloning, not
    // merely that it was never set.
    model->luminanceOnly = true;
    auto plain = object(translation(4, 0, 0));
    auto inner = std::make_shared<GeometryObject>(glm::mat4(1.0f));
    inner->name = "Inner";
    holder->addChild(model);
    model->addChild(plain);
    model->addChild(inner);

    std::shared_ptr<SceneObject> copy = model->clone();
    auto geometry = std::dynamic_pointer_cast<GeometryObject>(copy);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->name, "Ring");
    EXPECT_EQ(geometry->transform, model->transform);
    ASSERT_EQ(geometry->meshes.size(), 1u);
    // The copied mesh carries the same vao number, so original and copy draw from one vertex
    // array.
    EXPECT_EQ(geometry->meshes[0].vao, 7u);
    EXPECT_EQ(geometry->parent, nullptr);
    EXPECT_FALSE(geometry->luminanceOnly);
    ASSERT_EQ(geometry->children.size(), 2u);
    const SceneObject& plainCopy = *geometry->children.front();
    EXPECT_NE(&plainCopy, plain.get());
    EXPECT_EQ(plainCopy.parent, geometry.get());
    EXPECT_EQ(plainCopy.transform, plain->transform);
    // Each node is cloned as its own type: a plain object stays plain, and a nested GeometryObject
    // keeps its name. Copying children through the base type alone would lose that.
    EXPECT_EQ(dynamic_cast<const GeometryObject*>(&plainCopy), nullptr);
    auto innerCopy = std::dynamic_pointer_cast<GeometryObject>(geometry->children.back());
    ASSERT_TRUE(innerCopy);
    EXPECT_EQ(innerCopy->name, "Inner");
    EXPECT_EQ(model->children.size(), 2u);  // the original is untouched
}

TEST(SceneObject, CollectSubmitsEveryMeshWithItsWorldMatrix) {
    const glm::mat4 rootTransform = translation(0, 10, 0);
    auto root = std::make_shared<GeometryObject>(rootTransform);  // no meshes of its own
    auto plain = object(translation(5, 0, 0));
    // The scale of 2 makes the two bounds differ: the centre goes through the world matrix, while
    // the radii stay 0.5 and 0.25.
    auto model = std::make_shared<GeometryObject>(glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)));
    model->meshes = {meshNamed(1, {1, 0, 0}, 0.5f), meshNamed(2, {0, 1, 0}, 0.25f)};
    model->luminanceOnly = true;
    model->background = true;
    root->addChild(plain);
    plain->addChild(model);

    SceneRenderer renderer;
    root->collect(renderer, translation(0, 0, -1));
    ASSERT_EQ(renderer.items.size(), 2u);
    // The matrix handed to collect comes first, then each transform from the root down to the
    // model; another order would move the scale onto the offsets.
    const glm::mat4 world = translation(0, 0, -1) * rootTransform * plain->transform * model->transform;
    for (const RenderItem& item : renderer.items) {
        // The vaos are 1 and 2, so vao - 1 is the index into the model's meshes, and the loop does
        // not depend on the order of the items.
        const Mesh& mesh = model->meshes[item.vao - 1];
        EXPECT_EQ(item.model, world);
        EXPECT_EQ(item.worldCentre, glm::vec3(world * glm::vec4(mesh.boundingCentre, 1.0f)));
        EXPECT_EQ(item.boundingRadius, mesh.boundingRadius);  // not scaled by the world matrix
        EXPECT_TRUE(item.luminanceOnly);
        EXPECT_TRUE(item.background);
        EXPECT_EQ(item.indexCount, 6u);
        EXPECT_EQ(item.textures.at(0).id, item.vao + 100);
        EXPECT_EQ(item.sharedWithPrevious, -1);
        EXPECT_EQ(item.sharedWithNext, -1);
    }
    // Second mesh: centre (0,1,0) is scaled to (0,2,0), then moved by 5 in x, 10 in y and -1 in z,
    // giving (5,12,-1). The first mesh would give (7,10,-1).
    EXPECT_EQ(renderer.items.front().worldCentre, glm::vec3(5, 12, -1));  // second mesh went in front
}

TEST(SceneObject, PrintWritesHeaderAndMatrixRows) {
    GeometryObject ring(glm::mat4(1.0f));
    ring.name = "Ring";
    std::ostringstream out;
    ring.print(out);
    const std::string identityRows =
        "    1.00     0.00     0.00     0.00\n"
        "    0.00     1.00     0.00     0.00\n"
        "    0.00     0.00     1.00     0.00\n"
        "    0.00     0.00     0.00     1.00\n\n";
    // The name has a line of its own before the blank one; a plain object, below, goes from its
    // header straight to the blank line.
    EXPECT_EQ(out.str(), "~GeometryObject~\nRing\n\n" + identityRows);

    std::ostringstream plain;
    // The values try the column layout: a negative number rounded to two decimals, and 1000.00,
    // which still fits without shifting the row.
    SceneObject(translation(-12.345f, 0, 1000)).print(plain);
    EXPECT_EQ(plain.str(),
              "~SceneObject~\n\n"
              "    1.00     0.00     0.00   -12.35\n"
              "    0.00     1.00     0.00     0.00\n"
              "    0.00     0.00     1.00  1000.00\n"
              "    0.00     0.00     0.00     1.00\n\n");
}

TEST(SceneObject, PrintMatrixRestoresPrecisionAndLeavesFixedOn) {
    std::ostringstream out;
    // Five differs from the stream's default of 6, so a precision merely reset to the default
    // would be noticed.
    out.precision(5);
    printMatrix(out, glm::mat4(1.0f));
    EXPECT_EQ(out.precision(), 5);
    // Clearing the text leaves the format flags alone. In the default notation 0.5 would print as
    // "0.5"; the five decimals show both fixed notation and the restored precision.
    out.str("");
    out << 0.5f;
    EXPECT_EQ(out.str(), "0.50000");
}

}  // namespace

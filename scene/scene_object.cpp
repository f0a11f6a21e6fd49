// The scene object tree: re-parenting, world transforms, traversal, cloning and printing.
#include "scene/scene_object.h"

#include <iomanip>
#include <iterator>

// parentEntry has no usable value until addChild sets it; it may be read only while parent is set.
SceneObject::SceneObject(glm::mat4 transform) : transform(transform) {}

SceneObject::~SceneObject() {
    // A child that outlives this object must not follow its link here.
    for (const auto& child : children) {
        if (child->parent == this) child->parent = nullptr;
    }
    children.clear();
}

// A derived type keeps its own data in a copy by overriding this, as GeometryObject does.
std::shared_ptr<SceneObject> SceneObject::clone() const {
    auto copy = std::make_shared<SceneObject>(transform);
    addClonedChildrenTo(*copy);
    return copy;
}

void SceneObject::animate() {}

void SceneObject::collect(SceneRenderer& renderer, glm::mat4 parentWorld) {
    collectChildren(renderer, parentWorld * transform);
}

void SceneObject::print(std::ostream& out) const {
    out << "~SceneObject~\n\n";
    printMatrix(out, transform);
}

void SceneObject::addChild(std::shared_ptr<SceneObject> child) {
    if (!child) return;
    // Erasing the old entry does not destroy the child, since the by-value argument still holds
    // it. The new parent must not be the child or one of its descendants, or the tree would become
    // a loop.
    if (child->parent) child->parent->children.erase(child->parentEntry);
    child->parent = this;
    children.push_back(std::move(child));
    // List iterators survive changes to the siblings, so this entry stays good until the child
    // itself is moved or dropped.
    children.back()->parentEntry = std::prev(children.end());
}

// Walks upwards and multiplies on the left: for parent A under root R the product is A, then R *
// A. This object's own transform is not in it.
glm::mat4 SceneObject::parentWorldTransform() const {
    glm::mat4 world(1.0f);
    for (const SceneObject* ancestor = parent; ancestor; ancestor = ancestor->parent) {
        world = ancestor->transform * world;
    }
    return world;
}

glm::vec3 SceneObject::worldPosition() const {
    return glm::vec3(parentWorldTransform() * transform * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// Children added later keep their own flag, so set it once the subtree is complete.
void SceneObject::setLuminanceOnly(bool value) {
    luminanceOnly = value;
    for (const auto& child : children) child->setLuminanceOnly(value);
}

void SceneObject::setBackground(bool value) {
    background = value;
    for (const auto& child : children) child->setBackground(value);
}

std::shared_ptr<SceneObject> SceneObject::detachFirstChild() {
    if (children.empty()) return nullptr;
    // This copy keeps the first child alive through clear(); a sibling held nowhere else is
    // destroyed there.
    std::shared_ptr<SceneObject> first = children.front();
    for (const auto& child : children) child->parent = nullptr;
    children.clear();
    return first;
}

void SceneObject::collectChildren(SceneRenderer& renderer, const glm::mat4& world) {
    for (const auto& child : children) child->collect(renderer, world);
}

void SceneObject::addClonedChildrenTo(SceneObject& copy) const {
    for (const auto& child : children) copy.addChild(child->clone());
}

void printMatrix(std::ostream& out, const glm::mat4& m) {
    const std::streamsize previousPrecision = out.precision(2);
    out << std::fixed;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // glm indexes by column first, so the translation in m[3] comes out at the ends of the
            // rows.
            out << std::setw(8) << m[column][row];
            if (column < 3) {
                out << " ";
            } else {
                out << (row < 3 ? "\n" : "\n\n");
            }
        }
    }
    out.precision(previousPrecision);
}

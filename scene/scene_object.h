// Scene objects: the transform tree below sceneRoot, its per-frame traversal and diagnostic dump.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <list>
#include <memory>
#include <ostream>

class SceneRenderer;

// An object placed in the world. It stores only its transform relative to its parent; world
// matrices are composed on the way down (parent world x child transform).
class SceneObject {
public:
    using ChildList = std::list<std::shared_ptr<SceneObject>>;

    glm::mat4 transform;
    SceneObject* parent = nullptr;    // does not own; null for a root or an unattached object
    ChildList children;               // owning, in the order added
    ChildList::iterator parentEntry;  // this object's entry in parent->children
    bool luminanceOnly = false;
    bool background = false;  // drawn first, behind everything else (the sky)

    explicit SceneObject(glm::mat4 transform);
    // Releases the children; a child still held elsewhere is left without a parent link.
    virtual ~SceneObject();
    // Deep copy of the subtree, detached, with luminanceOnly and background false.
    virtual std::shared_ptr<SceneObject> clone() const;
    // Per-frame hook; does nothing and does not visit the children.
    virtual void animate();
    // Hands the renderer this subtree's items for the frame, depth first, parent first.
    virtual void collect(SceneRenderer& renderer, glm::mat4 parentWorld);
    virtual void print(std::ostream& out) const;

    // Moves the child here (out of its old parent's list in constant time) and appends it.
    void addChild(std::shared_ptr<SceneObject> child);
    // The product of the ancestors' transforms, root first; identity without a parent.
    glm::mat4 parentWorldTransform() const;
    glm::vec3 worldPosition() const;
    // Sets the flag on the whole subtree.
    void setLuminanceOnly(bool value);
    void setBackground(bool value);
    // Returns the first child and drops all children, clearing their parent links.
    std::shared_ptr<SceneObject> detachFirstChild();

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

protected:
    void collectChildren(SceneRenderer& renderer, const glm::mat4& world);
    void addClonedChildrenTo(SceneObject& copy) const;
};

// Writes the matrix as it is written in mathematics (rows, translation in the last column),
// each value fixed with two decimals in eight characters.
void printMatrix(std::ostream& out, const glm::mat4& m);

// Mesh-carrying scene objects and the render items they submit each frame.
#include "scene/geometry_object.h"

#include "render/scene_renderer.h"

std::shared_ptr<GeometryObject> sceneRoot;

namespace {

RenderItem renderItemFor(const Mesh& mesh, const glm::mat4& world, bool luminanceOnly, bool background) {
    RenderItem item;
    item.shadingModel = mesh.shadingModel;
    item.vao = mesh.vao;
    item.indexCount = static_cast<std::uint32_t>(mesh.indexCount);
    item.textures = mesh.textures;
    item.defaultMaterial = mesh.defaultMaterial;
    item.shininess = mesh.shininess;
    item.model = world;
    // The centre is a position, so w is 1: a centre at (1, 0, 0) under a pure shift of (10, 0, 0)
    // lands at (11, 0, 0).
    item.worldCentre = glm::vec3(world * glm::vec4(mesh.boundingCentre, 1.0f));
    item.boundingRadius = mesh.boundingRadius;  // the world matrix's scale is not applied
    item.luminanceOnly = luminanceOnly;
    item.background = background;
    return item;
}

}  // namespace

GeometryObject::GeometryObject(glm::mat4 transform) : SceneObject(transform) {}

// Children are copied through their own virtual clone, so a GeometryObject below this one keeps
// its meshes too.
std::shared_ptr<SceneObject> GeometryObject::clone() const {
    auto copy = std::make_shared<GeometryObject>(transform);
    copy->meshes = meshes;
    copy->name = name;
    addClonedChildrenTo(*copy);
    return copy;
}

// The world matrix is composed once, for this node's meshes and as the parent matrix of its
// children. The two flags are this node's own and are not taken from its parent here, so a subtree
// must have them set through setLuminanceOnly and setBackground.
void GeometryObject::collect(SceneRenderer& renderer, glm::mat4 parentWorld) {
    const glm::mat4 world = parentWorld * transform;
    for (const Mesh& mesh : meshes) renderer.submit(renderItemFor(mesh, world, luminanceOnly, background));
    collectChildren(renderer, world);
}

void GeometryObject::print(std::ostream& out) const {
    out << "~GeometryObject~\n" << name << "\n\n";
    printMatrix(out, transform);
}

// Scene objects that carry meshes: the nodes of imported models, and the process-wide scene root.
#pragma once

#include "assets/mesh.h"
#include "scene/scene_object.h"

#include <memory>
#include <string>
#include <vector>

class GeometryObject : public SceneObject {
public:
    std::vector<Mesh> meshes;  // the model node's meshes, in the node's order
    std::string name;          // the model node's name

    explicit GeometryObject(glm::mat4 transform);
    // Copies meshes by value (the copies name the same GL objects) and the name.
    std::shared_ptr<SceneObject> clone() const override;
    // Submits one render item per mesh, then visits the children.
    void collect(SceneRenderer& renderer, glm::mat4 parentWorld) override;
    void print(std::ostream& out) const override;
};

// The root of everything drawn; empty until start-up installs the stadium model.
extern std::shared_ptr<GeometryObject> sceneRoot;

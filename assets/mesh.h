// Meshes in GPU buffers: vertex layout, material values and the object-space bounding sphere.
#pragma once

#include "assets/mesh_texture.h"

#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

// The vertex buffer layout: attribute 0 position, 1 normal, 2 texture coordinates.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 texCoords;
};
static_assert(sizeof(Vertex) == 32, "the vertex buffer is tightly packed");

// Material values used when a mesh has no textures.
struct DefaultMaterial {
    glm::vec3 diffuseColor;
    glm::vec3 specularColor;
    float shininess = 0.0f;
};

struct BoundingSphere {
    glm::vec3 centre;
    float radius = 0.0f;
};

// Encloses every position: two passes find two far-apart points, a third grows the radius
// around their midpoint. Not the smallest sphere; an empty list gives the origin and 0.
BoundingSphere boundingSphere(const std::vector<glm::vec3>& positions);

// One drawable piece of a model. A small value: copies name the same GL objects, which
// nothing deletes (they live as long as the context).
struct Mesh {
    std::vector<MeshTexture> textures;  // sorted by id, ascending
    DefaultMaterial defaultMaterial;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    std::int32_t indexCount = 0;
    float shininess = 0.0f;
    std::int32_t shadingModel = 3;
    glm::vec3 boundingCentre;
    float boundingRadius = 0.0f;

    // Names no GL objects; for records built without a context.
    Mesh() = default;
    // Uploads the geometry (needs a current context) and leaves no vertex array or buffer bound.
    Mesh(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices,
         const std::vector<MeshTexture>& textures, std::int32_t shadingModel, float shininess,
         DefaultMaterial defaultMaterial);
};

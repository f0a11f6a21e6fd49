// Mesh upload and the bounding sphere.
#include "assets/mesh.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// The earliest position strictly farthest from `from`; the origin when none is farther than 0.
glm::vec3 farthestFrom(const glm::vec3& from, const std::vector<glm::vec3>& positions) {
    glm::vec3 farthest(0.0f);
    float best = 0.0f;
    for (const glm::vec3& p : positions) {
        float d = glm::distance(p, from);
        if (d > best) {
            best = d;
            farthest = p;
        }
    }
    return farthest;
}

// The layout is recorded in the vertex array bound at the time of the call, with the buffer then
// bound to GL_ARRAY_BUFFER as its source, so both must be bound first. The offset counts bytes
// from the start of a Vertex; it is passed as a pointer because that is the type OpenGL's
// parameter has.
void describeAttribute(GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
}

}  // namespace

BoundingSphere boundingSphere(const std::vector<glm::vec3>& positions) {
    BoundingSphere sphere;
    if (positions.empty()) return sphere;
    // For (0,0,0), (4,0,0) and (1,3,0) the first pass, from the front position, finds y = (4,0,0);
    // the second, from y, finds z = (1,3,0), about 4.24 away. That gives the centre (2.5,1.5,0)
    // and a radius of about 2.12.
    glm::vec3 y = farthestFrom(positions.front(), positions);
    glm::vec3 z = farthestFrom(y, positions);
    sphere.centre = (y + z) * 0.5f;
    sphere.radius = 0.5f * glm::distance(y, z);
    // The centre stays put and the radius only grows. In the example (0,0,0) lies about 2.92 from
    // the centre, outside the first radius, so 2.92 becomes the radius.
    for (const glm::vec3& p : positions) sphere.radius = std::max(sphere.radius, glm::distance(p, sphere.centre));
    return sphere;
}

Mesh::Mesh(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices,
           const std::vector<MeshTexture>& textures, std::int32_t shadingModel, float shininess,
           DefaultMaterial defaultMaterial)
    : textures(textures),
      defaultMaterial(std::move(defaultMaterial)),
      indexCount(static_cast<std::int32_t>(indices.size())),
      shininess(shininess),
      shadingModel(shadingModel),
      boundingCentre(0.0f) {
    // Equal ids are identical copies from the texture cache, so stability does not matter.
    std::sort(this->textures.begin(), this->textures.end(),
              [](const MeshTexture& a, const MeshTexture& b) { return a.id < b.id; });

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(), GL_STATIC_DRAW);
    // Bound while vao is bound, the element buffer becomes part of the vertex array's state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(std::uint32_t), indices.data(), GL_STATIC_DRAW);
    // The offsets are 0, 12 and 24 bytes within the 32-byte stride.
    describeAttribute(0, 3, offsetof(Vertex, position));
    describeAttribute(1, 3, offsetof(Vertex, normal));
    describeAttribute(2, 2, offsetof(Vertex, texCoords));
    // The vertex array goes first so that it keeps ebo as its element buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    std::vector<glm::vec3> positions;
    positions.reserve(vertices.size());
    for (const Vertex& v : vertices) positions.push_back(v.position);
    BoundingSphere sphere = boundingSphere(positions);
    boundingCentre = sphere.centre;
    boundingRadius = sphere.radius;
}

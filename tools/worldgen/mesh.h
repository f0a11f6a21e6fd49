// Triangle meshes with a normal and a texture coordinate per vertex, and the shapes the world is built of.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;  // v counts from the image's bottom row, as COLLADA does
    std::vector<std::uint32_t> indices;

    std::uint32_t addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Two triangles a-b-c and a-c-d.
    void addQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    // A flat quad with one normal; corners counter-clockwise seen from the side the normal points to.
    void addFlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                     const glm::vec2& uva, const glm::vec2& uvb, const glm::vec2& uvc, const glm::vec2& uvd);
    // Appends another mesh moved by a rigid transform (normals turn with it).
    void append(const Mesh& other, const glm::mat4& transform);
    void scale(float factor);
    bool empty() const { return indices.empty(); }
};

// Axis-aligned box with 24 vertices, each carrying its face's outward normal (flat shading),
// texture coordinates uvPerUnit per world unit along each face.
Mesh makeBox(const glm::vec3& lo, const glm::vec3& hi, float uvPerUnit);
// Cylinder along y from y0 to y1, smooth sides, flat caps.
Mesh makeCylinderY(float radius, float y0, float y1, int segments, float uvPerUnitV);
// Cylinder along x from x0 to x1 through the origin's y-z point, smooth sides, flat caps.
Mesh makeCylinderX(float radius, float x0, float x1, int segments);
// Torus around the x axis, centred at the origin: mean radius R, tube radius r.
Mesh makeTorusX(float R, float r, int majorSegments, int minorSegments);
// Sphere at the origin; u runs once around y, v from the bottom pole (0) to the top (1).
// inward turns the normals (and winding) towards the centre.
Mesh makeSphere(float radius, int slices, int stacks, bool inward);

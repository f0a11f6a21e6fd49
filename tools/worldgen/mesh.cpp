// Triangle meshes with a normal and a texture coordinate per vertex, and the shapes the world is built of.
#include "worldgen/mesh.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

// Builds indexed triangle meshes by appending: addVertex stores one entry in each of three
// parallel arrays and returns the index that triangles then refer to. Vertices are not merged, so
// corners that need different normals or texture coordinates are stored repeatedly. The shape
// builders rely on this for flat faces and texture seams, and wind triangles counter-clockwise
// seen from the side their normals point to.
std::uint32_t Mesh::addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

void Mesh::addQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void Mesh::addFlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec2& uva, const glm::vec2& uvb, const glm::vec2& uvc, const glm::vec2& uvd) {
    // Only a, b and c set the normal, so d must lie in their plane, and the three must not be in
    // line, or there is no direction to normalize.
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // C++ leaves the order of these addVertex calls open, so the vertices may be stored in any
    // order; the returned indices still give the right winding.
    addQuad(addVertex(a, n, uva), addVertex(b, n, uvb), addVertex(c, n, uvc), addVertex(d, n, uvd));
}

void Mesh::append(const Mesh& other, const glm::mat4& transform) {
    // Taken before anything is added: with 24 vertices already here, the other mesh's index 3
    // becomes 27. The other mesh must not be this one, since its arrays are read while these grow.
    const auto base = static_cast<std::uint32_t>(positions.size());
    // The 3x3 part drops the translation, which must move positions but not normals.
    const glm::mat3 turn(transform);
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
        normals.push_back(glm::normalize(turn * other.normals[i]));
        uvs.push_back(other.uvs[i]);
    }
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

void Mesh::scale(float factor) {
    // Normals keep their unit length and texture coordinates their density from before scaling, so
    // a positive factor needs no other change.
    for (glm::vec3& p : positions) p *= factor;
}

Mesh makeBox(const glm::vec3& lo, const glm::vec3& hi, float uvPerUnit) {
    Mesh mesh;
    const glm::vec3 c = (lo + hi) * 0.5f;
    const glm::vec3 h = (hi - lo) * 0.5f;
    // Per face: the outward axis and two tangent axes with cross(u, v) = outward.
    struct Face {
        int n, u, v;
        float sign;
    };
    const Face faces[6] = {{0, 2, 1, 1.0f},  {0, 1, 2, -1.0f}, {1, 0, 2, 1.0f},
                           {1, 2, 0, -1.0f}, {2, 1, 0, 1.0f},  {2, 0, 1, -1.0f}};
    for (const Face& f : faces) {
        glm::vec3 n(0.0f), u(0.0f), v(0.0f);
        n[f.n] = f.sign;
        u[f.u] = 1.0f;
        v[f.v] = 1.0f;
        // The table gives only axis numbers, so the direction is settled here. For the +x face u =
        // z and v = y, whose cross product is -x; u becomes -z and the winding faces outward.
        if (glm::dot(glm::cross(u, v), n) < 0.0f) u = -u;
        const glm::vec3 centre = c + n * h[f.n];
        const float hu = glm::dot(glm::abs(u), h), hv = glm::dot(glm::abs(v), h);
        const glm::vec3 corners[4] = {centre - u * hu - v * hv, centre + u * hu - v * hv, centre + u * hu + v * hv,
                                      centre - u * hu + v * hv};
        // Measured in world units, not stretched to fit: a side 4 long at 0.5 per unit runs from 0
        // to 2.
        const float su = 2.0f * hu * uvPerUnit, sv = 2.0f * hv * uvPerUnit;
        const glm::vec2 uvs[4] = {{0.0f, 0.0f}, {su, 0.0f}, {su, sv}, {0.0f, sv}};
        std::uint32_t idx[4];
        for (int k = 0; k < 4; ++k) idx[k] = mesh.addVertex(corners[k], n, uvs[k]);
        mesh.addQuad(idx[0], idx[1], idx[2], idx[3]);
    }
    return mesh;
}

Mesh makeCylinderY(float radius, float y0, float y1, int segments, float uvPerUnitV) {
    Mesh mesh;
    const float tau = glm::two_pi<float>();
    const float vTop = (y1 - y0) * uvPerUnitV;
    // One column more than there are segments: the last repeats the first position with u = 1, so
    // the final segment does not run the texture backwards to u = 0.
    for (int i = 0; i <= segments; ++i) {
        const float a = tau * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 n(std::cos(a), 0.0f, -std::sin(a));
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        mesh.addVertex(glm::vec3(n.x * radius, y0, n.z * radius), n, {u, 0.0f});
        mesh.addVertex(glm::vec3(n.x * radius, y1, n.z * radius), n, {u, vTop});
    }
    for (int i = 0; i < segments; ++i) {
        // Each column added a bottom and then a top vertex, so column i starts at 2 * i and its
        // top is one further.
        const auto a = static_cast<std::uint32_t>(2 * i);
        mesh.addQuad(a, a + 2, a + 3, a + 1);
    }
    // The caps get rim vertices of their own, because the side's point outward and would round off
    // the edge's shading.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? y0 : y1;
        const glm::vec3 n(0.0f, cap == 0 ? -1.0f : 1.0f, 0.0f);
        const std::uint32_t centre = mesh.addVertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        const auto first = static_cast<std::uint32_t>(mesh.positions.size());
        for (int i = 0; i < segments; ++i) {
            const float a = tau * static_cast<float>(i) / static_cast<float>(segments);
            mesh.addVertex({std::cos(a) * radius, y, -std::sin(a) * radius}, n,
                           {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(i);
            // The modulo closes the fan on its first rim vertex; a cap's texture coordinates
            // follow the circle, so it needs no seam column.
            const std::uint32_t b = first + static_cast<std::uint32_t>((i + 1) % segments);
            if (cap == 1) mesh.addTriangle(centre, a, b);
            else mesh.addTriangle(centre, b, a);
        }
    }
    return mesh;
}

Mesh makeCylinderX(float radius, float x0, float x1, int segments) {
    // The y cylinder turned so that its +y axis points along +x.
    const Mesh upright = makeCylinderY(radius, x0, x1, segments, 1.0f);
    Mesh mesh;
    // Swapping x and y alone would mirror the mesh and turn its triangles inside out; negating z
    // as well makes it a true rotation. The cap at (0, x1, 0) lands at (x1, 0, 0).
    const glm::mat4 turn(glm::vec4(0, 1, 0, 0), glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, -1, 0), glm::vec4(0, 0, 0, 1));
    mesh.append(upright, turn);
    return mesh;
}

Mesh makeTorusX(float R, float r, int majorSegments, int minorSegments) {
    Mesh mesh;
    const float tau = glm::two_pi<float>();
    for (int i = 0; i <= majorSegments; ++i) {
        const float a = tau * static_cast<float>(i) / static_cast<float>(majorSegments);
        const glm::vec3 radial(0.0f, std::cos(a), std::sin(a));
        for (int j = 0; j <= minorSegments; ++j) {
            const float b = tau * static_cast<float>(j) / static_cast<float>(minorSegments);
            // b = 0 points away from the x axis and b = pi towards it, so the opening's radius is
            // R - r: 1.39 and 0.14 leave 1.25.
            const glm::vec3 n = radial * std::cos(b) + glm::vec3(std::sin(b), 0.0f, 0.0f);
            mesh.addVertex(radial * R + n * r, n,
                           {static_cast<float>(i) / static_cast<float>(majorSegments) * 8.0f,
                            static_cast<float>(j) / static_cast<float>(minorSegments)});
        }
    }
    // Both loops repeat their first vertex at the end to close the texture, so a ring holds
    // minorSegments + 1 vertices: with 12 segments, ring 2 starts at index 26.
    const auto row = static_cast<std::uint32_t>(minorSegments + 1);
    for (int i = 0; i < majorSegments; ++i) {
        for (int j = 0; j < minorSegments; ++j) {
            const std::uint32_t a = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(j);
            mesh.addQuad(a, a + row, a + row + 1, a + 1);
        }
    }
    return mesh;
}

Mesh makeSphere(float radius, int slices, int stacks, bool inward) {
    Mesh mesh;
    const float pi = glm::pi<float>();
    for (int j = 0; j <= stacks; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(stacks);
        // The first and last rows collapse onto the poles but keep one vertex per slice, each with
        // its own u. One triangle of each quad there has practically no area.
        const float lat = -0.5f * pi + pi * v;
        for (int i = 0; i <= slices; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(slices);
            const float lon = 2.0f * pi * u;
            const glm::vec3 d(std::cos(lat) * std::cos(lon), std::sin(lat), -std::cos(lat) * std::sin(lon));
            mesh.addVertex(d * radius, inward ? -d : d, {u, v});
        }
    }
    const auto row = static_cast<std::uint32_t>(slices + 1);
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            const std::uint32_t a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            // Same four corners in the opposite order, so the winding agrees with the normals
            // chosen above.
            if (inward) mesh.addQuad(a, a + row, a + row + 1, a + 1);
            else mesh.addQuad(a, a + 1, a + row + 1, a + row);
        }
    }
    return mesh;
}

// The ghost's translucent spheres.
#include "render/ghost_pass.h"

#include "render/shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <cmath>

// Builds one unit sphere as a plain triangle list and draws it many times in a single instanced,
// alpha-blended call. The constructor makes the sphere once and ties two buffers to one vertex
// array: the fixed shape, read per vertex, and the instances, read once per sphere. Each draw
// refills the instance buffer before issuing the call. A GL context must be current for
// construction and drawing, though not for generating the triangles.
std::vector<glm::vec3> ghostSphere(int rings, int segments) {
    const auto at = [&](int ring, int segment) {
        const float theta = 3.14159265f * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 6.28318531f * static_cast<float>(segment) / static_cast<float>(segments);
        return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    };
    std::vector<glm::vec3> triangles;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // At ring 0 corners a and d meet at the pole, and at the last ring b and c do, so
            // those quads give one triangle each.
            const glm::vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            // Wound outward: the front faces are the ones seen from outside.
            if (r > 0) triangles.insert(triangles.end(), {a, d, c});
            if (r < rings - 1) triangles.insert(triangles.end(), {a, c, b});
        }
    }
    return triangles;
}

GhostPass::GhostPass() {
    program_ = Shader("Shaders/ghost.vert", "Shaders/ghost.frag").program;
    // 8 rings of 12 segments give 12 * (2 * 8 - 2) = 168 triangles, so 504 vertices.
    const std::vector<glm::vec3> sphere = ghostSphere(8, 12);
    vertices_ = static_cast<GLsizei>(sphere.size());
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &shape_);
    glGenBuffers(1, &instances_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, shape_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sphere.size() * sizeof(glm::vec3)), sphere.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    for (GLuint attribute = 1; attribute <= 2; ++attribute) {
        glEnableVertexAttribArray(attribute);
        // The pointer call records the buffer bound at that moment, so instances_ must be bound
        // first. Attribute 1 reads centreRadius at byte 0, attribute 2 colour at byte 16.
        glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, sizeof(GhostInstance),
                              reinterpret_cast<const void*>((attribute - 1) * sizeof(glm::vec4)));  // NOLINT
        glVertexAttribDivisor(attribute, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GhostPass::draw(const std::vector<GhostInstance>& instances, const glm::mat4& view, const glm::mat4& projection) {
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(GhostInstance));
    // Capacity counts instances and never shrinks: draws of 5, 3 and 8 allocate, overwrite in
    // place, then allocate again.
    if (instances.size() > capacity_) {
        glBufferData(GL_ARRAY_BUFFER, bytes, instances.data(), GL_STREAM_DRAW);
        capacity_ = instances.size();
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    GLboolean blend = GL_FALSE, depthMask = GL_TRUE, cull = GL_FALSE;
    glGetBooleanv(GL_BLEND, &blend);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetBooleanv(GL_CULL_FACE, &cull);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Seen through: what stands behind a ghost still shows, and a ghost behind a wall is hidden.
    glDepthMask(GL_FALSE);
    // Under GL's default culling only the near half is blended, so a sphere doesn't tint a pixel
    // twice.
    glEnable(GL_CULL_FACE);
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "view"), 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(glGetUniformLocation(program_, "projection"), 1, GL_FALSE, glm::value_ptr(projection));
    glBindVertexArray(vao_);
    // With no depth written, overlapping spheres blend in the order of the vector.
    glDrawArraysInstanced(GL_TRIANGLES, 0, vertices_, static_cast<GLsizei>(instances.size()));
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(depthMask);
    if (!cull) glDisable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
}

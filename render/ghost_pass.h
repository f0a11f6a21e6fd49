// The ghost's pass: translucent spheres (its player, the trail behind it, its ball, the ring it
// scored through) drawn into the frame's target after the particles, seen through and never
// hiding what is behind them, with depth tested but not written.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

struct GhostInstance {
    glm::vec4 centreRadius{0.0f};  // world place, radius
    glm::vec4 colour{0.0f};        // linear colour, opacity
};

// A sphere of this many triangles, made once: the shape every instance draws.
std::vector<glm::vec3> ghostSphere(int rings, int segments);

class GhostPass {
public:
    // Its GL objects end with the context, as every other's.
    GhostPass();
    ~GhostPass() = default;
    GhostPass(const GhostPass&) = delete;
    GhostPass& operator=(const GhostPass&) = delete;

    // Draws the instances into the bound target, each as opaque as its colour says (the fade
    // near the eye is decided before, by ghostSeenFrom); GL's state is as it was afterwards.
    void draw(const std::vector<GhostInstance>& instances, const glm::mat4& view, const glm::mat4& projection);

private:
    GLuint program_ = 0;
    GLuint vao_ = 0;
    GLuint shape_ = 0;
    GLuint instances_ = 0;
    GLsizei vertices_ = 0;
    std::size_t capacity_ = 0;
};

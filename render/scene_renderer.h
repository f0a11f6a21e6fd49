// The frame's renderer: what the scene traversal hands over (items, lights, the sun record)
// and the camera matrices.
#pragma once

#include "render/light_record.h"
#include "render/render_item.h"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <list>
#include <vector>

class SceneRenderer {
public:
    // The sun record, rewritten each frame by the sun.
    glm::vec3 sunPosition{0.0f};
    glm::vec3 sunDirection{0.0f};
    GLuint shadowFramebuffer = 0;
    GLuint shadowDepthTexture = 0;
    GLuint sunQuadVao = 0;
    GLuint sunTexture = 0;
    const GLuint* flareTextures = nullptr;  // nine names owned by the sun

    std::list<RenderItem> items;      // arranged by submit
    std::vector<LightRecord> lights;  // in traversal order
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 lightSpaceMatrix{1.0f};

    SceneRenderer() = default;

    // Called by the scene traversal once per mesh per frame; keeps a copy in `items`.
    void submit(RenderItem item);
};

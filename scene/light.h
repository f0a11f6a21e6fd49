// Lights in the scene graph; the sun also owns its shadow map, sprite quad and sprite textures.
#pragma once

#include "render/light_record.h"
#include "scene/scene_object.h"

#include <GL/glew.h>

#include <array>
#include <memory>

class Light : public SceneObject {
public:
    explicit Light(const glm::mat4& transform);

    void collect(SceneRenderer& renderer, glm::mat4 parentWorld) override;
    void print(std::ostream& out) const override;

    // Attenuation: every creator sets these before the first frame.
    float constant = 1.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;
    glm::vec3 ambient{0.0f};
    glm::vec3 diffuse{0.0f};
    glm::vec3 specular{0.0f};

protected:
    LightRecord record(const glm::mat4& world, const glm::vec3& direction) const;
};

class DirectionalLight : public Light, public std::enable_shared_from_this<DirectionalLight> {
public:
    static const int shadowMapSize = 8192;
    static const int flareCount = 9;

    // Creates the GPU resources; needs a current GL context.
    explicit DirectionalLight(const glm::mat4& transform);

    // Also writes the renderer's sun record.
    void collect(SceneRenderer& renderer, glm::mat4 parentWorld) override;

    glm::vec3 direction{0.0f};
    GLuint shadowFramebuffer = 0;
    GLuint shadowDepthTexture = 0;
    GLuint sunQuadVbo = 0;
    GLuint sunQuadVao = 0;
    GLuint sunTexture = 0;
    std::array<GLuint, flareCount> flareTextures{};
};

// Lights and the sun's GPU resources.
#include "scene/light.h"

#include "assets/textures.h"
#include "render/scene_renderer.h"
#include "render/textured_quad.h"

#include <SOIL/SOIL.h>

#include <string>

namespace {

void createShadowMap(GLuint& framebuffer, GLuint& depthTexture, int size) {
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    // Sixteen bits of depth: a step of 1999 / 65535 units is below the smallest shadow bias, so the
    // shadows look as with the driver's 24 bits, in half the memory the driver must zero at start
    // and the scene pass must read.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Outside the map everything reads as farthest away, so nothing there is shadowed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A sprite texture from an image file; a file that does not load becomes one black texel,
// which adds nothing to the additive sun and flares.
GLuint loadSpriteTexture(const std::string& path, int channels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const unsigned char black[4] = {0, 0, 0, 0};
    uploadImageFile(path, channels, black);
    glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

}  // namespace

Light::Light(const glm::mat4& transform) : SceneObject(transform) {}

LightRecord Light::record(const glm::mat4& world, const glm::vec3& direction) const {
    LightRecord r;
    r.constant = constant;
    r.linear = linear;
    r.quadratic = quadratic;
    r.ambient = ambient;
    r.diffuse = diffuse;
    r.specular = specular;
    r.position = glm::vec3(world * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    r.direction = direction;
    return r;
}

void Light::collect(SceneRenderer& renderer, glm::mat4 parentWorld) {
    glm::mat4 world = parentWorld * transform;
    renderer.lights.push_back(record(world, glm::vec3(0.0f)));
    collectChildren(renderer, world);
}

void Light::print(std::ostream& out) const {
    out << "~Light~\n\n";
    printMatrix(out, transform);
}

DirectionalLight::DirectionalLight(const glm::mat4& transform) : Light(transform) {
    createShadowMap(shadowFramebuffer, shadowDepthTexture, shadowMapSize);
    createTexturedQuad(sunQuadVao, sunQuadVbo);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    sunTexture = loadSpriteTexture("myTex/sun1.png", SOIL_LOAD_RGB);
    for (int i = 0; i < flareCount; ++i) {
        flareTextures[i] = loadSpriteTexture("myTex/flare" + std::to_string(i) + ".png", SOIL_LOAD_RGBA);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void DirectionalLight::collect(SceneRenderer& renderer, glm::mat4 parentWorld) {
    glm::mat4 world = parentWorld * transform;
    LightRecord r = record(world, direction);
    renderer.sunPosition = r.position;
    renderer.sunDirection = r.direction;
    renderer.shadowFramebuffer = shadowFramebuffer;
    renderer.shadowDepthTexture = shadowDepthTexture;
    renderer.sunQuadVao = sunQuadVao;
    renderer.sunTexture = sunTexture;
    renderer.flareTextures = flareTextures.data();
    renderer.lights.push_back(r);
    collectChildren(renderer, world);
}

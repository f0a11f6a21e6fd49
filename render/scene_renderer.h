// The frame's 3D view: items and lights gathered from the scene, drawn through shadow, scene,
// sun and flare, blur and composite passes.
#pragma once

#include "render/light_record.h"
#include "render/pass_timer.h"
#include "render/render_item.h"
#include "render/shader.h"
#include "render/texture_unit_cache.h"
#include "scene/plane.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <list>
#include <vector>

// Objects drawn in the current frame, after culling; the help page shows it.
extern int renderedObjectCount;

// A sampler for the shadow map: depth comparison and bilinear filtering of four texels in one
// fetch, and nothing shadowed outside the map.
GLuint createShadowSampler();
// A sampler for the material textures: repeating, with filters the scene pass sets each frame.
GLuint createMaterialSampler();

class SceneRenderer {
public:
    // A renderer that only gathers items and lights, with no GL resources (for traversal).
    SceneRenderer() = default;
    // The full renderer: builds the blur and composite programs and the bloom targets.
    SceneRenderer(Shader shadow, Shader sun, Shader flare);

    // Inserts the item so that shading models stay together and shared textures sit side by side.
    void submit(RenderItem item);

    void shadowPass();
    // Draws the visible items lit into the bloom target, then the sun and flares and the blur;
    // empties the item and light lists and leaves the bloom target bound.
    void scenePass();
    // Puts the bloom target and its blurred bright part on the window.
    void compositePass();

    // The sun record, rewritten by the sun every frame.
    glm::vec3 sunPosition{0.0f};
    glm::vec3 sunDirection{0.0f};
    GLuint shadowFramebuffer = 0;
    GLuint shadowDepthTexture = 0;
    GLuint sunQuadVao = 0;
    GLuint sunTexture = 0;
    const GLuint* flareTextures = nullptr;

    std::list<RenderItem> items;
    std::vector<LightRecord> lights;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 lightSpaceMatrix{1.0f};

    Shader shadowShader, sunShader, flareShader;
    Shader blurShader, compositeShader;

    GLuint hdrFramebuffer = 0;
    GLuint depthRenderbuffer = 0;
    GLuint colorTextures[2] = {0, 0};
    GLenum drawBuffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    GLuint pingpongFramebuffers[2] = {0, 0};
    GLuint pingpongTextures[2] = {0, 0};
    GLuint quadVao = 0;
    GLuint quadVbo = 0;
    bool horizontal = true;
    int textureUnits = 0;
    // Samples the shadow map during the scene pass: depth comparison and bilinear filtering in
    // one fetch. The depth texture keeps its own nearest, non-comparing parameters.
    GLuint shadowSampler = 0;
    // Samples every material texture during the scene pass, with the run-time filters of F4
    // and F5: the switches reach each texture of a textured mesh on whatever unit it sits,
    // and the textures keep their own parameters.
    GLuint materialSampler = 0;

    // The window's real framebuffer size, which the composite fills; the off-screen targets
    // keep the requested window size. Start-up sets it from the window.
    int outputWidth = 0;
    int outputHeight = 0;

    // Measure the passes and our CPU work inside them when set (the benchmark); null in the game.
    PassTimer* passTimer = nullptr;
    CpuTally* cpuTally = nullptr;

private:
    void createBloomTargets();
    void prepareSceneProgram(const Shader& shader);
    void setItemState(const RenderItem& item, GLuint program, TextureUnitCache& cache);
    void drawItemGeometry(const RenderItem& item);
    void drawVisibleItems();
    void sunPass();
    void blurPass();
};

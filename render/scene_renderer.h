// The frame's 3D view: items and lights gathered from the scene, drawn through shadow, scene,
// sun and flare, blur and composite passes.
#pragma once

#include "assets/skyline.h"
#include "render/bloom_kernel.h"
#include "render/light_record.h"
#include "render/pass_timer.h"
#include "render/render_item.h"
#include "render/render_levers.h"
#include "render/shader.h"
#include "render/shadow_regions.h"
#include "render/texture_unit_cache.h"
#include "core/plane.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Objects drawn in the current frame, after culling; the help page shows it.
extern int renderedObjectCount;

// A sampler for the shadow map: depth comparison and bilinear filtering of four texels in one
// fetch, and nothing shadowed outside the map.
GLuint createShadowSampler();
// A sampler for the material textures: repeating, with filters the scene pass sets each frame.
GLuint createMaterialSampler();

// The two targets the blur runs through, at 1 / divisor of the window's size.
struct BlurTargets {
    int divisor = 1;
    int width = 0, height = 0;
    GLuint framebuffers[2] = {0, 0};
    GLuint textures[2] = {0, 0};
};

// Both blur targets for a window of width x height, RGB16F with linear filtering; leaves the
// second framebuffer bound.
BlurTargets createBlurTargets(int width, int height, int divisor);
void deleteBlurTargets(BlurTargets& targets);

class SceneRenderer {
public:
    // A renderer that only gathers items and lights, with no GL resources (for traversal).
    SceneRenderer() = default;
    // The full renderer: builds the blur and composite programs and the bloom targets.
    SceneRenderer(Shader shadow, Shader sun, Shader flare);

    // Inserts the item so that shading models stay together and shared textures sit side by side.
    void submit(RenderItem item);

    // The sun's depth map. With the kept map on, only the regions under casters that moved since
    // the last pass are cleared and drawn again, with the casters that reach them; the whole map
    // is drawn on the first pass, when the sun or the map changes, and after redrawShadowMapWhole.
    void shadowPass();
    // For whoever draws into the shadow map besides this pass: the next pass draws it whole.
    void redrawShadowMapWhole() { keptShadow_.valid = false; }
    // The regions of the map the last shadow pass cleared and drew (the whole map as one).
    std::vector<TexelRect> shadowRegionsDrawn;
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
    Shader sameSizeCompositeShader;  // when the framebuffer has the scene's own size
    Shader downsampleShader;         // takes the bright image down to a reduced blur chain

    GLuint hdrFramebuffer = 0;
    GLuint depthRenderbuffer = 0;
    GLuint colorTextures[2] = {0, 0};
    GLenum drawBuffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // The blur's ping-pong targets; after the blur, textures[horizontal ? 0 : 1] holds the glow.
    BlurTargets blurTargets;
    GLuint glowTexture() const { return blurTargets.textures[horizontal ? 0 : 1]; }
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

    // The window's framebuffer size, which the composite fills and the off-screen targets match.
    int outputWidth = 0;
    int outputHeight = 0;
    // The off-screen targets and the output made again at a new framebuffer size.
    void resize(int width, int height);

    RenderLevers levers;
    // Where the stands close the view: the background is left out below it. None: drawn whole.
    std::optional<Skyline> skyline;

    // Measure the passes and our CPU work inside them when set (the benchmark); null in the game.
    PassTimer* passTimer = nullptr;
    CpuTally* cpuTally = nullptr;

private:
    // What the shadow map holds: the draws of the last pass under its light-space matrix.
    struct KeptShadowMap {
        bool valid = false;
        GLuint framebuffer = 0;
        glm::mat4 lightSpace{1.0f};
        std::vector<ShadowCaster> casters;
    };
    KeptShadowMap keptShadow_;

    void drawShadowCasters(const std::vector<ShadowCaster>& casters, const TexelRect* region);
    // The scene's target and the blur's at the window's size (one place, to be run again at a
    // new size).
    void createBloomTargets(int width, int height);
    void prepareSceneProgram(const Shader& shader);
    void setItemState(const RenderItem& item, GLuint program, TextureUnitCache& cache);
    void drawItemGeometry(const RenderItem& item);
    void drawVisibleItems();
    // The scene program for the item: its shading model's, or the variant of it for the item's
    // kind of surface, built on first use from the same files.
    const Shader& sceneProgramFor(const RenderItem& item);
    std::map<std::string, Shader> surfacePrograms_;
    void sunPass();
    void blurPass();
    bool brightFromImage() const { return levers.brightFromImage && blurTargets.divisor > 1; }
    // The scene's image taken down into the blur chain, each texel keeping what blooms.
    void takeSceneBrightDown();
    // The second target's bloom within the window region added to the blur chain.
    void addBrightRegion(const TexelRect& region);
    // Sets the tent downsample's program and taps for the blur chain's divisor.
    void useTentDownsample();
    // The current program's full-target quad from source into the reduced chain's first target;
    // leaves the scene's target bound at the window's size and no program.
    void drawIntoReducedGlow(GLuint source);
    Shader sceneBrightShader_;  // built for the divisor below
    int sceneBrightDivisor_ = 0;
    void blurStep(GLuint target, GLuint source, bool horizontal, const BlurKernel& kernel);
    BlurKernel reducedKernel_;  // fitted for the divisor of the blur targets it was made for
    int reducedKernelDivisor_ = 0;
};

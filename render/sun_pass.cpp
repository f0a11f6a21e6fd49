// The sun sprite with its occlusion query, and the lens flares when enough of it shows.
#include "render/scene_renderer.h"

#include "render/runtime_settings.h"
#include "core/view_size.h"
#include "render/sun_math.h"
#include "render/uniforms.h"
#include "scene/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <thread>

namespace {

// Draws the bound quad and counts the samples that passed the depth test; waits for the GPU.
// The wait sleeps between polls: a software renderer rasterises on the same cores, and a
// spinning poll took one of them for the whole scene pass (the frame ran 28 % longer on 2 cores).
unsigned int drawCountingSamples() {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint available = 0;
    for (;;) {
        glGetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (available) break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    GLuint samples = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return samples;
}

}  // namespace

void SceneRenderer::sunPass() {
    std::shared_ptr<Camera> camera = Camera::activeCamera();
    if (!camera || !flareTextures) return;
    PassScope timing(passTimer, RenderPass::SunAndFlares);
    if (runtimeSettings.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

    const int spriteUnit = textureUnits - 2;
    glm::mat4 model, sunClip;
    {
        CpuScope ours(cpuTally);
        glUseProgram(sunShader.program);
        setUniform(sunShader.program, "sunTexture", spriteUnit);
        model = sunSpriteModel(sunPosition, camera->worldPosition());
        sunClip = projection * view * model;
        setUniform(sunShader.program, "model", model);
        sunShader.setView(view);
        setUniform(sunShader.program, "projection", projection);
    }
    // With what blooms taken from the scene's image, the sprites' own bloom goes to the second
    // target, cleared only where they may fall (with room for the downsample's tent).
    TexelRect region;
    if (brightFromImage()) {
        {
            CpuScope ours(cpuTally);
            region = sunAndFlaresRect(sunClip, viewSize.width, viewSize.height, 2 * blurTargets.divisor + 2);
        }
        if (!region.empty()) {
            glDrawBuffers(2, drawBuffers);
            glEnable(GL_SCISSOR_TEST);
            glScissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
            const GLfloat nothing[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            glClearBufferfv(GL_COLOR, 1, nothing);
        }
    }
    glActiveTexture(GL_TEXTURE0 + spriteUnit);
    glBindTexture(GL_TEXTURE_2D, sunTexture);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindVertexArray(sunQuadVao);
    unsigned int samples = drawCountingSamples();
    glUseProgram(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const SunOnScreen sun = sunOnScreen(sunClip);
    if (flaresVisible(sun, samples, viewSize.width, viewSize.height)) {
        glDisable(GL_DEPTH_TEST);
        glUseProgram(flareShader.program);
        setUniform(flareShader.program, "flareTexture", spriteUnit);
        FlareLayout flares = layoutFlares(sun.sx, sun.sy);
        setUniform(flareShader.program, "distanceFactor", flares.distanceFactor);
        glm::mat4 spriteScale = glm::scale(glm::mat4(1.0f), glm::vec3(0.2f));
        glActiveTexture(GL_TEXTURE0 + spriteUnit);
        glBlendFunc(GL_ONE, GL_ONE);
        for (int i = 0; i < 9; ++i) {
            glm::vec3 at(flares.positions[i], -1.0f);
            setUniform(flareShader.program, "model", glm::translate(glm::mat4(1.0f), at) * spriteScale);
            glBindTexture(GL_TEXTURE_2D, flareTextures[i]);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        glEnable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    glBindVertexArray(0);
    if (runtimeSettings.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (!region.empty()) {
        glDisable(GL_SCISSOR_TEST);
        glDrawBuffers(1, drawBuffers);
        addBrightRegion(region);
    }
}

// The scene renderer's set-up, item ordering and the lit scene pass.
#include "render/scene_renderer.h"

#include "render/runtime_settings.h"
#include "core/view_size.h"
#include "render/opaque_drawing.h"
#include "render/sun_math.h"
#include "render/texture_unit_cache.h"
#include "render/textured_quad.h"
#include "render/uniforms.h"
#include "scene/camera.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

int renderedObjectCount = 0;

SceneRenderer::SceneRenderer(Shader shadow, Shader sun, Shader flare)
    : shadowShader(std::move(shadow)), sunShader(std::move(sun)), flareShader(std::move(flare)) {
    blurShader = Shader("Shaders/gauss.vert", "Shaders/gauss.frag");
    compositeShader = Shader("Shaders/gauss.vert", "Shaders/final.frag");
    sameSizeCompositeShader = Shader("Shaders/gauss.vert", "Shaders/final.frag", "#define SAME_SIZE 1\n");
    downsampleShader = Shader("Shaders/gauss.vert", "Shaders/downsample.frag");
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &textureUnits);
    createTexturedQuad(quadVao, quadVbo);  // stays bound
    createBloomTargets(viewSize.width, viewSize.height);
    shadowSampler = createShadowSampler();
    materialSampler = createMaterialSampler();
    outputWidth = viewSize.width;
    outputHeight = viewSize.height;
}

GLuint createShadowSampler() {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the map the depth reads as farthest away, so nothing there is shadowed.
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return sampler;
}

GLuint createMaterialSampler() {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return sampler;
}

void SceneRenderer::submit(RenderItem item) {
    insertRenderItem(items, std::move(item));
}

void SceneRenderer::prepareSceneProgram(const Shader& shader) {
    glUseProgram(shader.program);
    shader.setView(view);
    setUniform(shader.program, "projection", projection);
    shader.setLights(lights);
    setUniform(shader.program, "lightSpaceMatrix", lightSpaceMatrix);
    setUniform(shader.program, "shadowMap", textureUnits - 1);
    glActiveTexture(GL_TEXTURE0 + textureUnits - 1);
    glBindTexture(GL_TEXTURE_2D, shadowDepthTexture);
    glBindSampler(textureUnits - 1, shadowSampler);
}

void SceneRenderer::setItemState(const RenderItem& item, GLuint program, TextureUnitCache& cache) {
    setUniform(program, "model", item.model);
    setUniform(program, "material.shininess", item.shininess);

    int diffuseNumber = 1, specularNumber = 1, normalNumber = 1;
    bool specularAssigned = false;
    for (const MeshTexture& texture : item.textures) {
        int number = 0;
        if (texture.type == "texture_diffuse") {
            number = diffuseNumber++;
        } else if (texture.type == "texture_specular") {
            number = specularNumber++;
            specularAssigned = true;
        } else if (texture.type == "texture_normal") {
            number = normalNumber++;
        }
        std::string sampler = "material." + texture.type + std::to_string(number);
        UnitAssignment assignment = assignTextureUnit(cache, texture.id);
        if (assignment.bind) glActiveTexture(GL_TEXTURE0 + assignment.unit);
        setUniform(program, sampler, assignment.unit);
        if (assignment.bind) {
            glBindTexture(GL_TEXTURE_2D, texture.id);
            glBindSampler(static_cast<GLuint>(assignment.unit), materialSampler);
        }
    }

    if (item.textures.empty()) {
        setUniform(program, "useDefaultMaterial", 1);
        setUniform(program, "default_material.diffuseColor", item.defaultMaterial.diffuseColor);
        setUniform(program, "default_material.specularColor", item.defaultMaterial.specularColor);
        setUniform(program, "default_material.shininess", item.defaultMaterial.shininess);
    } else {
        setUniform(program, "useDefaultMaterial", 0);
        setUniform(program, "useSpecular", specularAssigned ? 1 : 0);
    }
    setUniform(program, "luminanceOnly", item.luminanceOnly ? 1 : 0);
}

void SceneRenderer::drawItemGeometry(const RenderItem& item) {
    glBindVertexArray(item.vao);
    if (runtimeSettings.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT, nullptr);
    if (runtimeSettings.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindVertexArray(0);
}

void SceneRenderer::scenePass() {
    drawVisibleItems();
    sunPass();
    blurPass();
    items.clear();
    lights.clear();
}

const Shader& SceneRenderer::sceneProgramFor(const RenderItem& item) {
    const Shader& base = shadingPrograms.at(item.shadingModel);
    if (!levers.surfacePrograms || base.fragmentPath.empty()) return base;
    const SurfaceKind kind = surfaceKind(item);
    if (kind == SurfaceKind::Any) return base;
    // Programs built from the same files share their variants, whatever their shading model.
    // The background's own variant clips it below the skyline.
    const std::string definitions =
        surfaceDefinitions(kind) + (item.background && levers.backgroundAboveSkyline ? "#define SKY_CLIP 1\n" : "");
    const std::string key = base.vertexPath + '\n' + base.fragmentPath + '\n' + definitions;
    auto found = surfacePrograms_.find(key);
    if (found == surfacePrograms_.end()) {
        found = surfacePrograms_.emplace(key, Shader(base.vertexPath.c_str(), base.fragmentPath.c_str(), definitions))
                    .first;
    }
    return found->second;
}

void SceneRenderer::drawVisibleItems() {
    PassScope timing(passTimer, RenderPass::Scene);
    // Items whose shading model has no program are not drawn. Assimp's shading modes are
    // never negative, so -1 means no program yet.
    GLuint program = 0;
    bool programChosen = false;
    auto switchProgram = [&](const Shader& shader) {
        prepareSceneProgram(shader);
        program = shader.program;
        programChosen = true;
    };
    if (!items.empty() && shadingPrograms.count(items.front().shadingModel)) {
        switchProgram(sceneProgramFor(items.front()));
    }
    renderedObjectCount = 0;
    TextureUnitCache cache(textureUnits - 2);
    glSamplerParameteri(materialSampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(runtimeSettings.textureMinFilter));
    glSamplerParameteri(materialSampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(runtimeSettings.textureMagFilter));

    std::vector<Plane> planes;
    {
        CpuScope ours(cpuTally);
        if (std::shared_ptr<Camera> camera = Camera::activeCamera()) planes = camera->worldFrustumPlanes();
    }

    glViewport(0, 0, viewSize.width, viewSize.height);
    glBindFramebuffer(GL_FRAMEBUFFER, hdrFramebuffer);
    // A second output costs a software renderer an eighth of the pass; the downsample takes what
    // blooms from the image instead when it can.
    glDrawBuffers(brightFromImage() ? 1 : 2, drawBuffers);
    // A background around the eye, drawn first, writes every pixel of both outputs: clearing
    // their colour first would only fill the target twice.
    const glm::vec3 eye = glm::vec3(glm::inverse(view)[3]);
    bool covered = false;
    if (levers.coveredTargetsUncleared && levers.backgroundFirst && !runtimeSettings.wireframe) {
        CpuScope ours(cpuTally);
        for (const RenderItem& item : items) {
            if (item.background && shadingPrograms.count(item.shadingModel) &&
                glm::length(eye - item.worldCentre) < item.boundingRadius) {
                covered = true;
            }
        }
    }
    glClear(covered ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Every scene fragment is opaque (its alpha keeps the luminance it blooms by, not a
    // coverage), so blending would only read the target back, and get it wrong.
    OpaqueDrawing opaque;
    // The world's meshes are closed or seen from one side, wound counter-clockwise seen from
    // outside: their back faces never show, and rasterising them cost a tenth of the pass.
    if (levers.cullBackFaces) glEnable(GL_CULL_FACE);
    bool mirrored = false;

    // The background first, without the depth test: whatever is nearer covers it anyway, and its
    // pixels, most of a frame under the open sky, skip reading and writing the depth buffer.
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    const bool backgroundFirst = levers.backgroundFirst;
    // Below the skyline the stands cover the background: its variant clips it there (a degree
    // lower, for the sky's facets and the rim's), and anywhere else draws it whole.
    float skyClipSine = -2.0f;
    if (levers.backgroundAboveSkyline && skyline && !runtimeSettings.wireframe) {
        CpuScope ours(cpuTally);
        if (std::optional<float> lowest = lowestSkyElevation(*skyline, eye)) {
            skyClipSine = std::sin(std::max(*lowest - glm::radians(1.0f), -glm::half_pi<float>()));
        }
    }
    // Some drivers clip by what the vertex program writes even with the clip distance disabled:
    // the variant always gets its value.
    auto clipSky = [&](GLuint skyProgram) {
        const GLint location = glGetUniformLocation(skyProgram, "skyClip");
        if (location < 0) return false;
        glUniform4fv(location, 1, &glm::vec4(eye, skyClipSine)[0]);
        glEnable(GL_CLIP_DISTANCE0);
        return true;
    };
    for (int round = backgroundFirst ? 0 : 1; round < 2; ++round) {
        const bool backgroundRound = round == 0;
        if (depthTest && backgroundRound) glDisable(GL_DEPTH_TEST);
        if (depthTest && !backgroundRound) glEnable(GL_DEPTH_TEST);
        for (const RenderItem& item : items) {
            {
                CpuScope ours(cpuTally);
                if (backgroundFirst && item.background != backgroundRound) continue;
                if (runtimeSettings.frustumCulling && sphereOutside(planes, item.worldCentre, item.boundingRadius))
                    continue;
                if (!shadingPrograms.count(item.shadingModel)) continue;
                ++renderedObjectCount;
                const Shader& shader = sceneProgramFor(item);
                if (!programChosen || shader.program != program) switchProgram(shader);
                setItemState(item, program, cache);
            }
            const bool clipped = item.background && levers.backgroundAboveSkyline && clipSky(program);
            if (mirrorsWinding(item.model) != mirrored) {
                mirrored = !mirrored;
                glFrontFace(mirrored ? GL_CW : GL_CCW);
            }
            drawItemGeometry(item);
            if (clipped) glDisable(GL_CLIP_DISTANCE0);
        }
    }

    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);

    for (int unit = 0; unit < static_cast<int>(cache.size()); ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindSampler(static_cast<GLuint>(unit), 0);
    }
    glBindSampler(textureUnits - 1, 0);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
    if (brightFromImage()) takeSceneBrightDown();
}

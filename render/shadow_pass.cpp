// The sun's depth map: every item drawn from the sun into the shadow framebuffer, whole or only
// where something moved.
#include "render/scene_renderer.h"

#include "render/sun_math.h"
#include "render/uniforms.h"
#include "scene/light.h"

namespace {

// Past this share of the map, clearing and drawing it whole costs no more.
const double wholeMapShare = 0.5;

}  // namespace

// Needs shadowShader to be the current program, as the uniform goes to whichever program is in
// use. A null region draws every caster; otherwise a caster whose footprint misses the region is
// skipped, since the scissor would discard all its texels.
void SceneRenderer::drawShadowCasters(const std::vector<ShadowCaster>& casters, const TexelRect* region) {
    for (const ShadowCaster& caster : casters) {
        if (region && !overlaps(caster.footprint, *region)) continue;
        {
            CpuScope ours(cpuTally);
            setUniform(shadowShader.program, "model", caster.model);
        }
        glBindVertexArray(caster.vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(caster.indexCount), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
    }
}

void SceneRenderer::shadowPass() {
    PassScope timing(passTimer, RenderPass::Shadow);
    const int size = DirectionalLight::shadowMapSize;
    std::vector<ShadowCaster> casters;
    std::vector<TexelRect> regions;
    bool whole = true;
    {
        CpuScope ours(cpuTally);
        lightSpaceMatrix = lightSpaceMatrixFor(sunPosition, sunDirection);
        glUseProgram(shadowShader.program);
        setUniform(shadowShader.program, "lightSpaceMatrix", lightSpaceMatrix);
        casters.reserve(items.size());
        for (const RenderItem& item : items) {
            const float radius = item.boundingRadius * largestScale(item.model);
            casters.push_back({item.vao, item.indexCount, item.model,
                               sphereFootprint(lightSpaceMatrix, item.worldCentre, radius, size)});
        }
        // The kept depths are reused only if they lie in this same framebuffer and were drawn with
        // an equal matrix, because a different matrix moves footprints and depths alike. Otherwise
        // whole stays true.
        if (levers.keptShadowMap && keptShadow_.valid && keptShadow_.framebuffer == shadowFramebuffer &&
            keptShadow_.lightSpace == lightSpaceMatrix) {
            regions = mergeRegions(changedFootprints(keptShadow_.casters, casters), levers.shadowRegionMergeTexels);
            long long area = 0;
            for (const TexelRect& region : regions) area += region.area();
            // Overlapping regions count twice in the area. If nothing changed, regions is empty
            // and area is 0, so whole becomes false and the pass neither clears nor draws.
            whole = static_cast<double>(area) > wholeMapShare * size * size;
        }
    }
    glViewport(0, 0, size, size);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    if (whole) regions = {TexelRect{0, 0, size, size}};
    shadowRegionsDrawn = regions;
    if (whole) {
        glClear(GL_DEPTH_BUFFER_BIT);
        drawShadowCasters(casters, nullptr);
    } else {
        glEnable(GL_SCISSOR_TEST);
        for (const TexelRect& region : regions) {
            glScissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
            // The clear obeys the scissor but erases the depths of unmoved casters in the region
            // too, so every caster reaching it is drawn again, not only those that changed.
            glClear(GL_DEPTH_BUFFER_BIT);
            drawShadowCasters(casters, &region);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    // Moved out last because the draws above read the list; the next frame compares its own
    // casters against it.
    keptShadow_ = {true, shadowFramebuffer, lightSpaceMatrix, std::move(casters)};
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

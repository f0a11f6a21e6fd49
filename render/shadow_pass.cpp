// The sun's depth map: every item drawn from the sun into the shadow framebuffer.
#include "render/scene_renderer.h"

#include "render/sun_math.h"
#include "render/uniforms.h"
#include "scene/light.h"

void SceneRenderer::shadowPass() {
    PassScope timing(passTimer, RenderPass::Shadow);
    {
        CpuScope ours(cpuTally);
        lightSpaceMatrix = lightSpaceMatrixFor(sunPosition, sunDirection);
        glUseProgram(shadowShader.program);
        setUniform(shadowShader.program, "lightSpaceMatrix", lightSpaceMatrix);
    }
    glViewport(0, 0, DirectionalLight::shadowMapSize, DirectionalLight::shadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glClear(GL_DEPTH_BUFFER_BIT);
    for (const RenderItem& item : items) {
        {
            CpuScope ours(cpuTally);
            setUniform(shadowShader.program, "model", item.model);
        }
        glBindVertexArray(item.vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
    }
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

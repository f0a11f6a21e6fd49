// A frame's rendering steps.
#include "app/frame.h"

#include "app/ghost_look.h"
#include "app/hud.h"
#include "app/world.h"
#include "core/view_size.h"
#include "scene/camera_math.h"

void setCameraMatrices(SceneRenderer& renderer) {
    std::shared_ptr<Camera> camera = Camera::activeCamera();
    if (!camera) {
        renderer.projection = glm::mat4(1.0f);
        return;
    }
    renderer.projection = cameraProjection(camera->fov, viewSize.aspect(), camera->nearPlane, camera->farPlane);
    renderer.view = camera->viewMatrix();
}

void renderFrame(World& world, float deltaTime, const FrameHooks& hooks) {
    renderFrame(world, deltaTime, hooks, ModeOverlay{});
}

void renderFrame(World& world, float deltaTime, const FrameHooks& hooks, const ModeOverlay& overlay) {
    SceneRenderer& renderer = *world.renderer;
    renderer.shadowPass();
    if (hooks.afterShadowPass) hooks.afterShadowPass();
    renderer.scenePass();  // leaves the bloom target bound
    if (hooks.afterScenePass) hooks.afterScenePass();
    {
        PassScope timing(renderer.passTimer, RenderPass::ParticleUpdate);
        world.particles->updateParticles(deltaTime);
    }
    {
        PassScope timing(renderer.passTimer, RenderPass::ParticleDraw);
        // The scene was drawn with the view from before the camera moved; the particles take the
        // camera as it is now.
        std::shared_ptr<Camera> camera = Camera::activeCamera();
        world.particles->drawParticles(camera ? camera->viewMatrix() : renderer.view, renderer.projection);
    }
    if (world.ghostPass && (!world.ghost.empty() || !world.marks.empty())) {
        PassScope timing(renderer.passTimer, RenderPass::Ghost);
        std::shared_ptr<Camera> camera = Camera::activeCamera();
        const glm::mat4 view = camera ? camera->viewMatrix() : renderer.view;
        // Faded by its nearness to the eye the picture is seen from; the next ring's mark with it.
        const glm::vec3 eye(glm::inverse(view)[3]);
        std::vector<GhostInstance> seen = ghostSeenFrom(world.ghost, eye);
        seen.insert(seen.end(), world.marks.begin(), world.marks.end());
        world.ghostPass->draw(seen, view, renderer.projection);
    }
    {
        PassScope timing(renderer.passTimer, RenderPass::Overlay);
        drawHud(world.textProgram, *world.hudFont, *world.helpTitleFont, world.switches, viewSize.width,
                viewSize.height, overlay);
    }
    renderer.compositePass();
}

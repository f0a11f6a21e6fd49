// A frame's rendering steps.
#include "app/frame.h"

#include "app/hud.h"
#include "app/screenshot.h"
#include "app/world.h"

void renderFrame(World& world, float /*deltaTime*/, const FrameHooks& hooks) {
    SceneRenderer& renderer = *world.renderer;
    renderer.shadowPass();
    if (hooks.afterShadowPass) hooks.afterShadowPass();
    renderer.scenePass();  // leaves the bloom target bound
    if (hooks.afterScenePass) hooks.afterScenePass();
    // Seam: the particles are updated with deltaTime and drawn here, with the camera's view
    // after this frame's motion.
    {
        PassScope timing(renderer.passTimer, RenderPass::Overlay);
        drawHud(world.textProgram, *world.hudFont, *world.helpTitleFont);
    }
    renderer.compositePass();
    // What the player is about to see, before the swap.
    takeRequestedScreenshot(renderer.outputWidth, renderer.outputHeight);
}

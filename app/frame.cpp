// A frame's rendering steps.
#include "app/frame.h"

#include "app/world.h"

void renderFrame(World& world, float /*deltaTime*/) {
    SceneRenderer& renderer = *world.renderer;
    renderer.shadowPass();
    renderer.scenePass();  // leaves the bloom target bound
    // Seam: the particles are updated with deltaTime and drawn here, with the camera's view
    // after this frame's motion.
    // Seam: the overlay text is drawn here, into the bloom target.
    renderer.compositePass();
}

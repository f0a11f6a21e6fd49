// The rendering steps of one frame, in the game's order: the game loop, the benchmark and the
// frame tests all draw through this, so what is measured and tested is what the player sees.
#pragma once

#include <functional>

class SceneRenderer;
struct ModeOverlay;
struct World;

// The active camera's projection (at the picture's aspect) and view into the renderer; without
// an active camera the projection becomes the identity and the view stays.
void setCameraMatrices(SceneRenderer& renderer);

// Points between the steps where a caller may act on the frame: tests take one step's result
// away (shadows, flares, bloom) to show what it contributes. Empty in the game.
struct FrameHooks {
    std::function<void()> afterShadowPass;  // the depth map is drawn, the scene not yet
    std::function<void()> afterScenePass;   // scene, sun, flares and blur are in the bloom target
};

// Shadow map, lit scene with sun, flares and blur, particles, overlay (with what the current
// mode puts on it), and the composite on the window. The renderer's view and projection must be
// set and the scene collected; the caller draws the menus over it and swaps the buffers.
void renderFrame(World& world, float deltaTime, const FrameHooks& hooks = {});
void renderFrame(World& world, float deltaTime, const FrameHooks& hooks, const ModeOverlay& overlay);

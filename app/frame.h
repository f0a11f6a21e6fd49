// The rendering steps of one frame, in the game's order: the game loop, the benchmark and the
// frame tests all draw through this, so what is measured and tested is what the player sees.
#pragma once

struct World;

// Shadow map, lit scene with sun, flares and blur, particles, overlay, the composite on the
// window, and a screenshot of it when F12 asked for one. The renderer's view and projection must
// be set and the scene collected; the caller swaps the buffers.
void renderFrame(World& world, float deltaTime);

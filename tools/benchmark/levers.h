// The levers' table: the renderer's levers switched on one after another, the configurations
// taking turns frame by frame in one run, so that each row meets the same load.
#pragma once

#include <functional>

struct CameraPose;

// How the kept shadow map merged its regions when it was first measured (texels).
constexpr long long firstShadowRegionMergeTexels = 1600LL * 1000;
struct World;

// gameFrame: the game's CPU work for frame number n (camera, game step, traversal) before it is
// drawn, on the lap for a null pose. Each row is measured on the lap and at the start view.
void runLeverTable(World& world, int framesPerStep, float timeStep,
                   const std::function<void(int, const CameraPose*)>& gameFrame);

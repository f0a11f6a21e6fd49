// The levers' table: the renderer's levers switched on one after another, the configurations
// taking turns frame by frame in one run, so that each row meets the same load.
#pragma once

#include <functional>

struct World;

// frame: the game's CPU work for frame number n (camera, game step, traversal) before it is drawn.
void runLeverTable(World& world, int framesPerStep, float timeStep, const std::function<void(int)>& gameFrame);

// The particle row: the update and draw of a full list of fireworks, beside a bare copy of that
// list measured in the same run.
#pragma once

struct World;

// Fills the game's particle lists to capacity and measures the given number of rounds of the
// bare copy, the update and the draw; prints the row.
void runParticleRow(World& world, int rounds, float timeStep);

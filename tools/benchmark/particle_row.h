// The particle rows: the draw of two fireworks in the air beside its floor (the same instances as
// bare octahedra), and the update and draw of a full list of fireworks beside a bare copy of that
// list, each measured in the same run.
#pragma once

struct World;

// Draws two fireworks at a time from the stands, each draw beside its floor; then fills the
// game's particle lists to capacity and measures the given number of rounds of the bare copy, the
// update and the draw; prints the rows.
void runParticleRow(World& world, int rounds, float timeStep);

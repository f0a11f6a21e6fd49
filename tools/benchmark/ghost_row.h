// The ghost's row: its steps and its drawing per frame beside the whole frame.
#pragma once

struct World;

// A ghost run for the given frames of frameSeconds (its steps as a frame holds them), its
// spheres drawn into the frame's target; prints the row with its share of frameMedianMs.
void runGhostRow(World& world, int frames, float frameSeconds, double frameMedianMs);

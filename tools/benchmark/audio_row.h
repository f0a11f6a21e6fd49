// The audio row: our sound work per frame (events to cues, the listener, the loops and the
// OpenAL calls) over a scripted run, beside the whole frame it is part of.
#pragma once

struct World;

// Runs the game's per-frame sound for the given frames on OpenAL Soft's silent output (the
// mixing itself is OpenAL's own thread) and prints the row with its share of frameMedianMs.
void runAudioRow(World& world, int frames, float timeStep, double frameMedianMs);

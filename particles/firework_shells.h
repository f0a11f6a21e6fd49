// The kinds of firework shell and which launch makes which. The launch's random value r gives
// the rocket its speed, 70 + 7r; six bands of that speed pick the shell. The compute program
// (Shaders/particle_emitter.comp) compares the same numbers, and the sound decides by them.
#pragma once

#include <array>

enum class ShellKind {
    Peony,          // a sphere of coloured stars around a smaller sphere of a second colour
    Willow,         // slow gold stars whose long trails hang and droop
    Ring,           // a flat ring of stars in a tilted plane
    Chrysanthemum,  // a sphere of coloured stars trailing long gold sparks
    Crossette,      // a few heavy stars that each split into a cross of four
    Strobe,         // a sphere of white stars blinking on and off, each at its own rate and phase
};
inline constexpr int shellKindCount = 6;

// Where each band after the first starts: the launch speeds 70 to 77 cut into six bands of nearly
// equal width at values a float holds exactly, so that the CPU and the GPU agree at the edges.
inline constexpr std::array<float, shellKindCount - 1> shellBandStarts = {71.171875f, 72.328125f, 73.5f, 74.671875f,
                                                                          75.828125f};

// The shell a rocket launched straight up at this speed bursts into.
ShellKind shellKindOf(float launchSpeed);

// The launch speed in the middle of the kind's band.
float launchSpeedOf(ShellKind kind);

// "peony", "willow", "ring", "chrysanthemum", "crossette", "strobe".
const char* shellKindName(ShellKind kind);

// Seconds after the burst when a crossette's stars split (the first of them; the last 0.1 s
// later) and when a strobe's stars start blinking, once their white-hot start is over.
inline constexpr float crossetteSplitAfterBurst = 0.75f;
inline constexpr float strobeBlinkAfterBurst = 0.3f;

// The game's random values: r = k / 32767 with k in 0 .. 32767, from a generator whose sequence
// the C++ standard fixes, so a seed gives the same game on every machine.
#pragma once

#include <cstdint>
#include <random>

class GameRandom {
public:
    explicit GameRandom(std::uint64_t seed = 1)
        : engine_(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))) {}
    // The next value in [0, 1]: the top 15 bits of the next 32-bit draw, over 32767.
    float unit() { return static_cast<float>(engine_() >> 17) / 32767.0f; }

private:
    std::mt19937 engine_;
};

// A seed for a new game from the calendar time and the process.
std::uint64_t freshSeed();

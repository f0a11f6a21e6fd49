// The game's random values: r = rand() / 32767 in [0, 1], with a seam so tests can fix the sequence.
#pragma once

#include <functional>

// The next random value in [0, 1]: the standard generator's value divided by 32767.
float randomUnit();

// Replaces where randomUnit draws from (tests); an empty function restores the standard generator.
void setRandomSource(std::function<float()> source);

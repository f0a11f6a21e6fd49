// Random values of the game rules and the fireworks.
#include "app/random.h"

#include <cstdlib>

namespace {
std::function<float()> customSource;
}

float randomUnit() {
    if (customSource) return customSource();
    // 32767 is the generator's maximum on the platform the game was designed for; where
    // RAND_MAX is larger the value is kept in [0, 1] the same way.
    return static_cast<float>(std::rand() % 32768) / 32767.0f;
}

void setRandomSource(std::function<float()> source) {
    customSource = std::move(source);
}

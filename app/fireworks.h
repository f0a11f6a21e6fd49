// The one firework launch of the game, shared by a goal and the F6 key: from above the centre
// of the pitch, straight up, with a random speed.
#pragma once

#include <glm/vec3.hpp>

#include <functional>

struct FireworkLaunch {
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec3 colour;
};

// The launch for the random value r in [0, 1].
FireworkLaunch fireworkLaunch(float r);

// Draws one random value and hands its launch to the installed launcher (the particle system);
// without a launcher the value is still drawn, so the random sequence does not depend on it.
void launchFirework();

// Where launches go: the particle system in the game, a recorder in tests; empty for none.
void setFireworkLauncher(std::function<void(const FireworkLaunch&)> launcher);

// Who hears of every launch besides the launcher (the sound); empty for none.
void setFireworkListener(std::function<void(const FireworkLaunch&)> listener);

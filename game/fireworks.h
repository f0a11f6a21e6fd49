// The one firework launch of the game, shared by a goal and the F6 key: from above the centre
// of the pitch, straight up, with a random speed.
#pragma once

#include <glm/vec3.hpp>

struct FireworkLaunch {
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec3 colour;
};

// The launch for the random value r in [0, 1].
FireworkLaunch fireworkLaunch(float r);
